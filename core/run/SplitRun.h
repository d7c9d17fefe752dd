// SPDX-License-Identifier: GPL-2.0-or-later
// The core's seam to its front ends: the host a run reports to, and RunSplit.
#pragma once

#include "core/files/WrittenFiles.h"
#include "core/lists/LineList.h"
#include "core/report/PopulationReport.h"
#include "core/run/RunOptions.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillmar {

// What a front end supplies to a split run: the four line lists, the options, repainting, the information
// message, progress, and what the run reports.
class SplitHost {
public:
    virtual ~SplitHost() = default;

    virtual LineList& IntegratedLines() = 0; // integrated lines
    virtual LineList& FemaleLines() = 0;     // female lines
    virtual LineList& MaleLines() = 0;       // male lines
    virtual LineList& log() = 0;             // NOLINT(readability-identifier-naming): the log list's own name

    // The options as they stand now: asked for as the run begins, at the start of each population and at each
    // information message (see RunOptions for which it takes when). Called on the run's thread.
    virtual RunOptions Options() = 0;

    // A population has been written (or, checking only, has ended); called before the run moves on.
    virtual void PopulationReported(const PopulationReport& /*report*/) {}
    // Where the rows of the per-locus table go as the loci are checked; null: nowhere.
    virtual LocusRowSink* LocusRows() { return nullptr; }

    // Brings a list's current contents on screen before a pause.
    virtual void Repaint(LineList& /*list*/) {}
    // A modal message with the information icon, caption "Information" and one "OK"; returns when dismissed.
    virtual void Information(std::string_view /*message*/) {}
    // Called now and then with the bytes read so far and the master file's size (0 when unknown).
    virtual void Progress(std::uint64_t /*done*/, std::uint64_t /*total*/) {}
    // Something the user must know about although the run goes on ("unnamed population skipped", ...).
    // The window logs it; the command line prints it as a warning.
    virtual void Warning(std::string_view text) { log().Append(text); }
    // The populations written by earlier runs that this one must not overwrite (the other files of one
    // command); null: only this run's own.
    virtual WrittenFiles* Written() { return nullptr; }
    // How the user gives a file of bare loci a population name (RunOptions::populationName), as the warning of
    // a file without one says it (after "give them a population name "): the command line names its option, a
    // window its own way.
    virtual std::string HowToNameAPopulation() { return "by a \"name = ...\" line before them"; }
    // How the user has loci without a phase token written with the token that claims no phase
    // (RunOptions::phaseTokens), as a refusal that this would mend says it after "; ".
    virtual std::string HowToWritePhaseTokens() {
        return "the phase tokens option writes the token that claims no phase where a locus has none";
    }
    // Asked before every line and every file written: true ends the run with RunStopped.
    virtual bool StopRequested() { return false; }
};

// Splits the master file at `path` with the host's options: every population's integrated, male and female
// files are written into the output folder (see OutputFolderFor), each file created is logged.
// Failures throw SplitError with the message the user sees; files already written stay written and the
// lists keep what they hold.
void RunSplit(const std::filesystem::path& path, SplitHost& host);

// The same over any byte source (tests, fuzzing). `masterName` is the bare name used in log lines; the
// options' output folder is taken as it is (the current folder when empty).
class ByteSource;
void RunSplit(ByteSource& source, std::string_view masterName, SplitHost& host);

} // namespace quillmar
