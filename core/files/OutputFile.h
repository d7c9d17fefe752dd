// SPDX-License-Identifier: GPL-2.0-or-later
// An output file written safely: complete in its place, or not there at all.
#pragma once

#include "core/base/ByteBuffer.h"
#include "core/files/BackgroundWriter.h"
#include "core/files/OutputTarget.h"
#include "core/files/TemporaryFile.h"
#include "core/platform/Platform.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace quillmar {

// How the output files and the scratch files of a list are made and filled. The defaults are the best the
// system offers; the tests choose each in turn.
struct FileMethods {
    TemporaryKind temporary = TemporaryKind::Unnamed;
    bool (*append)(std::FILE* from, std::FILE* to) = &AppendFileContents;
};

// An output file written safely: the bytes go to a temporary file in the target's folder (one without a name
// where the system has them) through large buffers, written on a thread of their own while the next is
// filled (see BackgroundWriter), and Commit() puts it in the target's place in one step
// only once everything is written. Destroyed without Commit() (an exception on the way), it removes the
// temporary file, so a failed write leaves no partial file and any older file of that name intact. What the
// name leads to follows the target rule (see OutputTarget.h): under TargetRule::Made a symbolic link at the
// target's name is replaced, never followed; under TargetRule::Given a link is written through, and a
// device, a FIFO or standard output ("-") is written in place: the bytes wait in a scratch file in the
// system's temporary folder and are all written there at Commit(), so that a failed run writes nothing
// there either. A replaced file keeps its permission bits; nothing but a regular file is ever replaced.
//
// Failures throw SplitError naming `shownName`, never a temporary file: "Cannot create file %s: %s" when the
// file cannot be made or put in place, "Stream write error: %s: %s" when a write fails, each with the reason.
class OutputFile {
public:
    // `use` FileUse::Reread: the bytes can be read back before the file is committed.
    OutputFile(std::filesystem::path target, std::string shownName, FileMethods methods = {},
               FileUse use = FileUse::Write, TargetRule rule = TargetRule::Made);
    ~OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(std::string_view bytes);
    void WriteLine(std::string_view line) {
        Write(line);
        Write("\r\n");
    }
    // Appends a whole file's bytes (read from its start); for bodies kept on disk.
    void AppendFile(std::FILE* from);
    void Commit();

    // The bytes written so far through Write().
    std::uint64_t Size() const { return m_flushed + m_used; }
    // Drops the bytes written through Write() after the first `size` (at most Size()); the next write follows
    // them. Not for a file that AppendFile() added to.
    void CutBackTo(std::uint64_t size);
    // Copies `size` bytes written earlier, from `offset`, into `into`; false when they cannot be read. Only
    // for a file made for FileUse::Reread, not yet committed, and written through Write() alone. It never
    // waits for the disk: what is being written is read from memory. Another thread may call it while no
    // other member is running.
    bool ReadBack(std::uint64_t offset, char* into, std::size_t size);
    // Waits, if need be, until `bytes` more can be written without waiting for the disk (until the next
    // write); called outside locks that readers take.
    void WaitForRoom(std::size_t bytes);
    // Hands what the buffer holds to the background writer without waiting for the disk (WaitForRoom(SIZE_MAX)
    // then waits for it), so that Commit() has nothing left to write.
    void StartFlush();
    // Once flushed: starts writing the file to the disk (see the platform's StartWriteBack).
    void StartWriteBack() {
        if (m_temp.IsOpen())
            quillmar::StartWriteBack(m_temp.File());
    }

    // Whether the bytes wait under a temporary name (false: in a file without a name).
    bool HasTemporaryName() const { return m_temp.HasName(); }
    // Whether the file is written in place (a device, a FIFO, standard output) rather than replaced.
    bool WrittenInPlace() const { return m_kind != OutputTarget::Kind::Replace; }

private:
    // Writes the whole scratch file where the target stands, for a target written in place.
    void CommitInPlace();
    // Hands the full buffer to the background writer.
    void HandOver();
    // Writes what the buffer holds once every earlier write has ended: the file is then complete so far.
    void Flush();
    [[noreturn]] void FailWrite(int error);

    std::filesystem::path m_target;
    OutputTarget::Kind m_kind = OutputTarget::Kind::Replace;
    std::string m_shownName;
    FileMethods m_methods;
    TemporaryFile m_temp;
    // Declared after the file: destroyed first, so that the write in progress ends before the file is closed.
    std::unique_ptr<BackgroundWriter> m_background;
    ByteBuffer m_buffer;
    std::size_t m_used = 0;
    std::uint64_t m_flushed = 0; // bytes handed to the file by Write()
    std::uint64_t m_onDisk = 0;  // of them, bytes that have reached the system; the rest are LastHanded()
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_reader{nullptr, &std::fclose}; // FileUse::Reread
    bool m_appended = false; // AppendFile() added bytes that Size() does not count
};

// Refuses, before anything of a population is written, an existing entry at `target` that an output file
// may not replace (see ResolveOutputTarget, here under `rule`): a file the user may not write ("Cannot create
// file %s: it is read-only"), a folder ("Cannot create file %s: a folder of that name exists"), an immutable
// file, another user's file in a shared (sticky) folder, a file another program holds open (Windows), and
// under TargetRule::Made a device or a FIFO.
void RefuseUnreplaceable(const std::filesystem::path& target, std::string_view shownName,
                         TargetRule rule = TargetRule::Made);

} // namespace quillmar
