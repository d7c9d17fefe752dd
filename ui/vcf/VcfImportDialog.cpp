// SPDX-License-Identifier: GPL-2.0-or-later
// The "Import VCF…" dialog, its choices and its background import.
#include "ui/vcf/VcfImportDialog.h"

#include "core/base/SplitError.h"
#include "core/vcf/VcfOptions.h"
#include "ui/base/Ansi.h"
#include "ui/base/Dialogs.h"
#include "ui/base/FileSystemPath.h"
#include "ui/base/ScreenFit.h"
#include "ui/run/RunError.h"
#include "ui/vcf/Utf8Text.h"
#include "ui/vcf/VcfFamilyBox.h"
#include "ui/vcf/VcfOptionsPanel.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillmar {

namespace {

// Takes a VCF and the user's choices and writes a master file from them, or previews the result.
// OpenVcf comes first, as it sets the path and the sample list. Request then gathers the choices
// of the family box and the options panel; preview runs them at once on at most kPreviewSites
// sites, while startImport asks for the output files and hands the work to m_import. That work
// shares m_request, m_warnings and m_summary with the dialog and ends in OnImportFinished, which
// logs the outcome and emits ImportEnded.
constexpr int kPreviewSites = 2000;

// One decimal, so 1 of 8 gives "12.5". A whole of 0 gives "0.0" instead of a division by zero, as
// for a family without markers.
QString Percent1(std::uint64_t part, std::uint64_t whole) {
    return QString::number(whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0, 'f', 1);
}

// The import's hooks: the stop request and the progress of its background task (none for the preview, which
// runs where it is asked for), and the warnings.
class ImportHost : public VcfImportHost {
public:
    // The list of warnings is held by reference and must outlive the host: it is a local of
    // preview, and a member of the dialog for the background import.
    ImportHost(BackgroundTask* task, QStringList& warnings) : m_task(task), m_warnings(warnings) {}
    bool StopRequested() override { return m_task != nullptr && m_task->StopRequested(); }
    void Progress(std::uint64_t done, std::uint64_t total) override {
        if (m_task != nullptr)
            m_task->SetProgress(done, total);
    }
    void Warning(std::string_view text) override { m_warnings.append(QStringLiteral("warning: ") + FromUtf8(text)); }

private:
    BackgroundTask* m_task;
    QStringList& m_warnings;
};

// A family's preview: its markers by type, the sites it dropped, and its missing genotypes, the impossible
// ones among them given as what they are of both the missing and all genotypes.
QString FamilyPreview(const FamilySummary& family) {
    QString text = QStringLiteral("%1 markers").arg(family.Written());
    for (std::size_t t = 0; t < kMarkerTypes.size(); ++t)
        text +=
            QStringLiteral(", ") + FromUtf8(kMarkerTypes[t]) + QStringLiteral(" ") + QString::number(family.written[t]);
    text += QStringLiteral("; %1 sites dropped").arg(family.Dropped());
    std::uint64_t missing = 0;
    // Sums the missing genotypes over the reasons; the impossible ones are one of these reasons
    // and so already part of the total.
    for (const std::uint64_t n : family.missing)
        missing += n;
    const std::uint64_t impossible = family.missing[static_cast<std::size_t>(MissingReason::Impossible)];
    // One genotype for each marker and progeny. With 100 markers and 50 progeny there are 5000; if
    // 250 are missing and 50 of those impossible, the text gives 5.0 % missing, and impossible as
    // 20.0 % of the missing and 1.0 % of all.
    const std::uint64_t genotypes = family.Written() * family.progeny.size();
    text += QStringLiteral("; progeny genotypes missing %1 % (%2 of %3), impossible among them %4 % (%5 % of all "
                           "genotypes)")
                .arg(Percent1(missing, genotypes))
                .arg(missing)
                .arg(genotypes)
                .arg(Percent1(impossible, missing), Percent1(impossible, genotypes));
    text += QStringLiteral("; %1 progeny").arg(family.progeny.size());
    return text;
}

QString Joined(const std::vector<std::string>& names) {
    QStringList shown;
    for (const std::string& name : names)
        shown << FromUtf8(name);
    return shown.join(u',');
}

} // namespace

