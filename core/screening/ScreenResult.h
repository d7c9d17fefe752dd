// SPDX-License-Identifier: GPL-2.0-or-later
// What the checks of individuals and of identical loci found in one population.
#pragma once

#include "core/screening/LocusBins.h"
#include "core/screening/PopulationDrops.h"
#include "core/screening/ScreeningOptions.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// What an individual looks like (bits of IndividualCheck::flags).
enum IndividualFlag : std::uint8_t {
    kSelfOfFemale = 1, // heterozygous at hardly any of the male's loci: the male gave it nothing
    kSelfOfMale = 2,
    kOffType = 4,   // many genotypes impossible in the cross
    kDuplicate = 8, // alike another individual at nearly every locus: one of them is kept (duplicateOf)
};

// What the report, the table of individuals, the record of drops and the window call an individual of a flag:
// "self of the female", "self of the male", "off-type", "duplicate" (of the individual kept).
constexpr std::string_view IndividualFlagName(IndividualFlag flag) {
    switch (flag) {
    case kSelfOfFemale:
        return "self of the female";
    case kSelfOfMale:
        return "self of the male";
    case kOffType:
        return "off-type";
    case kDuplicate:
        return "duplicate";
    }
    return {};
}

// The figures of one individual, over the loci of known types of its population.
struct IndividualCheck {
    std::uint32_t genotypes = 0; // its genotype positions
    std::uint32_t missing = 0, invalid = 0;
    // Called genotypes at the loci that segregate in the female alone (<lmxll>, <abxaa>), and of them the
    // heterozygous ones; the same at the male's (<nnxnp>, <aaxab>).
    std::uint32_t femaleLoci = 0, femaleHeterozygous = 0;
    std::uint32_t maleLoci = 0, maleHeterozygous = 0;
    // The other individual it agrees with at the largest share of the loci where both are called (-1: none).
    std::int32_t mostAlike = -1;
    std::uint32_t agreeing = 0, compared = 0;
    std::uint8_t flags = 0;
    std::int32_t duplicateOf = -1;                              // the individual kept of its duplicates, when it is one
    std::uint32_t duplicateAgreeing = 0, duplicateCompared = 0; // its agreement with that one

    double MissingShare() const { return genotypes > 0 ? static_cast<double>(missing) / genotypes : 0; }
    double InvalidShare() const { return genotypes > 0 ? static_cast<double>(invalid) / genotypes : 0; }
    double AgreeingShare() const { return compared > 0 ? static_cast<double>(agreeing) / compared : 0; }
};

// The checks' findings in one population: a row per individual (the individuals of its first locus of a known
// type), the bins of each file, and what its files leave out when the run was asked to drop anything.
struct ScreenResult {
    // Fewer loci than this tell nothing of an individual: its heterozygote shares, its invalid codes and its
    // agreement with another are judged over at least this many.
    static constexpr std::uint32_t kLeastLoci = 20;

    ScreeningOptions options; // the thresholds the findings were judged by
    std::size_t loci = 0;     // loci of known types looked at
    std::vector<IndividualCheck> individuals;
    std::vector<std::string> labels; // each individual as the report names it
    bool compared = false;           // the individuals were compared pair by pair (see PairwiseAgreement)
    std::size_t selfs = 0, offTypes = 0, duplicates = 0;
    std::array<FileBins, kFileCount> bins;
    std::optional<PopulationDrops> drops;
    // When kept (PopulationScreen::KeepPairs), every pair's loci compared and agreeing, pair (a, b) with a < b at
    // a * (2 n - a - 1) / 2 + b - a - 1.
    std::vector<std::uint32_t> pairsCompared, pairsAgreeing;

    // Whether the individuals' checks could judge anything: enough loci, and individuals.
    bool JudgedIndividuals() const { return loci >= kLeastLoci && !individuals.empty(); }
};

} // namespace quillmar
