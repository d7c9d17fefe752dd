// SPDX-License-Identifier: GPL-2.0-or-later
// Printing a population report on the command line.
#pragma once

#include <iosfwd>

namespace quillmar {

struct PopulationReport;

// Prints a population's report as a table of figures, one a line.
void PrintReport(std::ostream& out, const PopulationReport& report);

} // namespace quillmar
