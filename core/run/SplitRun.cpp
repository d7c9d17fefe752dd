// SPDX-License-Identifier: GPL-2.0-or-later
// The split run: each population's life, from its NAME line to its saved files, and the routing of its lines.
#include "core/run/SplitRun.h"

#include "core/base/SplitError.h"
#include "core/base/Text.h"
#include "core/files/TemporaryFile.h"
#include "core/platform/Platform.h"
#include "core/reading/LineGrammar.h"
#include "core/reading/LineReader.h"
#include "core/reading/MasterFileSource.h"
#include "core/report/PopulationReport.h"
#include "core/report/ReportWorker.h"
#include "core/run/MasterFileLines.h"
#include "core/run/OutputNaming.h"
#include "core/run/PopulationFiles.h"
#include "core/run/PopulationLines.h"
#include "core/run/ReadAhead.h"
#include "core/types/SegregationTypes.h"

#include <optional>
#include <set>
#include <string>
#include <utility>

namespace quillmar {

namespace {

constexpr std::uint64_t kProgressStep = std::uint64_t{4} << 20;

// One run over a master file: the life of each population (begun at its "NAME" line, ended and saved at the
// next one or at the end of the input) and the routing of each line to the population's lists. Reading,
// placing the lines, reading ahead and the files are each a class of their own.
class Run {
public:
    // `options`: as the host gave them when the run began.
    Run(SplitHost& host, const RunOptions& options, LineReader& input, ByteSource& source,
        std::filesystem::path outputFolder, std::filesystem::path masterPath)
        : m_host(host), m_options(options), m_source(source), m_reading(input),
          m_lines(host.IntegratedLines(), host.FemaleLines(), host.MaleLines()),
          m_files(host, std::move(outputFolder), std::move(masterPath), options.checkOnly), m_ahead(source),
          m_report(options.report), m_givenName(options.populationName), m_renames(options.renames) {
        if (m_report) {
            ReportBuilder& builder = m_builder.Builder();
            builder.SetLimits(options.limits);
            builder.KeepDetails(options.keepDetails);
            builder.SendRowsTo(host.LocusRows());
            builder.SetScreening(options.screening, options.drops);
        }
    }

