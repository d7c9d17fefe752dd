// SPDX-License-Identifier: GPL-2.0-or-later
// A writer that puts a file's full buffers on disk on a thread of its own.
#pragma once

#include "core/base/ByteBuffer.h"

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <thread>

namespace quillmar {

// Writes the full buffers of one file on a thread of its own, so that a run goes on splitting while the
// system takes its time over the writing (it holds a writer back whenever the disk falls behind). One buffer
// is written while the next is filled; the thread starts with the first buffer handed over, so a file that
// fits in one buffer never starts one.
//
// Writes keep their order, and each reaches the system before the next begins (so that another handle can
// read it). After a write fails, later ones are dropped and the failure is kept for Wait().
class BackgroundWriter {
public:
    explicit BackgroundWriter(std::FILE* file) : m_file(file) {}
    // Waits for the write in progress.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Hands over the first `used` bytes of `buffer` for writing, once the write before has ended, and puts in
    // `buffer` one of the same size to fill next. Returns the errno of a write that failed before (then
    // nothing is handed over), 0 when none has.
    int Hand(ByteBuffer& buffer, std::size_t used);
    // Waits until every write handed over has ended; the errno of the first that failed, 0 when none did.
    // Until the next Hand() the file is the caller's alone.
    int Wait();
    // The bytes last handed over: being written, or written and kept until the next Hand(). The owner may read
    // them at any time, as the writing thread only reads them too.
    const char* LastHanded() const { return m_job.data(); }

private:
    void Work();

    std::FILE* m_file;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    ByteBuffer m_job;          // being written while m_busy, then kept for reuse
    std::size_t m_jobSize = 0; // bytes of m_job to write
    bool m_busy = false;
    bool m_stop = false;
    int m_error = 0;
    std::thread m_thread;
};

} // namespace quillmar
