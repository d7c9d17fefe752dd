// SPDX-License-Identifier: GPL-2.0-or-later
// Output files written to a temporary file and put in place only when complete.
#include "core/files/OutputFile.h"

#include "core/files/FileFault.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quillmar {

namespace {
// Gathers written bytes in a buffer, hands full buffers to a background thread, and puts the
// finished temporary file at its target on Commit(). Bytes written through Write() lie in three
// consecutive ranges: up to m_onDisk they are in the file, from there to m_flushed in the buffer
// last handed over, and after that in m_buffer. Whatever touches the file directly calls Flush()
// first, so that the background thread is idle and the order of bytes holds.
constexpr std::size_t kWriteBuffer = std::size_t{1} << 20;
} // namespace

OutputFile::OutputFile(std::filesystem::path target, std::string shownName, FileMethods methods, FileUse use,
                       TargetRule rule)
    : m_target(std::move(target)), m_shownName(std::move(shownName)), m_methods(methods) {
    // A name under TargetRule::Made is not resolved here; RefuseUnreplaceable() makes that check,
    // and Commit() looks again only for a device or a FIFO.
    if (rule == TargetRule::Given) {
        const OutputTarget resolved = ResolveOutputTarget(m_target, m_shownName, rule);
        m_kind = resolved.kind;
        m_target = resolved.file;
    }
    std::filesystem::path folder = FolderOf(m_target);
    if (m_kind != OutputTarget::Kind::Replace) {
        // Read back at Commit(): a scratch file, away from the device or pipe.
        std::error_code ec;
        folder = std::filesystem::temp_directory_path(ec);
        if (ec)
            folder = ".";
        // This also overrides FileUse::Reread: no reader is opened below, and ReadBack() returns
        // false for a target written in place.
        use = FileUse::Scratch;
    }
    if (!m_temp.Create(folder, use, m_methods.temporary))
        throw CannotCreateFile(m_shownName, CreateFaultReason(errno, folder));
    m_background = std::make_unique<BackgroundWriter>(m_temp.File());
    m_buffer = ByteBuffer(kWriteBuffer);
    if (use == FileUse::Reread) {
        m_reader.reset(m_temp.OpenReader());
        if (!m_reader) {
            // Kept before Discard(), whose own calls may change errno.
            const int error = errno;
            m_temp.Discard();
            throw CannotCreateFile(m_shownName, FileFaultReason(error));
        }
    }
}

void OutputFile::FailWrite(int error) {
    m_background->Wait(); // nothing may be writing into the file as it goes
    m_temp.Discard();
    throw StreamWriteError(m_shownName, FileFaultReason(error));
}

void OutputFile::HandOver() {
    if (!m_temp.IsOpen())
        FailWrite(EIO);
    if (const int error = m_background->Hand(m_buffer, m_used); error != 0)
        FailWrite(error);
    // With full buffers of 1048576 bytes, the second hand-over leaves m_onDisk at 1048576 and
    // m_flushed at 2097152; the bytes between them are in LastHanded().
    m_onDisk = m_flushed; // every write before this one has ended
    m_flushed += m_used;
    m_used = 0;
}

void OutputFile::StartFlush() {
    if (m_used > 0)
        HandOver();
}

void OutputFile::WaitForRoom(std::size_t bytes) {
    // A failure is not lost here: the writer keeps it, and the next HandOver() or Flush() throws
    // it.
    if (bytes > m_buffer.size() - m_used)
        m_background->Wait();
}

void OutputFile::Flush() {
    if (!m_temp.IsOpen())
        FailWrite(EIO);
    if (const int error = m_background->Wait(); error != 0)
        FailWrite(error);
    // m_onDisk may stay behind m_flushed here; ReadBack() then still finds those bytes in the
    // buffer the writer keeps.
    if (m_used == 0)
        return;
    // Cleared so that a code left by an earlier call is not given as the reason; a failure that
    // sets none becomes EIO.
    errno = 0;
    if (!WriteAll(m_temp.File(), m_buffer.data(), m_used) || std::fflush(m_temp.File()) != 0)
        FailWrite(errno != 0 ? errno : EIO);
    m_flushed += m_used;
    m_onDisk = m_flushed;
    m_used = 0;
}

void OutputFile::Write(std::string_view bytes) {
    // An empty line may come as a view with a null pointer, which memcpy must never be given.
    if (bytes.empty())
        return;
    // With 1048570 of 1048576 bytes used, 6 more still fit and a seventh forces a hand-over. A
    // text of exactly the buffer's size is copied if the buffer is empty.
    if (bytes.size() > m_buffer.size() - m_used) {
        if (bytes.size() >= m_buffer.size()) {
            // Longer than the buffer: written straight from where it is, after everything before it.
            Flush();
            errno = 0;
            if (!WriteAll(m_temp.File(), bytes.data(), bytes.size()) || std::fflush(m_temp.File()) != 0)
                FailWrite(errno != 0 ? errno : EIO);
            m_flushed += bytes.size();
            m_onDisk = m_flushed;
            return;
        }
        HandOver();
    }
    std::memcpy(m_buffer.data() + m_used, bytes.data(), bytes.size());
    m_used += bytes.size();
}

