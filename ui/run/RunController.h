// SPDX-License-Identifier: GPL-2.0-or-later
// The window's runs of RunSplit on a thread of their own.
#pragma once

#include "core/files/WrittenFiles.h"
#include "core/report/PopulationReport.h"
#include "core/run/RunOptions.h"
#include "ui/base/BackgroundTask.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace quillmar {

class SharedLineList;

// Runs splits for the window: the same RunSplit the command line uses, on a BackgroundTask, so that the
// window stays free to repaint, scroll and take a Stop. The run works on the window's four line lists and
// takes a copy of the options whenever it asks for them (at each population's start); the window sets them
// whenever the user changes one.
//
// With "allow inspection" on, the run waits at each of its information messages until Continue() or Stop();
// the window meanwhile shows the message (Paused). Stop() ends the run at its next line or file written:
// files written stay written, the file being written is not written. Finished follows every Start().
class RunController : public QObject {
    Q_OBJECT
public:
    struct Lists {
        SharedLineList& integrated;
        SharedLineList& female;
        SharedLineList& male;
        SharedLineList& log;
    };

    // How the last run ended.
    struct Outcome {
        enum class Kind { Completed, Stopped, Failed };
        Kind kind = Kind::Completed;
        std::string message;          // the failure's message
        std::size_t filesWritten = 0; // files the run wrote
        bool atPause = false;         // stopped at a pause, with every file of the lists written
        // Failed for want of phase tokens, which the options' phase tokens would write.
        bool phaseTokensWouldMend = false;
    };

    explicit RunController(Lists lists, QObject* parent = nullptr);
    // A run still going is stopped and waited for.
    ~RunController() override;
    RunController(const RunController&) = delete;
    RunController& operator=(const RunController&) = delete;

    // The options the user chose in the window; any thread.
    void SetOptions(const RunOptions& options);
    RunOptions Options() const;

    // Starts a run of the master file at `path`, writing into `outputFolder` (the master's own folder when
    // empty); nothing happens while a run is going.
    // `populationName`: the population a master file without NAME lines is split as (none when empty);
    // `renames`: the populations split under other names than their NAME lines'. `laterInQueue`: the run
    // follows others of one queue, and a population an earlier one wrote is a "Duplicate population name"
    // here, as between the files of one command.
    void Start(const QString& path, const QString& outputFolder = QString(), const QString& populationName = QString(),
               const std::vector<PopulationRename>& renames = {}, bool laterInQueue = false);
    // From Start() until Finished.
    bool IsRunning() const { return m_task.IsRunning(); }
    // While the run waits at an information message; the message, and whether it is the run's last stop
    // (the whole file read, every file written).
    bool IsPaused() const { return m_task.IsPaused(); }
    QString PauseMessage() const { return m_task.PauseMessage(); }
    bool IsFinalPause() const { return m_task.IsPaused() && m_finalPause; }
    void Continue() { m_task.Continue(); }
    // Asks the run to stop; at a pause it stops there.
    void Stop() { m_task.Stop(); }
    bool IsStopping() const { return m_task.IsStopping(); }
    // Stops the run and waits for it to end; Finished is emitted before this returns.
    void StopAndWait() { m_task.StopAndWait(); }

    // The bytes of the master file read so far and its size (0 when unknown).
    std::uint64_t BytesRead() const { return m_task.Done(); }
    std::uint64_t BytesTotal() const { return m_task.Total(); }

    const Outcome& LastOutcome() const { return m_outcome; }

    // For tests: called on the run's thread whenever the run asks whether to stop (before each line it reads,
    // each file it writes), so that a test can hold a run at the moment it wants to look at. Set between runs.
    void SetStopCheckHook(std::function<void()> hook) { m_stopCheckHook = std::move(hook); }

signals:
    void Paused(const QString& message);
    void PopulationReported(const quillmar::PopulationReport& report);
    void Finished();

private:
    class Host;

    // On the run's thread.
    void Work(const std::filesystem::path& path);
    // Waits at an information message. Throws RunStopped when stopped there.
    void Pause(const std::string& message);
    // On the window's thread, once the run has ended.
    void Finish();
    std::size_t FilesSaved() const;

    Lists m_lists;
    std::function<void()> m_stopCheckHook;
    mutable std::mutex m_optionsMutex;
    RunOptions m_options; // guarded by m_optionsMutex
    // Whether the pause the run waits at is its last stop; written by the run before it waits.
    std::atomic<bool> m_finalPause{false};
    std::size_t m_savedAtStart = 0;
    // Of the run being started, set before its thread starts and read there.
    std::filesystem::path m_runFolder;
    std::string m_populationName; // UTF-8
    std::vector<PopulationRename> m_renames;
    // The populations the runs of the queue have written; the run's, while one goes.
    WrittenFiles m_queueWritten;
    Outcome m_outcome;
    BackgroundTask m_task;
};

} // namespace quillmar
