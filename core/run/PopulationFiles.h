// SPDX-License-Identifier: GPL-2.0-or-later
// The files of one population: the checks that refuse a population before anything of it is written, and
// saving each list to its file.
#pragma once

#include "core/files/ReplacedFiles.h"
#include "core/files/WrittenFiles.h"
#include "core/lists/LineList.h"
#include "core/run/OutputNaming.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

class SplitHost;

// Where a run's populations are written, and what it has written: a population is refused when its name
// cannot be a file name, when an earlier population of the run (or of the command) took its name, or when
// one of its files would replace the master file, a file written earlier under another name, a read-only
// file or a folder. Each file saved is logged as created.
class PopulationFiles {
public:
    // `checkOnly`: the run only checks its populations and writes nothing.
    PopulationFiles(SplitHost& host, std::filesystem::path folder, std::filesystem::path master, bool checkOnly);
    PopulationFiles(const PopulationFiles&) = delete;
    PopulationFiles& operator=(const PopulationFiles&) = delete;

    // Whether the run only checks its populations and writes nothing.
    bool CheckOnly() const { return m_checkOnly; }
    // Whether the files of a population of this base name are to be written (so their lists are worth a
    // plan): not checking only, named, a usable name not written before.
    bool WillWrite(const std::string& baseName) const;
    // The plan of one file whose first lines are `head`.
    ListPlan PlanOf(const std::string& baseName, PopulationFile file, std::vector<HeadLine> head, bool lf) const;

    // Takes the base name for this population; throws SplitError (at `nameLine`) when it cannot be a file
    // name or was taken before.
    void Claim(const std::string& baseName, std::size_t nameLine);
    // Checks every file of the population before the first is written; throws SplitError when one is refused.
    void RefuseTargets(const std::string& baseName, std::size_t nameLine, bool integratedOnly) const;
    // Before the first of the population's `count` files (of `files`) is saved: starts the step that puts
    // them in place (see ReplacedFiles::KeepOlder), the older files kept in `replaced` until they are all in
    // place. Throws SplitError naming the output folder when it is gone.
    void KeepOlder(const std::string& baseName, const PopulationFile* files, std::size_t count,
                   ReplacedFiles& replaced);
    // Saves a list to its file (LF line ends when `lf`, CR LF otherwise) in the step begun by KeepOlder(). A
    // stop asked for before the file is written ends the run with RunStopped.
    void Save(LineList& list, const std::string& baseName, PopulationFile file, bool lf, ReplacedFiles& replaced);
    // Once all the population's files are in place: records the file and logs it as created.
    void Created(const std::string& baseName, PopulationFile file);

private:
    void RefuseTarget(const std::string& baseName, PopulationFile file, std::size_t nameLine) const;
    // The longest name the output folder takes (see LongestNameIn), asked of the system once the folder is there.
    std::size_t LongestName() const;
    // "Cannot create file NAME: the output folder FOLDER does not exist" when it is gone.
    void RefuseWithoutFolder(const std::string& baseName, PopulationFile file) const;

    SplitHost& m_host;
    std::filesystem::path m_folder;
    std::filesystem::path m_master;
    const bool m_checkOnly;
    WrittenFiles m_ownWritten;
    WrittenFiles& m_written;
    mutable std::size_t m_longestName = 0; // 0: not known yet
};

} // namespace quillmar