    void Execute(std::string_view masterName) {
        m_masterName = masterName;
        LineReader& input = m_reading.Input();
        std::uint64_t nextProgress = 0;
        m_host.Progress(0, input.Size());
        // Lines before the first population are shown as they would be split, never as split only.
        RunOptions before = m_options;
        before.splitOnly = false;
        UseOptions(before);
        MasterLine line;
        while (m_reading.Next(line)) {
            if (m_host.StopRequested())
                throw RunStopped();
            if (input.BytesRead() >= nextProgress) {
                m_host.Progress(input.BytesRead(), input.Size());
                nextProgress = input.BytesRead() + kProgressStep;
            }
            const bool data = line.kind == MasterLine::Kind::Data;
            if (!m_sawName && !(data && line.header == HeaderKind::Name)) {
                // Lines before the first population: a locus starts the population the front end names, if it
                // names one; every other line is ignored. A first locus there is checked as a population's is.
                if (data && line.locus && m_lociBeforeFirst == 0)
                    RefuseCommaSeparated(line);
                if (m_givenName.empty() || !(data && line.locus)) {
                    IgnoreBeforeFirstPopulation(line);
                    continue;
                }
                m_lineNumber = line.lineNumber;
                StartGivenPopulation();
            }
            if (!data) {
                m_lines.AddNamesLine(line.wholeAsRead, line.IndividualName());
                // The report names individuals as the file writes them.
                if (m_report && line.kind == MasterLine::Kind::Names)
                    m_builder.IndividualName(line.IndividualName());
                continue;
            }
            m_lineNumber = line.lineNumber;
            if (line.unquoted)
                WarnQuotes(m_lineNumber);
            if (line.bracketed)
                WarnBracketed(line);
            if (line.header == HeaderKind::Name || (line.locus && !m_locusInPopulation))
                RefuseCommaSeparated(line);
            switch (line.header) {
            case HeaderKind::Name:
                StartPopulation(line);
                break;
            case HeaderKind::Nind:
            case HeaderKind::Popt:
            case HeaderKind::Nloc:
                AddHeaderLine(line);
                break;
            case HeaderKind::None:
                if (!line.locus)
                    NeitherLocusNorHeader(line);
                break;
            }
            if (line.locus) {
                std::string_view locus;
                if (const std::size_t unquoted = m_reading.WholeLocus(line, locus, m_locusCase); unquoted != 0)
                    WarnQuotes(unquoted);
                if (!m_locusInPopulation)
                    CompleteGivenHeader(locus);
                m_locusInPopulation = true;
                ++m_loci;
                const FileLines& got = m_lines.AddLocus(locus, m_locusCase);
                if (m_report) {
                    const std::string_view type = SegregationTypeOf(locus);
                    m_builder.Locus(locus, type, Classify(type), got.hasFemale, got.hasMale, got.hasIntegrated,
                                    NameAsRead(locus, m_locusCase, m_nameAsRead));
                }
            }
        }
        m_host.Progress(input.BytesRead(), input.Size());
        // A rename that names no population of the file (it may name one of another file of the command) is
        // told, with the last population's report.
        for (const PopulationRename& rename : m_renames)
            if (m_renamed.count(&rename) == 0)
                Warn("no population " + ShownName(BaseNameOf(GivenNameLine(rename.from))) + " to split as " +
                         ShownName(rename.to),
                     false);
        if (!m_baseName.empty()) {
            SavePopulation(true, input.Checksum());
            if (m_host.Options().allowInspection)
                m_host.Information("files saved");
        } else {
            WarnOfTextAfterEndMark();
        }
        if (m_sawName)
            WarnOfNamesNotMet();
        if (!m_sawName) {
            if (m_lociBeforeFirst > 0)
                Warn("no population found in " + std::string(masterName) + ": " + std::to_string(m_lociBeforeFirst) +
                     " locus lines and no NAME line; give them a " + "population name " +
                     m_host.HowToNameAPopulation());
            else
                Warn("no population found in " + std::string(masterName));
        }
    }

private:
    // Every warning goes to the host; one that tells of a fault (`fault`) goes with the report of the population
    // it is given in, or of the next one when it is given between populations, so that a check counts it there.
    void Warn(const std::string& text, bool fault = true) {
        m_host.Warning(text);
        if (fault)
            ++m_faultsWarned;
    }

    void WarnOfTextAfterEndMark() {
        const std::size_t line = m_reading.Input().TextAfterEndMark();
        if (line != 0)
            Warn("text after the end-of-file mark (byte 26) at line " + std::to_string(line) + " ignored");
    }

    void UseOptions(const RunOptions& options) {
        m_lines.Start(options);
        // The report names loci as the master file writes them.
        m_reading.KeepAsRead(m_lines.Format().WantsAsRead() || m_report);
    }

    // One warning per file for cells in double quotes, wherever they were met.
    void WarnQuotes(std::size_t lineNumber) {
        if (m_warnedQuotes)
            return;
        m_warnedQuotes = true;
        Warn("cells in double quotes read without their quotes (first at line " + std::to_string(lineNumber) + ")");
    }

    // One warning per file for types written without their angle brackets, naming the first.
    void WarnBracketed(const MasterLine& line) {
        if (m_warnedBrackets)
            return;
        m_warnedBrackets = true;
        // The brackets added are the line's first "<" and the ">" five letters after it (a ">" before them, in
        // the name, may leave the line without a type it can read, as it would with the brackets written).
        const std::string type = LowerCase(line.text.substr(line.text.find('<'), 7));
        std::string text = "segregation types written without angle brackets read as types (first at line ";
        text.append(std::to_string(line.lineNumber)).append(": ").append(type, 1, 5);
        text.append(" as ").append(type).append(")");
        Warn(text);
    }

