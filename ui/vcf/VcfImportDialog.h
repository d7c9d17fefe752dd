// SPDX-License-Identifier: GPL-2.0-or-later
// The "Import VCF…" dialog: the VCF's samples to tick as female and male, a preview of the first sites, and
// the import run in the background with progress and Stop.
#pragma once

#include "core/vcf/VcfImport.h"
#include "ui/base/BackgroundTask.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace quillmar {

class Dialogs;

class VcfImportDialog : public QDialog {
    Q_OBJECT

public:
    explicit VcfImportDialog(Dialogs& dialogs, QWidget* parent = nullptr);
    ~VcfImportDialog() override;

    // Reads the VCF's header and lists its samples; false (the error shown) when it cannot be read.
    bool OpenVcf(const QString& path);
    // Ticks a sample as a female (column 1) or male (column 2) replicate; for tests and scripts.
    bool TickSample(const QString& sample, bool female);

    // After an import that was accepted: the master file written, and the summary's lines.
    QString MasterPath() const { return m_masterPath; }
    QStringList SummaryLines() const { return m_summaryLines; }
    QString PreviewText() const;

signals:
    // An import has ended: written (the dialog is then accepted), failed or stopped.
    void ImportEnded(bool written);

public slots:
    void preview();
    void startImport();
    void stopImport();

protected:
    void reject() override;

private:
    // The family as ticked; false (with the reason shown) when a parent is missing.
    bool Request(VcfImportRequest& request);
    void OnImportFinished();
    void ShowProgress();
    void SetRunning(bool running);

    Dialogs& m_dialogs;
    QString m_vcfPath;
    QLabel* m_file = nullptr;
    QStandardItemModel* m_samples = nullptr;
    QTableView* m_sampleView = nullptr;
    QLabel* m_preview = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_previewButton = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QPushButton* m_closeButton = nullptr;

    // What the import shares with the window: read by the window only once the import has finished.
    VcfImportRequest m_request;
    VcfSummary m_summary;
    QStringList m_warnings;
    QString m_masterPath;
    QStringList m_summaryLines;
    // The import in the background, with its progress and stop request; it ends before what it shares goes.
    BackgroundTask m_import;
};

} // namespace quillmar
