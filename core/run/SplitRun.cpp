// SPDX-License-Identifier: GPL-2.0-or-later
// The split run: each population's life, from its NAME line to its saved files, and the routing of its lines.
#include "core/run/SplitRun.h"

#include "core/base/SplitError.h"
#include "core/base/Text.h"
#include "core/files/TemporaryFile.h"
#include "core/platform/Platform.h"
#include "core/reading/LineGrammar.h"
#include "core/reading/LineReader.h"
#include "core/report/ReportWorker.h"
#include "core/run/MasterFileLines.h"
#include "core/run/PopulationFiles.h"
#include "core/run/PopulationLines.h"
#include "core/run/ReadAhead.h"
#include "core/types/SegregationTypes.h"

#include <optional>
#include <string>

namespace quillmar {

namespace {

constexpr std::uint64_t kProgressStep = std::uint64_t{4} << 20;

// One run over a master file: the life of each population (begun at its "NAME" line, ended and saved at the
// next one or at the end of the input) and the routing of each line to the population's lists. Reading,
// placing the lines, reading ahead and the files are each a class of their own.
class Run {
public:
    Run(SplitHost& host, LineReader& input, const ByteSource& source, std::filesystem::path outputFolder,
        std::filesystem::path masterPath)
        : m_host(host), m_reading(input), m_lines(host.IntegratedLines(), host.FemaleLines(), host.MaleLines()),
          m_files(host, std::move(outputFolder), std::move(masterPath)), m_ahead(source), m_report(host.WantsReport()),
          m_givenName(host.GivenPopulationName()) {
        if (m_report)
            host.PrepareReport(m_builder.Builder());
    }

    void Execute(std::string_view masterName) {
        m_masterName = masterName;
        LineReader& input = m_reading.Input();
        const bool newCodes = m_host.NewCodes();
        std::uint64_t nextProgress = 0;
        m_host.Progress(0, input.Size());
        UseOptions(false, newCodes, m_host.Format());
        MasterLine line;
        while (m_reading.Next(line)) {
            if (m_host.StopRequested())
                throw RunStopped();
            if (input.BytesRead() >= nextProgress) {
                m_host.Progress(input.BytesRead(), input.Size());
                nextProgress = input.BytesRead() + kProgressStep;
            }
            if (!m_sawName && !(line.kind == MasterLine::Kind::Data && line.header == HeaderKind::Name)) {
                // Lines before the first population: the population the front end names, or nothing.
                if (m_givenName.empty()) {
                    IgnoreBeforeFirstPopulation(line);
                    continue;
                }
                m_lineNumber = line.lineNumber;
                StartGivenPopulation();
            }
            if (line.kind != MasterLine::Kind::Data) {
                m_lines.AddNamesLine(line.whole);
                if (m_report && line.kind == MasterLine::Kind::Names)
                    m_builder.IndividualName(line.text);
                continue;
            }
            m_lineNumber = line.lineNumber;
            if (line.unquoted && !m_warnedQuotes) {
                m_warnedQuotes = true;
                m_host.Warning("cells in double quotes read without their quotes (first at line " +
                               std::to_string(m_lineNumber) + ")");
            }
            if ((line.header == HeaderKind::Name || (line.locus && !m_locusInPopulation)) && line.commaSeparated)
                throw SplitError("The file looks comma-separated (CSV): save it as TAB- or blank-separated text",
                                 m_lineNumber);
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
                break;
            }
            if (line.locus) {
                std::string_view locus, asRead;
                m_reading.WholeLocus(line, locus, asRead);
                if (!m_locusInPopulation)
                    CompleteGivenHeader(locus);
                m_locusInPopulation = true;
                const FileLines& got = m_lines.AddLocus(locus, asRead);
                if (m_report) {
                    const std::string_view type = SegregationTypeOf(locus);
                    std::string_view rest = locus;
                    const std::string_view name = CutToken(rest);
                    const std::string_view nameAsRead =
                        asRead.size() == locus.size()
                            ? asRead.substr(static_cast<std::size_t>(name.data() - locus.data()), name.size())
                            : name;
                    m_builder.Locus(locus, type, Classify(type), got.hasFemale, got.hasMale, got.hasIntegrated,
                                    nameAsRead);
                }
            }
        }
        m_host.Progress(input.BytesRead(), input.Size());
        if (!m_baseName.empty()) {
            SavePopulation(true, input.Checksum());
            if (m_host.AllowInspection())
                m_host.Information("files saved");
        } else if (m_sawName) {
            m_host.Warning("unnamed population skipped");
        }
        if (input.TextAfterEndMark() != 0)
            m_host.Warning("text after the end-of-file mark (byte 26) at line " +
                           std::to_string(input.TextAfterEndMark()) + " ignored");
        if (!m_sawName) {
            if (m_lociBeforeFirst > 0)
                m_host.Warning("no population found in " + std::string(masterName) + ": " +
                               std::to_string(m_lociBeforeFirst) + " locus lines and no NAME line; give them a " +
                               "population name " + m_host.HowToNameAPopulation());
            else
                m_host.Warning("no population found in " + std::string(masterName));
        }
    }

private:
    void UseOptions(bool integratedOnly, bool newCodes, OutputFormat format) {
        m_lines.Start(integratedOnly, newCodes, format);
        // The report names loci as the master file writes them.
        m_reading.KeepAsRead(m_lines.Format().WantsAsRead() || m_report);
    }

