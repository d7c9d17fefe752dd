// SPDX-License-Identifier: GPL-2.0-or-later
// What the window remembers from one session to the next.
#pragma once

#include "core/run/RunOptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QSettings;

namespace quillmar {

// What the window remembers from one session to the next: the options, the output format, the master files
// chosen last, each master's output folder and the window's place and size. They live in a QSettings store; without one
// (tests, benchmarks) they last for the session only.
class WindowSettings {
public:
    static constexpr int kRecentFiles = 5;

    explicit WindowSettings(QSettings* store = nullptr) : m_store(store) {}

    // The options the user chose in the window; the rest as they come. What cannot be read gives the
    // designed start.
    RunOptions Options() const;
    // Remembers those options; only what changed is written.
    void SetOptions(const RunOptions& options);

    // The master file chosen last (the file dialog starts there), and the last few, newest first.
    QString LastPath() const { return Value(QStringLiteral("files/lastPath"), QString()).toString(); }
    QStringList RecentFiles() const { return Value(QStringLiteral("files/recent"), QStringList()).toStringList(); }
    void AddRecentFile(const QString& path);
    void RemoveRecentFile(const QString& path);

    // The VCF imported last (the import's file dialog starts in its folder); empty before the first.
    QString LastVcf() const { return Value(QStringLiteral("files/lastVcf"), QString()).toString(); }
    void SetLastVcf(const QString& path) { SetValue(QStringLiteral("files/lastVcf"), path); }
    // The choices of the import dialog (see VcfImportDialog::Choices): the import's options for every VCF, the
    // family and its name for `vcf` alone.
    QVariantMap VcfChoices(const QString& vcf) const;
    void SetVcfChoices(const QString& vcf, const QVariantMap& choices);

    // The population name given last for a master file of bare loci; empty when none was.
    QString PopulationName(const QString& master) const;
    void SetPopulationName(const QString& master, const QString& name);

    // The folder a master file's outputs go to, remembered per master file; empty means the master's own.
    QString OutputFolder(const QString& master) const;
    void SetOutputFolder(const QString& master, const QString& folder);

    // The View menu's choices: off, and no zoom, unless the user chose otherwise.
    bool FixedPitchLists() const { return Value(QStringLiteral("view/fixedPitch"), false).toBool(); }
    bool ScrollListsTogether() const { return Value(QStringLiteral("view/scrollTogether"), false).toBool(); }
    bool LogOneLinePerRow() const { return Value(QStringLiteral("view/logOneLinePerRow"), false).toBool(); }
    bool TallerLog() const { return Value(QStringLiteral("view/tallerLog"), false).toBool(); }
    int ListZoom() const { return Value(QStringLiteral("view/zoom"), 0).toInt(); }
    void SetFixedPitchLists(bool on) { SetValue(QStringLiteral("view/fixedPitch"), on); }
    void SetScrollListsTogether(bool on) { SetValue(QStringLiteral("view/scrollTogether"), on); }
    void SetLogOneLinePerRow(bool on) { SetValue(QStringLiteral("view/logOneLinePerRow"), on); }
    void SetTallerLog(bool on) { SetValue(QStringLiteral("view/tallerLog"), on); }
    void SetListZoom(int steps) { SetValue(QStringLiteral("view/zoom"), steps); }

    QByteArray Geometry() const { return Value(QStringLiteral("window/geometry"), QByteArray()).toByteArray(); }
    void SetGeometry(const QByteArray& geometry) { SetValue(QStringLiteral("window/geometry"), geometry); }

private:
    QVariant Value(const QString& key, const QVariant& fallback) const;
    void SetValue(const QString& key, const QVariant& value);

    QSettings* m_store;
    QVariantMap m_session;
};

} // namespace quillmar