VcfImportDialog::VcfImportDialog(Dialogs& dialogs, QWidget* parent) : QDialog(parent), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("VcfImportDialog"));
    setWindowTitle(QStringLiteral("Import VCF"));
    auto* layout = new QVBoxLayout(this);
    m_file = new QLabel(this);
    m_file->setObjectName(QStringLiteral("vcfFile"));
    m_file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_file);

    // The family on the left, the choices on the right.
    auto* columns = new QHBoxLayout;
    // The box keeps references to m_dialogs and m_import. m_import is a member and so already
    // built when this body runs.
    m_family = new VcfFamilyBox(m_dialogs, m_import, this);
    columns->addWidget(m_family, 1);
    m_options = new VcfOptionsPanel(this);
    columns->addWidget(m_options);
    layout->addLayout(columns, 1);

    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("previewText"));
    m_preview->setWordWrap(true);
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_preview);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    // The bar counts in thousandths, the scale ShowProgress works out, so its range does not
    // depend on the size of the VCF.
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    layout->addWidget(m_progress);

    auto* buttons = new QHBoxLayout;
    m_previewButton = new QPushButton(QStringLiteral("Pre&view"), this);
    m_previewButton->setObjectName(QStringLiteral("preview"));
    m_previewButton->setToolTip(QStringLiteral("Reads the first %1 sites with these choices").arg(kPreviewSites));
    m_importButton = new QPushButton(QStringLiteral("&Import..."), this);
    m_importButton->setObjectName(QStringLiteral("import"));
    // Enter imports, unless a button has the focus.
    m_importButton->setDefault(true);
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
    // Goes through the dialog rather than straight to the box, because the dialog holds the VCF's
    // path, beside which the file choice starts.
    connect(m_family->PopmapButton(), &QPushButton::clicked, this, &VcfImportDialog::choosePopmap);
    connect(&m_import, &BackgroundTask::ProgressChanged, this, &VcfImportDialog::ShowProgress);
    connect(&m_import, &BackgroundTask::Finished, this, &VcfImportDialog::OnImportFinished);
    // Has to follow the making of the buttons, the family box and the options panel, since it sets
    // the state of them all.
    SetRunning(false);
    m_family->ShowFamilySource();
    m_family->FocusSamples();
    resize(900, 620);
    FitToScreen(this);
}

VcfImportDialog::~VcfImportDialog() {
    // The background work reaches members of this dialog through `this`, so the task is dealt with
    // before those members are destroyed.
    m_import.Abandon();
}

bool VcfImportDialog::OpenVcf(const QString& path) {
    try {
        const std::vector<std::string> samples =
            VcfSampleNames(FileSystemPath(path), QDir::toNativeSeparators(path).toStdString());
        // Reached only when the sample names could be read: after a failure the former VCF, its
        // samples and their ticks stay in place.
        m_vcfPath = path;
        m_file->setText(QDir::toNativeSeparators(path) + QStringLiteral(" (") + QString::number(samples.size()) +
                        QStringLiteral(" samples)"));
        m_family->ShowSamples(samples);
        // The old preview described another file.
        m_preview->clear();
        return true;
    } catch (const std::exception& e) {
        m_dialogs.Error(QStringLiteral("Import VCF"), FromAnsi(RunErrorMessage(e)));
        return false;
    }
}

bool VcfImportDialog::TickSample(const QString& sample, bool female) {
    return m_family->TickSample(sample, female);
}

void VcfImportDialog::SetOutputFormat(OutputFormat format) {
    m_options->SetOutputFormat(format);
}

// Both parts write into the same map, so their keys must differ.
QVariantMap VcfImportDialog::Choices() const {
    QVariantMap choices;
    m_options->SaveChoices(choices);
    m_family->SaveChoices(choices);
    return choices;
}

// Call it after OpenVcf: the remembered female and male samples are looked up in the list of the
// VCF shown, and OpenVcf fills that list anew without ticks.
void VcfImportDialog::ApplyChoices(const QVariantMap& choices) {
    m_options->ApplyChoices(choices);
    m_family->ApplyChoices(choices);
}

void VcfImportDialog::choosePopmap() {
    m_family->ChoosePopmap(m_vcfPath);
}

QString VcfImportDialog::PreviewText() const {
    return m_preview->text();
}

