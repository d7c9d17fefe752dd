// SPDX-License-Identifier: GPL-2.0-or-later
// The background writer; one buffer is written on its thread while the caller fills the next.
#include "core/files/BackgroundWriter.h"

#include "core/platform/Platform.h"

#include <cerrno>
#include <utility>

namespace quillmar {

BackgroundWriter::~BackgroundWriter() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

int BackgroundWriter::Hand(ByteBuffer& buffer, std::size_t used) {
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_busy; });
        if (m_error != 0)
            return m_error;
        std::swap(m_job, buffer);
        m_jobSize = used;
        m_busy = true;
        if (!m_thread.joinable())
            m_thread = std::thread(&BackgroundWriter::Work, this);
    }
    m_changed.notify_all();
    if (buffer.size() != m_job.size())
        buffer = ByteBuffer(m_job.size()); // the first hand-over: a second buffer to fill
    return 0;
}

int BackgroundWriter::Wait() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_busy; });
    return m_error;
}

void BackgroundWriter::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_busy || m_stop; });
        if (!m_busy)
            return;
        lock.unlock();
        // The owner touches neither the file nor m_job while the write is in progress.
        const bool written = WriteAll(m_file, m_job.data(), m_jobSize) && std::fflush(m_file) == 0;
        const int error = written ? 0 : (errno != 0 ? errno : EIO);
        lock.lock();
        if (error != 0)
            m_error = error;
        m_busy = false;
        m_changed.notify_all();
    }
}

} // namespace quillmar
