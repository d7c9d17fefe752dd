// SPDX-License-Identifier: GPL-2.0-or-later
// One look at a master file before its run: what the file is, and what the run would replace.
#pragma once

#include "core/run/RunOptions.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// Beyond this size a master file is not read before its run to count the files it replaces: the window
// would wait for it.
inline constexpr std::uint64_t kCountLimit = std::uint64_t{256} << 20;

// What one look at a master file found (see CheckMasterFile).
struct MasterFileCheck {
    // Why the file cannot be a master file (see MasterFileSource::Refusal): a ZIP archive, an xz file, a VCF
    // or a BCF, no text at all, in the words both front ends show after the file's name. Empty when it may be
    // one; nothing else is then looked at. A gzip or bgzip file is looked at in its text.
    std::string refusal;
    // What the file is when it looks like one a run wrote ("the female file of population apple1"): its name
    // is a base name with "A.loc", "F.loc" or "M.loc", and its first NAME line, among its first lines, names
    // that population. Empty otherwise.
    std::string ownOutput;
    // The file's loci start before any NAME line (a file of bare loci, cut out of a larger export): it is
    // split only as a population the user names.
    bool bareLoci = false;
    // The base names of the NAME lines read, in the order of the file, each once: every one of the file's
    // when `wholeRead`.
    std::vector<std::string> populations;
    bool wholeRead = false;
    // The folder the run writes into (see OutputFolderFor).
    std::filesystem::path folder;
    // How many files of the names the run writes are in that folder already; -1: not counted.
    int replaced = -1;
    // False for a FIFO, a device or standard input ("-"), which can be read only once and so is left to its
    // run: nothing above but the folder is known.
    bool looked = false;

    // The output file names the count took into account, there or not.
    std::set<std::string> countedNames;
    // The run writes each population's integrated file alone (see RunOptions::IntegratedOnly).
    bool integratedOnly = false;

    // "looks like a file Quillmar wrote: ..." for an own output file; empty otherwise.
    std::string OwnOutputNotice() const;
    // The count with the files of a population the user names for a file of bare loci added, and with the
    // populations the user renames under their new names; -1 when not counted (or, with renames, when not every
    // population was read).
    int ReplacedWith(std::string_view populationName, const std::vector<PopulationRename>& renames = {}) const;
};

// Looks once at the master file at `path` before its run with `options` (the split only, output folder and
// population name of that run): its first bytes, then its lines as the run reads them up to its first NAME
// or locus line (its first lines, for a file named as an output file). Given a `countLimit`, a regular file
// no larger (a compressed one whose text is likely no larger) is read on through its NAME lines to count the
// files the run would replace, up to the moment every file in the folder with an output file's name is named;
// otherwise the count is left out. With `everyName`, every NAME line is read, whatever the count (the
// populations are then all listed). Throws what opening or reading the file throws (SplitError "File not
// found", a damaged gzip stream, ...).
MasterFileCheck CheckMasterFile(const std::filesystem::path& path, const RunOptions& options,
                                std::optional<std::uint64_t> countLimit, bool everyName = false);

} // namespace quillmar
