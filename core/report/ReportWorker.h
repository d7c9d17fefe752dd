// SPDX-License-Identifier: GPL-2.0-or-later
// The population checks of a run, done on a thread of their own.
#pragma once

#include "core/report/PopulationReport.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quillmar {

// The population checks of a run on a thread of their own, with the calls of ReportBuilder: the run hands
// each line over (copied into chunks of about a megabyte, at most a few chunks waiting) and goes on
// splitting, and only the end of a population waits for its report. So the checks cost the run little more
// than the copy where a second processor is free. A line larger than a chunk is checked on the caller's
// thread, once the checks before it are done, where it stands (never copied); with one processor, or when no
// thread can be started, every line is.
//
// A failure of the checks (out of memory) is thrown from the next call that hands over work or from Finish.
class ReportWorker {
public:
    ReportWorker();
    ~ReportWorker();
    ReportWorker(const ReportWorker&) = delete;
    ReportWorker& operator=(const ReportWorker&) = delete;

    // The checks themselves, for their settings; only before the first population.
    ReportBuilder& Builder() { return m_builder; }

    void Reset(const std::string& baseName);
    void Nind(std::string_view line);
    void Nloc(std::string_view line);
    // `type` is a part of `locus`, as SegregationTypeOf gives it; `nameAsRead`, when given, is the locus's name
    // as the master writes it (the line's first token, but for the case of its letters).
    void Locus(std::string_view locus, std::string_view type, SegType segType, bool female, bool male,
               bool integrated = true, std::string_view nameAsRead = {});
    void IndividualName(std::string_view line);
    // See ReportBuilder::MissingFormsAreValid; applies from the next population on.
    void MissingFormsAreValid(bool valid);
    // See ReportBuilder::AdoptScreen: after Reset, before the population's first locus.
    void AdoptScreen(std::shared_ptr<const ScreenResult> screen);
    // Waits for the population's checks and completes its report (see ReportBuilder::Finish).
    const PopulationReport& Finish(std::size_t warnings = 0);

private:
    enum class Call : char { Reset, Nind, Nloc, Locus, IndividualName, MissingForms, AdoptScreen };

    // Starts the thread, at the first call that hands over work.
    void Start();
    void Put(Call call, std::string_view text, std::size_t typeStart = 0, std::size_t typeSize = 0, char flags = 0);
    void Apply(Call call, std::string_view text, std::size_t typeStart, std::size_t typeSize, char flags);
    void Replay(const std::string& chunk);
    void HandOver();
    // An empty chunk with room for a megabyte of calls.
    static std::string NewChunk();
    void WaitIdle();
    void Work();
    void RethrowFailure();

    ReportBuilder m_builder;
    bool m_started = false;
    bool m_threaded = false;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_queue; // chunks handed over, oldest first
    std::vector<std::string> m_spare;
    std::string m_fill;  // the chunk being filled
    std::string m_named; // a locus line with its name as read
    // The checks handed over with AdoptScreen: one population's at most is on its way, since the end of the one
    // before it waited for every call to be made.
    std::shared_ptr<const ScreenResult> m_adopting;
    bool m_busy = false;
    bool m_stop = false;
    std::exception_ptr m_failure;
};

} // namespace quillmar