// Fills in what preview and startImport have in common and leaves the master file to them. False
// means that the family box has already told the user what is lacking, so the callers return
// without a message of their own.
bool VcfImportDialog::Request(VcfImportRequest& request) {
    request = VcfImportRequest{};
    request.vcf = FileSystemPath(m_vcfPath);
    request.vcfShown = QDir::toNativeSeparators(m_vcfPath).toStdString();
    // Until the master file is named, a ticked family without a name given has the master file's default name.
    const std::string defaultName = QFileInfo(FromUtf8(MasterNameFor(QFileInfo(m_vcfPath).fileName().toStdString())))
                                        .completeBaseName()
                                        .toStdString();
    if (!m_family->Families(request.families, defaultName))
        return false;
    m_options->ApplyTo(request);
    return true;
}

// Runs the import where it is called, so the window waits until it is done; the limit on sites
// keeps that short. The host has no task, so there is no progress and no stop.
void VcfImportDialog::preview() {
    VcfImportRequest request;
    if (m_import.IsRunning() || !Request(request))
        return;
    // The first sites, written to a master file that is thrown away.
    QTemporaryDir scratch;
    // The folder and the file in it are deleted when `scratch` goes out of scope, so it has to
    // live until ImportVcf has returned.
    request.master = FileSystemPath(scratch.filePath(QStringLiteral("preview.loc")));
    request.masterShown = "preview.loc";
    request.maxSites = kPreviewSites;
    QStringList warnings;
    ImportHost host(nullptr, warnings);
    try {
        const VcfSummary summary = ImportVcf(request, host);
        QStringList lines;
        // The family's name is put in front only when there are several to tell apart.
        for (const FamilySummary& family : summary.families)
            lines << (summary.families.size() == 1 ? QString() : FromUtf8(family.name) + QStringLiteral(": ")) +
                         FamilyPreview(family) + u'.';
        // Shows the number of sites read, not kPreviewSites, as a VCF may hold fewer.
        m_preview->setText(QStringLiteral("First %1 sites: ").arg(summary.sitesRead) + lines.join(u'\n'));
    } catch (const std::exception& e) {
        m_dialogs.Error(QStringLiteral("Import VCF"), FromAnsi(RunErrorMessage(e)));
    }
}

// Asks for everything before it changes anything: the request stays local until the last file is
// chosen, so cancelling either file dialog leaves the dialog and its log as they were.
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
    // The user may have chosen another file than the one suggested, so the default name from
    // Request is replaced by that of the real master file: saved as cross.loc, the population is
    // called cross. Names from a popmap or typed by the user are kept.
    if (!m_family->FromPopmap() && m_family->GivenName().isEmpty())
        request.families.front().name = QFileInfo(master).completeBaseName().toStdString();
    if (m_options->WritesDropped()) {
        const QString table = m_dialogs.SaveFile(
            this, QStringLiteral("Write the table of dropped sites"),
            {QStringLiteral("tab-separated values (*.tsv)"), QStringLiteral("any (*.*)")},
            QFileInfo(master).dir().filePath(QFileInfo(master).completeBaseName() + QStringLiteral("-dropped.tsv")));
        if (table.isEmpty())
            return;
        request.dropped = FileSystemPath(table);
        request.droppedShown = QDir::toNativeSeparators(table).toStdString();
    }
    // The request moves into a member because the background work goes on after this function has
    // returned.
    m_request = std::move(request);
    m_warnings.clear();
    m_masterPath = master;
    // Cleared for this import, so that reject can tell whether it has written its files.
    m_written = false;
    // What the import was asked, as the log keeps it: the VCF, the master file, the parents and the choices.
    QStringList families;
    for (const Family& f : m_request.families)
        families << QStringLiteral("population %1: female %2, male %3")
                        .arg(FromUtf8(f.name), Joined(f.female), Joined(f.male));
    const std::string arguments = VcfOptionsAsArguments(m_request);
    // The four texts go in with a single arg call, which replaces them in one pass, so a percent
    // sign in a path or name is not taken for a place marker.
    m_logLines << QStringLiteral("import of %1 into %2: %3%4")
                      .arg(QDir::toNativeSeparators(m_vcfPath), QDir::toNativeSeparators(master),
                           families.join(QStringLiteral("; ")),
                           arguments.empty() ? QString() : QStringLiteral("; ") + FromUtf8(arguments));
    if (m_family->FromPopmap())
        m_logLines << QStringLiteral("  families from %1").arg(QDir::toNativeSeparators(m_family->PopmapPath()));
    if (!m_request.dropped.empty())
        m_logLines << QStringLiteral("  dropped sites to %1").arg(FromUtf8(m_request.droppedShown));
    SetRunning(true);
    // Runs in the background and fills m_warnings and m_summary, which OnImportFinished reads once
    // the work has ended. An exception is not caught here; it comes back through Failure().
    m_import.Start([this] {
        ImportHost host(&m_import, m_warnings);
        m_summary = ImportVcf(m_request, host);
    });
}

