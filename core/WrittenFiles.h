// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace quillmar {

// The populations whose files a run, or a whole command of several runs, has written, by folder and base
// name: a later population that would write the same files is refused instead of silently replacing them.
class WrittenFiles {
public:
    // False when a population of this base name was already written into this folder.
    bool Claim(const std::filesystem::path& folder, std::string_view baseName) {
        return m_claimed[folder.string()].insert(std::string(baseName)).second;
    }

    // Whether Claim() would refuse this name now.
    bool Holds(const std::filesystem::path& folder, std::string_view baseName) const {
        const auto it = m_claimed.find(folder.string());
        return it != m_claimed.end() && it->second.count(std::string(baseName)) > 0;
    }

private:
    // By folder, so that a run of a million small populations keeps each folder's name once.
    std::map<std::string, std::set<std::string>> m_claimed;
};

} // namespace quillmar
