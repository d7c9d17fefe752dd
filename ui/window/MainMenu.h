// SPDX-License-Identifier: GPL-2.0-or-later
// The main window's menu bar: File, View, Info and Help, their items and the window's keys for them.
#pragma once

#include "core/formats/OutputFormat.h"

#include <QObject>
#include <QStringList>

class QAction;
class QActionGroup;
class QMenu;

namespace quillmar {

class MainWindow;

// The menu bar of the window design: File (Specify file to split, Split with population names..., Import
// VCF…, Open recent, Output format with its phase tokens where none, Output folder..., Open output folder, Exit), View
// (its items made by ViewMenu), Info (Usage info, Population report, About) and Help, the usual place for usage help
// and About. Its items call the window's slots; their keys belong to the window, whether or not a menu has been opened.
// The window enables the items as the run's states ask.
class MainMenu : public QObject {
    Q_OBJECT
public:
    explicit MainMenu(MainWindow* window);

    // The View menu, empty until ViewMenu fills it.
    QMenu* ViewItems() const { return m_viewItems; }
    QAction* SpecifyAction() const { return m_specify; }
    QAction* SplitNamingAction() const { return m_splitNaming; }
    QAction* ImportAction() const { return m_import; }
    QAction* OutputFolderAction() const { return m_outputFolder; }
    QAction* OpenFolderAction() const { return m_openFolder; }
    QMenu* RecentMenu() const { return m_recentMenu; }
    QMenu* FormatMenu() const { return m_formatMenu; }
    QAction* DropsAction() const { return m_drops; }

    // The output format checked in its menu; joinmap while none is.
    OutputFormat Format() const;
    // Checks `format` in its menu, without a FormatChosen.
    void CheckFormat(OutputFormat format);
    // Takes "Import VCF…" or not (not during a run, whose tip then says why).
    void SetImportEnabled(bool enabled);
    // The items a run closes until it ends: the files to split, the import, the output folder, and the recent
    // files, open between runs when there are any (`hasRecent`).
    void SetRunning(bool running, bool hasRecent);
    // The output format and the map-ready files, which change between runs and at a pause, not in the middle
    // of a population.
    void SetOptionsEnabled(bool enabled);
    // "Phase tokens where none" (see RunOptions::phaseTokens), beside the formats: its toggling is a
    // FormatChosen too.
    bool PhaseTokens() const;
    void CheckPhaseTokens(bool checked);
    // Lists the recent files, newest first, each under its number; the menu takes a choice when it lists any
    // and `enabled`.
    void ShowRecentFiles(const QStringList& recent, bool enabled);

signals:
    // The user chose an output format.
    void FormatChosen();
    // The user chose one of the recent files.
    void RecentFileChosen(const QString& path);

private:
    QAction* m_specify = nullptr;
    QAction* m_splitNaming = nullptr;
    QAction* m_import = nullptr;
    QMenu* m_recentMenu = nullptr;
    QMenu* m_formatMenu = nullptr;
    QActionGroup* m_formats = nullptr;
    QAction* m_phaseTokens = nullptr;
    QAction* m_drops = nullptr;
    QAction* m_outputFolder = nullptr;
    QAction* m_openFolder = nullptr;
    QMenu* m_viewItems = nullptr;
};

} // namespace quillmar
