// SPDX-License-Identifier: GPL-2.0-or-later
// The output format for MAPpoly's reader of CSV files (read_geno_csv) of a diploid (ploidy = 2): a header row
// "marker,P1,P2,chrom,genome_pos,INDIVIDUAL,...", then per marker the parents' dosages and each individual's.
#pragma once

#include "core/formats/MarkerTableFormat.h"

namespace quillmar {

// A dosage counts the copies of a locus's second allele (the one its type names after the female's first:
// b, m, p, k); P1 is the female parent, P2 the male. The integrated file holds the two-allele types only (a
// multi-allelic locus has no single dosage); the per-parent files hold a multi-allelic locus as that parent's
// two alleles. A marker has no sequence or position ("NA"); a genotype of no dosage is "NA".
class MappolyFormat final : public MarkerTableFormat {
public:
    OutputFormat Format() const override { return OutputFormat::Mappoly; }

    // Whether R's read.csv, which MAPpoly reads the file with, keeps a column name as it is: a name of letters,
    // digits, "." and "_" that starts with a letter or with a "." not followed by a digit, and is not one of R's
    // reserved words (bytes beyond ASCII are taken for letters, as a UTF-8 locale mostly reads them).
    static bool KeptByReadCsv(std::string_view name);

private:
    std::string_view ProgramName() const override { return "MAPpoly"; }
    std::string_view MissingText() const override { return "NA"; }
    bool HasLine(const SegTypeRow& row, std::size_t file) const override;
    LineForm MakeForm(const SegTypeRow& row, std::size_t file, std::size_t form) const override;
    void StartLine(std::string& line, std::string_view name, std::size_t number) const override;
    // A comma or a double quote would break the CSV file's fields.
    std::string_view MarkerNameFault(std::string_view name) const override;
    std::string_view IndividualNameFault(std::string_view name) const override;
    std::string_view LeftOutOfIntegratedWords() const override {
        return "multi-allelic loci left out of the integrated file";
    }
    std::vector<HeadLine> HeadOf(std::size_t file, long long loci, const IndividualNames& names) const override;
    // The individual names that read.csv changes (one it does not keep, or one of a name before it).
    void AddWarnings(std::vector<std::string>& out, std::string_view shownBaseName, bool written) const override;
};

} // namespace quillmar
