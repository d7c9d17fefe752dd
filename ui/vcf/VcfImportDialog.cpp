// SPDX-License-Identifier: GPL-2.0-or-later
// The "Import VCF…" dialog and its background import.
#include "ui/vcf/VcfImportDialog.h"

#include "core/base/SplitError.h"
#include "ui/base/Ansi.h"
#include "ui/base/Dialogs.h"
#include "ui/base/FileSystemPath.h"
#include "ui/run/RunError.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>

namespace quillmar {

namespace {

constexpr int kPreviewSites = 2000;

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The import's hooks: the stop request and the progress of its background task (none for the preview, which
// runs where it is asked for), and the warnings.
class ImportHost : public VcfImportHost {
public:
    ImportHost(BackgroundTask* task, QStringList& warnings) : m_task(task), m_warnings(warnings) {}
    bool StopRequested() override { return m_task != nullptr && m_task->StopRequested(); }
    void Progress(std::uint64_t done, std::uint64_t total) override {
        if (m_task != nullptr)
            m_task->SetProgress(done, total);
    }
    void Warning(std::string_view text) override {
        m_warnings.append(QStringLiteral("warning: ") +
                          QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }

private:
    BackgroundTask* m_task;
    QStringList& m_warnings;
};

} // namespace

VcfImportDialog::VcfImportDialog(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("VcfImportDialog"));
    setWindowTitle(QStringLiteral("Import VCF"));
    auto* layout = new QVBoxLayout(this);
    m_file = new QLabel(this);
    m_file->setObjectName(QStringLiteral("vcfFile"));
    layout->addWidget(m_file);
    layout->addWidget(new QLabel(QStringLiteral("Tick the female and the male samples (replicates allowed); every "
                                                "other sample is progeny."),
                                 this));
    m_samples = new QStandardItemModel(0, 3, this);
    m_samples->setHorizontalHeaderLabels({QStringLiteral("Sample"), QStringLiteral("Female"), QStringLiteral("Male")});
    m_sampleView = new QTableView(this);
    m_sampleView->setObjectName(QStringLiteral("samples"));
    m_sampleView->setModel(m_samples);
    m_sampleView->verticalHeader()->hide();
    m_sampleView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addWidget(m_sampleView, 1);

    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("previewText"));
    m_preview->setWordWrap(true);
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_preview);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    layout->addWidget(m_progress);

    auto* buttons = new QHBoxLayout;
    m_previewButton = new QPushButton(QStringLiteral("&Preview"), this);
    m_previewButton->setObjectName(QStringLiteral("preview"));
    m_importButton = new QPushButton(QStringLiteral("&Import..."), this);
    m_importButton->setObjectName(QStringLiteral("import"));
    m_stopButton = new QPushButton(QStringLiteral("Stop"), this);
    m_stopButton->setObjectName(QStringLiteral("stop"));
    m_closeButton = new QPushButton(QStringLiteral("Close"), this);
    m_closeButton->setObjectName(QStringLiteral("close"));
    buttons->addWidget(m_previewButton);
    buttons->addStretch(1);
    buttons->addWidget(m_importButton);
    buttons->addWidget(m_stopButton);
    buttons->addWidget(m_closeButton);
    layout->addLayout(buttons);
    connect(m_previewButton, &QPushButton::clicked, this, &VcfImportDialog::preview);
    connect(m_importButton, &QPushButton::clicked, this, &VcfImportDialog::startImport);
    connect(m_stopButton, &QPushButton::clicked, this, &VcfImportDialog::stopImport);
    connect(m_closeButton, &QPushButton::clicked, this, &VcfImportDialog::reject);
    connect(&m_import, &BackgroundTask::ProgressChanged, this, &VcfImportDialog::ShowProgress);
    connect(&m_import, &BackgroundTask::Finished, this, &VcfImportDialog::OnImportFinished);
    SetRunning(false);
    resize(520, 560);
}

VcfImportDialog::~VcfImportDialog() {
    m_import.Abandon();
}

bool VcfImportDialog::OpenVcf(const QString& path) {
    try {
        const std::vector<std::string> samples =
            VcfSampleNames(FileSystemPath(path), QDir::toNativeSeparators(path).toStdString());
        m_vcfPath = path;
        m_file->setText(QDir::toNativeSeparators(path) + QStringLiteral(" (") + QString::number(samples.size()) +
                        QStringLiteral(" samples)"));
        m_samples->removeRows(0, m_samples->rowCount());
        for (const std::string& s : samples) {
            auto* name = new QStandardItem(FromUtf8(s));
            name->setEditable(false);
            QList<QStandardItem*> row{name};
            for (int c = 0; c < 2; ++c) {
                auto* tick = new QStandardItem;
                tick->setCheckable(true);
                tick->setEditable(false);
                row.append(tick);
            }
            m_samples->appendRow(row);
        }
        m_preview->clear();
        return true;
    } catch (const std::exception& e) {
        m_dialogs.Error(QStringLiteral("Import VCF"), FromAnsi(RunErrorMessage(e)));
        return false;
    }
}

bool VcfImportDialog::TickSample(const QString& sample, bool female) {
    const QList<QStandardItem*> found = m_samples->findItems(sample, Qt::MatchExactly, 0);
    if (found.isEmpty())
        return false;
    m_samples->item(found.front()->row(), female ? 1 : 2)->setCheckState(Qt::Checked);
    return true;
}

QString VcfImportDialog::PreviewText() const {
    return m_preview->text();
}

