// SPDX-License-Identifier: GPL-2.0-or-later
// The population report printed as text for the command line.
#include "ReportPrinter.h"

#include "core/report/PopulationReport.h"
#include "core/report/ReportChecks.h"

#include <ostream>
#include <string>

namespace quillmar {

// Prints one population's report as a heading and aligned label-and-value rows: the locus counts
// first, then the checks whose own condition holds for this report.
void PrintReport(std::ostream& out, const PopulationReport& r) {
    const auto row = [&out](const std::string& figure, const std::string& value) {
        out << "  " << figure << ' ';
        // Values start 34 characters after the indent: "loci found" (10) gets 1 + 23 spaces. A
        // label of 33 or more keeps just the one space.
        for (std::size_t i = figure.size() + 1; i < 34; ++i)
            out << ' ';
        out << value << '\n';
    };
    out << "Population report: " << r.baseName << '\n';
    // An empty type is shown as "(none)".
    for (const auto& [type, n] : r.lociByType)
        row("loci of type " + (type.empty() ? std::string("(none)") : type), std::to_string(n));
    row("loci found", std::to_string(r.loci));
    row("written to the integrated file", std::to_string(r.integratedLoci));
    row("written to the female file", std::to_string(r.femaleLoci));
    row("written to the male file", std::to_string(r.maleLoci));
    // Names are printed as the master file writes them.
    for (const ReportCheck& check : ReportChecks())
        if (check.printed(r))
            row(check.label(r), check.value(r).Plain());
    // Printed unconditionally, so a count of 0 still shows.
    row("problems", std::to_string(r.Problems()));
}

} // namespace quillmar
