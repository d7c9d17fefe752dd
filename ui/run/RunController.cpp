// SPDX-License-Identifier: GPL-2.0-or-later
// Split runs for the window on a thread of their own; what a run reports reaches the window through queued calls.
#include "ui/run/RunController.h"

#include "core/base/SplitError.h"
#include "core/base/Text.h"
#include "core/lists/SharedLineList.h"
#include "core/run/SplitRun.h"
#include "ui/base/Ansi.h"
#include "ui/run/RunError.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>

namespace quillmar {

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
    // checked, its details kept for the report window.
    RunOptions Options() override {
        RunOptions options = m_c.Options();
        options.outputFolder = m_c.m_runFolder;
        options.populationName = m_c.m_populationName;
        options.renames = m_c.m_renames;
        options.report = true;
        options.checkOnly = false;
        options.keepDetails = true;
        return options;
    }

    // A population with problems gets a log line pointing to the report window.
    void PopulationReported(const PopulationReport& report) override {
        if (const std::size_t problems = report.Problems(); problems > 0)
            log().Append(ShownName(report.baseName) + ": " + std::to_string(problems) +
                         (problems == 1 ? " problem" : " problems") + ", see report");
        RunController* c = &m_c;
        QMetaObject::invokeMethod(
            c, [c, report] { emit c->PopulationReported(report); }, Qt::QueuedConnection);
    }

    void Information(std::string_view message) override { m_c.Pause(std::string(message)); }
    void Progress(std::uint64_t done, std::uint64_t total) override {
        m_c.m_total = total;
        m_c.m_done = done;
    }
    bool StopRequested() override {
        if (m_c.m_stopCheckHook)
            m_c.m_stopCheckHook();
        return m_c.m_stop;
    }
    std::string HowToNameAPopulation() override { return "by giving a population name when the window asks for one"; }
    std::string HowToWritePhaseTokens() override {
        return "File > Output format > Phase tokens where none writes the token that claims no phase where a "
               "locus has none";
    }

private:
    RunController& m_c;
};

RunController::RunController(Lists lists, QObject* parent) : QObject(parent), m_lists(lists) {
    // A stop reaches a file being written too: it is then not written.
    for (SharedLineList* list : {&m_lists.integrated, &m_lists.female, &m_lists.male})
        list->SetStopFlag(&m_stop);
}

RunController::~RunController() {
    m_stop = true;
    {
        const std::lock_guard lock(m_mutex);
        m_paused = false;
    }
    m_resume.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    for (SharedLineList* list : {&m_lists.integrated, &m_lists.female, &m_lists.male})
        list->SetStopFlag(nullptr);
}

std::filesystem::path RunController::FileSystemPath(const QString& path) {
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

void RunController::SetOptions(const RunOptions& options) {
    const std::lock_guard lock(m_optionsMutex);
    m_options = options;
}

RunOptions RunController::Options() const {
    const std::lock_guard lock(m_optionsMutex);
    return m_options;
}

QString RunController::PathText(const std::filesystem::path& path) {
#ifdef _WIN32
    return QDir::fromNativeSeparators(QString::fromStdWString(path.native()));
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

std::size_t RunController::FilesSaved() const {
    return m_lists.integrated.FilesSaved() + m_lists.female.FilesSaved() + m_lists.male.FilesSaved();
}

void RunController::Start(const QString& path, const QString& outputFolder, const QString& populationName,
                          const std::vector<PopulationRename>& renames) {
    if (m_running)
        return;
    if (m_thread.joinable())
        m_thread.join();
    m_running = true;
    m_pausedShown = false;
    m_stop = false;
    m_done = 0;
    m_total = 0;
    m_paused = false;
    m_stoppedAtPause = false;
    m_savedAtStart = FilesSaved();
    m_populationName = populationName.toUtf8().toStdString();
    m_renames = renames;
    const std::filesystem::path master = FileSystemPath(path);
    m_runFolder =
        OutputFolderFor(master, outputFolder.isEmpty() ? std::filesystem::path() : FileSystemPath(outputFolder));
    const unsigned serial = ++m_serial;
    m_thread = std::thread(&RunController::Work, this, master, serial);
}

void RunController::Work(std::filesystem::path path, unsigned serial) {
    Outcome outcome;
    try {
        Host host(*this);
        // Lines that are not written straight into their files wait beside them, on the same disk.
        for (SharedLineList* list : {&m_lists.integrated, &m_lists.female, &m_lists.male})
            list->SetScratchFolder(m_runFolder);
        RunSplit(path, host);
    } catch (const RunStopped&) {
        outcome.kind = Outcome::Kind::Stopped;
        const std::lock_guard lock(m_mutex);
        outcome.atPause = m_stoppedAtPause;
    } catch (const std::exception& failure) {
        outcome.kind = Outcome::Kind::Failed;
        outcome.message = RunErrorMessage(failure);
    } catch (...) {
        outcome.kind = Outcome::Kind::Failed;
        outcome.message = "Unknown error";
    }
    outcome.filesWritten = FilesSaved() - m_savedAtStart;
    {
        const std::lock_guard lock(m_mutex);
        m_finished = outcome;
    }
    QMetaObject::invokeMethod(
        this, [this, serial] { Finish(serial); }, Qt::QueuedConnection);
}

void RunController::Finish(unsigned serial) {
    // A run that StopAndWait() has already finished, or one of an earlier serial, posts too late.
    if (serial != m_serial || !m_running)
        return;
    if (m_thread.joinable())
        m_thread.join();
    {
        const std::lock_guard lock(m_mutex);
        m_outcome = m_finished;
    }
    m_running = false;
    m_pausedShown = false;
    emit Finished();
}

void RunController::Pause(const std::string& message) {
    const QString text = FromAnsi(message);
    // The run's last stop, after the whole file is read and every file written.
    const bool final = message == "files saved" && m_total > 0 && m_done >= m_total;
    std::unique_lock lock(m_mutex);
    if (m_stop) {
        m_stoppedAtPause = true;
        throw RunStopped();
    }
    m_paused = true;
    m_continued = false;
    const unsigned serial = m_serial;
    QMetaObject::invokeMethod(
        this,
        [this, text, final, serial] {
            if (serial != m_serial || !m_running)
                return;
            m_pauseMessage = text;
            m_finalPause = final;
            m_pausedShown = true;
            emit Paused(text);
        },
        Qt::QueuedConnection);
    m_resume.wait(lock, [this] { return !m_paused || m_stop; });
    m_paused = false;
    // Stopped at a pause, the run ends right there: the lists keep the population being looked at. A stop that
    // follows Continue before this thread woke up stops the next population part way, as the user saw it.
    if (m_stop && !m_continued) {
        m_stoppedAtPause = true;
        throw RunStopped();
    }
}

void RunController::Continue() {
    m_pausedShown = false;
    {
        const std::lock_guard lock(m_mutex);
        m_paused = false;
        m_continued = true;
    }
    m_resume.notify_all();
}

void RunController::Stop() {
    if (!m_running)
        return;
    m_pausedShown = false;
    m_stop = true;
    {
        const std::lock_guard lock(m_mutex);
        m_paused = false;
    }
    m_resume.notify_all();
}

void RunController::StopAndWait() {
    if (!m_running)
        return;
    Stop();
    if (m_thread.joinable())
        m_thread.join();
    Finish(m_serial);
}

} // namespace quillmar
