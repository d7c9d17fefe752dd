// SPDX-License-Identifier: GPL-2.0-or-later
// The in-memory front end shared by the tests, the fuzz targets and the benchmarks.
#pragma once

// The one in-memory front end of the tests, the fuzz targets and the benchmarks: four in-memory lists, the
// options as its own fields (a test sets host.splitOnly, host.outputFolder...), and a record of what the run
// asked of it, in order.

#include "core/lists/LineList.h"
#include "core/report/PopulationReport.h"
#include "core/run/SplitRun.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillmar::test {

class MemoryHost : public SplitHost, public RunOptions {
public:
    LineList& IntegratedLines() override { return A; }
    LineList& FemaleLines() override { return F; }
    LineList& MaleLines() override { return M; }
    LineList& log() override { return Log; }
    RunOptions Options() override { return static_cast<const RunOptions&>(*this); }
    void PopulationReported(const PopulationReport& report) override { reports.push_back(report); }
    void Repaint(LineList& list) override { events.push_back("repaint " + NameOf(list)); }
    void Information(std::string_view message) override { events.push_back("info " + std::string(message)); }
    // Warnings are logged, as the window logs them, and kept apart for the tests.
    void Warning(std::string_view text) override {
        warnings.emplace_back(text);
        SplitHost::Warning(text);
    }
    bool StopRequested() override { return stopAfterLines != 0 && ++m_linesAsked > stopAfterLines; }

    std::string NameOf(const LineList& list) const {
        if (&list == &A)
            return "A";
        if (&list == &F)
            return "F";
        if (&list == &M)
            return "M";
        return "log";
    }

    MemoryLineList A, F, M, Log;
    // When not 0: the run is asked to stop after this many stop checks.
    std::size_t stopAfterLines = 0;
    std::vector<std::string> events;
    std::vector<std::string> warnings;
    std::vector<PopulationReport> reports;

private:
    std::size_t m_linesAsked = 0;
};

} // namespace quillmar::test