    // A line before the first population, when the front end names none: it reaches no file, and is counted
    // for the warning. Loci and names still show in the lists, as they always have, until the first NAME line
    // empties them.
    void IgnoreBeforeFirstPopulation(const MasterLine& line) {
        if (TrimBlanks(line.text).empty() && line.kind == MasterLine::Kind::Data)
            return;
        if (m_ignoredLines++ == 0)
            m_firstIgnoredLine = m_reading.Input().LineNumber();
        if (line.kind != MasterLine::Kind::Data) {
            m_lines.AddNamesLine(line.whole);
        } else if (line.locus) {
            ++m_lociBeforeFirst;
            std::string_view locus, asRead;
            m_reading.WholeLocus(line, locus, asRead);
            m_lines.AddLocus(locus, asRead);
        }
    }

    // A file without a NAME line at its start, named by the front end: its population starts here.
    void StartGivenPopulation() {
        MasterLine named;
        m_givenNameLine = "NAME = " + m_givenName;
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
        if (m_report && line.header == HeaderKind::Nind)
            m_builder.Nind(line.text);
        if (m_report && line.header == HeaderKind::Nloc)
            m_builder.Nloc(line.text);
    }

    // A "NAME" line ends the population before it (saved when it has a base name) and begins the next, with
    // the options as they stand now.
    void StartPopulation(const MasterLine& line, bool given = false) {
        if (!m_sawName && m_ignoredLines > 0)
            m_host.Warning(std::to_string(m_ignoredLines) + " lines before the first population ignored (line " +
                           std::to_string(m_firstIgnoredLine) + ")");
        if (!m_baseName.empty()) {
            SavePopulation(false, m_reading.Input().ChecksumBeforeLastLine());
            m_host.Repaint(m_host.IntegratedLines());
            m_host.Repaint(m_host.MaleLines());
            m_host.Repaint(m_host.FemaleLines());
            m_host.Repaint(m_host.log());
            if (m_host.AllowInspection())
                m_host.Information(ShownName(m_baseName) + " saved");
        } else if (m_sawName) {
            m_host.Warning("unnamed population skipped");
        }
        m_sawName = true;
        m_nameLine = m_lineNumber;
        m_givenPopulation = given;
        m_locusInPopulation = false;
        m_reading.Input().RestartChecksum();
        m_aheadChecksum.reset();
        m_host.MaleLines().Clear();
        m_host.IntegratedLines().Clear();
        m_host.FemaleLines().Clear();
        m_baseName = BaseNameOf(line.text);
        const bool integratedOnly = m_host.SplitOnly();
        const bool newCodes = m_host.NewCodes();
        if (m_report)
            m_builder.Reset(m_baseName);
        // The format is chosen before the population is read ahead, so that the plan and the files agree.
        UseOptions(integratedOnly, newCodes, m_host.Format());
        PlanPopulation();
        if (m_report)
            m_builder.MissingFormsAreValid(m_lines.Format().WritesEveryMissingForm());
        if (given)
            m_lines.AddGivenName(m_givenName);
        else
            m_lines.AddNameLine(line.text, line.asRead);
    }

