// SPDX-License-Identifier: GPL-2.0-or-later
// Keeping older output files aside while a population's files are put in place, and putting them back.
#include "core/files/ReplacedFiles.h"

#include "core/files/TemporaryFile.h"
#include "core/platform/Platform.h"

#include <system_error>

namespace quillmar {

ReplacedFiles::~ReplacedFiles() {
    Finish();
}

void ReplacedFiles::KeepOlder(const std::filesystem::path& target, std::string shownName) {
    Entry entry;
    entry.target = target;
    entry.shownName = std::move(shownName);
    std::error_code ec;
    // A file or a symbolic link (whose second name is a link to the same place); never a folder, which
    // refusals keep from being replaced.
    const auto status = std::filesystem::symlink_status(target, ec);
    entry.hadOlder = !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
    if (entry.hadOlder) {
        const std::filesystem::path older = TemporaryNameIn(target.parent_path());
        // Registered before it exists: an interruption removes this second name, never the older file itself.
        entry.slot = RegisterTemporaryName(older);
        std::filesystem::create_hard_link(target, older, ec);
        if (ec) {
            UnregisterTemporaryName(entry.slot);
            entry.slot = -1; // no second names here (FAT, some shares): that file cannot be put back
        } else {
            entry.older = older;
        }
    }
    m_entries.push_back(std::move(entry));
}

void ReplacedFiles::Placed() {
    if (!m_entries.empty())
        m_entries.back().placed = true;
}

std::string ReplacedFiles::PutBack() {
    // The last placed first, each from its own second name.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (!it->placed)
            continue;
        bool asBefore = false;
        if (!it->older.empty()) {
            asBefore = MoveIntoPlace(it->older, it->target);
            if (asBefore) {
                UnregisterTemporaryName(it->slot);
                it->slot = -1;
                it->older.clear();
            }
        } else if (!it->hadOlder) {
            asBefore = RemoveFileNow(it->target.c_str());
        }
        it->state = asBefore ? "as before" : "new";
        it->placed = false;
    }
    std::string now;
    for (const Entry& entry : m_entries)
        if (!entry.state.empty())
            now += (now.empty() ? "; " : ", ") + entry.shownName + " " + entry.state;
    return now;
}

void ReplacedFiles::Finish() {
    for (Entry& entry : m_entries) {
        if (!entry.older.empty())
            RemoveFileNow(entry.older.c_str());
        UnregisterTemporaryName(entry.slot);
    }
    m_entries.clear();
}

} // namespace quillmar
