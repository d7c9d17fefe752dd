// SPDX-License-Identifier: GPL-2.0-or-later
// What one population's files leave out, and the record of every individual and locus left out.
#pragma once

#include "core/screening/LocusBins.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// The individuals and loci a population's files leave out (see DropOptions), decided before its first line is
// written, and one row of the record for each, so that a dropped marker can be placed back on the map later.
struct PopulationDrops {
    // One row of the record: an individual, or a locus left out of every file it is in (`file` kEveryFile) or of
    // one file (a member of a bin there); why, and the figure behind it (a share, a p, or the locus or individual
    // kept in its place).
    struct Row {
        static constexpr int kEveryFile = -1;
        int file = kEveryFile;
        bool individual = false;
        std::string name;
        std::string_view reason;
        std::string figure;
    };

    // By position: the individuals whose genotypes leave every locus line, and how many.
    std::vector<bool> individuals;
    std::size_t individualsDropped = 0;
    // By locus of the population (every locus line in file order, of a known type or not): the files it leaves,
    // as bits of GenotypeStore (kIntegrated, kFemale, kMale), and kWholeLocus when it leaves every file it is in.
    static constexpr std::uint8_t kWholeLocus = 8;
    std::vector<std::uint8_t> loci;
    // Loci left out of each file (see kIntegratedFile...).
    std::array<std::size_t, kFileCount> lociDropped{};
    std::vector<Row> rows;

    bool DropsIndividual(std::size_t i) const { return i < individuals.size() && individuals[i]; }
    std::uint8_t FilesLeft(std::size_t locus) const { return locus < loci.size() ? loci[locus] : 0; }
    bool DropsAnything() const { return !rows.empty(); }
};

} // namespace quillmar
