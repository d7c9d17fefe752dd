// SPDX-License-Identifier: GPL-2.0-or-later
// Temporary files in an output folder, unnamed where the system has them.
#pragma once

#include "core/platform/Platform.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>

namespace quillmar {

enum class TemporaryKind {
    // A file without a name until it is put in place (Linux O_TMPFILE), so that nothing is left of it however
    // the process ends; where the folder's file system has none, a named one.
    Unnamed,
    // Always a file with a hidden name of its own, removed when it is given up (and by
    // RemoveTemporaryFiles() when the process is interrupted).
    Named,
};

// A temporary file in a given folder: the bytes of an output file until they are complete, or a scratch file
// that is never kept. Destroyed before Commit(), it is closed and removed.
class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Makes the file in `folder`; false with errno set.
    bool Create(const std::filesystem::path& folder, FileUse use, TemporaryKind kind);
    std::FILE* File() const { return m_file; }
    bool IsOpen() const { return m_file != nullptr; }
    // True while the file has a name in the folder (a named temporary file).
    bool HasName() const { return !m_name.empty(); }
    // A handle that reads the file while it is written (see OpenSecondReader); null with errno set.
    std::FILE* OpenReader() const { return OpenSecondReader(m_file, m_name); }

    // Puts the complete file in the place of `target`, replacing whatever file or link is there and keeping a
    // replaced file's permission bits; closes it. False with errno set, the temporary file removed and any
    // older file at `target` left as it was; `writeFailed` then tells whether the last bytes could not be
    // written (rather than the file put in place).
    bool Commit(const std::filesystem::path& target, bool& writeFailed);
    // Closes and removes the file.
    void Discard();
    // Exchanges the files two of these hold.
    void Swap(TemporaryFile& other) noexcept {
        std::swap(m_folder, other.m_folder);
        std::swap(m_name, other.m_name);
        std::swap(m_slot, other.m_slot);
        std::swap(m_file, other.m_file);
    }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_name; // empty for an unnamed file
    int m_slot = -1;              // where the name is registered for RemoveTemporaryFiles()
    std::FILE* m_file = nullptr;
};

// A fresh name in `folder` for a temporary file of ours: ".quillmar-PROCESS-COUNT-CLOCK.tmp".
std::filesystem::path TemporaryNameIn(const std::filesystem::path& folder);

// Removes from `folder` the temporary files of ours that an earlier process left behind (ended by kill -9 or
// a power cut while a file had a temporary name): only names of our own pattern, only files last written
// before `before`, and only those of processes that have ended. Returns how many were removed; failures are
// passed over (the next run tries again).
std::size_t RemoveLeftoverTemporaryFiles(const std::filesystem::path& folder, std::filesystem::file_time_type before);

// The names of the temporary files that exist now are kept where a signal handler can reach them: the slot of
// a name (-1 when none is free or the name is too long, which only costs the clean-up after an interruption).
int RegisterTemporaryName(const std::filesystem::path& path);
void UnregisterTemporaryName(int slot);
// Removes every registered temporary file; async-signal-safe, for the command line's signal handlers.
void RemoveTemporaryFiles() noexcept;

} // namespace quillmar
