// SPDX-License-Identifier: GPL-2.0-or-later
// The per-locus table of the population report, for R or a spreadsheet.
#pragma once

// The per-locus table of the population report: one tab-separated row per locus, for R (read.delim) or a
// spreadsheet. Columns: population, locus, type, genotyped, missing, classes ("ll:40 lm:38": every fully
// classified class, then the partly classified ones that occur), chisq, df, p (all three empty when the locus
// was not tested), invalid_codes (their number), wrong_genotype_count and duplicate_name (TRUE or FALSE).

#include "core/files/OutputFile.h"
#include "core/report/PopulationReport.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quillmar {

// The header line, with its line end.
std::string_view LocusTableHeader();

// Appends the row of one locus of `population`, with its line end.
void AppendLocusRow(std::string& out, std::string_view population, const PopulationDetails::Row& row);

// A table file written safely (see OutputFile): the header first, the rows of each population added, and the
// file put in place by Commit(). Failures name the file by its bare name.
class LocusTableFile {
public:
    explicit LocusTableFile(const std::filesystem::path& path);
    // The rows of a report that carries its details (one without adds nothing).
    void Add(const PopulationReport& report);
    void Commit();

private:
    OutputFile m_file;
    std::string m_buffer;
};

} // namespace quillmar
