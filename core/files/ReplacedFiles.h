// SPDX-License-Identifier: GPL-2.0-or-later
// The older files that a population's new files replace, kept aside until all of them are in place.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quillmar {

// Keeps the older file at each target under a hidden name of its own (a second name of the same file, where
// the file system has them) while a population's files are put in place one after another. When one of them
// fails, PutBack() gives every file already put in place its older contents again (or removes it when there
// was none), so that a population is written whole or not at all. Once all are in place, Finish() lets the
// older files go. Destroyed without either, it lets them go as well.
class ReplacedFiles {
public:
    ReplacedFiles() = default;
    ~ReplacedFiles();
    ReplacedFiles(const ReplacedFiles&) = delete;
    ReplacedFiles& operator=(const ReplacedFiles&) = delete;

    // Before the file at `target` is put in place: keeps its older file, if any. `shownName` names it in
    // messages.
    void KeepOlder(const std::filesystem::path& target, std::string shownName);
    // The new file is in place at the target last given to KeepOlder().
    void Placed();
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
    std::vector<Entry> m_entries;
};

} // namespace quillmar
