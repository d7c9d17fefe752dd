// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/run/SplitRun.h"

#include "core/lists/CountingLineList.h"
#include "core/formats/FormatWriter.h"
#include "core/reading/LineReader.h"
#include "core/reading/LocusFileRules.h"
#include "core/formats/LocusSplit.h"
#include "core/files/OutputFile.h"
#include "core/files/OutputNames.h"
#include "core/files/TemporaryFile.h"
#include "core/platform/Platform.h"
#include "core/report/ReportWorker.h"
#include "core/base/SplitError.h"
#include "core/base/Text.h"

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <string>

namespace quillmar {

namespace {

constexpr std::uint64_t kProgressStep = std::uint64_t{4} << 20;

// The options a population is split with, as they stood when it began; a population read ahead with other
// options is read again.
struct AheadOptions {
    bool splitOnly = false;
    OutputFormat format = OutputFormat::Joinmap;
    bool newCodes = false;
    bool operator==(const AheadOptions&) const = default;
};

// The front end of a run that reads one population ahead: counting lists, the options of the run it reads
// for, and silence. It stops when the real run's front end asks (reading ahead in the run's own thread) or
// when `cancel` is set (reading ahead on a thread of its own, which never calls the front end).
class LookaheadHost : public SplitHost {
public:
    LookaheadHost(const AheadOptions& options, SplitHost* real, const std::atomic<bool>* cancel)
        : m_options(options), m_real(real), m_cancel(cancel) {}
    LineList& IntegratedLines() override { return A; }
    LineList& FemaleLines() override { return F; }
    LineList& MaleLines() override { return M; }
    LineList& log() override { return m_log; }
    bool AllowInspection() override { return false; }
    bool SplitOnly() override { return m_options.splitOnly; }
    bool NewCodes() override { return m_options.newCodes; }
    OutputFormat Format() override { return m_options.format; }
    void Warning(std::string_view) override {}
    bool StopRequested() override {
        return (m_cancel != nullptr && m_cancel->load(std::memory_order_relaxed)) ||
               (m_real != nullptr && m_real->StopRequested());
    }

    CountingLineList A, F, M;

private:
    AheadOptions m_options;
    SplitHost* m_real;
    const std::atomic<bool>* m_cancel;
    CountingLineList m_log;
};

// What reading a population ahead found: the first lines of each of its files, count line placed, and where
// the next population starts.
struct Foresight {
    bool ok = false; // false: the population fails part way (the run meets the failure at its own line)
    std::vector<std::string> heads[3];
    std::optional<LinePosition> next;
};

// A population read ahead on a thread of its own while the one before it is split.
struct AheadJob {
    std::uint64_t offset = 0;
    AheadOptions options;
    std::atomic<bool> cancel{false};
    Foresight result;
    std::thread thread;
    ~AheadJob() {
        cancel = true;
        if (thread.joinable())
            thread.join();
    }
};

class Run {
public:
    Run(SplitHost& host, std::filesystem::path outputFolder, std::filesystem::path masterPath)
        : m_host(host), m_folder(std::move(outputFolder)), m_master(std::move(masterPath)),
          m_report(host.WantsReport()), m_checkOnly(host.CheckOnly()),
          m_written(host.Written() != nullptr ? *host.Written() : m_ownWritten) {
        if (m_report)
            host.PrepareReport(m_builder.Builder());
    }

