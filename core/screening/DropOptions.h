// SPDX-License-Identifier: GPL-2.0-or-later
// What a run leaves out of the files it writes, to make them ready for mapping.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillmar {

// What a run drops from each population's files; nothing unless asked. Individuals go first, and the loci are
// judged on the individuals that stay: a locus's missing share, its segregation test and its invalid codes are
// those of the files written, and so are its bins.
struct DropOptions {
    // Loci missing more than this share of their genotypes.
    std::optional<double> missing;
    // Loci whose segregation test gives a p below this.
    std::optional<double> distorted;
    // Loci with a genotype code their type does not know.
    bool invalid = false;
    // Every locus of a bin but one, in each file: the one with the fewest missing genotypes (the first in the
    // file of those with as few).
    bool binned = false;
    // Individuals of these names (as the report names them: from the individual names section, or
    // "individual N"), in every population that has them.
    std::vector<std::string> individuals;
    // Individuals the checks flag: those that look like selfs or off-types, and every duplicate but one.
    bool flagged = false;

    bool Any() const { return missing || distorted || invalid || binned || !individuals.empty() || flagged; }
    bool operator==(const DropOptions&) const = default;
};

} // namespace quillmar
