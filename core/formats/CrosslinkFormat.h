// SPDX-License-Identifier: GPL-2.0-or-later
// The output format for Crosslink: no header lines, the integrated file in the two-allele types only, the
// ordered heterozygote kept, phase 0 where the master gives none.
#pragma once

#include "core/formats/TestcrossFormat.h"

namespace quillmar {

class CrosslinkFormat final : public TestcrossFormat {
public:
    OutputFormat Format() const override { return OutputFormat::Crosslink; }

    bool HasHeader() const override { return false; }
    std::string_view HeaderLineOf(std::string_view /*keyword*/, std::string_view /*upper*/,
                                  std::string_view /*asRead*/) override {
        return {};
    }
    std::string CountLineOf(long long /*loci*/, bool /*atEnd*/) const override { return {}; }

    std::vector<std::string> PopulationWarnings(std::string_view shownBaseName, bool written) const override;

    // Crosslink reads lines into a buffer of 30000 bytes, line end and terminating byte included: a longer
    // line aborts it.
    static constexpr std::size_t kLongestLine = 29997;

private:
    std::string_view ProgramName() const override { return "Crosslink"; }
    void ResetCounts() override;
    // A multi-allelic locus is in the per-parent files only: Crosslink reads two-allele types alone.
    LineShapes ShapesOf(const SegTypeRow& row) const override;
    void ShapesTaken(const SegTypeRow& row, std::string_view name) override;
    bool NeedsPhase() const override { return false; }
    void Written(std::string_view name, std::size_t genotypes, std::size_t longestLine) override;

    WarningCount m_multiAllelic; // loci left out of the integrated file
    WarningCount m_longLines;    // lines longer than it reads
};

} // namespace quillmar
