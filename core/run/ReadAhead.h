// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a population ahead: the first lines of each of its files, count line placed, known before the
// population's first line is written.
#pragma once

#include "core/lists/HeadLine.h"
#include "core/reading/LineReader.h"
#include "core/run/RunOptions.h"
#include "core/screening/ScreenResult.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillmar {

class ReportBuilder;
class SplitHost;

// What reading a population ahead found: the first lines of each of its files (integrated, female, male),
// count line placed; and, when the run drops anything, the checks of the population with what its files leave
// out (ScreenResult::drops), the heads already without it.
struct Foresight {
    std::vector<HeadLine> heads[3];
    std::shared_ptr<const ScreenResult> screen;
    // Of the lines after the "NAME" line up to the next population (see LineReader::Checksum): the run reads
    // the same lines, or the master file changed in between.
    std::uint64_t checksum = 0;
};

// Reads the populations of a master file ahead of the run that splits them, through sources of their own
// opened at each population's start (its bytes are then still in the page cache). While the run splits one
// population, the next is read ahead on a thread of its own (one for the whole run), so that reading ahead and writing
// overlap; its source is opened from the one that read the population before it, which stands at its start (a
// decompressed file is then decompressed on from there, not again from where the run stands).
// A run that drops anything reads each population ahead twice: once to check it and decide what its files
// leave out, once more to count the lines they keep.
class ReadAhead {
public:
    explicit ReadAhead(const ByteSource& source);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The foresight of the population whose "NAME" line starts at `start`, split with `options` (as they stood
    // when it began): the one read on the thread when it read the same with options that give the same lines
    // (see SameLines), otherwise read now. Nothing when it cannot
    // be known (it fails part way, or the bytes cannot be read again): the run then meets the failure, if any,
    // at its own line. The population after it is then read ahead on the thread. A stop asked for by `host`
    // while reading ends the run (RunStopped).
    std::optional<Foresight> Population(const LinePosition& start, const RunOptions& options, SplitHost& host);
    // Drops the population being read ahead, if any.
    void Drop();

private:
    struct Job;
    struct Worker;
    struct Result {
        std::optional<Foresight> foresight;
        std::optional<LinePosition> next;       // where the population after it starts
        std::unique_ptr<ByteSource> nextSource; // a source opened there, when one can be
    };
    // Reads the population ahead from `source` (which stands at its start): counted, and, when the run drops
    // anything, checked first through a second source opened from it.
    static Result ReadPopulation(std::unique_ptr<ByteSource> source, const LinePosition& start,
                                 const RunOptions& options, SplitHost* host, const std::atomic<bool>* cancel);
    // One pass over the population: its lines counted with `drops` left out, or, given `checks`, each line
    // handed to them as well (every line made, for the files it goes to).
    static Result Read(ByteSource& source, const LinePosition& start, const RunOptions& options, SplitHost* host,
                       const std::atomic<bool>* cancel, const std::shared_ptr<const ScreenResult>& drops,
                       ReportBuilder* checks);
    void ReadNext(const LinePosition& start, std::unique_ptr<ByteSource> source, const RunOptions& options);

    const ByteSource& m_source;
    std::unique_ptr<Worker> m_worker; // the thread that reads ahead, once there is a population to read
    std::unique_ptr<Job> m_next;      // the next population, being read ahead
};

} // namespace quillmar
