// SPDX-License-Identifier: GPL-2.0-or-later
// quillmar-split's options, its runs over each master file, and what it prints.
#include "SplitCommand.h"

#include "Interrupts.h"
#include "ReportPrinter.h"
#include "TableTarget.h"
#include "core/base/SplitError.h"
#include "core/base/Text.h"
#include "core/files/FileFault.h"
#include "core/files/OutputFile.h"
#include "core/lists/LineList.h"
#include "core/lists/StreamingLineList.h"
#include "core/platform/Platform.h"
#include "core/report/LocusTable.h"
#include "core/report/PopulationReport.h"
#include "core/run/MasterFileCheck.h"
#include "core/run/OutputNaming.h"
#include "core/run/SplitRun.h"
#include "core/screening/DroppedRecord.h"
#include "core/screening/IndividualTable.h"

#include <CLI/CLI.hpp>

#include <cerrno>

#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quillmar {

namespace {

// Standard output cannot take the log or the reports (a full disk, a reader gone away with SIGPIPE ignored):
// nothing more can be told, so the command ends with this failure.
class StandardOutputFailed : public SplitError {
public:
    explicit StandardOutputFailed(int error)
        : SplitError("Cannot write to standard output: " + FileFaultReason(error != 0 ? error : EIO)) {}
};

// Throws StandardOutputFailed when `out` could not take what was written to it.
void CheckWritten(std::ostream& out) {
    const int error = errno;
    if (!out)
        throw StandardOutputFailed(error);
}

// Lines that are counted and, for the log, printed as soon as the run adds them, so a long batch shows its
// progress. Quiet, it only counts: what a check needs of the lists, which it never saves.
class CountedLines : public LineList {
public:
    CountedLines(std::ostream& out, bool quiet) : m_out(out), m_quiet(quiet) {}
    void Append(std::string_view line) override {
        ++m_count;
        if (!m_quiet) {
            errno = 0;
            m_out << line << '\n' << std::flush;
            CheckWritten(m_out);
        }
    }
    void Insert(std::size_t position, std::string_view line) override {
        if (position > m_count)
            ThrowUnableToInsert();
        Append(line);
    }
    // Only the log, which has no long lines, prints its lines: a long line's pieces are only counted with it.
    bool TakesPieces() const override { return m_quiet; }
    std::size_t Count() const override { return m_count; }
    void Clear() override { m_count = 0; }
    void SaveToFile(const std::filesystem::path&, const std::string&) override {}

private:
    std::ostream& m_out;
    bool m_quiet;
    std::size_t m_count = 0;
};

// The tables of the whole command, each given where its option was.
struct CommandTables {
    LocusTableFile* loci = nullptr;
    IndividualTableFile* individuals = nullptr;
    DroppedRecordFile* dropped = nullptr;
};

// One master file's run: fresh lists, so every file gives the same result wherever it stands in the batch.
// The lists stream their lines to temporary files in the output folder, so memory does not grow with the
// master file.
class CommandHost : public SplitHost {
public:
    // `run`: the options of this master file's run, its output folder decided.
    CommandHost(const SplitCommandOptions& options, const RunOptions& run, const std::string& file, std::ostream& out,
                std::ostream& err, WrittenFiles& written, const CommandTables& tables)
        : m_options(options), m_run(run), m_file(file), m_out(out), m_err(err), m_written(written),
          m_table(tables.loci), m_individuals(tables.individuals), m_dropped(tables.dropped),
          m_a(MakeList(run.outputFolder)), m_f(MakeList(run.outputFolder)), m_m(MakeList(run.outputFolder)),
          m_log(out, options.quiet || run.checkOnly) {}
    LineList& IntegratedLines() override { return *m_a; }
    LineList& FemaleLines() override { return *m_f; }
    LineList& MaleLines() override { return *m_m; }
    LineList& log() override { return m_log; }
    RunOptions Options() override { return m_run; }
    // The table's rows are written as the loci are checked; no locus is kept.
    LocusRowSink* LocusRows() override { return m_table; }
    void PopulationReported(const PopulationReport& report) override {
        m_problems += report.Problems();
        m_warningsSinceReport = 0;
        if (m_options.report || m_run.checkOnly) {
            errno = 0;
            PrintReport(m_out, report);
            m_out << std::flush;
            CheckWritten(m_out);
        }
        if (m_table != nullptr)
            m_table->EndPopulation();
        if (m_individuals != nullptr && report.screen)
            m_individuals->Add(report.baseName, *report.screen);
        if (m_dropped != nullptr && report.screen && report.screen->drops)
            m_dropped->Add(report.baseName, *report.screen->drops);
    }
    // Warnings go to standard error, quiet or not, so that they are never lost in a long log; the reports count
    // those of faults.
    void Warning(std::string_view text) override {
        m_out << std::flush;
        m_err << m_options.program << ": " << m_file << ": warning: " << text << '\n' << std::flush;
        ++m_warningsSinceReport;
    }
    std::string HowToNameAPopulation() override { return "with --name NAME"; }
    std::string HowToWritePhaseTokens() override {
        return "--phase-tokens writes the token that claims no phase where a locus has none";
    }
    WrittenFiles* Written() override { return &m_written; }
    bool StopRequested() override { return InterruptSignal() != 0; }
    // The problems of the reports, and the warnings after the last report, which no report holds: a master file
    // without a population, or one that ends in populations without a name, fails a check.
    std::size_t Problems() const { return m_problems + m_warningsSinceReport; }

private:
    const SplitCommandOptions& m_options;
    const RunOptions m_run;
    const std::string& m_file;
    std::ostream& m_out;
    std::ostream& m_err;
    WrittenFiles& m_written;
    LocusTableFile* m_table;
    IndividualTableFile* m_individuals;
    DroppedRecordFile* m_dropped;
    std::size_t m_warningsSinceReport = 0;
    std::size_t m_problems = 0;
    // A check writes nothing, temporary files included.
    std::unique_ptr<LineList> MakeList(const std::filesystem::path& folder) const {
        if (m_run.checkOnly)
            return std::make_unique<CountedLines>(m_out, true);
        return std::make_unique<StreamingLineList>(folder);
    }