bool VcfImportDialog::Request(VcfImportRequest& request) {
    Family family;
    for (int r = 0; r < m_samples->rowCount(); ++r) {
        const std::string name = m_samples->item(r, 0)->text().toStdString();
        if (m_samples->item(r, 1)->checkState() == Qt::Checked)
            family.female.push_back(name);
        if (m_samples->item(r, 2)->checkState() == Qt::Checked)
            family.male.push_back(name);
    }
    if (family.female.empty() || family.male.empty()) {
        m_dialogs.Information(QStringLiteral("Information"),
                              QStringLiteral("Tick at least one female and one male sample."));
        return false;
    }
    QString stem = QFileInfo(m_vcfPath).fileName();
    stem = QString::fromUtf8(MasterNameFor(stem.toStdString()));
    family.name = QFileInfo(stem).completeBaseName().toStdString();
    request = VcfImportRequest{};
    request.vcf = FileSystemPath(m_vcfPath);
    request.vcfShown = QDir::toNativeSeparators(m_vcfPath).toStdString();
    request.families.push_back(std::move(family));
    return true;
}

void VcfImportDialog::preview() {
    VcfImportRequest request;
    if (m_import.IsRunning() || !Request(request))
        return;
    // The first sites, written to a master file that is thrown away.
    QTemporaryDir scratch;
    request.master = FileSystemPath(scratch.filePath(QStringLiteral("preview.loc")));
    request.masterShown = "preview.loc";
    request.maxSites = kPreviewSites;
    QStringList warnings;
    ImportHost host(nullptr, warnings);
    try {
        const VcfSummary summary = ImportVcf(request, host);
        const FamilySummary& family = summary.families.front();
        QString text = QStringLiteral("First %1 sites: %2 markers").arg(summary.sitesRead).arg(family.Written());
        for (std::size_t t = 0; t < kMarkerTypes.size(); ++t)
            text += QStringLiteral(", ") +
                    QString::fromLatin1(kMarkerTypes[t].data(), static_cast<qsizetype>(kMarkerTypes[t].size())) +
                    QStringLiteral(" ") + QString::number(family.written[t]);
        text += QStringLiteral("; %1 sites dropped").arg(family.Dropped());
        std::uint64_t missing = 0, impossible = family.missing[static_cast<std::size_t>(MissingReason::Impossible)];
        for (const std::uint64_t n : family.missing)
            missing += n;
        const double genotypes = static_cast<double>(family.Written() * family.progeny.size());
        text += QStringLiteral("; progeny genotypes missing %1 %, of them impossible %2 %")
                    .arg(genotypes > 0 ? 100.0 * static_cast<double>(missing) / genotypes : 0.0, 0, 'f', 1)
                    .arg(genotypes > 0 ? 100.0 * static_cast<double>(impossible) / genotypes : 0.0, 0, 'f', 1);
        text += QStringLiteral("; %1 progeny.").arg(family.progeny.size());
        m_preview->setText(text);
    } catch (const std::exception& e) {
        m_dialogs.Error(QStringLiteral("Import VCF"), FromAnsi(RunErrorMessage(e)));
    }
}

void VcfImportDialog::startImport() {
    VcfImportRequest request;
    if (m_import.IsRunning() || !Request(request))
        return;
    const QString suggested = QFileInfo(m_vcfPath).dir().filePath(
        QString::fromUtf8(MasterNameFor(QFileInfo(m_vcfPath).fileName().toStdString())));
    const QString master = m_dialogs.SaveFile(this, QStringLiteral("Write the master file"),
                                              {QStringLiteral("joinmap style locus (*.loc)")}, suggested);
    if (master.isEmpty())
        return;
    request.master = FileSystemPath(master);
    request.masterShown = QDir::toNativeSeparators(master).toStdString();
    request.families.front().name = QFileInfo(master).completeBaseName().toStdString();
    m_request = std::move(request);
    m_warnings.clear();
    m_masterPath = master;
    SetRunning(true);
    m_import.Start([this] {
        ImportHost host(&m_import, m_warnings);
        m_summary = ImportVcf(m_request, host);
    });
}

void VcfImportDialog::stopImport() {
    m_import.Stop();
}

void VcfImportDialog::OnImportFinished() {
    SetRunning(false);
    if (const std::exception_ptr failure = m_import.Failure()) {
        try {
            std::rethrow_exception(failure);
        } catch (const RunStopped&) {
            m_preview->setText(QStringLiteral("run stopped: nothing written"));
        } catch (...) {
            m_dialogs.Error(QStringLiteral("Import VCF"), FromAnsi(RunErrorMessage(failure)));
        }
        emit ImportEnded(false);
        return;
    }
    m_progress->setValue(m_progress->maximum());
    m_summaryLines = m_warnings;
    m_summaryLines.append(QStringLiteral("summary of ") + QDir::toNativeSeparators(m_vcfPath) + QStringLiteral(":"));
    for (const std::string& line : m_summary.Lines())
        m_summaryLines.append(FromUtf8(line));
    emit ImportEnded(true);
    accept();
}

void VcfImportDialog::ShowProgress() {
    const std::uint64_t total = m_import.Total();
    if (total > 0)
        m_progress->setValue(static_cast<int>(1000.0 * static_cast<double>(std::min(m_import.Done(), total)) /
                                              static_cast<double>(total)));
}

void VcfImportDialog::SetRunning(bool running) {
    m_previewButton->setEnabled(!running);
    m_importButton->setEnabled(!running);
    m_sampleView->setEnabled(!running);
    m_stopButton->setEnabled(running);
}

void VcfImportDialog::reject() {
    // Closing during an import stops it first: nothing is written.
    m_import.StopAndWait();
    QDialog::reject();
}

} // namespace quillmar