void OutputFile::CutBackTo(std::uint64_t size) {
    // With m_flushed 1000 and 50 bytes buffered, a cut to 1020 leaves m_used at 20; a size beyond
    // Size() changes nothing.
    if (size >= m_flushed) {
        // Still in the buffer.
        m_used = static_cast<std::size_t>(std::min<std::uint64_t>(size, Size()) - m_flushed);
        return;
    }
    // The cut lies before everything buffered, so those bytes are dropped first and Flush() only
    // waits for the writer.
    m_used = 0;
    Flush(); // nothing may be writing into the file as it is cut
    errno = 0;
    if (!CutFileBack(m_temp.File(), size))
        FailWrite(errno != 0 ? errno : EIO);
    m_flushed = size;
    m_onDisk = size;
}

void OutputFile::AppendFile(std::FILE* from) {
    Flush();
    errno = 0;
    if (!m_methods.append(from, m_temp.File()))
        FailWrite(errno != 0 ? errno : EIO);
    m_appended = true;
}

bool OutputFile::ReadBack(std::uint64_t offset, char* into, std::size_t size) {
    if (m_appended || !m_reader || offset + size > Size())
        return false;
    // Needs offset < end, which both callers check first, as the unsigned difference would wrap
    // otherwise.
    const auto take = [&](std::uint64_t end) {
        return static_cast<std::size_t>(std::min<std::uint64_t>(size, end - offset));
    };
    // With m_onDisk 100, m_flushed 250 and Size() 300, reading 200 bytes from offset 90 takes 10
    // from the file, 150 from LastHanded() and 40 from m_buffer.
    if (offset < m_onDisk) {
        const std::size_t n = take(m_onDisk);
        if (!SeekTo(m_reader.get(), offset) || std::fread(into, 1, n, m_reader.get()) != n)
            return false;
        into += n;
        size -= n;
        offset += n;
    }
    if (size > 0 && offset < m_flushed) {
        const std::size_t n = take(m_flushed);
        std::memcpy(into, m_background->LastHanded() + (offset - m_onDisk), n);
        into += n;
        size -= n;
        offset += n;
    }
    if (size > 0)
        std::memcpy(into, m_buffer.data() + (offset - m_flushed), size);
    return true;
}

void OutputFile::CommitInPlace() {
    errno = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(
        m_kind == OutputTarget::Kind::StandardOutput ? OpenStandardOutput() : OpenInPlace(m_target), &std::fclose);
    if (!out) {
        const int error = errno != 0 ? errno : EIO;
        m_temp.Discard();
        throw CannotCreateFile(m_shownName, FileFaultReason(error));
    }
    std::FILE* scratch = m_temp.File();
    ByteBuffer block(kWriteBuffer);
    // Besides rewinding, the seek is what C requires between writing to a stream and reading from
    // it.
    int error = std::fseek(scratch, 0, SEEK_SET) == 0 ? 0 : (errno != 0 ? errno : EIO);
    while (error == 0) {
        errno = 0;
        const std::size_t n = std::fread(block.data(), 1, block.size(), scratch);
        // A short block without a read error is the end; a scratch file of exact block multiples
        // ends with a read of 0 bytes.
        if (n > 0 && !WriteAll(out.get(), block.data(), n))
            error = errno != 0 ? errno : EIO;
        else if (n < block.size() && std::ferror(scratch))
            error = errno != 0 ? errno : EIO;
        else if (n < block.size())
            break;
    }
    m_temp.Discard();
    errno = 0;
    // Closing writes out what the stream still buffers, so its failure counts as a write error
    // unless an earlier one is already held.
    if (std::fclose(out.release()) != 0 && error == 0)
        error = errno != 0 ? errno : EIO;
    if (error != 0)
        throw StreamWriteError(m_shownName, FileFaultReason(error));
}

void OutputFile::Commit() {
    Flush();
    m_reader.reset(); // Windows will not move a file that another handle holds open
    if (m_kind != OutputTarget::Kind::Replace)
        return CommitInPlace();
    // Something put at the name since the file was begun (a FIFO, a device) is no file to replace.
    if (InspectEntry(m_target).special) {
        m_temp.Discard();
        throw CannotCreateFile(m_shownName, "it is a device or a FIFO, not a regular file");
    }
    bool writeFailed = false;
    errno = 0;
    if (!m_temp.Commit(m_target, writeFailed)) {
        const std::string reason = FileFaultReason(errno);
        throw writeFailed ? StreamWriteError(m_shownName, reason) : CannotCreateFile(m_shownName, reason);
    }
}

void RefuseUnreplaceable(const std::filesystem::path& target, std::string_view shownName, TargetRule rule) {
    // The resolved target is dropped; only the exception matters.
    ResolveOutputTarget(target, shownName, rule);
}

} // namespace quillmar