    // A NAME line or a first locus line with commas between its cells: the file was saved as comma-separated
    // values, and no line of it can be read as its cells.
    static void RefuseCommaSeparated(const MasterLine& line) {
        if (line.commaSeparated)
            throw SplitError("The file looks comma-separated (CSV): save it as TAB- or blank-separated text",
                             line.lineNumber);
    }

    // Where lines that were ignored stand: "(line 3)" or "(first at line 3)", and the column-header row among
    // them, if any.
    static std::string IgnoredAt(std::string_view lead, std::size_t first, std::size_t columnHeaderRow) {
        std::string at = "(";
        at.append(lead).append(std::to_string(first));
        if (columnHeaderRow == first)
            at += ": a column-header row";
        else if (columnHeaderRow != 0)
            at += "; a column-header row at line " + std::to_string(columnHeaderRow);
        return at + ")";
    }

    // A line of a population that is neither a header line nor a locus (a column-header row, a note, genotypes
    // continued after a locus line that had some already): it reaches no file and is counted for the
    // population's warning. Lines of blanks only are nothing.
    void NeitherLocusNorHeader(const MasterLine& line) {
        if (TrimBlanks(line.text).empty())
            return;
        if (m_strayLines++ == 0)
            m_firstStrayLine = line.lineNumber;
        if (m_strayColumnHeaderRow == 0 && IsColumnHeaderRow(line.text))
            m_strayColumnHeaderRow = line.lineNumber;
    }

    // A line before the first population that does not start the population the front end names: it reaches
    // no file, and is counted for the warning. Loci and names still show in the lists, as they always have,
    // until the first NAME line empties them.
    void IgnoreBeforeFirstPopulation(const MasterLine& line) {
        const bool data = line.kind == MasterLine::Kind::Data;
        if (TrimBlanks(line.text).empty() && data)
            return;
        if (m_ignoredLines++ == 0)
            m_firstIgnoredLine = line.lineNumber;
        // Other programs write comments of their own before the first population (Stacks: "# Stacks v2...").
        const std::string_view text = TrimBlanks(line.whole);
        if (!data || line.locus || (!text.starts_with('#') && !text.starts_with(';')))
            ++m_ignoredData;
        if (!data) {
            m_lines.AddNamesLine(line.wholeAsRead, line.IndividualName());
        } else if (line.locus) {
            ++m_lociBeforeFirst;
            std::string_view locus;
            LetterCase locusCase;
            m_reading.WholeLocus(line, locus, locusCase);
            m_lines.AddLocus(locus, locusCase);
        } else if (m_ignoredColumnHeaderRow == 0 && line.header == HeaderKind::None && IsColumnHeaderRow(line.text)) {
            m_ignoredColumnHeaderRow = line.lineNumber;
        }
    }

    // A file without a NAME line at its start, named by the front end: its population starts here.
    void StartGivenPopulation() {
        MasterLine named;
        m_givenNameLine = GivenNameLine(m_givenName);
        UpperCaseInPlace(m_givenNameLine.data(), m_givenNameLine.data() + m_givenNameLine.size());
        named.text = named.asRead = m_givenNameLine;
        named.header = HeaderKind::Name;
        StartPopulation(named, true);
    }

    // The NIND and POPT lines a population named by the front end lacks, before its first locus; the log says
    // what the file was split as.
    void CompleteGivenHeader(std::string_view firstLocus) {
        if (!m_givenPopulation)
            return;
        m_givenPopulation = false;
        const bool hadPopt = !m_lines.PopulationType().empty();
        const std::string nind = m_lines.CompleteGivenHeader(firstLocus);
        if (!nind.empty() && m_report)
            m_builder.Nind(nind);
        std::string added;
        if (!nind.empty())
            added = "NIND " + std::string(HeaderValue(nind)) + " from its first locus";
        if (!hadPopt)
            added += (added.empty() ? "" : ", ") + std::string("POPT CP");
        m_host.log().Append(m_masterName + ": no NAME line: split as population " + ShownName(m_givenName) +
                            (added.empty() ? std::string() : " (" + added + ")"));
    }

