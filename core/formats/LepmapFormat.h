// SPDX-License-Identifier: GPL-2.0-or-later
// The output format for Lep-MAP3 (its data files, as ParentCall2 reads them): one file per population, the six
// pedigree lines with both parents, then per marker its contig and position columns and ten genotype
// likelihoods for each individual.
#pragma once

#include "core/formats/MarkerTableFormat.h"

namespace quillmar {

// Lep-MAP3 reads a family from one file and chooses a parent's meioses itself (informativeMask), so the
// population's integrated file is the only one. Its columns are separated by TABs: the pedigree lines give each
// individual its family (the population's base name), name, father, mother, sex and phenotype, the female and
// male parents first (named "female" and "male"); a marker's contig is its name and its position the locus's
// number in the population. The alleles of a type are Lep-MAP3's A, C, G and T in the order the type names them
// (<abxcd>: a A, b C, c G, d T), each genotype's likelihoods in its order AA AC AG AT CC CG CT GG GT TT: 1 for
// every genotype the code allows, 0.001 for the others (the likelihoods Lep-MAP3 gives a called genotype of a
// VCF, which keep one wrong call from outweighing the family), 1 for all ten where nothing is known. The
// parents' genotypes follow from the type, written as called.
class LepmapFormat final : public MarkerTableFormat {
public:
    OutputFormat Format() const override { return OutputFormat::Lepmap3; }

    // The parents' names in the pedigree.
    static constexpr std::string_view kFemale = "female";
    static constexpr std::string_view kMale = "male";

private:
    std::string_view ProgramName() const override { return "Lep-MAP3"; }
    std::string_view MissingText() const override { return "missing (all likelihoods 1)"; }
    bool HasLine(const SegTypeRow& /*row*/, std::size_t file) const override { return file == 0; }
    LineForm MakeForm(const SegTypeRow& row, std::size_t file, std::size_t form) const override;
    // "NAME TAB NUMBER".
    void StartLine(std::string& line, std::string_view name, std::size_t number) const override;
    // Lep-MAP3 reads every line only up to a "#", splits it at TABs, and takes "0" for no parent.
    std::string_view MarkerNameFault(std::string_view name) const override;
    std::string_view IndividualNameFault(std::string_view name) const override;
    std::string_view BaseNameFault(std::string_view baseName) const override;
    std::vector<HeadLine> HeadOf(std::size_t file, long long loci, const IndividualNames& names) const override;
};

} // namespace quillmar
