// SPDX-License-Identifier: GPL-2.0-or-later
// Where the command's per-locus table may go: never over a master file, a folder, a read-only file or a file
// that one of the command's runs writes.
#pragma once

#include "core/run/RunOptions.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quillmar {

// One master file of the command and the folder its files go to.
struct TableRun {
    std::filesystem::path master;
    std::string shownMaster; // as typed
    std::filesystem::path folder;
};

// The table's path made absolute, so that its temporary file is made in its own folder (a file without a
// name there), checked before anything is written: throws SplitError when it is a master file, a folder, a
// read-only file, or an output file of one of `runs` made with `options` (their populations are read to tell,
// but only when the name of the file it leads to ends as an output file's does; a check writes none).
// `shownName` is the name as typed. Standard output ("-"), a device and a FIFO are returned as given: they are
// written in place.
std::filesystem::path CheckedTablePath(const std::filesystem::path& table, const std::string& shownName,
                                       const std::vector<TableRun>& runs, const RunOptions& options);

} // namespace quillmar
