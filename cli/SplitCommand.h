// SPDX-License-Identifier: GPL-2.0-or-later
// The command line's entry point, callable in-process with its own output streams.
#pragma once

#include "core/formats/OutputFormat.h"
#include "core/report/PopulationReport.h"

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

// The options of a split, shared by every command that splits master files.
struct SplitOptions {
    std::string program = "quillmar-split"; // names the command in warnings and failures
    bool splitOnly = false;
    bool newCodes = false;
    bool report = false;
    bool check = false;
    bool quiet = false;
    std::string reportTable;
    ReportLimits limits;
    OutputFormat format = OutputFormat::Joinmap;
    std::string outputDir;
    std::string name; // the population name of a master file without NAME lines
    std::vector<std::string> files;

    // As parsed, before FinishSplitOptions().
    std::string formatName;
    double maxMissing = 0, minP = 0;
    CLI::Option* maxMissingOption = nullptr;
    CLI::Option* minPOption = nullptr;
};

// Which of the split's options a command offers: all, or those that go with a master file it writes itself
// (no --check, and no --max-missing, which such a command may take for a filter of its own).
enum class SplitOptionSet { All, AfterWriting };

// Declares the split's options on `app`, parsed into `options`.
void AddSplitOptions(CLI::App& app, SplitOptions& options, SplitOptionSet set);
// Once parsed: checks the options that go together (throws CLI::ValidationError) and fills in the rest.
void FinishSplitOptions(SplitOptions& options);
// The end of a command whose arguments did not parse into a run: prints the help, the version or the usage error
// CLI11 made of `error`, and returns 0 for an answer that reached standard output, 1 when standard output could
// not take it (a full disk, a closed pipe), 2 for a usage error.
int EndWithoutRun(const CLI::App& app, const CLI::ParseError& error, const std::string& program, std::ostream& out,
                  std::ostream& err);
// Splits every master file of `options.files`, each in its own run, as `quillmar-split` does; returns the exit
// status.
int RunSplits(const SplitOptions& options, std::ostream& out, std::ostream& err);

} // namespace quillmar