    void AddHeaderLine(const MasterLine& line) {
        const std::string_view problem = m_lines.HeaderOutOfPlace(line.header);
        if (!problem.empty())
            throw SplitError(std::string(problem == "second" ? "A second " : "A ") +
                                 std::string(HeaderKeyword(line.header)) + " line " +
                                 (problem == "second" ? "in" : "after the loci of") + " population " +
                                 ShownName(m_baseName),
                             m_lineNumber);
        m_lines.AddHeaderLine(line.header, line.text, line.asRead);
        if (line.header == HeaderKind::Nloc)
            m_declaredNloc = NumberAfterEquals(line.text);
        if (m_report && line.header == HeaderKind::Nind)
            m_builder.Nind(line.text);
        if (m_report && line.header == HeaderKind::Nloc)
            m_builder.Nloc(line.text);
    }

    // A "NAME" line ends the population before it (saved when it has a base name) and begins the next, with
    // the options as they stand now.
    void StartPopulation(const MasterLine& line, bool given = false) {
        // Only comments before it are no fault.
        if (!m_sawName && m_ignoredLines > 0)
            Warn(std::to_string(m_ignoredLines) + " lines before the first population ignored " +
                     IgnoredAt("line ", m_firstIgnoredLine, m_ignoredColumnHeaderRow),
                 m_ignoredData > 0);
        // A population the front end renames is split under its new name (a given one keeps the name given).
        const PopulationRename* rename = given ? nullptr : RenameOf(m_renames, line.text);
        std::string baseName = BaseNameOf(rename != nullptr ? GivenNameLine(rename->to) : line.text);
        // A population without a name is skipped, with a warning as it starts: after the population before it,
        // before that one's report.
        const bool unnamed = baseName.empty();
        if (!m_baseName.empty()) {
            SavePopulation(false, m_reading.Input().ChecksumBeforeLastLine(), unnamed);
            m_host.Repaint(m_host.IntegratedLines());
            m_host.Repaint(m_host.MaleLines());
            m_host.Repaint(m_host.FemaleLines());
            m_host.Repaint(m_host.log());
            if (m_host.Options().allowInspection)
                m_host.Information(ShownName(m_baseName) + " saved");
        } else if (unnamed) {
            Warn("unnamed population skipped");
        }
        m_sawName = true;
        m_nameLine = m_lineNumber;
        m_givenPopulation = given;
        m_locusInPopulation = false;
        m_loci = 0;
        m_declaredNloc.reset();
        m_strayLines = m_firstStrayLine = m_strayColumnHeaderRow = 0;
        m_reading.Input().RestartChecksum();
        m_aheadChecksum.reset();
        m_screen.reset();
        m_dropsUndecided = false;
        m_host.MaleLines().Clear();
        m_host.IntegratedLines().Clear();
        m_host.FemaleLines().Clear();
        m_baseName = std::move(baseName);
        // The options as they stand now, after any pause: a file has one population without a NAME line, the
        // one named as the run began.
        m_options = m_host.Options();
        m_options.populationName = m_givenName;
        m_options.renames = m_renames;
        if (m_report)
            m_builder.Reset(m_baseName);
        // The format is chosen before the population is read ahead, so that the plan and the files agree.
        UseOptions(m_options);
        PlanPopulation();
        if (m_report)
            m_builder.MissingFormsAreValid(m_lines.Format().WritesEveryMissingForm());
        if (given)
            m_lines.AddGivenName(m_givenName);
        else
            m_lines.AddNameLine(line.text, line.asRead);
        if (rename != nullptr) {
            m_renamed.insert(rename);
            m_host.log().Append(m_masterName + ": population " + ShownName(BaseNameOf(line.text)) + " split as " +
                                ShownName(rename->to));
        }
    }

