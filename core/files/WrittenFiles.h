// SPDX-License-Identifier: GPL-2.0-or-later
// The populations and files a run or a command has written, so that none is written twice.
#pragma once

#include "core/platform/Platform.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quillmar {

// The populations whose files a run, or a whole command of several runs, has written: a later population
// that would write the same files is refused instead of silently replacing them. Files are known by folder
// and base name, and by what makes a file the file it is: on a file system that ignores case, "äpfelA.loc"
// and "ÄpfelA.loc" are one file under two names.
class WrittenFiles {
public:
    // False when a population of this base name was already written into this folder.
    bool Claim(const std::filesystem::path& folder, std::string_view baseName) {
        return m_claimed[folder.native()].insert(std::string(baseName)).second;
    }

    // True when `file` is, under whatever name, a file recorded as written: it is the file that the recorded
    // name still reaches. Another process may replace a file this run wrote and its identity may then be
    // given to a new file; such a file is not this run's.
    bool HoldsFile(const std::filesystem::path& file) const {
        if (m_files.empty())
            return false;
        const auto identity = IdentityOf(file);
        if (!identity)
            return false;
        const auto it = m_files.find(*identity);
        if (it == m_files.end())
            return false;
        const auto still = IdentityOf(it->second);
        return still && *still == *identity;
    }
    // Records a file just written.
    void RecordFile(const std::filesystem::path& file) {
        if (const auto identity = IdentityOf(file))
            m_files.insert_or_assign(*identity, file);
    }

    // Whether Claim() would refuse this name now.
    bool Holds(const std::filesystem::path& folder, std::string_view baseName) const {
        const auto it = m_claimed.find(folder.native());
        return it != m_claimed.end() && it->second.count(std::string(baseName)) > 0;
    }

private:
    struct IdentityHash {
        std::size_t operator()(const FileIdentity& id) const {
            return static_cast<std::size_t>(id.file * 0x9E3779B97F4A7C15ULL ^ id.device);
        }
    };
    // By folder, so that a run of a million small populations keeps each folder's name once.
    std::map<std::filesystem::path::string_type, std::set<std::string>> m_claimed;
    // The identity of each file written and the name it was written under.
    std::unordered_map<FileIdentity, std::filesystem::path, IdentityHash> m_files;
};

} // namespace quillmar
