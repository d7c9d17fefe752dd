// SPDX-License-Identifier: GPL-2.0-or-later
// The table of the population report's checks: one row a check, with its figure, its words on the command line
// and in the window, and whether what it finds is a problem or a finding.
#pragma once

#include "core/report/FigureText.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace quillmar {

struct PopulationReport;

// How a check's figure stands in one report: nothing to see, a finding worth a look (distortion, missing data),
// or a problem of the file.
enum class CheckMark { None, Finding, Problem };

// One check of the population report, or a figure the command line prints among them: the command line's
// report prints the rows in table order, the window shows those that have a column, and the problems of every
// row add up to PopulationReport::Problems(), which fails a check. A new check is one row (and its computation
// in ReportBuilder).
struct ReportCheck {
    // Put where the window has no column: the row is a figure of the command line's report only, or the window
    // shows it otherwise (a limit of --min-p by the highlight of the distortion columns).
    static constexpr int kNoColumn = -1;

    std::string_view key; // a name that stays ("invalid_codes")
    // The problems the row adds to the report's count: 0 for a figure or a finding.
    std::size_t (*problems)(const PopulationReport&);
    // How the row's figure is highlighted.
    CheckMark (*mark)(const PopulationReport&);

    // The command line's report: whether the row's line is printed, its label and its value.
    bool (*printed)(const PopulationReport&);
    std::string (*label)(const PopulationReport&);
    FigureText (*value)(const PopulationReport&);

    // The window's report: the column's place among the columns of checks (0 first), its caption ("\n" breaks
    // it) and tooltip, where "{limit}" stands for the share of missing data that is too much, and its cell (null:
    // the command line's value).
    int column;
    std::string_view caption, tooltip;
    FigureText (*cell)(const PopulationReport&);
    // The cell names a locus: it reads from the left and sorts as text, not as a count.
    bool namesLocus;

    FigureText CellOf(const PopulationReport& report) const { return cell != nullptr ? cell(report) : value(report); }
};

// Every check, in the order of the command line's report.
std::span<const ReportCheck> ReportChecks();
// The check of that key; null when there is none.
const ReportCheck* ReportCheckOf(std::string_view key);

// A caption or tooltip of the window with its "{limit}" written out as a percentage.
std::string WithLimit(std::string_view words, double missingLimit);

} // namespace quillmar