    // Lists that write straight into their files are told, before the population's first line, what their
    // files will start with, from the population read ahead; what the files drop is decided there too.
    void PlanPopulation() {
        LineList* lists[3] = {&m_host.IntegratedLines(), &m_host.FemaleLines(), &m_host.MaleLines()};
        const bool plan = lists[0]->WantsPlan() || lists[1]->WantsPlan() || lists[2]->WantsPlan();
        // A check drops nothing: its report says what the files would leave out.
        m_dropsUndecided = m_options.drops.Any() && !m_files.CheckOnly();
        if (!plan && !m_dropsUndecided)
            return;
        ListPlan plans[3];
        if (m_files.WillWrite(m_baseName)) {
            const std::optional<LinePosition> start = m_reading.Input().LastLineStart();
            if (!start) {
                m_ahead.Drop();
                return; // no plan: the lists keep their lines until they are saved
            }
            const bool integratedOnly = m_lines.IntegratedOnly();
            std::optional<Foresight> foresight = m_ahead.Population(*start, m_options, m_host);
            if (!foresight)
                return;
            m_aheadChecksum = foresight->checksum;
            if (m_dropsUndecided && foresight->screen && foresight->screen->drops) {
                m_dropsUndecided = false;
                m_screen = foresight->screen;
                m_lines.UseDrops(std::shared_ptr<const PopulationDrops>(m_screen, &*m_screen->drops));
                if (m_report)
                    m_builder.AdoptScreen(m_screen);
            }
            if (!plan)
                return;
            for (const PopulationFile file : kPopulationFiles) {
                const auto i = static_cast<std::size_t>(file);
                if (!integratedOnly || file == PopulationFile::Integrated)
                    plans[i] =
                        m_files.PlanOf(m_baseName, file, std::move(foresight->heads[i]), m_lines.Format().LfLineEnds());
            }
        } else {
            m_ahead.Drop();
        }
        for (std::size_t i = 0; i < 3; ++i)
            lists[i]->Plan(plans[i]);
    }

    // The log line of what the population's files left out: "pop: 2 individuals and 14 loci dropped (A.loc 4,
    // F.loc 6, M.loc 4)".
    std::string DroppedLogLine(bool integratedOnly) const {
        const PopulationDrops& d = *m_screen->drops;
        const auto count = [](std::size_t n, std::string_view one, std::string_view many) {
            return std::to_string(n) + " " + std::string(n == 1 ? one : many);
        };
        std::string line =
            ShownName(m_baseName) + ": dropped " + count(d.individualsDropped, "individual", "individuals");
        const std::size_t files = integratedOnly ? 1 : 3;
        for (std::size_t f = 0; f < files; ++f) {
            line += f == 0 ? "; loci dropped: " : ", ";
            line += std::to_string(d.lociDropped[f]) + " from " +
                    ShownName(FileNameOf(m_baseName, static_cast<PopulationFile>(f)));
        }
        return line;
    }

