// SPDX-License-Identifier: GPL-2.0-or-later
// The "Import VCF…" dialog and its background import.
#include "ui/vcf/VcfImportDialog.h"

#include "core/base/SplitError.h"
#include "ui/base/Dialogs.h"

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
#include <QThread>
#include <QVBoxLayout>

#include <new>

namespace quillmar {

namespace {

constexpr int kPreviewSites = 2000;

std::filesystem::path FileSystemPath(const QString& path) {
#if defined(_WIN32)
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The message of a failed import as the user reads it.
QString FailureText(const std::exception& e) {
    if (const auto* file = dynamic_cast<const VcfFileError*>(&e))
        return FromUtf8(file->Whole());
    if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr)
        return QStringLiteral("Out of memory");
    return QString::fromUtf8(e.what());
}

// The import's hooks for the worker: the stop request and the progress, shared with the window.
class WorkerHost : public VcfImportHost {
public:
    WorkerHost(std::atomic<bool>& stop, std::atomic<std::uint64_t>& done, std::atomic<std::uint64_t>& total,
               QStringList& warnings)
        : m_stop(stop), m_done(done), m_total(total), m_warnings(warnings) {}
    bool StopRequested() override { return m_stop.load(); }
    void Progress(std::uint64_t done, std::uint64_t total) override {
        m_done.store(done);
        m_total.store(total);
    }
    void Warning(std::string_view text) override {
        m_warnings.append(QStringLiteral("warning: ") +
                          QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }

private:
    std::atomic<bool>& m_stop;
    std::atomic<std::uint64_t>& m_done;
    std::atomic<std::uint64_t>& m_total;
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
    m_progressTimer.setInterval(100);
    connect(&m_progressTimer, &QTimer::timeout, this, &VcfImportDialog::ShowProgress);
    SetRunning(false);
    resize(520, 560);
}

VcfImportDialog::~VcfImportDialog() {
    if (m_worker != nullptr) {
        m_stop = true;
        m_worker->wait();
    }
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
        m_dialogs.Error(QStringLiteral("Import VCF"), FailureText(e));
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
    if (m_worker != nullptr || !Request(request))
        return;
    // The first sites, written to a master file that is thrown away.
    QTemporaryDir scratch;
    request.master = FileSystemPath(scratch.filePath(QStringLiteral("preview.loc")));
    request.masterShown = "preview.loc";
    request.maxSites = kPreviewSites;
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t> done{0}, total{0};
    QStringList warnings;
    WorkerHost host(stop, done, total, warnings);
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
        m_dialogs.Error(QStringLiteral("Import VCF"), FailureText(e));
    }
}

void VcfImportDialog::startImport() {
    VcfImportRequest request;
    if (m_worker != nullptr || !Request(request))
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
    m_stop = false;
    m_done = 0;
    m_total = 0;
    m_warnings.clear();
    m_failure.clear();
    m_stopped = false;
    m_masterPath = master;
    m_worker = QThread::create([this] {
        WorkerHost host(m_stop, m_done, m_total, m_warnings);
        try {
            m_summary = ImportVcf(m_request, host);
        } catch (const RunStopped&) {
            m_stopped = true;
        } catch (const std::exception& e) {
            m_failure = FailureText(e);
        }
    });
    connect(m_worker, &QThread::finished, this, &VcfImportDialog::OnWorkerFinished);
    SetRunning(true);
    m_worker->start();
}

void VcfImportDialog::stopImport() {
    m_stop = true;
}

void VcfImportDialog::OnWorkerFinished() {
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
    SetRunning(false);
    if (m_stopped) {
        m_preview->setText(QStringLiteral("run stopped: nothing written"));
        emit ImportEnded(false);
        return;
    }
    if (!m_failure.isEmpty()) {
        m_dialogs.Error(QStringLiteral("Import VCF"), m_failure);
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
    const std::uint64_t total = m_total.load();
    if (total > 0)
        m_progress->setValue(static_cast<int>(1000.0 * static_cast<double>(std::min(m_done.load(), total)) /
                                              static_cast<double>(total)));
}

void VcfImportDialog::SetRunning(bool running) {
    m_previewButton->setEnabled(!running);
    m_importButton->setEnabled(!running);
    m_sampleView->setEnabled(!running);
    m_stopButton->setEnabled(running);
    if (running)
        m_progressTimer.start();
    else
        m_progressTimer.stop();
}

void VcfImportDialog::reject() {
    // Closing during an import stops it first: nothing is written.
    if (m_worker != nullptr) {
        m_stop = true;
        m_worker->wait();
    }
    QDialog::reject();
}

} // namespace quillmar