    // Lists that write straight into their files are told, before the population's first line, what their
    // files will start with, from the population read ahead.
    void PlanPopulation() {
        LineList* lists[3] = {&m_host.IntegratedLines(), &m_host.FemaleLines(), &m_host.MaleLines()};
        if (!(lists[0]->WantsPlan() || lists[1]->WantsPlan() || lists[2]->WantsPlan()))
            return;
        ListPlan plans[3];
        if (m_files.WillWrite(m_baseName)) {
            const std::optional<LinePosition> start = m_reading.Input().LastLineStart();
            if (!start) {
                m_ahead.Drop();
                return; // no plan: the lists keep their lines until they are saved
            }
            const bool integratedOnly = m_lines.IntegratedOnly();
            std::optional<Foresight> foresight = m_ahead.Population(
                *start, {integratedOnly, m_lines.Format().Format(), m_lines.NewCodes(), m_givenName}, m_host);
            if (!foresight)
                return;
            m_aheadChecksum = foresight->checksum;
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

    // `atEnd`: the population ended at the end of the master file; `checksum`: of the population's lines after
    // its "NAME" line, as the run read them.
    void SavePopulation(bool atEnd, std::uint64_t checksum) {
        m_files.Claim(m_baseName, m_nameLine);
        // Read ahead, the population was planned from lines that were not those split: its files would mix the
        // older master file and the newer one. Nothing of it is put in place.
        if (m_aheadChecksum && *m_aheadChecksum != checksum)
            throw SplitError("Cannot create file " + ShownName(FileNameOf(m_baseName, PopulationFile::Integrated)) +
                                 ": the master file changed while it was read",
                             m_nameLine);
        const bool integratedOnly = m_lines.IntegratedOnly();
        if (!integratedOnly && !m_lines.PopulationType().empty() && m_lines.PopulationType() != "CP")
            m_host.Warning(ShownName(m_baseName) + ": population type " + ShownName(m_lines.PopulationType()) +
                           " is not CP: its loci are not CP segregation types, so its female and male files mean "
                           "nothing");
        if (!m_files.CheckOnly()) {
            m_files.RefuseTargets(m_baseName, m_nameLine, integratedOnly);
            // A format that leaves out every locus a file should hold writes none of the population's files:
            // an empty file would replace a good one.
            for (const PopulationFile file : kPopulationFiles) {
                if (integratedOnly && file != PopulationFile::Integrated)
                    continue;
                const std::string why = m_lines.WhyEmpty(file);
                if (!why.empty())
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
        }
        for (const std::string& warning :
             m_lines.Format().PopulationWarnings(ShownName(m_baseName), !m_files.CheckOnly()))
            m_host.Warning(warning);
        if (m_report)
            m_host.PopulationReported(m_builder.Finish());
    }

    SplitHost& m_host;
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
    bool m_givenPopulation = false;   // the current population is that one, its header not yet completed
    bool m_locusInPopulation = false; // a locus of the current population has been met
    bool m_warnedQuotes = false;
    // Lines before the first population when the front end names none: how many, the first, the loci.
    std::size_t m_ignoredLines = 0;
    std::size_t m_firstIgnoredLine = 0;
    std::size_t m_lociBeforeFirst = 0;
    std::optional<std::uint64_t> m_aheadChecksum; // of the current population as read ahead, when it was
};

} // namespace

std::filesystem::path OutputFolderFor(const std::filesystem::path& master, const std::filesystem::path& outputFolder) {
    std::error_code ec;
    std::filesystem::path folder = outputFolder.empty() ? master.parent_path() : outputFolder;
    // A master that is a FIFO or a device, or that is reached through the system's folders of devices and
    // processes (/dev/stdin, /proc/self/fd/0, whatever they lead to), has no folder of its own: its files go
    // to the current folder, never into /dev.
    if (outputFolder.empty() && !master.empty()) {
        const auto status = std::filesystem::status(master, ec);
        const bool special = !ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
                             !std::filesystem::is_directory(status);
        const std::filesystem::path parent = std::filesystem::weakly_canonical(folder.empty() ? "." : folder, ec);
        const bool systemFolder =
            !ec && (parent == "/dev" || parent == "/proc" || parent.string().starts_with("/dev/") ||
                    parent.string().starts_with("/proc/"));
        if (special || systemFolder)
            folder.clear();
    }
    if (folder.empty())
        return std::filesystem::current_path(ec);
    // An absolute path is left as it is: absolute() would spoil a Windows "\\?\" path.
    if (IsAbsolutePath(folder))
        return folder;
    std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    return ec ? folder : absolute;
}

void RunSplit(const std::filesystem::path& path, SplitHost& host, const std::filesystem::path& outputFolder) {
    const auto start = std::filesystem::file_time_type::clock::now();
    FileByteSource source(path);
    LineReader reader(source);
    const std::filesystem::path folder = OutputFolderFor(path, outputFolder);
    // What an earlier run killed while a file had a temporary name left behind goes first.
    if (!host.CheckOnly())
        RemoveLeftoverTemporaryFiles(folder, start);
    Run run(host, reader, source, folder, path);
    run.Execute(path.filename().string());
}

void RunSplit(ByteSource& source, std::string_view masterName, SplitHost& host,
              const std::filesystem::path& outputFolder) {
    LineReader reader(source);
    Run run(host, reader, source, OutputFolderFor({}, outputFolder), {});
    run.Execute(masterName);
}

} // namespace quillmar