    // `atEnd`: the population ended at the end of the master file; `checksum`: of the population's lines after
    // its "NAME" line, as the run read them; `unnamedNext`: the population that follows has no name. What is
    // warned of at the end of the master file, and of an unnamed population next, goes with this report.
    void SavePopulation(bool atEnd, std::uint64_t checksum, bool unnamedNext = false) {
        m_files.Claim(m_baseName, m_nameLine);
        // Read ahead, the population was planned from lines that were not those split: its files would mix the
        // older master file and the newer one. Nothing of it is put in place.
        if (m_aheadChecksum && *m_aheadChecksum != checksum)
            throw SplitError("Cannot create file " + ShownName(FileNameOf(m_baseName, PopulationFile::Integrated)) +
                                 ": the master file changed while it was read",
                             m_nameLine);
        if (m_strayLines > 0)
            Warn(std::to_string(m_strayLines) + " lines that are neither loci nor header lines ignored " +
                 IgnoredAt("first at line ", m_firstStrayLine, m_strayColumnHeaderRow));
        // A run with a report shows a NLOC value that does not match there.
        if (!m_report && NlocDiffers(m_declaredNloc, m_loci))
            Warn(ShownName(m_baseName) + ": the NLOC line says " + std::to_string(*m_declaredNloc) + " loci, " +
                 std::to_string(m_loci) + " found");
        // What the files drop is decided from the population read ahead; one that cannot be read again is not
        // written with its drops unknown.
        if (m_dropsUndecided && !m_files.CheckOnly())
            throw SplitError("Cannot create file " + ShownName(FileNameOf(m_baseName, PopulationFile::Integrated)) +
                                 ": what to drop is decided by reading the population twice, and the master file "
                                 "can be read only once",
                             m_nameLine);
        const bool integratedOnly = m_lines.IntegratedOnly();
        // A format of one file per population still reads each locus by its CP type.
        if (!m_options.splitOnly && !m_lines.PopulationType().empty() && m_lines.PopulationType() != "CP")
            Warn(ShownName(m_baseName) + ": population type " + ShownName(m_lines.PopulationType()) +
                 " is not CP: its loci are not CP segregation types, so " +
                 (integratedOnly ? "the parents' genotypes its file gives mean" : "its female and male files mean") +
                 " nothing");
        if (!m_files.CheckOnly()) {
            // Files put in place before the end of the master file rest on bytes whose soundness some sources
            // tell only at the end.
            if (!atEnd)
                m_source.ConfirmWhole();
            m_files.RefuseTargets(m_baseName, m_nameLine, integratedOnly);
            // A format whose program could not read a file, or that leaves out every locus a file should hold,
            // writes none of the population's files: an empty file would replace a good one.
            for (const PopulationFile file : kPopulationFiles) {
                if (integratedOnly && file != PopulationFile::Integrated)
                    continue;
                std::string why = m_lines.WhyNotWritten(file);
                if (why.empty())
                    continue;
                // Loci left out only for want of a phase token would be read with the token that claims none.
                if (m_lines.Format().LeavesOutForPhase(static_cast<std::size_t>(file)))
                    why += "; " + m_host.HowToWritePhaseTokens();
                throw SplitError("Cannot create file " + ShownName(FileNameOf(m_baseName, file)) + ": " + why,
                                 m_nameLine);
            }
            const PopulationFile order[] = {PopulationFile::Integrated, PopulationFile::Male, PopulationFile::Female};
            const std::size_t files = integratedOnly ? 1 : 3;
            // The files go in place one after another; when one fails, those before it are put back as they
            // were, so that a population is written whole or not at all.
            ReplacedFiles replaced;
            try {
                m_files.KeepOlder(m_baseName, order, files, replaced);
                for (std::size_t i = 0; i < files; ++i) {
                    m_lines.PlaceCount(order[i], atEnd);
                    m_files.Save(m_lines.List(order[i]), m_baseName, order[i], m_lines.Format().LfLineEnds(), replaced);
                }
            } catch (const RunStopped&) {
                replaced.PutBack();
                throw;
            } catch (const SplitError& e) {
                throw SplitError(e.what() + replaced.PutBack(), e.Line(), e.Reason());
            } catch (...) {
                replaced.PutBack();
                throw;
            }
            replaced.Finish();
            for (std::size_t i = 0; i < files; ++i)
                m_files.Created(m_baseName, order[i]);
            for (const std::string& note : m_lines.Format().PopulationNotes(ShownName(m_baseName)))
                m_host.log().Append(note);
            if (m_screen)
                m_host.log().Append(DroppedLogLine(integratedOnly));
        }
        for (const std::string& warning :
             m_lines.Format().PopulationWarnings(ShownName(m_baseName), !m_files.CheckOnly()))
            Warn(warning);
        if (unnamedNext)
            Warn("unnamed population skipped");
        if (atEnd)
            WarnOfTextAfterEndMark();
        if (m_report) {
            const PopulationReport& report = m_builder.Finish(m_faultsWarned);
            NoteNamedDrops(report.screen.get());
            m_host.PopulationReported(report);
        } else {
            NoteNamedDrops(m_screen.get());
        }
        m_faultsWarned = 0;
    }

