// SPDX-License-Identifier: GPL-2.0-or-later
// The output format for R/qtl's "mapqtl" reader: lower-case header lines, the integrated file in the master's
// own types, a phase token on every locus.
#pragma once

#include "core/formats/TestcrossFormat.h"

namespace quillmar {

class RqtlFormat final : public TestcrossFormat {
public:
    OutputFormat Format() const override { return OutputFormat::Rqtl; }

    // "name", "nloc", "nind" and "popt" lines.
    bool HasHeader() const override { return true; }
    // A header line in the format: `keyword` ("NAME", "NIND" or "POPT") in lower case, " = ", and the value of
    // the line as read (upper-cased for "POPT"). `upper` and `asRead` are the same line.
    static std::string HeaderLine(std::string_view keyword, std::string_view upper, std::string_view asRead);
    // The locus count line ("nloc = N").
    static std::string CountLine(long long loci);
    std::string_view HeaderLineOf(std::string_view keyword, std::string_view upper, std::string_view asRead) override;
    std::string CountLineOf(long long loci, bool /*atEnd*/) const override { return CountLine(loci); }

    std::vector<std::string> PopulationWarnings(std::string_view shownBaseName, bool written) const override;

private:
    std::string_view ProgramName() const override { return "R/qtl"; }
    void ResetCounts() override;
    // R/qtl takes every line holding "name", "nind", "nloc" or "popt" (in that case) for a header line, and
    // cuts every line at its first ";".
    bool ReadsName(std::string_view name) const override;
    void NameNotRead(std::string_view name) override;
    // The integrated line in the master's own type and letters, codes in allele order ("ab", not "ba"),
    // dominant scores kept.
    LineShapes ShapesOf(const SegTypeRow& row) const override;
    bool NeedsPhase() const override { return true; }
    // R/qtl reads no file whose loci have another number of genotypes than NIND.
    void Written(std::string_view name, std::size_t genotypes, std::size_t longestLine) override;

    WarningCount m_unreadableName; // names it takes for header lines or cuts at ";"
    WarningCount m_notNind;        // loci whose genotype count is not NIND
    std::string m_header;
};

} // namespace quillmar
