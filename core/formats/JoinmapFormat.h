// SPDX-License-Identifier: GPL-2.0-or-later
// The default output format, the joinmap locus-file style: upper-cased lines with CR LF ends, the header
// lines as read, the names section kept, and each locus split by its type (see DivideLocusLine).
#pragma once

#include "core/formats/FileFormat.h"
#include "core/formats/LocusSplit.h"
#include "core/formats/WarningCount.h"

#include <cstddef>
#include <string>

namespace quillmar {

class JoinmapFormat final : public FileFormat {
public:
    OutputFormat Format() const override { return OutputFormat::Joinmap; }
    bool WantsAsRead() const override { return false; }
    bool LfLineEnds() const override { return false; }
    bool HasHeader() const override { return true; }
    std::string_view HeaderLineOf(std::string_view /*keyword*/, std::string_view upper,
                                  std::string_view /*asRead*/) override {
        return upper;
    }
    // "NLOC=N", or "nloc=N" for the population that ends the master file.
    std::string CountLineOf(long long loci, bool atEnd) const override;
    bool KeepsNamesSection() const override { return true; }
    bool WritesEveryMissingForm() const override { return false; }

    // A locus without a phase token gets the one that claims no phase, after its type: in the integrated file
    // as it is, in each parent's file that parent's part of it. A locus line without genotypes is left as it is.
    void WritePhaseTokens(bool write) override { m_writePhaseTokens = write; }
    // "Split only" copies the line as read (upper-cased) to the integrated file.
    std::unique_ptr<LocusMade> NewLocusMade() const override;
    void PrepareLocus(std::string_view upper, const LetterCase& asRead, std::size_t number, LocusMade& made,
                      LinePieces* pieces) const override;
    const FileLines& CommitLocus(std::string_view upper, const LetterCase& asRead, LocusMade& made) override;
    // Not with phase tokens written: a type alone given a token gets parent lines.
    bool LinesFollowType() const override { return !m_integratedOnly && !m_writePhaseTokens; }
    // The loci of a type it does not know, which went to the integrated file alone, and the genotype codes not
    // valid for their type: those the female and male files write "--", and the others, kept. Split only
    // copies the lines unexamined and warns of nothing; a run that only checks gets the report instead.
    std::vector<std::string> PopulationWarnings(std::string_view shownBaseName, bool written) const override;

private:
    void BeginFormatPopulation(bool integratedOnly, bool newCodes) override;
    // Every locus has an integrated line; the parents' lines follow from its type (see ParentLinesOf).
    LocusFiles FilesOfLocus(std::string_view upper, const LetterCase& asRead) override;

    bool m_integratedOnly = false;
    bool m_newCodes = false;
    bool m_writePhaseTokens = false;
    std::size_t m_unknownLoci = 0;
    WarningCount m_recodedAsMissing;
    WarningCount m_invalidKept;
};

} // namespace quillmar