// Only asks for the stop. The work learns of it through ImportHost::StopRequested, and the window
// changes back in OnImportFinished.
void VcfImportDialog::stopImport() {
    m_import.Stop();
}

// Ends an import in one of three ways: stopped, failed or written. After the first two the dialog
// stays open with its choices, so the user can try again; after the third it closes with accept().
void VcfImportDialog::OnImportFinished() {
    SetRunning(false);
    if (const std::exception_ptr failure = m_import.Failure()) {
        try {
            // Rethrown to sort it by type. RunStopped has to be caught first, or a stop the user
            // asked for would be shown as an error.
            std::rethrow_exception(failure);
        } catch (const RunStopped&) {
            m_preview->setText(QStringLiteral("run stopped: nothing written"));
            m_logLines << QStringLiteral("import stopped: nothing written");
        } catch (...) {
            const QString message = FromAnsi(RunErrorMessage(failure));
            m_logLines << QStringLiteral("failed: ") + message;
            m_dialogs.Error(QStringLiteral("Import VCF"), message);
        }
        emit ImportEnded(false);
        return;
    }
    // Set before the signal and accept(), so that whatever they set off already finds the import
    // marked as written.
    m_written = true;
    m_progress->setValue(m_progress->maximum());
    // The warnings come first, then the heading and the counts, and the log receives the same
    // lines.
    m_summaryLines = m_warnings;
    m_summaryLines.append(QStringLiteral("summary of ") + QDir::toNativeSeparators(m_vcfPath) + QStringLiteral(":"));
    // The log's columns set the counts apart at their right edges, where they line up in proportional text.
    for (const std::string& line : m_summary.Lines(VcfSummary::Layout::Tabbed))
        m_summaryLines.append(FromUtf8(line));
    m_logLines << m_summaryLines;
    emit ImportEnded(true);
    accept();
}

// Leaves the bar alone while the total is unknown (0). Otherwise done is capped at the total, so
// the value stays within 0 to 1000: 3 million of 12 million gives 250. The sum is done in double,
// as the counts may not fit an int.
void VcfImportDialog::ShowProgress() {
    const std::uint64_t total = m_import.Total();
    if (total > 0)
        m_progress->setValue(static_cast<int>(1000.0 * static_cast<double>(std::min(m_import.Done(), total)) /
                                              static_cast<double>(total)));
}

// Close is not among the buttons switched here: it stays open during an import and goes through
// reject, which asks first.
void VcfImportDialog::SetRunning(bool running) {
    m_previewButton->setEnabled(!running);
    m_importButton->setEnabled(!running);
    m_options->setEnabled(!running);
    m_family->SetChoosable(!running);
    m_stopButton->setEnabled(running);
    m_family->ShowFamilySource();
}

// True means that no import stands in the way of closing, either because none was going or because
// the user agreed to stop it; false means the user wants it to go on.
bool VcfImportDialog::AskToStop() {
    if (!m_import.IsRunning())
        return true;
    if (!m_dialogs.Confirm(QStringLiteral("Confirm"),
                           QStringLiteral("Stop the import? Nothing of it is written, and the master file is not "
                                          "split.")))
        return false;
    // Waits for the work to end instead of only asking as stopImport does, since the caller may
    // close the dialog next.
    m_import.StopAndWait();
    return true;
}

// An import that was written has already closed the dialog through accept(); going on to
// QDialog::reject() would turn that result into a rejection.
void VcfImportDialog::reject() {
    // Esc, Close or the close box during an import ask first; the import may have ended meanwhile.
    if (!AskToStop() || m_written)
        return;
    QDialog::reject();
}

} // namespace quillmar
