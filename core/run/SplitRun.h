// SPDX-License-Identifier: GPL-2.0-or-later
// The core's seam to its front ends: the host a run reports to, and RunSplit.
#pragma once

#include "core/files/WrittenFiles.h"
#include "core/formats/OutputFormat.h"
#include "core/lists/LineList.h"
#include "core/report/PopulationReport.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillmar {

// What a front end supplies to a split run: the four line lists, the options (read at the moment each is
// needed), repainting, the information message and progress.
class SplitHost {
public:
    virtual ~SplitHost() = default;

    virtual LineList& IntegratedLines() = 0; // integrated lines
    virtual LineList& FemaleLines() = 0;     // female lines
    virtual LineList& MaleLines() = 0;       // male lines
    virtual LineList& log() = 0;             // NOLINT(readability-identifier-naming): the log list's own name

    virtual bool AllowInspection() = 0;
    virtual bool SplitOnly() = 0;
    // Recode "<ABXCD>" loci in the new CP codes ("<lmxll>"/"<nnxnp>").
    virtual bool NewCodes() { return false; }

    // The shape of the written files; read at the start of each population.
    virtual OutputFormat Format() { return OutputFormat::Joinmap; }

    // Whether the run checks each population and reports it through PopulationReported().
    virtual bool WantsReport() { return false; }
    // Check only: populations are read and reported, but no file is written and nothing is logged as created.
    virtual bool CheckOnly() { return false; }
    // Sets up the checks once, before the run reads anything: limits, and whether each report keeps its
    // locus-by-locus details (kept by default, for the window's table and plots).
    virtual void PrepareReport(ReportBuilder& builder) { builder.KeepDetails(true); }
    // A population has been written (or, checking only, has ended); called before the run moves on.
    virtual void PopulationReported(const PopulationReport& /*report*/) {}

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
    // The name of the population a master file starts with when no NAME line opens it (a file of bare loci):
    // such a file is split as one population of that name, its NIND taken from the first locus's genotype
    // count and POPT CP where it gives none. Empty: lines before the first NAME line are ignored, with a
    // warning.
    virtual std::string GivenPopulationName() { return {}; }
    // How the user gives such a file a population name, as the warning of a file without one says it (after
    // "give them a population name "): the command line names its option, a window its own way.
    virtual std::string HowToNameAPopulation() { return "by a \"name = ...\" line before them"; }
    // Asked before every line and every file written: true ends the run with RunStopped.
    virtual bool StopRequested() { return false; }
};

// Splits the master file at `path`: every population's integrated, male and female files are written into
// `outputFolder` (the master file's own folder when empty), each file created is logged.
// Failures throw SplitError with the message the user sees; files already written stay written and the
// lists keep what they hold.
void RunSplit(const std::filesystem::path& path, SplitHost& host, const std::filesystem::path& outputFolder = {});

// The same over any byte source (tests, fuzzing). `masterName` is the bare name used in log lines.
class ByteSource;
void RunSplit(ByteSource& source, std::string_view masterName, SplitHost& host,
              const std::filesystem::path& outputFolder);

// The folder a run writes into: `outputFolder` when given, otherwise the master file's own folder (the current
// folder for a master that is a FIFO or a device); absolute.
std::filesystem::path OutputFolderFor(const std::filesystem::path& master, const std::filesystem::path& outputFolder);

} // namespace quillmar
