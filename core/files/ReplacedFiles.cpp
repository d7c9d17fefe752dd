// SPDX-License-Identifier: GPL-2.0-or-later
// Keeping older output files aside while a population's files are put in place, and putting them back.
#include "core/files/ReplacedFiles.h"

#include "core/files/FileFault.h"
#include "core/files/OutputTarget.h"
#include "core/files/TemporaryFile.h"
#include "core/platform/Platform.h"

#include <atomic>
#include <cerrno>

namespace quillmar {

namespace {

std::atomic<void (*)(std::size_t)> g_afterPlacing{nullptr};

// A failure to give a file a second name for want of room, which would leave that file without a way back.
bool NoRoom(int error) {
#if defined(EDQUOT)
    if (error == EDQUOT)
        return true;
#endif
    return error == ENOSPC || error == ENOMEM;
}

} // namespace

ReplacedFiles::~ReplacedFiles() {
    End();
}

void ReplacedFiles::KeepOlder(const std::filesystem::path& folder,
                              const std::vector<std::pair<std::filesystem::path, std::string>>& targets) {
    // Where the folder cannot be locked (a file system without locks) the step goes on without.
    m_lock = LockFolder(folder);
    try {
        for (const auto& [target, shownName] : targets) {
            Entry entry;
            entry.target = target;
            entry.shownName = shownName;
            // A file or a symbolic link (whose second name is a link to the same place); never a folder, which
            // refusals keep from being replaced.
            const ExistingEntry existing = InspectEntry(target);
            entry.hadOlder = existing.exists && !existing.folder;
            if (entry.hadOlder) {
                const std::filesystem::path older = TemporaryNameIn(FolderOf(target));
                // Registered before it exists: an interruption removes this second name, never the older file.
                entry.slot = RegisterTemporaryName(older);
                errno = 0;
                if (MakeSecondName(target, older)) {
                    entry.older = older;
                } else {
                    const int error = errno;
                    UnregisterTemporaryName(entry.slot);
                    entry.slot = -1;
                    // Without room for the second name nothing of the population is replaced; where the file
                    // system has no second names (FAT, some shares) that file cannot be put back, as ever.
                    if (NoRoom(error))
                        throw CannotCreateFile(entry.shownName, CreateFaultReason(error, FolderOf(target)));
                }
            }
            m_entries.push_back(std::move(entry));
        }
    } catch (...) {
        End();
        throw;
    }
    HoldTermination();
    m_held = true;
}

void ReplacedFiles::Placed(const std::filesystem::path& target) {
    std::size_t placed = 0;
    for (Entry& entry : m_entries) {
        if (entry.target == target)
            entry.placed = true;
        placed += entry.placed ? 1 : 0;
    }
    if (const auto hook = g_afterPlacing.load())
        hook(placed);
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
    End();
    return now;
}

void ReplacedFiles::Finish() {
    End();
}

void ReplacedFiles::End() {
    for (Entry& entry : m_entries) {
        if (!entry.older.empty())
            RemoveFileNow(entry.older.c_str());
        UnregisterTemporaryName(entry.slot);
    }
    m_entries.clear();
    // A signal that came during the step ends the process here, every file whole.
    if (m_held) {
        m_held = false;
        ReleaseTermination();
    }
    UnlockFolder(m_lock);
    m_lock = -1;
}

namespace detail {

void CallAfterEachPlacing(void (*hook)(std::size_t placed)) {
    g_afterPlacing = hook;
}

} // namespace detail

} // namespace quillmar
