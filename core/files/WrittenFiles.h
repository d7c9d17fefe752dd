// SPDX-License-Identifier: GPL-2.0-or-later
// The populations and files a run or a command has written, so that none is written twice.
#pragma once

#include "core/platform/Platform.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
        const auto still = IdentityOf(m_folders[it->second.folder] / it->second.name);
        return still && *still == *identity;
    }
    // Records a file just written.
    void RecordFile(const std::filesystem::path& file) {
        if (const auto identity = IdentityOf(file))
            m_files.insert_or_assign(*identity, Written{FolderIndex(file.parent_path()), file.filename().native()});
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
    // A file written: its folder (in m_folders) and its name there.
    struct Written {
        std::uint32_t folder;
        std::filesystem::path::string_type name;
    };
    // The place of `folder` in m_folders, added when new (a run writes into one folder or a few).
    std::uint32_t FolderIndex(const std::filesystem::path& folder) {
        for (std::size_t i = m_folders.size(); i-- > 0;)
            if (m_folders[i] == folder)
                return static_cast<std::uint32_t>(i);
        m_folders.push_back(folder);
        return static_cast<std::uint32_t>(m_folders.size() - 1);
    }

    // By folder, so that a run of a million small populations keeps each folder's name once.
    std::map<std::filesystem::path::string_type, std::set<std::string>> m_claimed;
    // The identity of each file written and where it was written: each folder kept once, so that a file costs
    // its name (most names fit in the string itself) and not a whole path of its own.
    std::vector<std::filesystem::path> m_folders;
    std::unordered_map<FileIdentity, Written, IdentityHash> m_files;
};

} // namespace quillmar
