// SPDX-License-Identifier: GPL-2.0-or-later
// The per-locus table of the population report, for R or a spreadsheet.
#pragma once

// The per-locus table of the population report: one tab-separated row per locus, for R (read.delim) or a
// spreadsheet. Columns: population, locus, type, genotyped, missing, classes ("ll:40 lm:38": every fully
// classified class, then the partly classified ones that occur), chisq, df, p (all three empty when the locus
// was not tested), invalid_codes (their number), wrong_genotype_count and duplicate_name (TRUE or FALSE).

#include "core/files/OutputFile.h"
#include "core/report/PopulationReport.h"
#include "core/report/TestMemo.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// The header line, with its line end.
std::string_view LocusTableHeader();

// The text of the chisq, df and p columns of tested loci, remembered by test (see TestMemo): formatting two
// numbers to ten digits is most of a row's cost. One memo serves one thread.
class LocusTestTexts {
public:
    LocusTestTexts();
    // Appends the three columns of `fit` (tested), TABs between them.
    void Append(std::string& out, const GoodnessOfFit& fit);

private:
    struct Text {
        double p = 0; // the p the text was made with
        std::uint8_t size = 0;
        char bytes[61];
    };
    TestMemo<Text> m_texts;
};

// Appends the row of one locus of `population`, with its line end; the test's columns through `texts` when
// given.
void AppendLocusRow(std::string& out, std::string_view population, const PopulationDetails::Row& row,
                    LocusTestTexts* texts = nullptr);

// A table file written safely (see OutputFile): the header first, then the rows of each population as its loci
// are checked (the report's worker sends them, see ReportBuilder::SendRowsTo), and the file put in place by
// Commit(). Only the rows of reported populations are kept: those of a population whose run failed or
// stopped before its report are dropped. Failures name the file by its bare name. The path is a name the user
// gave (see TargetRule::Given): "-" is standard output, a device or a FIFO is written in place.
class LocusTableFile final : public LocusRowSink {
public:
    explicit LocusTableFile(const std::filesystem::path& path);
    void Row(std::string_view population, const PopulationDetails::Row& row) override;
    // The rows of a reported population from its details (a report without them adds nothing).
    void Add(const PopulationReport& report);
    // The population whose rows came last is reported: its rows are kept.
    void EndPopulation();
    // Drops the rows that came since the last population reported.
    void DropUnreported();
    // Whether a reported population gave rows.
    bool HasRows() const { return m_reported > m_header; }
    void Commit();

private:
    OutputFile m_file;
    std::string m_buffer;
    LocusTestTexts m_texts;
    std::uint64_t m_reported = 0; // bytes of the file up to the rows of the last population reported
    std::uint64_t m_header = 0;   // bytes of the header line
};

} // namespace quillmar
