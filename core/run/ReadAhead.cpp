// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a population ahead, in the run's thread or on a thread of its own. The thread never calls the
// front end: it stops when told to through its cancel flag, and its failures only leave it without foresight.
#include "core/run/ReadAhead.h"

#include "core/base/SplitError.h"
#include "core/lists/CountingLineList.h"
#include "core/report/PopulationReport.h"
#include "core/run/MasterFileLines.h"
#include "core/run/PopulationLines.h"
#include "core/run/SplitRun.h"
#include "core/types/SegregationTypes.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace quillmar {

// The thread that reads populations ahead, one at a time, started with the first and kept for the run: a
// population costs no thread of its own.
struct ReadAhead::Worker {
    std::mutex mutex;
    std::condition_variable changed;
    Job* pending = nullptr; // given to the thread, not yet taken
    bool stop = false;
    std::thread thread;

    void Work();
    // Hands `job` to the thread.
    void Start(Job& job);
    // Waits until the thread is done with `job`, which it may not have taken yet.
    void Wait(Job& job);
    ~Worker() {
        {
            const std::lock_guard lock(mutex);
            stop = true;
        }
        changed.notify_all();
        if (thread.joinable())
            thread.join();
    }
};

// A population read ahead on the worker while the one before it is split.
struct ReadAhead::Job {
    std::uint64_t offset = 0;
    RunOptions options;
    std::atomic<bool> cancel{false};
    LinePosition start;
    std::unique_ptr<ByteSource> source;
    Result result;
    Worker* worker = nullptr;
    bool done = false; // under the worker's mutex
    ~Job() {
        cancel = true;
        if (worker != nullptr)
            worker->Wait(*this);
    }
};

void ReadAhead::Worker::Start(Job& job) {
    {
        const std::lock_guard lock(mutex);
        job.worker = this;
        pending = &job;
        if (!thread.joinable())
            thread = std::thread([this] { Work(); });
    }
    changed.notify_all();
}

void ReadAhead::Worker::Wait(Job& job) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return job.done; });
    job.worker = nullptr;
}

void ReadAhead::Worker::Work() {
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [&] { return stop || pending != nullptr; });
        if (pending == nullptr)
            return;
        Job& job = *pending;
        pending = nullptr;
        lock.unlock();
        try {
            job.result = ReadPopulation(std::move(job.source), job.start, job.options, nullptr, &job.cancel);
        } catch (...) {
            job.result = Result{}; // out of memory, say: the population is read ahead again, or not at all
        }
        lock.lock();
        job.done = true;
        changed.notify_all();
    }
}

ReadAhead::ReadAhead(const ByteSource& source) : m_source(source) {}

ReadAhead::~ReadAhead() {
    m_next.reset();
}

void ReadAhead::Drop() {
    m_next.reset();
}

std::optional<Foresight> ReadAhead::Population(const LinePosition& start, const RunOptions& options, SplitHost& host) {
    std::unique_ptr<Job> job = std::move(m_next);
    Result result;
    if (job && job->offset == start.offset && SameLines(job->options, options)) {
        m_worker->Wait(*job);
        result = std::move(job->result);
    } else {
        job.reset();
        std::unique_ptr<ByteSource> source = m_source.OpenAt(start.offset);
        if (!source)
            return std::nullopt;
        result = ReadPopulation(std::move(source), start, options, &host, nullptr);
    }
    job.reset();
    if (result.next && result.nextSource)
        ReadNext(*result.next, std::move(result.nextSource), options);
    return std::move(result.foresight);
}

void ReadAhead::ReadNext(const LinePosition& start, std::unique_ptr<ByteSource> source, const RunOptions& options) {
    auto job = std::make_unique<Job>();
    job->offset = start.offset;
    job->options = options;
    job->start = start;
    job->source = std::move(source);
    if (!m_worker)
        m_worker = std::make_unique<Worker>();
    m_worker->Start(*job);
    m_next = std::move(job);
}

// Read once to count its lines; when the run drops anything, checked first, and the drops decided then are
// left out of the count. Both readings must see the same lines.
ReadAhead::Result ReadAhead::ReadPopulation(std::unique_ptr<ByteSource> source, const LinePosition& start,
                                            const RunOptions& options, SplitHost* host,
                                            const std::atomic<bool>* cancel) {
    if (!options.drops.Any())
        return Read(*source, start, options, host, cancel, nullptr, nullptr);
    const std::unique_ptr<ByteSource> check = source->OpenAt(start.offset);
    if (!check)
        return {};
    ReportBuilder checks;
    checks.KeepDetails(false);
    checks.SetScreening(options.screening, options.drops);
    Result checked = Read(*check, start, options, host, cancel, nullptr, &checks);
    if (!checked.foresight)
        return {};
    const std::shared_ptr<const ScreenResult> screen = checked.foresight->screen;
    Result counted = Read(*source, start, options, host, cancel, screen, nullptr);
    if (!counted.foresight || counted.foresight->checksum != checked.foresight->checksum)
        return {};
    counted.foresight->screen = screen;
    return counted;
}