    std::unique_ptr<LineList> m_a;
    std::unique_ptr<LineList> m_f;
    std::unique_ptr<LineList> m_m;
    CountedLines m_log;
};

// CLI::ExistingDirectory, with the folder's name read as UTF-8 on every system.
CLI::Validator ExistingFolder() {
    return CLI::Validator(
        [](const std::string& name) {
            std::error_code ec;
            const auto status = std::filesystem::status(PathFromUtf8(name), ec);
            if (!std::filesystem::exists(status))
                return "Directory does not exist: " + name;
            if (!std::filesystem::is_directory(status))
                return "Directory is actually a file: " + name;
            return std::string();
        },
        "DIR");
}

// Declares the split's options on `app` (see AddSplitOptions).
void DeclareSplitOptions(CLI::App& app, SplitCommandOptions& options, SplitOptionSet set) {
    app.add_flag("--split-only", options.run.splitOnly,
                 "Only cut the master file into one integrated file per population, lines as read");
    // A path like "/data/m.loc" is a file on every system, never a Windows-style option.
    app.allow_windows_style_options(false);
    app.add_option("--output-dir", options.outputDir, "Write the files here instead of beside each master file")
        ->check(ExistingFolder());
    app.add_flag("--new-codes", options.run.newCodes,
                 "Recode <abxcd> loci in the new CP codes: <lmxll> for the female, <nnxnp> for the male");
    options.formatName = FormatName(options.run.format);
    std::vector<std::string> formatNames;
    std::string formatHelp = "Shape of the written files: ";
    for (const OutputFormatEntry& entry : kOutputFormats) {
        if (!formatNames.empty())
            formatHelp += formatNames.size() + 1 == std::size(kOutputFormats) ? " or " : ", ";
        formatNames.emplace_back(entry.name);
        formatHelp += entry.name;
        if (!entry.note.empty())
            formatHelp += " (" + std::string(entry.note) + ")";
    }
    app.add_option("--format", options.formatName, formatHelp)
        ->check(CLI::IsMember(formatNames))
        ->capture_default_str();
    app.add_flag("--report", options.report, "Print a check of every population after its log lines");
    if (set == SplitOptionSet::All)
        app.add_flag("--check", options.run.checkOnly,
                     "Only check the master files: print the reports, write nothing; exit 1 when a problem is found");
    app.add_flag("-q,--quiet", options.quiet, "Print no log lines, only failures");
    // A command that writes its master file itself names its populations.
    if (set == SplitOptionSet::All) {
        app.add_option("--name", options.run.populationName,
                       "Split a file without a NAME line at its start as one population of this name (NIND from\n"
                       "its first locus, POPT CP where the file gives none)");
        app.add_flag("--phase-tokens", options.run.phaseTokens,
                     "Write the phase token that claims no phase ({0-}, {-0}, {00}) on every locus that has none,\n"
                     "as R/qtl's reader needs one (the onemap, lepmap3 and mappoly files carry no phase)");
        options.renameOption =
            app.add_option("--rename", options.renames,
                           "Split the population named OLD as NEW: its files named by NEW, their NAME lines too\n"
                           "(OLD as its NAME line or its files name it: pop-apple1 or apple1); repeatable")
                ->type_name("OLD=NEW")
                ->allow_extra_args(false);
    }
    app.add_option("--report-table", options.reportTable,
                   "Write one row per locus of every population (class counts, chi-square test of segregation,\n"
                   "flags) to this tab-separated file, for R or a spreadsheet")
        ->type_name("FILE.tsv");
    if (set == SplitOptionSet::All)
        options.maxMissingOption =
            app.add_option("--max-missing", options.maxMissing,
                           "Count each locus and each individual missing more than this share of its genotypes\n"
                           "(0 to 1) as a problem; reports show missing data above 20 % either way")
                ->check(CLI::Range(0.0, 1.0))
                ->type_name("P");
    options.minPOption =
        app.add_option("--min-p", options.minP,
                       "Count each locus whose segregation test gives a p below this as a problem; reports show\n"
                       "loci distorted at p < 0.01 and p < 0.001 either way")
            ->check(CLI::Range(0.0, 1.0))
            ->type_name("P");

    // The checks of individuals and identical loci, and what a run drops.
    ScreeningOptions& screening = options.run.screening;
    std::vector<CLI::Option*>& mapChecks = options.mapCheckOptions;
    mapChecks.push_back(
        app.add_option("--individual-table", options.individualTable,
                       "Write one row per individual of every population (missing and invalid genotypes,\n"
                       "heterozygote shares at each parent's loci, the most alike other individual) to this\n"
                       "tab-separated file")
            ->type_name("FILE.tsv"));
    mapChecks.push_back(app.add_option("--self-limit", screening.selfLimit,
                                       "Name as a self an individual heterozygous at no more than this share of the\n"
                                       "loci that segregate in one parent alone")
                            ->check(CLI::Range(0.0, 1.0))
                            ->type_name("P")
                            ->capture_default_str());
    mapChecks.push_back(app.add_option("--off-type-limit", screening.offTypeLimit,
                                       "Name as an off-type an individual with more than this share of its genotypes\n"
                                       "invalid for their type (impossible in the cross)")
                            ->check(CLI::Range(0.0, 1.0))
                            ->type_name("P")
                            ->capture_default_str());
    mapChecks.push_back(app.add_option("--duplicate-limit", screening.duplicateLimit,
                                       "Name as duplicates two individuals that agree at this share of the loci\n"
                                       "where both are called, or more")
                            ->check(CLI::Range(0.0, 1.0))
                            ->type_name("P")
                            ->capture_default_str());
    mapChecks.push_back(app.add_flag("--compatible-bins", screening.compatibleBins,
                                     "Bin compatible loci with identical ones: a locus whose every called genotype\n"
                                     "is called the same in a locus with as many called or more"));
    app.add_flag("--no-map-checks", options.noMapChecks,
                 "Leave the checks of individuals and identical loci out of the reports");
    if (set != SplitOptionSet::All)
        return;
    DropOptions& drops = options.run.drops;
    options.dropMissingOption = app.add_option("--drop-missing", options.dropMissing,
                                               "Drop the loci missing more than this share of their genotypes")
                                    ->check(CLI::Range(0.0, 1.0))
                                    ->type_name("P");
    options.dropDistortedOption = app.add_option("--drop-distorted", options.dropDistorted,
                                                 "Drop the loci whose segregation test gives a p below this")
                                      ->check(CLI::Range(0.0, 1.0))
                                      ->type_name("P");
    app.add_flag("--drop-invalid", drops.invalid, "Drop the loci with genotype codes their type does not know");
    mapChecks.push_back(app.add_flag("--drop-binned", drops.binned,
                                     "Drop every locus of a bin but one, in each file: the one with the fewest\n"
                                     "missing genotypes (the first of those with as few)"));
    app.add_option("--drop-individuals", drops.individuals,
                   "Drop these individuals (as the report names them) from every population that has them")
        ->delimiter(',')
        ->type_name("NAME,...");
    mapChecks.push_back(app.add_flag("--drop-flagged", drops.flagged,
                                     "Drop the individuals that look like selfs or off-types, and every duplicate\n"
                                     "but one (the one with the fewest missing genotypes)"));
    app.add_option("--dropped", options.dropped,
                   "Write one row per individual and locus dropped (population, file, what, name, reason,\n"
                   "figure) to this tab-separated file")
        ->type_name("FILE.tsv");
}

} // namespace

