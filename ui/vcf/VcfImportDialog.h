// SPDX-License-Identifier: GPL-2.0-or-later
// The "Import VCF…" dialog: the VCF's family (samples ticked as female and male, or a popmap of several), the
// import's choices grouped with their defaults, a preview of the first sites, and the import run in the
// background with progress and Stop.
#pragma once

#include "core/formats/OutputFormat.h"
#include "core/vcf/VcfImport.h"
#include "ui/base/BackgroundTask.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quillmar {

class Dialogs;
class VcfFamilyBox;
class VcfOptionsPanel;

// The import of one VCF into a master file, as quillmar-vcf does it: the same choices (their words from the
// core's table of them), the same master file. The family is ticked in the list of samples, or read from a
// popmap of several families; the population's name is the master file's unless one is given. The choices are
// shown with their defaults and what each does; a front end remembers them (Choices, ApplyChoices). Stop, Esc
// and the close box end an import that is going only once the user has said so; nothing is then written.
// What happened (the import's options and parents and its summary, a stop, a failure) is kept for the
// window's log (LogLines).
class VcfImportDialog : public QDialog {
    Q_OBJECT

public:
    explicit VcfImportDialog(Dialogs& dialogs, QWidget* parent = nullptr);
    ~VcfImportDialog() override;

    // Reads the VCF's header and lists its samples; false (the error shown) when it cannot be read.
    bool OpenVcf(const QString& path);
    // Ticks a sample as a female (column 1) or male (column 2) replicate; for tests and scripts.
    bool TickSample(const QString& sample, bool female);

    // The output format the master file is split into next: one that reads no locus without a phase token
    // has the phase tokens ticked, and says so.
    void SetOutputFormat(OutputFormat format);
    // The choices as they stand, by the command line's option without its dashes ("min-dp"; a share not
    // given is left out), with "dropped" (write the table of dropped sites) and, of this VCF, "name",
    // "popmap", "female" and "male" (the samples ticked).
    QVariantMap Choices() const;
    // Shows choices remembered as Choices() gives them; what is missing keeps its default.
    void ApplyChoices(const QVariantMap& choices);

    // After an import that was accepted: the master file written, and the summary's lines.
    QString MasterPath() const { return m_masterPath; }
    QStringList SummaryLines() const { return m_summaryLines; }
    // Every import tried in this dialog, for the window's log: what each was asked to do and how it ended.
    QStringList LogLines() const { return m_logLines; }
    QString PreviewText() const;

signals:
    // An import has ended: written (the dialog is then accepted), failed or stopped.
    void ImportEnded(bool written);

public slots:
    void preview();
    void startImport();
    void stopImport();
    void choosePopmap();

protected:
    void reject() override;

private:
    // The family and choices as they stand; false (with the reason shown) when a parent is missing.
    bool Request(VcfImportRequest& request);
    void OnImportFinished();
    void ShowProgress();
    void SetRunning(bool running);
    // Asks whether to stop the import going; true when it was stopped (or had ended).
    bool AskToStop();

    Dialogs& m_dialogs;
    QString m_vcfPath;
    QLabel* m_file = nullptr;
    VcfFamilyBox* m_family = nullptr;
    QLabel* m_preview = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_previewButton = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    VcfOptionsPanel* m_options = nullptr;

    // What the import shares with the window: read by the window only once the import has finished.
    VcfImportRequest m_request;
    VcfSummary m_summary;
    QStringList m_warnings;
    QString m_masterPath;
    QStringList m_summaryLines;
    QStringList m_logLines;
    bool m_written = false;
    // The import in the background, with its progress and stop request; it ends before what it shares goes.
    BackgroundTask m_import;
};

} // namespace quillmar
