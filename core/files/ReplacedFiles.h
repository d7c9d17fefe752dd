// SPDX-License-Identifier: GPL-2.0-or-later
// The older files that a population's new files replace, kept aside until all of them are in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace quillmar {

// The putting in place of a population's files as one step. KeepOlder() starts it: it takes the output
// folder's lock (so that no other process of ours puts files in place there until the step is over: a
// population's files then all come from one run, however many run at once), keeps the older file at each
// target under a hidden name of its own (a second name of the same file, where the file system has them),
// and holds off termination signals until the step is over (see HoldTermination), so that a signal never
// leaves a population half replaced. When one of the new files fails, PutBack() gives every file already put
// in place its older contents again (or removes it when there was none), so that a population is written
// whole or not at all. Once all are in place, Finish() lets the older files go. Either ends the step;
// destroyed without either, it lets the older files go as well.
class ReplacedFiles {
public:
    ReplacedFiles() = default;
    ~ReplacedFiles();
    ReplacedFiles(const ReplacedFiles&) = delete;
    ReplacedFiles& operator=(const ReplacedFiles&) = delete;

    // Before the first of the files at `targets` (each with the name messages show) is put in place into
    // `folder`: starts the step. Throws SplitError ("Cannot create file NAME: no free inodes", "... disk full")
    // when there is no room to keep an older file aside: then the step is not begun and nothing is replaced.
    void KeepOlder(const std::filesystem::path& folder,
                   const std::vector<std::pair<std::filesystem::path, std::string>>& targets);
    // The new file is in place at `target`.
    void Placed(const std::filesystem::path& target);
    // Puts back what was replaced; returns what the files put in place are now, for the message of the
    // failure: "; xA.loc as before, xM.loc new" (empty when none had been put in place).
    std::string PutBack();
    // Every new file is in place: the older files go.
    void Finish();

private:
    struct Entry {
        std::filesystem::path target;
        std::string shownName;
        std::filesystem::path older; // empty: there was no older file, or it could not be kept
        bool hadOlder = false;
        int slot = -1;
        bool placed = false;
        std::string state; // after PutBack(): "as before" or "new"
    };
    // Lets the remaining second names go, then ends the step: signals first, then the folder's lock.
    void End();

    std::vector<Entry> m_entries;
    std::intptr_t m_lock = -1;
    bool m_held = false; // termination signals are held off
};

namespace detail {
// For tests: from now on `hook` is called after each file of a population is put in place, with how many
// are in place so far (null: none), as a signal could arrive then.
void CallAfterEachPlacing(void (*hook)(std::size_t placed));
} // namespace detail

} // namespace quillmar
