// SPDX-License-Identifier: GPL-2.0-or-later
// Split runs for the window on a thread of their own; what a run reports reaches the window through queued calls.
#include "ui/run/RunController.h"

#include "core/base/SplitError.h"
#include "core/base/Text.h"
#include "core/lists/SharedLineList.h"
#include "core/run/SplitRun.h"
#include "ui/base/Ansi.h"
#include "ui/base/FileSystemPath.h"
#include "ui/run/RunError.h"

#include <QMetaObject>

namespace quillmar {

namespace {

// Both ways the window has to the token that claims no phase: the split's, and the import's for a master file
// it writes.
constexpr std::string_view kHowToWritePhaseTokens =
    "File > Output format > Phase tokens where none writes the token that claims no phase where a locus has none, "
    "as Import VCF… does with its Phase tokens ticked";

} // namespace

// What a run asks of the window, answered on the run's own thread: the lists are shared with the window, the
// options are a copy of the controller's, and everything the window must show is posted to it.
class RunController::Host final : public SplitHost {
public:
    explicit Host(RunController& controller) : m_c(controller) {}

    LineList& IntegratedLines() override { return m_c.m_lists.integrated; }
    LineList& FemaleLines() override { return m_c.m_lists.female; }
    LineList& MaleLines() override { return m_c.m_lists.male; }
    LineList& log() override { return m_c.m_lists.log; }

    // The user's choices as they stand now, with the run's folder and population name. Every population is
    // checked, its individuals and identical loci too, its details kept for the report window.
    RunOptions Options() override {
        RunOptions options = m_c.Options();
        options.outputFolder = m_c.m_runFolder;
        options.populationName = m_c.m_populationName;
        options.renames = m_c.m_renames;
        options.report = true;
        options.checkOnly = false;
        options.keepDetails = true;
        options.screening.enabled = true;
        return options;
    }

    // A population with problems gets a log line pointing to the report window.
    void PopulationReported(const PopulationReport& report) override {
        if (report.Problems() > 0)
            log().Append(ProblemsLogLine(report));
        RunController* c = &m_c;
        QMetaObject::invokeMethod(
            c, [c, report] { emit c->PopulationReported(report); }, Qt::QueuedConnection);
    }

    void Information(std::string_view message) override { m_c.Pause(std::string(message)); }
    void Progress(std::uint64_t done, std::uint64_t total) override { m_c.m_task.SetProgress(done, total); }
    bool StopRequested() override {
        if (m_c.m_stopCheckHook)
            m_c.m_stopCheckHook();
        return m_c.m_task.StopRequested();
    }
    std::string HowToNameAPopulation() override { return "by giving a population name when the window asks for one"; }
    WrittenFiles* Written() override { return &m_c.m_queueWritten; }
    std::string HowToWritePhaseTokens() override { return std::string(kHowToWritePhaseTokens); }

private:
    RunController& m_c;
};

RunController::RunController(Lists lists, QObject* parent) : QObject(parent), m_lists(lists) {
    // A stop reaches a file being written too: it is then not written.
    for (SharedLineList* list : {&m_lists.integrated, &m_lists.female, &m_lists.male})
        list->SetStopFlag(&m_task.StopFlag());
    connect(&m_task, &BackgroundTask::Paused, this, &RunController::Paused);
    connect(&m_task, &BackgroundTask::Finished, this, &RunController::Finish);
}

RunController::~RunController() {
    // The run works on the lists and looks at the stop flag they are given: it ends before they let go of it.
    m_task.Abandon();
    for (SharedLineList* list : {&m_lists.integrated, &m_lists.female, &m_lists.male})
        list->SetStopFlag(nullptr);
}

void RunController::SetOptions(const RunOptions& options) {
    const std::lock_guard lock(m_optionsMutex);
    m_options = options;
}

RunOptions RunController::Options() const {
    const std::lock_guard lock(m_optionsMutex);
    return m_options;
}

std::size_t RunController::FilesSaved() const {
    return m_lists.integrated.FilesSaved() + m_lists.female.FilesSaved() + m_lists.male.FilesSaved();
}

void RunController::Start(const QString& path, const QString& outputFolder, const QString& populationName,
                          const std::vector<PopulationRename>& renames, bool laterInQueue) {
    if (m_task.IsRunning())
        return;
    if (!laterInQueue)
        m_queueWritten = WrittenFiles();
    m_savedAtStart = FilesSaved();
    m_finalPause = false;
    m_populationName = populationName.toUtf8().toStdString();
    m_renames = renames;
    const std::filesystem::path master = FileSystemPath(path);
    m_runFolder =
        OutputFolderFor(master, outputFolder.isEmpty() ? std::filesystem::path() : FileSystemPath(outputFolder));
    m_task.Start([this, master] { Work(master); });
}

void RunController::Work(const std::filesystem::path& path) {
    Host host(*this);
    // Lines that are not written straight into their files wait beside them, on the same disk.
    for (SharedLineList* list : {&m_lists.integrated, &m_lists.female, &m_lists.male})
        list->SetScratchFolder(m_runFolder);
    RunSplit(path, host);
}

void RunController::Finish() {
    Outcome outcome;
    if (const std::exception_ptr failure = m_task.Failure()) {
        try {
            std::rethrow_exception(failure);
        } catch (const RunStopped&) {
            outcome.kind = Outcome::Kind::Stopped;
            outcome.atPause = m_task.StoppedAtPause();
        } catch (...) {
            outcome.kind = Outcome::Kind::Failed;
            outcome.message = RunErrorMessage(failure);
            outcome.phaseTokensWouldMend = outcome.message.find(kHowToWritePhaseTokens) != std::string::npos;
        }
    }
    outcome.filesWritten = FilesSaved() - m_savedAtStart;
    // A population that failed part way keeps its lines on screen, not its temporary files in the folder.
    for (SharedLineList* list : {&m_lists.integrated, &m_lists.female, &m_lists.male})
        list->LetGoOfOutputFolder();
    m_outcome = outcome;
    emit Finished();
}

void RunController::Pause(const std::string& message) {
    // The run's last stop, after the whole file is read and every file written.
    m_finalPause = message == "files saved" && m_task.Total() > 0 && m_task.Done() >= m_task.Total();
    if (!m_task.WaitAtPause(FromAnsi(message)))
        throw RunStopped();
}

} // namespace quillmar