void AddSplitOptions(CLI::App& app, SplitCommandOptions& options, SplitOptionSet set) {
    const std::size_t before = app.get_options().size();
    DeclareSplitOptions(app, options, set);
    const std::vector<CLI::Option*> all = app.get_options();
    options.declared.assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
}

void FinishSplitOptions(SplitCommandOptions& options) {
    RunOptions& run = options.run;
    // Limits only change what counts as a problem, which only a report or a check shows.
    for (const CLI::Option* limit : {options.maxMissingOption, options.minPOption})
        if (limit != nullptr && limit->count() > 0 && !options.report && !run.checkOnly)
            throw CLI::ValidationError(limit->get_name(), "needs --report or --check");
    run.format = *FormatNamed(options.formatName);
    for (const std::string& rename : options.renames) {
        const std::size_t equals = rename.find('=');
        PopulationRename r;
        if (equals != std::string::npos) {
            r.from = rename.substr(0, equals);
            r.to = rename.substr(equals + 1);
        }
        // Both names must give a file name; one population is renamed once.
        if (equals == std::string::npos || BaseNameOf(GivenNameLine(r.from)).empty() ||
            BaseNameOf(GivenNameLine(r.to)).empty())
            throw CLI::ValidationError("--rename", "takes OLD=NEW, two population names: " + rename);
        for (const PopulationRename& before : run.renames)
            if (BaseNameOf(GivenNameLine(before.from)) == BaseNameOf(GivenNameLine(r.from)))
                throw CLI::ValidationError("--rename", "renames population " + r.from + " twice");
        run.renames.push_back(std::move(r));
    }
    if (options.maxMissingOption != nullptr && options.maxMissingOption->count() > 0)
        run.limits.maxMissing = options.maxMissing;
    if (options.minPOption->count() > 0)
        run.limits.minP = options.minP;
    DropOptions& drops = run.drops;
    if (options.dropMissingOption != nullptr && options.dropMissingOption->count() > 0)
        drops.missing = options.dropMissing;
    if (options.dropDistortedOption != nullptr && options.dropDistortedOption->count() > 0)
        drops.distorted = options.dropDistorted;
    if (options.noMapChecks)
        for (const CLI::Option* option : options.mapCheckOptions)
            if (option->count() > 0)
                throw CLI::ValidationError(option->get_name(), "needs the checks that --no-map-checks leaves out");
    if (!options.dropped.empty() && !drops.Any())
        throw CLI::ValidationError("--dropped", "needs an option that drops something (--drop-...)");
    // A report, the table of individuals, or drops that go by the checks' findings: the checks are made.
    run.screening.enabled = !options.noMapChecks && (options.report || run.checkOnly ||
                                                     !options.individualTable.empty() || drops.binned || drops.flagged);
    // A report printed, a check, or a table: each population is checked.
    run.report = options.report || run.checkOnly || !options.reportTable.empty() || !options.individualTable.empty() ||
                 !options.dropped.empty();
    // A check counts the run's warnings of faults as problems.
    run.limits.warningsAreProblems = run.checkOnly;
}

int RunSplitCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    SplitCommandOptions options;
    CLI::App app{"Splits master locus files of CP populations: for every population an integrated file (A.loc),\n"
                 "a female-parent file (F.loc) and a male-parent file (M.loc), written beside the master file.",
                 "quillmar-split"};
    app.set_version_flag("--version", std::string("quillmar-split ") + QUILLMAR_VERSION);
    AddSplitOptions(app, options, SplitOptionSet::All);
    app.add_option("FILE", options.files, "Master locus files, each split in its own run")->required();

    try {
        app.parse(argc, argv);
        FinishSplitOptions(options);
    } catch (const CLI::ParseError& e) {
        return EndWithoutRun(app, e, options.program, out, err);
    }
    return RunSplits(options, out, err);
}

int EndWithoutRun(const CLI::App& app, const CLI::ParseError& error, const std::string& program, std::ostream& out,
                  std::ostream& err) {
    // Help and version are answers (0); anything else is a usage error (2). The help may fail while it is
    // written, before the flush: the reason is the first failure's.
    errno = 0;
    if (app.exit(error, out, err) != 0)
        return 2;
    out << std::flush;
    if (!out) {
        err << program << ": " << WithFullStop(StandardOutputFailed(errno).what()) << '\n' << std::flush;
        return 1;
    }
    return 0;
}