// The population is put through the same lines as the run puts it, into lists that keep only their first
// lines and count the rest, up to the next population's "NAME" line or the end of the input. A stop asked for
// by `host` (reading in the run's thread) ends the run; `cancel` (reading on a thread) ends the reading.
ReadAhead::Result ReadAhead::Read(ByteSource& source, const LinePosition& start, const RunOptions& options,
                                  SplitHost* host, const std::atomic<bool>* cancel,
                                  const std::shared_ptr<const ScreenResult>& drops, ReportBuilder* checks) {
    Result result;
    LineReader reader(source, start);
    MasterFileLines lines(reader);
    CountingLineList integrated, female, male;
    PopulationLines population(integrated, female, male);
    RunOptions before = options;
    before.splitOnly = false;
    population.Start(before);
    // The checks name loci as the master file writes them.
    lines.KeepAsRead(population.Format().WantsAsRead() || checks != nullptr);
    const auto startPopulation = [&] {
        population.Start(options);
        if (drops && drops->drops)
            population.UseDrops(std::shared_ptr<const PopulationDrops>(drops, &*drops->drops));
        if (checks != nullptr) {
            checks->Reset({});
            checks->MissingFormsAreValid(population.Format().WritesEveryMissingForm());
        }
    };
    try {
        bool started = false;
        bool endedAtName = false;
        MasterLine line;
        LetterCase locusCase;
        std::string nameAsRead; // of the locus, for the checks
        while (lines.Next(line)) {
            if ((cancel != nullptr && cancel->load(std::memory_order_relaxed)) ||
                (host != nullptr && host->StopRequested()))
                throw RunStopped();
            const bool nameLine = line.kind == MasterLine::Kind::Data && line.header == HeaderKind::Name;
            if (!started && !nameLine) {
                // Only the population the front end names starts without a NAME line, at a locus.
                if (options.populationName.empty() || line.kind != MasterLine::Kind::Data || !line.locus)
                    continue;
                started = true;
                // As the run does, the checksum starts after the line that began the population.
                reader.RestartChecksum();
                startPopulation();
                population.AddGivenName(options.populationName);
            }
            if (line.kind != MasterLine::Kind::Data) {
                population.AddNamesLine(line.wholeAsRead, line.IndividualName());
                if (checks != nullptr && line.kind == MasterLine::Kind::Names)
                    checks->IndividualName(line.IndividualName());
                continue;
            }
            if (nameLine) {
                if (started) {
                    endedAtName = true; // the population read ahead ends here
                    result.next = reader.LastLineStart();
                    // The next population is read from where this reading stands; a reading that checks
                    // only is followed by one that counts.
                    if (result.next && checks == nullptr)
                        result.nextSource = source.OpenAt(result.next->offset);
                    break;
                }
                started = true;
                reader.RestartChecksum();
                startPopulation();
                population.AddNameLine(line.text, line.asRead);
            } else if (line.header != HeaderKind::None) {
                population.AddHeaderLine(line.header, line.text, line.asRead);
            }
            if (line.locus) {
                std::string_view locus;
                lines.WholeLocus(line, locus, locusCase);
                population.CompleteGivenHeader(locus);
                // Lines are only counted where their text does not matter: the format tells which files a locus
                // has a line in without making the lines. The checks take every line made, its name as read.
                if (checks == nullptr && population.CanCountByType() && !integrated.KeepsNextLine() &&
                    !female.KeepsNextLine() && !male.KeepsNextLine()) {
                    population.CountLocus(locus, locusCase);
                } else {
                    const FileLines& got = population.AddLocus(locus, locusCase);
                    if (checks != nullptr) {
                        const std::string_view type = SegregationTypeOf(locus);
                        checks->Locus(locus, type, Classify(type), got.hasFemale, got.hasMale, got.hasIntegrated,
                                      NameAsRead(locus, locusCase, nameAsRead));
                    }
                }
            }
        }
        const bool atEnd = !endedAtName;
        Foresight foresight;
        if (checks != nullptr)
            foresight.screen = checks->Finish().screen;
        foresight.checksum = endedAtName ? reader.ChecksumBeforeLastLine() : reader.Checksum();
        population.PlaceCount(PopulationFile::Integrated, atEnd);
        foresight.heads[0] = integrated.Head();
        if (!options.IntegratedOnly()) {
            population.PlaceCount(PopulationFile::Female, atEnd);
            population.PlaceCount(PopulationFile::Male, atEnd);
            foresight.heads[1] = female.Head();
            foresight.heads[2] = male.Head();
        }
        result.foresight = std::move(foresight);
    } catch (const RunStopped&) {
        if (host != nullptr)
            throw;
        return {};
    } catch (const SplitError&) {
        return {}; // the population fails part way: the run meets the failure at its own line
    }
    return result;
}

} // namespace quillmar
