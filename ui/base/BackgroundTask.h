// SPDX-License-Identifier: GPL-2.0-or-later
// Work done for the window on a thread of its own: its progress, pauses and end reach the window's thread.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace quillmar {

// The bridge between the window and work that must not hold up its event loop (a split run, a VCF import).
// Start() runs a function on a thread of its own; what the work reports reaches the window's thread through
// queued signals: ProgressChanged (never more than one waiting), Paused, and Finished, which follows every
// Start(). The window asks the work to stop with Stop(); the work sees it at its next look at StopRequested()
// (or at the flag itself, for code that takes one). At WaitAtPause() the work waits until the window calls
// Continue() or Stop().
//
// The functions under "the work's side" are called on the work's thread; every other one on the window's.
class BackgroundTask : public QObject {
    Q_OBJECT
public:
    explicit BackgroundTask(QObject* parent = nullptr);
    // Work still going is stopped and waited for, as Abandon() does.
    ~BackgroundTask() override;
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    // Runs `work` on a thread of its own; false, with nothing done, while earlier work is going.
    bool Start(std::function<void()> work);
    // From Start() until Finished.
    bool IsRunning() const { return m_running; }
    // While the work waits at a pause the window has been told of, and that pause's message.
    bool IsPaused() const { return m_pausedShown; }
    QString PauseMessage() const { return m_pauseMessage; }
    // Ends a pause: the work goes on.
    void Continue();
    // Asks the work to stop; at a pause it stops there.
    void Stop();
    bool IsStopping() const { return m_stop; }
    // Stops the work and waits for it to end; Finished is emitted before this returns.
    void StopAndWait();
    // Stops the work and waits for it to end without a Finished: for an owner that is going away.
    void Abandon();

    // Of the work that last finished: what it threw (null when it returned), and whether it was stopped at a
    // pause (WaitAtPause() returned false).
    std::exception_ptr Failure() const { return m_failure; }
    bool StoppedAtPause() const { return m_stoppedAtPause; }

    // The progress the work last reported (0 of 0 until it reports); any thread.
    std::uint64_t Done() const { return m_done; }
    std::uint64_t Total() const { return m_total; }

    // The work's side.
    bool StopRequested() const { return m_stop; }
    // The stop request itself, for code that looks at it while it writes.
    const std::atomic<bool>& StopFlag() const { return m_stop; }
    void SetProgress(std::uint64_t done, std::uint64_t total);
    // Waits until Continue() or Stop(), the window told with Paused(message). False when the work is to stop
    // right there: the stop came before the pause or during it, and not after a Continue().
    bool WaitAtPause(const QString& message);

signals:
    // The progress changed; Done() and Total() say to what.
    void ProgressChanged();
    void Paused(const QString& message);
    void Finished();

private:
    void Run(const std::function<void()>& work, unsigned serial);
    void Finish(unsigned serial);
    // Wakes a work waiting at a pause, for good unless `continued`.
    void Release(bool continued);

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<std::uint64_t> m_done{0};
    std::atomic<std::uint64_t> m_total{0};
    std::atomic<bool> m_progressPosted{false};

    std::mutex m_mutex;
    std::condition_variable m_resume;
    bool m_paused = false;         // the work waits (guarded by m_mutex)
    bool m_continued = false;      // the pause was ended by Continue, whatever came after (guarded by m_mutex)
    unsigned m_pauses = 0;         // pauses of this work so far (guarded by m_mutex)
    bool m_stoppedAtPause = false; // written by the work, read once it has ended
    std::exception_ptr m_failure;  // written by the work, read once it has ended
    // Of the work going: set before its thread starts.
    unsigned m_serial = 0;

    // The window's side.
    bool m_running = false;
    bool m_pausedShown = false;
    QString m_pauseMessage;
};

} // namespace quillmar
