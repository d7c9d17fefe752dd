// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "ByteBuffer.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// An output file written safely: the bytes go to a new temporary file in the target's folder through a
// large buffer, and Commit() renames it over the target only once everything is written and flushed.
// Destroyed without Commit() (an exception on the way), it removes the temporary file, so a failed write
// leaves no partial file and any older file of that name intact. A symbolic link at the target's name is
// replaced, never followed.
//
// Failures throw SplitError: "Cannot create file %s" (with `shownName`) when the file cannot be made or put
// in place, "Stream write error" when a write falls short.
class OutputFile {
public:
    OutputFile(std::filesystem::path target, std::string shownName);
    ~OutputFile();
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

private:
    void Flush();
    [[noreturn]] void Fail(const char* message);

    std::filesystem::path m_target;
    std::filesystem::path m_temp;
    std::string m_shownName;
    std::FILE* m_file = nullptr;
    ByteBuffer m_buffer;
    std::size_t m_used = 0;
};

// A fresh name in `folder` for a temporary file of ours.
std::filesystem::path TemporaryNameIn(const std::filesystem::path& folder, std::string_view stem);

} // namespace quillmar