    // The individuals dropped by name in a population, so that a name that none had is warned of.
    void NoteNamedDrops(const ScreenResult* screen) {
        if (screen == nullptr || !screen->drops)
            return;
        for (const PopulationDrops::Row& row : screen->drops->rows)
            if (row.individual && row.reason == "named")
                m_droppedByName.insert(row.name);
    }

    void WarnOfNamesNotMet() {
        for (const std::string& name : m_options.drops.individuals)
            if (m_droppedByName.count(name) == 0)
                Warn("no individual named " + ShownName(name) + " to drop");
    }

    SplitHost& m_host;
    RunOptions m_options; // of the current population
    ByteSource& m_source;
    MasterFileLines m_reading;
    PopulationLines m_lines;
    PopulationFiles m_files;
    ReadAhead m_ahead;
    const bool m_report;
    ReportWorker m_builder;
    std::string m_baseName; // of the current population; empty: none, or one without a name
    bool m_sawName = false;
    std::size_t m_lineNumber = 0; // of the line being processed
    std::size_t m_nameLine = 0;   // of the current population's "NAME" line
    std::string m_masterName;
    // A file without a NAME line at its start is split as the population the front end names, if any.
    const std::string m_givenName;
    std::string m_givenNameLine;
    // The populations the front end renames, and those of them met.
    const std::vector<PopulationRename> m_renames;
    std::set<const PopulationRename*> m_renamed;
    bool m_givenPopulation = false;          // the current population is that one, its header not yet completed
    bool m_locusInPopulation = false;        // a locus of the current population has been met
    std::size_t m_loci = 0;                  // of the current population
    std::optional<long long> m_declaredNloc; // its NLOC value
    // Its lines that are neither loci nor header lines: how many, the first, the first column-header row.
    std::size_t m_strayLines = 0;
    std::size_t m_firstStrayLine = 0;
    std::size_t m_strayColumnHeaderRow = 0;
    bool m_warnedQuotes = false;
    bool m_warnedBrackets = false;
    // Warnings of faults since the last population was reported.
    std::size_t m_faultsWarned = 0;
    // Lines before the first population that start none: how many, the first, the loci, those that are not
    // comments, the first column-header row.
    std::size_t m_ignoredLines = 0;
    std::size_t m_ignoredData = 0;
    std::size_t m_firstIgnoredLine = 0;
    std::size_t m_lociBeforeFirst = 0;
    std::size_t m_ignoredColumnHeaderRow = 0;
    std::optional<std::uint64_t> m_aheadChecksum; // of the current population as read ahead, when it was
    LetterCase m_locusCase;                       // of the locus being split
    std::string m_nameAsRead;                     // its name as read, for the report
    // The checks of the current population as read ahead, with what its files drop; null when they drop nothing.
    std::shared_ptr<const ScreenResult> m_screen;
    bool m_dropsUndecided = false; // the run drops something, and the population was not read ahead to decide it
    std::set<std::string> m_droppedByName; // the individuals dropped by name in any population
};

} // namespace

void RunSplit(const std::filesystem::path& path, SplitHost& host) {
    const auto start = std::filesystem::file_time_type::clock::now();
    const RunOptions options = host.Options();
    // What the look before a run refuses, the run refuses too: a stream is looked at by its run alone.
    MasterFileSource source(path);
    if (!source.Refusal().empty())
        throw SplitError(source.Refusal());
    if (!options.checkOnly)
        source.CheckWholeInBackground();
    LineReader reader(source);
    const std::filesystem::path folder = OutputFolderFor(path, options.outputFolder);
    // What an earlier run killed while a file had a temporary name left behind goes first.
    if (!options.checkOnly)
        RemoveLeftoverTemporaryFiles(folder, start);
    Run run(host, options, reader, source, folder, path);
    run.Execute(IsStandardInputName(path) ? std::string("standard input") : path.filename().string());
}

void RunSplit(ByteSource& source, std::string_view masterName, SplitHost& host) {
    const RunOptions options = host.Options();
    LineReader reader(source);
    Run run(host, options, reader, source, OutputFolderFor({}, options.outputFolder), {});
    run.Execute(masterName);
}

} // namespace quillmar
