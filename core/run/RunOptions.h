// SPDX-License-Identifier: GPL-2.0-or-later
// The options of a split run, as both front ends fill them, and the output folder they decide.
#pragma once

#include "core/formats/OutputFormat.h"
#include "core/report/PopulationReport.h"
#include "core/run/OutputNaming.h"
#include "core/screening/DropOptions.h"
#include "core/screening/ScreeningOptions.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quillmar {

// What a run is asked to do. A front end hands the run a fresh copy whenever it asks (SplitHost::Options):
// the output folder, the report's settings, check only and the population name are taken once, as the run
// begins; split only, new codes and the format at the start of each population; allow inspection at each
// information message. An option changed at a pause so applies from the next population on.
struct RunOptions {
    // The run waits at each information message ("pop-a saved", "files saved") until the front end goes on.
    bool allowInspection = true;
    // Only each population's integrated file, its loci as read.
    bool splitOnly = false;
    // "<ABXCD>" loci recoded "<lmxll>" (female) and "<nnxnp>" (male) instead of "<ABxAA>"/"<AAxAB>".
    bool newCodes = false;
    // The shape of the written files.
    OutputFormat format = OutputFormat::Joinmap;
    // A locus without a phase token is written with the token that claims no phase ("{0-}", "{-0}", "{00}"):
    // readers that take no locus without one (R/qtl) read it.
    bool phaseTokens = false;
    // Each population is checked and reported (SplitHost::PopulationReported).
    bool report = false;
    // Populations are read and reported, but no file is written and nothing is logged as created.
    bool checkOnly = false;
    // What makes a finding of a report a problem.
    ReportLimits limits;
    // Each report keeps its locus-by-locus details (the window's table and plots).
    bool keepDetails = true;
    // The checks of individuals and identical loci each report makes, and their thresholds.
    ScreeningOptions screening;
    // What the written files leave out; nothing by default. Decided for each population as it is read ahead,
    // before its first line is written.
    DropOptions drops;
    // Where the files go; empty: beside the master file (see OutputFolderFor).
    std::filesystem::path outputFolder;
    // The population a master file starts with when no NAME line opens it (a file of bare loci): such a file
    // is split as one population of this name, its NIND taken from the first locus's genotype count and POPT
    // CP where it gives none. Empty: lines before the first NAME line are ignored, with a warning.
    std::string populationName;
    // Populations split under another name than their NAME line's (see RenameOf), each file's NAME line made
    // from the new name.
    std::vector<PopulationRename> renames;

    // Whether a population gets its integrated file alone: split only, or a format that writes no female and
    // male files.
    bool IntegratedOnly() const { return splitOnly || !FormatWritesParentFiles(format); }
};

// Whether a population split with `a` is given the same lines as with `b`: a population read ahead with other
// options is read again.
bool SameLines(const RunOptions& a, const RunOptions& b);

// The folder a run writes into: `outputFolder` when given, otherwise the master file's own folder (the current
// folder for a master that is a FIFO or a device); absolute.
std::filesystem::path OutputFolderFor(const std::filesystem::path& master, const std::filesystem::path& outputFolder);

} // namespace quillmar
