// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/run/SplitRun.h"

#include "core/base/SplitError.h"
#include "core/base/Text.h"
#include "core/files/TemporaryFile.h"
#include "core/platform/Platform.h"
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
          m_files(host, std::move(outputFolder), std::move(masterPath)), m_ahead(source), m_report(host.WantsReport()) {
        if (m_report)
            host.PrepareReport(m_builder.Builder());
    }

    void Execute(std::string_view masterName) {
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
            if (line.kind != MasterLine::Kind::Data) {
                m_lines.AddNamesLine(line.whole);
                if (m_report && line.kind == MasterLine::Kind::Names)
                    m_builder.IndividualName(line.text);
                continue;
            }
            m_lineNumber = line.lineNumber;
            if (line.name)
                StartPopulation(line);
            if (line.nind) {
                AddHeaderLine(1, "NIND", line);
                if (m_report)
                    m_builder.Nind(line.text);
            }
            if (line.popt)
                AddHeaderLine(2, "POPT", line);
            if (m_report && line.nloc)
                m_builder.Nloc(line.text);
            if (line.locus) {
                std::string_view locus, asRead;
                m_reading.WholeLocus(line, locus, asRead);
                const LocusLines got = m_lines.AddLocus(locus, asRead);
                if (m_report) {
                    const std::string_view type = SegregationTypeOf(locus);
                    m_builder.Locus(locus, type, Classify(type), got.female, got.male, got.integrated);
                }
            }
        }
        m_host.Progress(input.BytesRead(), input.Size());
        if (!m_baseName.empty()) {
            SavePopulation("nloc=", input.Checksum());
            if (m_host.AllowInspection())
                m_host.Information("files saved");
        } else if (m_sawName) {
            m_host.Warning("unnamed population skipped");
        }
        if (input.TextAfterEndMark() != 0)
            m_host.Warning("text after the end-of-file mark (byte 26) at line " +
                           std::to_string(input.TextAfterEndMark()) + " ignored");
        if (!m_sawName)
            m_host.Warning("no population found in " + std::string(masterName));
    }

private:
    void UseOptions(bool integratedOnly, bool newCodes, OutputFormat format) {
        m_lines.Start(integratedOnly, newCodes, format);
        m_reading.KeepAsRead(m_lines.WantsAsRead());
    }

    // A "NAME" line ends the population before it (saved when it has a base name) and begins the next, with
    // the options as they stand now.
    void StartPopulation(const MasterLine& line) {
        if (!m_baseName.empty()) {
            SavePopulation("NLOC=", m_reading.Input().ChecksumBeforeLastLine());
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
            m_builder.MissingFormsAreValid(m_lines.Format() != OutputFormat::Joinmap);
        m_lines.AddNameLine(line.text, line.asRead);
    }

    void AddHeaderLine(std::size_t position, std::string_view keyword, const MasterLine& line) {
        try {
            m_lines.AddHeaderLine(position, keyword, line.text, line.asRead);
        } catch (const SplitError& e) {
            throw SplitError(e.what(), m_lineNumber,
                             m_sawName ? "(a POPT line before the NIND line of its population)"
                                       : "(a NIND or POPT line before the first NAME line)");
        }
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
            std::optional<Foresight> foresight =
                m_ahead.Population(*start, {integratedOnly, m_lines.Format(), m_lines.NewCodes()}, m_host);
            if (!foresight)
                return;
            m_aheadChecksum = foresight->checksum;
            for (const PopulationFile file : kPopulationFiles) {
                const auto i = static_cast<std::size_t>(file);
                if (!integratedOnly || file == PopulationFile::Integrated)
                    plans[i] = m_files.PlanOf(m_baseName, file, std::move(foresight->heads[i]), m_lines.LfLineEnds());
            }
        } else {
            m_ahead.Drop();
        }
        for (std::size_t i = 0; i < 3; ++i)
            lists[i]->Plan(plans[i]);
    }

    // `checksum`: of the population's lines after its "NAME" line, as the run read them.
    void SavePopulation(const char* countPrefix, std::uint64_t checksum) {
        m_files.Claim(m_baseName, m_nameLine);
        // Read ahead, the population was planned from lines that were not those split: its files would mix the
        // older master file and the newer one. Nothing of it is put in place.
        if (m_aheadChecksum && *m_aheadChecksum != checksum)
            throw SplitError("Cannot create file " + ShownName(FileNameOf(m_baseName, PopulationFile::Integrated)) +
                                 ": the master file changed while it was read",
                             m_nameLine);
        const bool integratedOnly = m_lines.IntegratedOnly();
        if (!m_files.CheckOnly()) {
            m_files.RefuseTargets(m_baseName, m_nameLine, integratedOnly);
            const PopulationFile order[] = {PopulationFile::Integrated, PopulationFile::Male, PopulationFile::Female};
            const std::size_t files = integratedOnly ? 1 : 3;
            // The files go in place one after another; when one fails, those before it are put back as they
            // were, so that a population is written whole or not at all.
            ReplacedFiles replaced;
            try {
                for (std::size_t i = 0; i < files; ++i) {
                    m_lines.PlaceCount(order[i], countPrefix);
                    m_files.Save(m_lines.List(order[i]), m_baseName, order[i], m_lines.LfLineEnds(), replaced);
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
            if (!integratedOnly && m_lines.UnknownLoci() > 0)
                m_host.Warning(ShownName(m_baseName) + ": " + std::to_string(m_lines.UnknownLoci()) +
                               " loci of unknown type");
        }
        for (const std::string& warning : m_lines.FormatWarnings(ShownName(m_baseName)))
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
        const bool systemFolder = !ec && (parent == "/dev" || parent == "/proc" || parent.string().starts_with("/dev/") ||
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
