// SPDX-License-Identifier: GPL-2.0-or-later
// The command line's entry point, callable in-process with its own output streams.
#pragma once

#include "core/run/RunOptions.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
class ParseError;
} // namespace CLI

namespace quillmar {

// The whole of `quillmar-split`: parses the arguments, runs one split per master file, prints the log lines
// to `out` and failures to `err`. Returns the exit status: 0 all runs succeeded, 1 some run failed, 2 bad usage.
int RunSplitCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// A command's split options, shared by every command that splits master files: the runs' own options and
// what the command does around them.
struct SplitCommandOptions {
    // A command's runs never pause, and its reports keep no locus-by-locus details.
    SplitCommandOptions() {
        run.allowInspection = false;
        run.keepDetails = false;
    }

    std::string program = "quillmar-split"; // names the command in warnings and failures
    // What each run does; its output folder is decided for each master file.
    RunOptions run;
    bool report = false; // print each population's report
    bool quiet = false;
    std::string reportTable;
    std::string individualTable;
    std::string dropped; // the record of what was dropped
    bool noMapChecks = false;
    std::string outputDir; // as typed; empty: beside each master file
    std::vector<std::string> files;

    // As parsed, before FinishSplitOptions().
    std::string formatName;
    std::vector<std::string> renames; // "OLD=NEW"
    CLI::Option* renameOption = nullptr;
    double maxMissing = 0, minP = 0;
    CLI::Option* maxMissingOption = nullptr;
    CLI::Option* minPOption = nullptr;
    double dropMissing = 0, dropDistorted = 0;
    CLI::Option* dropMissingOption = nullptr;
    CLI::Option* dropDistortedOption = nullptr;
    // The options that ask for the checks of individuals and identical loci (--no-map-checks refuses them).
    std::vector<CLI::Option*> mapCheckOptions;
    // Every option AddSplitOptions declared, in order.
    std::vector<CLI::Option*> declared;
};

// Which of the split's options a command offers: all, or those that go with a master file it writes itself
// (no --check, and no --max-missing, which such a command may take for a filter of its own).
enum class SplitOptionSet { All, AfterWriting };

// Declares the split's options on `app`, parsed into `options`.
void AddSplitOptions(CLI::App& app, SplitCommandOptions& options, SplitOptionSet set);
// Once parsed: checks the options that go together (throws CLI::ValidationError) and fills in the rest.
void FinishSplitOptions(SplitCommandOptions& options);
// The end of a command whose arguments did not parse into a run: prints the help, the version or the usage error
// CLI11 made of `error`, and returns 0 for an answer that reached standard output, 1 when standard output could
// not take it (a full disk, a closed pipe), 2 for a usage error.
int EndWithoutRun(const CLI::App& app, const CLI::ParseError& error, const std::string& program, std::ostream& out,
                  std::ostream& err);
// Splits every master file of `options.files`, each in its own run, as `quillmar-split` does; returns the exit
// status.
int RunSplits(const SplitCommandOptions& options, std::ostream& out, std::ostream& err);

} // namespace quillmar
