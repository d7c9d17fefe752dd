// SPDX-License-Identifier: GPL-2.0-or-later
// The in-memory front end shared by the tests, the fuzz targets and the benchmarks.
#pragma once

// The one in-memory front end of the tests, the fuzz targets and the benchmarks: four in-memory lists, the
// options as plain fields, and a record of what the run asked of it, in order.

#include "core/lists/LineList.h"
#include "core/report/PopulationReport.h"
#include "core/run/SplitRun.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillmar::test {

class MemoryHost : public SplitHost {
public:
    LineList& IntegratedLines() override { return A; }
    LineList& FemaleLines() override { return F; }
    LineList& MaleLines() override { return M; }
    LineList& log() override { return Log; }
    bool AllowInspection() override { return allowInspection; }
    bool SplitOnly() override { return splitOnly; }
    bool NewCodes() override { return newCodes; }
    OutputFormat Format() override { return format; }
    bool WantsReport() override { return wantsReport; }
    bool CheckOnly() override { return checkOnly; }
    void PopulationReported(const PopulationReport& report) override { reports.push_back(report); }
    void Repaint(LineList& list) override { events.push_back("repaint " + NameOf(list)); }
    void Information(std::string_view message) override { events.push_back("info " + std::string(message)); }
    // Warnings are logged, as the window logs them, and kept apart for the tests.
    void Warning(std::string_view text) override {
        warnings.emplace_back(text);
        SplitHost::Warning(text);
    }
    std::string GivenPopulationName() override { return givenName; }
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
    bool allowInspection = true;
    bool splitOnly = false;
    bool newCodes = false;
    OutputFormat format = OutputFormat::Joinmap;
    bool wantsReport = false;
    bool checkOnly = false;
    std::string givenName;
    // When not 0: the run is asked to stop after this many stop checks.
    std::size_t stopAfterLines = 0;
    std::vector<std::string> events;
    std::vector<std::string> warnings;
    std::vector<PopulationReport> reports;

private:
    std::size_t m_linesAsked = 0;
};

} // namespace quillmar::test
