// SPDX-License-Identifier: GPL-2.0-or-later
// Background work for the window: the thread, the stop request, the pause and the queued reports.
#include "ui/base/BackgroundTask.h"

#include <QMetaObject>

#include <utility>

namespace quillmar {

BackgroundTask::BackgroundTask(QObject* parent) : QObject(parent) {}

BackgroundTask::~BackgroundTask() {
    Abandon();
}

bool BackgroundTask::Start(std::function<void()> work) {
    if (m_running)
        return false;
    if (m_thread.joinable())
        m_thread.join();
    m_running = true;
    m_pausedShown = false;
    m_stop = false;
    m_done = 0;
    m_total = 0;
    {
        const std::lock_guard lock(m_mutex);
        m_paused = false;
        m_continued = false;
        m_pauses = 0;
    }
    m_stoppedAtPause = false;
    m_failure = nullptr;
    const unsigned serial = ++m_serial;
    m_thread = std::thread([this, serial, work = std::move(work)] { Run(work, serial); });
    return true;
}

void BackgroundTask::Run(const std::function<void()>& work, unsigned serial) {
    try {
        work();
    } catch (...) {
        m_failure = std::current_exception();
    }
    QMetaObject::invokeMethod(
        this, [this, serial] { Finish(serial); }, Qt::QueuedConnection);
}

void BackgroundTask::Finish(unsigned serial) {
    // Work that StopAndWait() has already finished, or earlier work, reports too late.
    if (serial != m_serial || !m_running)
        return;
    if (m_thread.joinable())
        m_thread.join();
    m_running = false;
    m_pausedShown = false;
    emit Finished();
}

void BackgroundTask::SetProgress(std::uint64_t done, std::uint64_t total) {
    m_total = total;
    m_done = done;
    // One report waits at a time; it reads the progress as it stands when the window takes it.
    if (m_progressPosted.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_progressPosted = false;
            if (m_running)
                emit ProgressChanged();
        },
        Qt::QueuedConnection);
}

bool BackgroundTask::WaitAtPause(const QString& message) {
    std::unique_lock lock(m_mutex);
    if (m_stop) {
        m_stoppedAtPause = true;
        return false;
    }
    m_paused = true;
    m_continued = false;
    const unsigned pause = ++m_pauses;
    const unsigned serial = m_serial;
    QMetaObject::invokeMethod(
        this,
        [this, message, serial, pause] {
            if (serial != m_serial || !m_running)
                return;
            // A pause ended (stopped) before the window got to it is not shown.
            {
                const std::lock_guard waiting(m_mutex);
                if (!m_paused || pause != m_pauses)
                    return;
            }
            m_pauseMessage = message;
            m_pausedShown = true;
            emit Paused(message);
        },
        Qt::QueuedConnection);
    m_resume.wait(lock, [this] { return !m_paused || m_stop; });
    m_paused = false;
    // Stopped at a pause, the work ends right there. A stop that follows Continue before this thread woke up
    // is seen at the work's next look, as the user saw it go on.
    if (m_stop && !m_continued) {
        m_stoppedAtPause = true;
        return false;
    }
    return true;
}

void BackgroundTask::Release(bool continued) {
    {
        const std::lock_guard lock(m_mutex);
        m_paused = false;
        if (continued)
            m_continued = true;
    }
    m_resume.notify_all();
}

void BackgroundTask::Continue() {
    m_pausedShown = false;
    Release(true);
}

void BackgroundTask::Stop() {
    if (!m_running)
        return;
    m_pausedShown = false;
    m_stop = true;
    Release(false);
}

void BackgroundTask::StopAndWait() {
    if (!m_running)
        return;
    Stop();
    if (m_thread.joinable())
        m_thread.join();
    Finish(m_serial);
}

void BackgroundTask::Abandon() {
    m_stop = true;
    Release(false);
    if (m_thread.joinable())
        m_thread.join();
    m_running = false;
    m_pausedShown = false;
}

} // namespace quillmar
