// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#include "OutputFile.h"

#include "FileFault.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quillmar {

namespace {
// Buffers output into a temporary file created in the target's folder and puts it in the target's
// place only at Commit. Write fills the buffer and Flush empties it into the file, while
// AppendFile flushes first so bytes keep their order. ReadBack serves earlier bytes from file and
// buffer together, relying on m_flushed as the boundary between them.
constexpr std::size_t kWriteBuffer = std::size_t{1} << 20;
} // namespace

OutputFile::OutputFile(std::filesystem::path target, std::string shownName, FileMethods methods, FileUse use)
    : m_target(std::move(target)), m_shownName(std::move(shownName)), m_methods(methods) {
    if (!m_temp.Create(m_target.parent_path(), use, m_methods.temporary))
        throw CannotCreateFile(m_shownName, FileFaultReason(errno));
    m_buffer = ByteBuffer(kWriteBuffer);
}

void OutputFile::FailWrite() {
    // Saved first, since discarding the temporary file may overwrite errno.
    const int error = errno;
    m_temp.Discard();
    throw StreamWriteError(m_shownName, FileFaultReason(error));
}

void OutputFile::Flush() {
    if (m_used == 0)
        return;
    if (!m_temp.IsOpen() || !WriteAll(m_temp.File(), m_buffer.data(), m_used))
        FailWrite();
    m_flushed += m_used;
    m_used = 0;
}

void OutputFile::Write(std::string_view bytes) {
    // An empty line may come as a view with a null pointer, which memcpy must never be given.
    if (bytes.empty())
        return;
    // With 1,048,570 bytes held, 6 are free: a 10-byte write flushes first, then starts at 0. A
    // piece as large as the whole buffer skips it.
    if (bytes.size() > m_buffer.size() - m_used) {
        Flush();
        if (bytes.size() >= m_buffer.size()) {
            if (!m_temp.IsOpen() || !WriteAll(m_temp.File(), bytes.data(), bytes.size()))
                FailWrite();
            m_flushed += bytes.size();
            return;
        }
    }
    std::memcpy(m_buffer.data() + m_used, bytes.data(), bytes.size());
    m_used += bytes.size();
}

void OutputFile::AppendFile(std::FILE* from) {
    Flush();
    errno = 0;
    if (!m_temp.IsOpen() || !m_methods.append(from, m_temp.File()))
        FailWrite();
    // m_flushed doesn't count the appended bytes, so from here on ReadBack refuses.
    m_appended = true;
}

bool OutputFile::ReadBack(std::uint64_t offset, char* into, std::size_t size) {
    if (m_appended || offset + size > Size())
        return false;
    // With 100 bytes flushed, asking for 30 at offset 90 takes 10 from the file and 20 from the
    // buffer's start.
    if (offset < m_flushed) {
        // From the file, through the handle that writes it; then back to its end for the next write.
        const std::size_t fromFile = static_cast<std::size_t>(std::min<std::uint64_t>(size, m_flushed - offset));
        std::FILE* file = m_temp.File();
        const bool read = file != nullptr && SeekTo(file, offset) && std::fread(into, 1, fromFile, file) == fromFile;
        // The seek back is tried even after a short read, or the next flush would land mid-file.
        if (file == nullptr || !SeekTo(file, m_flushed) || !read)
            return false;
        into += fromFile;
        size -= fromFile;
        offset += fromFile;
    }
    if (size > 0)
        std::memcpy(into, m_buffer.data() + (offset - m_flushed), size);
    return true;
}

void OutputFile::Commit() {
    Flush();
    bool writeFailed = false;
    // Cleared so that a stale code isn't reported as the reason.
    errno = 0;
    if (!m_temp.Commit(m_target, writeFailed)) {
        const std::string reason = FileFaultReason(errno);
        throw writeFailed ? StreamWriteError(m_shownName, reason) : CannotCreateFile(m_shownName, reason);
    }
}

// Throws for a target that is a folder or read-only, without creating anything.
void RefuseUnreplaceable(const std::filesystem::path& target, std::string_view shownName) {
    const ExistingEntry entry = InspectEntry(target);
    if (entry.folder)
        throw CannotCreateFile(shownName, FileFaultReason(EISDIR));
    if (entry.readOnly)
        throw CannotCreateFile(shownName, kReadOnlyReason);
}

} // namespace quillmar