int RunSplits(const SplitCommandOptions& options, std::ostream& out, std::ostream& err) {
    int status = 0;
    // The tables of the whole command, each put in place once every FILE has been checked. Their paths are
    // checked before any FILE is read: never a master file, a folder, an output file, nor one another.
    struct Table {
        const std::string& name;
        std::filesystem::path path;
    };
    std::vector<Table> tables;
    for (const std::string* name : {&options.reportTable, &options.individualTable, &options.dropped})
        if (!name->empty())
            tables.push_back({*name, {}});
    std::optional<LocusTableFile> locusTable;
    std::optional<IndividualTableFile> individualTable;
    std::optional<DroppedRecordFile> droppedRecord;
    if (!tables.empty()) {
        std::vector<TableRun> runs;
        for (const std::string& file : options.files) {
            const std::filesystem::path master = PathFromUtf8(file);
            runs.push_back({master, file, OutputFolderFor(master, PathFromUtf8(options.outputDir))});
        }
        for (std::size_t t = 0; t < tables.size(); ++t) {
            Table& table = tables[t];
            try {
                table.path = CheckedTablePath(PathFromUtf8(table.name), table.name, runs, options.run);
                for (std::size_t u = 0; u < t; ++u)
                    if (std::filesystem::path(table.path).lexically_normal() == tables[u].path.lexically_normal())
                        throw SplitError("Cannot create file " + table.name + ": two tables cannot share a file");
                if (&table.name == &options.reportTable)
                    locusTable.emplace(table.path);
                else if (&table.name == &options.individualTable)
                    individualTable.emplace(table.path);
                else
                    droppedRecord.emplace(table.path);
            } catch (const std::exception& e) {
                err << options.program << ": " << table.name << ": " << WithFullStop(e.what()) << '\n' << std::flush;
                return 1;
            }
        }
    }
    const CommandTables commandTables{locusTable ? &*locusTable : nullptr,
                                      individualTable ? &*individualTable : nullptr,
                                      droppedRecord ? &*droppedRecord : nullptr};
    // One set for the whole command: a later FILE must not replace a population an earlier one wrote.
    WrittenFiles written;
    for (const std::string& file : options.files) {
        try {
            const std::filesystem::path master = PathFromUtf8(file);
            RunOptions run = options.run;
            run.outputFolder = OutputFolderFor(master, PathFromUtf8(options.outputDir));
            // What the window refuses before a run, the command refuses too, with the same words; one of our
            // own output files is split, as asked, after a warning.
            const MasterFileCheck check = CheckMasterFile(master, run, std::nullopt);
            if (!check.refusal.empty())
                throw SplitError(check.refusal);
            if (!check.ownOutput.empty()) {
                out << std::flush;
                err << options.program << ": " << file << ": warning: " << check.OwnOutputNotice()
                    << "; split as a master file all the same\n"
                    << std::flush;
            }
            CommandHost host(options, run, file, out, err, written, commandTables);
            RunSplit(master, host);
            if (run.checkOnly && host.Problems() > 0)
                status = 1;
        } catch (const StandardOutputFailed& e) {
            err << "quillmar-split: " << file << ": " << WithFullStop(e.what()) << '\n' << std::flush;
            return 1;
        } catch (const SplitError& e) {
            // Interrupted: the run has removed its temporary files; nothing more is said or done.
            if (const int signal = InterruptSignal(); signal != 0)
                return 128 + signal;
            out << std::flush;
            err << options.program << ": " << file;
            if (e.Line() != 0)
                err << ':' << e.Line();
            std::string message = e.what();
            if (!e.Reason().empty())
                message += " " + e.Reason();
            err << ": " << WithFullStop(message) << '\n' << std::flush;
            status = 1;
        } catch (const std::exception& e) {
            // A failed allocation carries the library's internal name; say what happened instead.
            const char* message = dynamic_cast<const std::bad_alloc*>(&e) != nullptr ? "Out of memory" : e.what();
            out << std::flush;
            err << options.program << ": " << file << ": " << WithFullStop(message) << '\n' << std::flush;
            status = 1;
        }
        // The rows of a population whose run failed part way are none of the table's.
        if (locusTable) {
            try {
                locusTable->DropUnreported();
            } catch (const std::exception&) {
                // The table's file is gone with the failure; writing or committing it says so.
            }
        }
    }
    for (const Table& table : tables) {
        const bool reported = &table.name == &options.reportTable       ? locusTable->HasRows()
                              : &table.name == &options.individualTable ? individualTable->HasRows()
                                                                        : droppedRecord->HasRows();
        if (!reported) {
            // No population gave rows: an older table stays as it was, rather than cut to its header.
            err << options.program << ": " << table.name
                << ": warning: no population reported, the table is not written\n"
                << std::flush;
            continue;
        }
        try {
            // A master read once (a FIFO) could not be read beforehand: what its run wrote is known now.
            if (written.HoldsFile(table.path))
                throw SplitError("Cannot create file " + table.name + ": it is an output file of the run");
            RefuseUnreplaceable(table.path, table.path.filename().string(), TargetRule::Given);
            if (&table.name == &options.reportTable)
                locusTable->Commit();
            else if (&table.name == &options.individualTable)
                individualTable->Commit();
            else
                droppedRecord->Commit();
        } catch (const std::exception& e) {
            err << options.program << ": " << table.name << ": " << WithFullStop(e.what()) << '\n' << std::flush;
            status = 1;
        }
    }
    errno = 0;
    out << std::flush;
    if (!out) {
        err << "quillmar-split: " << WithFullStop(StandardOutputFailed(errno).what()) << '\n' << std::flush;
        return 1;
    }
    return status;
}

} // namespace quillmar
