// SPDX-License-Identifier: GPL-2.0-or-later
// The table of individuals of the checks, for R or a spreadsheet.
#pragma once

#include "core/files/TableFile.h"
#include "core/screening/ScreenResult.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quillmar {

// The header line of the table of individuals, with its line end. Columns: population, individual (as the
// report names it), genotypes (its genotype positions at loci of known types), missing, missing_share,
// invalid_codes, female_loci and female_heterozygous (called genotypes at the loci that segregate in the female
// alone, and the share of them heterozygous; empty without such loci), male_loci and male_heterozygous,
// most_alike (the individual it agrees with at the largest share of the loci where both are called; empty when
// none), compared_loci, agreeing_loci and agreeing_share (with that one), and flag (what it looks like: "self of
// the female", "self of the male", "off-type", "duplicate of NAME"; several separated by "; ").
std::string_view IndividualTableHeader();

// Appends a row per individual of a population's checks.
void AppendIndividualRows(std::string& out, std::string_view population, const ScreenResult& result);

// A table file written safely (see OutputFile): the header, each population's rows as it is reported, the file
// put in place by Commit().
class IndividualTableFile : public TableFile {
public:
    explicit IndividualTableFile(const std::filesystem::path& path) : TableFile(path, IndividualTableHeader()) {}
    void Add(std::string_view population, const ScreenResult& result) {
        AddRows([&](std::string& out) { AppendIndividualRows(out, population, result); });
    }
};

} // namespace quillmar