    void Execute(LineReader& input, std::string_view masterName, const ByteSource* source = nullptr) {
        m_input = &input;
        m_source = source;
        m_newCodes = m_host.NewCodes();
        std::string_view L;
        bool pending = false; // L holds a line read ahead that is still to be processed
        std::uint64_t nextProgress = 0;
        if (!m_lookahead)
            m_host.Progress(0, input.Size());
        UseFormat(m_host.Format());
        while (pending || Read(input, L)) {
            pending = false;
            if (m_host.StopRequested())
                throw RunStopped();
            if (!m_lookahead && input.BytesRead() >= nextProgress) {
                m_host.Progress(input.BytesRead(), input.Size());
                nextProgress = input.BytesRead() + kProgressStep;
            }
            // Every test below looks at the line without its inline comment, and that is the line used and
            // copied; only the lines of a names section are copied as read.
            const std::string_view stripped = WithoutInlineComment(L);
            std::string_view R = AsRead(L, stripped); // the same bytes as read
            if (m_inNames) {
                if (!EndsNamesSection(stripped)) {
                    AddNamesLine(L);
                    if (m_report)
                        m_builder.IndividualName(stripped);
                    continue;
                }
                m_inNames = false;
            } else if (StartsNamesSection(stripped)) {
                m_inNames = true;
                AddNamesLine(L);
                continue;
            }
            L = stripped;
            m_lineNumber = input.LineNumber();
            const bool hasName = Contains(L, "NAME");
            const bool hasNind = Contains(L, "NIND");
            const bool hasPopt = Contains(L, "POPT");
            const bool hasLocus = Contains(L, "<");
            if (hasName) {
                StartPopulation(L, R);
                if (m_endedAtName)
                    return;
            }
            if (hasNind) {
                InsertHeader(1, "NIND", L, R);
                if (m_report)
                    m_builder.Nind(L);
            }
            if (hasPopt)
                InsertHeader(2, "POPT", L, R);
            if (m_report && !hasName && !hasNind && !hasPopt && !hasLocus && Contains(L, "NLOC"))
                m_builder.Nloc(L);
            if (hasLocus) {
                std::string_view locus = L;
                std::string_view locusAsRead = R;
                if (HasNoGenotypes(locus)) {
                    // Exports wrap long loci: the genotypes follow on lines of their own.
                    m_joined.assign(locus);
                    if (m_haveAsRead)
                        m_joinedAsRead.assign(R);
                    while (Read(input, L)) {
                        const std::string_view more = TrimBlanks(WithoutInlineComment(L));
                        if (!CanContinueLocus(more)) {
                            pending = true;
                            break;
                        }
                        if (more.empty())
                            continue;
                        while (!m_joined.empty() && IsBlank(m_joined.back()))
                            m_joined.pop_back();
                        m_joined.push_back(' ');
                        m_joined.append(more);
                        if (m_haveAsRead) {
                            m_joinedAsRead.resize(m_joined.size() - more.size());
                            m_joinedAsRead.back() = ' ';
                            m_joinedAsRead.append(AsRead(L, more));
                        }
                    }
                    locus = m_joined;
                    locusAsRead = m_haveAsRead ? std::string_view(m_joinedAsRead) : locus;
                }
                AddLocus(locus, locusAsRead);
            }
        }
        if (m_lookahead)
            return;
        m_host.Progress(input.BytesRead(), input.Size());
        if (!m_baseName.empty()) {
            SaveLists("nloc=");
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
    // The formats other than the default keep names as the master file writes them: the line is then kept as
    // read beside its upper-cased form.
    void UseFormat(OutputFormat format) {
        if (format == OutputFormat::Joinmap)
            m_writer.reset();
        else if (!m_writer || m_writer->Format() != format)
            m_writer.emplace(format);
    }

    bool Read(LineReader& input, std::string_view& L) {
        m_haveAsRead = m_writer.has_value();
        return ReadSignificantLine(input, L, m_haveAsRead ? &m_asRead : nullptr);
    }

    // The bytes as read of `part`, a piece of the line `L` last read (upper-cased); `part` itself when the
    // line was not kept as read.
    std::string_view AsRead(std::string_view L, std::string_view part) const {
        if (!m_haveAsRead)
            return part;
        return std::string_view(m_asRead).substr(static_cast<std::size_t>(part.data() - L.data()), part.size());
    }

    void StartPopulation(std::string_view L, std::string_view R) {
        if (m_lookahead && m_sawName) {
            m_endedAtName = true; // the population read ahead ends here
            m_nextStart = m_input->LastLineStart();
            return;
        }
        if (!m_baseName.empty()) {
            SaveLists("NLOC=");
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
        m_host.MaleLines().Clear();
        m_host.IntegratedLines().Clear();
        m_host.FemaleLines().Clear();
        m_baseName = BaseNameOf(L);
        m_headerLines = 0;
        m_namesInA = 0;
        m_namesInParents = 0;
        m_unknownLoci = 0;
        m_splitOnly = m_host.SplitOnly();
        m_newCodes = m_host.NewCodes();
        if (m_report)
            m_builder.Reset(m_baseName);
        // The format is chosen before the population is read ahead, so that the plan and the files agree.
        UseFormat(m_host.Format());
        PlanPopulation();
        if (m_report)
            m_builder.MissingFormsAreValid(m_writer.has_value());
        if (m_writer) {
            m_writer->StartPopulation(m_splitOnly);
            if (!m_writer->HasHeader()) {
                ++m_headerLines;
                return;
            }
            m_header = FormatWriter::HeaderLine("NAME", L, R);
            L = m_header;
        }

        m_scratch.assign(L);
        m_scratch.append("_F");
        m_host.FemaleLines().Insert(0, m_scratch);
        m_host.IntegratedLines().Insert(0, L);
        m_scratch.assign(L);
        m_scratch.append("_M");
        m_host.MaleLines().Insert(0, m_scratch);
        ++m_headerLines;
    }

    void InsertHeader(std::size_t position, std::string_view keyword, std::string_view L, std::string_view R) {
        if (m_writer) {
            if (!m_writer->HasHeader()) {
                // No header lines in the files, but a NIND or POPT line out of place fails as in the default.
                if (position > m_headerLines)
                    RefuseHeader("Unable to insert a line");
                ++m_headerLines;
                return;
            }
            m_header = FormatWriter::HeaderLine(keyword, L, R);
            L = m_header;
        }
        try {
            m_host.FemaleLines().Insert(position, L);
            m_host.IntegratedLines().Insert(position, L);
            m_host.MaleLines().Insert(position, L);
        } catch (const SplitError& e) {
            RefuseHeader(e.what());
        }
        ++m_headerLines;
    }

    // Reads the population that starts at `start` of `source` with a run over counting lists that stops at the
    // next population. A failure part way gives no foresight; a stop request ends the run (RunStopped).
    static Foresight ReadAhead(ByteSource& source, const LinePosition& start, const AheadOptions& options,
                               const std::filesystem::path& folder, SplitHost* real, const std::atomic<bool>* cancel) {
        Foresight foresight;
        LineReader reader(source, start);
        LookaheadHost host(options, real, cancel);
        Run run(host, folder, {});
        run.m_lookahead = true;
        run.m_ahead = &host;
        try {
            run.Execute(reader, {});
        } catch (const RunStopped&) {
            if (real != nullptr)
                throw;
            return foresight;
        } catch (const SplitError&) {
            return foresight;
        }
        const char* prefix = run.m_endedAtName ? "NLOC=" : "nloc=";
        run.PlaceCount(host.A, prefix, run.m_namesInA);
        foresight.heads[0] = host.A.Head();
        if (!options.splitOnly) {
            run.PlaceCount(host.F, prefix, run.m_namesInParents);
            run.PlaceCount(host.M, prefix, run.m_namesInParents);
            foresight.heads[1] = host.F.Head();
            foresight.heads[2] = host.M.Head();
        }
        foresight.next = run.m_nextStart;
        foresight.ok = true;
        return foresight;
    }

    // Lists that write straight into their files are told, before the population's first line, what their
    // files will start with: the population is read ahead through a second reader (its bytes are still in
    // the page cache). While it is split, the next population is read ahead on a thread of its own, so that
    // reading ahead and writing overlap.
    void PlanPopulation() {
        LineList* lists[3] = {&m_host.IntegratedLines(), &m_host.FemaleLines(), &m_host.MaleLines()};
        if (m_lookahead || !(lists[0]->WantsPlan() || lists[1]->WantsPlan() || lists[2]->WantsPlan()))
            return;
        const bool written =
            !m_checkOnly && !m_baseName.empty() && NameFault().empty() && !m_written.Holds(m_folder, m_baseName);
        std::unique_ptr<AheadJob> job = std::move(m_nextAhead);
        ListPlan plans[3];
        if (written) {
            const std::optional<LinePosition> start = m_input->LastLineStart();
            if (!start || m_source == nullptr)
                return; // no plan: the lists keep their lines until they are saved
            const AheadOptions options{m_splitOnly, m_writer ? m_writer->Format() : OutputFormat::Joinmap, m_newCodes};
            Foresight foresight;
            if (job && job->offset == start->offset && job->options == options) {
                job->thread.join();
                foresight = std::move(job->result);
            } else {
                job.reset();
                const std::unique_ptr<ByteSource> ahead = m_source->OpenAt(start->offset);
                if (!ahead)
                    return;
                foresight = ReadAhead(*ahead, *start, options, m_folder, &m_host, nullptr);
            }
            job.reset();
            if (foresight.next)
                ReadNextAhead(*foresight.next, options);
            if (!foresight.ok)
                return;
            const bool lf = m_writer.has_value();
            const char* suffixes[3] = {"A.loc", "F.loc", "M.loc"};
            for (int i = 0; i < (m_splitOnly ? 1 : 3); ++i) {
                const std::string name = m_baseName + suffixes[i];
                plans[i] = {m_folder / PathFromName(name), ShownName(name), std::move(foresight.heads[i]), lf};
            }
        }
        for (int i = 0; i < 3; ++i)
            lists[i]->Plan(plans[i]);
    }

    void ReadNextAhead(const LinePosition& start, const AheadOptions& options) {
        std::unique_ptr<ByteSource> source = m_source->OpenAt(start.offset);
        if (!source)
            return;
        auto job = std::make_unique<AheadJob>();
        job->offset = start.offset;
        job->options = options;
        AheadJob* const j = job.get();
        job->thread = std::thread([j, source = std::move(source), start, folder = m_folder] {
            try {
                j->result = ReadAhead(*source, start, j->options, folder, nullptr, &j->cancel);
            } catch (...) {
                j->result = Foresight{}; // out of memory, say: the population is read ahead again, or not at all
            }
        });
        m_nextAhead = std::move(job);
    }

    [[noreturn]] void RefuseHeader(const char* message) const {
        throw SplitError(message, m_lineNumber,
                         m_sawName ? "(a POPT line before the NIND line of its population)"
                                   : "(a NIND or POPT line before the first NAME line)");
    }

    void AddNamesLine(std::string_view L) {
        if (m_writer)
            return; // neither program reads an individual names section

        m_host.IntegratedLines().Append(L);
        ++m_namesInA;
        if (!m_splitOnly) {
            m_host.FemaleLines().Append(L);
            m_host.MaleLines().Append(L);
            ++m_namesInParents;
        }
    }

    void AddLocus(std::string_view L, std::string_view R) {
        if (m_writer) {
            m_writer->Locus(L, R, m_lines);
            if (m_lines.hasIntegrated)
                m_host.IntegratedLines().Append(m_lines.integrated);
            if (m_lines.hasFemale)
                m_host.FemaleLines().Append(m_lines.female);
            if (m_lines.hasMale)
                m_host.MaleLines().Append(m_lines.male);
            if (m_report) {
                const std::string_view type = SegregationTypeOf(L);
                m_builder.Locus(L, type, Classify(type), m_lines.hasFemale, m_lines.hasMale, m_lines.hasIntegrated);
            }
            return;
        }
        if (m_splitOnly) {
            m_host.IntegratedLines().Append(L);
            if (m_report) {
                const std::string_view type = SegregationTypeOf(L);
                m_builder.Locus(L, type, Classify(type), false, false);
            }
            return;
        }
        if (m_ahead != nullptr && !m_ahead->A.KeepsNextLine() && !m_ahead->F.KeepsNextLine() &&
            !m_ahead->M.KeepsNextLine()) {
            // Read ahead, lines are only counted now: which files a locus has a line in follows from its type.
            const SegTypeRow& row = RowOf(Classify(SegregationTypeOf(L)));
            m_ahead->A.Append({});
            if (row.female)
                m_ahead->F.Append({});
            if (row.male)
                m_ahead->M.Append({});
            return;
        }
        DivideLocusLine(L, m_split, SplitOptions{m_newCodes});
        m_host.IntegratedLines().Append(m_split.integrated);
        if (m_split.female)
            m_host.FemaleLines().Append(*m_split.female);
        if (m_split.male)
            m_host.MaleLines().Append(*m_split.male);
        if (m_split.unknownType)
            ++m_unknownLoci;
        if (m_report) {
            const std::string_view type = SegregationTypeOf(L);
            m_builder.Locus(L, type, Classify(type), m_split.female.has_value(), m_split.male.has_value());
        }
    }

    void SaveLists(const char* prefix) {
        const std::string aName = m_baseName + "A.loc";
        if (const std::string fault = NameFault(); !fault.empty())
            throw SplitError(fault, m_nameLine);
        if (!m_written.Claim(m_folder, m_baseName))
            throw SplitError("Duplicate population name " + ShownName(m_baseName), m_nameLine);
        const bool splitOnly = m_splitOnly;
        if (!m_checkOnly) {
            // Every file of the population is checked before the first is written.
            RefuseTarget(aName);
            if (!splitOnly) {
                RefuseTarget(m_baseName + "M.loc");
                RefuseTarget(m_baseName + "F.loc");
            }
            SaveOne(m_host.IntegratedLines(), prefix, aName, m_namesInA);
            if (!splitOnly) {
                SaveOne(m_host.MaleLines(), prefix, m_baseName + "M.loc", m_namesInParents);
                SaveOne(m_host.FemaleLines(), prefix, m_baseName + "F.loc", m_namesInParents);
                if (m_unknownLoci > 0)
                    m_host.Warning(ShownName(m_baseName) + ": " + std::to_string(m_unknownLoci) +
                                   " loci of unknown type");
            }
        }
        if (m_writer)
            for (const std::string& warning : m_writer->Warnings(ShownName(m_baseName)))
                m_host.Warning(warning);
        if (m_report)
            m_host.PopulationReported(m_builder.Finish());
    }

    // Why a file of the population cannot have its name ("Cannot create file NAME: REASON"); empty when all can.
    std::string NameFault() const {
        for (const char* suffix : {"A.loc", "M.loc", "F.loc"}) {
            const std::string name = m_baseName + suffix;
            if (const std::string reason = OutputNameFault(name, m_folder); !reason.empty())
                return "Cannot create file " + ShownName(name) + ": " + reason;
            if (m_splitOnly)
                break;
        }
        return {};
    }

    // Refuses an output file that is the master file, a file written earlier in the run (or command) under
    // another name, a read-only file or a folder.
    void RefuseTarget(const std::string& name) {
        const std::filesystem::path target = m_folder / PathFromName(name);
        std::error_code ec;
        if (!m_master.empty() && std::filesystem::equivalent(target, m_master, ec) && !ec)
            throw SplitError("Cannot create file " + ShownName(name) + ": it is the master file");
        if (m_written.HoldsFile(target))
            throw SplitError("Duplicate population name " + ShownName(m_baseName), m_nameLine);
        RefuseUnreplaceable(target, ShownName(name));
    }

    // The count covers the locus lines only: the header lines placed since the "NAME" line and the
    // individual names are left out.
    void PlaceCount(LineList& list, const char* prefix, std::size_t nameLines) const {
        const auto n = static_cast<long long>(list.Count()) - static_cast<long long>(m_headerLines + nameLines);
        if (!m_writer)
            list.Insert(1, prefix + std::to_string(n));
        else if (m_writer->HasHeader())
            list.Insert(1, FormatWriter::CountLine(n));
    }

    void SaveOne(LineList& list, const char* prefix, const std::string& name, std::size_t nameLines) {
        PlaceCount(list, prefix, nameLines);
        if (m_host.StopRequested())
            throw RunStopped();
        const std::filesystem::path target = m_folder / PathFromName(name);
        if (m_writer)
            list.SaveToFileLf(target, ShownName(name));
        else
            list.SaveToFile(target, ShownName(name));
        m_written.RecordFile(target);
        m_host.log().Append(ShownName(name) + " created");
    }

    SplitHost& m_host;
    std::filesystem::path m_folder;
    std::filesystem::path m_master;
    const bool m_report;
    const bool m_checkOnly;
    std::string m_baseName;
    bool m_sawName = false;
    bool m_inNames = false;
    std::size_t m_headerLines = 0;
    std::size_t m_namesInA = 0;
    std::size_t m_namesInParents = 0;
    std::size_t m_unknownLoci = 0;
    WrittenFiles m_ownWritten;
    WrittenFiles& m_written;
    std::size_t m_lineNumber = 0; // of the line being processed
    bool m_splitOnly = false;     // the option as it stood when the population began
    bool m_newCodes = false;      // the same
    LineReader* m_input = nullptr;
    const ByteSource* m_source = nullptr;
    bool m_lookahead = false;                // this run reads one population ahead for another
    LookaheadHost* m_ahead = nullptr;        // ... into these counting lists
    bool m_endedAtName = false;              // ... and has met the next population's "NAME" line
    std::optional<LinePosition> m_nextStart; // ... which starts there
    std::unique_ptr<AheadJob> m_nextAhead;   // the next population, being read ahead
    std::size_t m_nameLine = 0;              // of the current population's "NAME" line
    std::string m_scratch;
    std::string m_joined;
    LocusSplit m_split;
    // The writer of the population's format (none for the default).
    std::optional<FormatWriter> m_writer;
    bool m_haveAsRead = false; // m_asRead holds the line last read, as read
    std::string m_asRead;
    std::string m_joinedAsRead;
    std::string m_header;
    FormatLines m_lines;
    ReportWorker m_builder;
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
    Run run(host, folder, path);
    run.Execute(reader, path.filename().string(), &source);
}

void RunSplit(ByteSource& source, std::string_view masterName, SplitHost& host,
              const std::filesystem::path& outputFolder) {
    LineReader reader(source);
    Run run(host, OutputFolderFor({}, outputFolder), {});
    run.Execute(reader, masterName, &source);
}

} // namespace quillmar
