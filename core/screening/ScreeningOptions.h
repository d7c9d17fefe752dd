// SPDX-License-Identifier: GPL-2.0-or-later
// The settings of the checks of individuals and of identical loci that each report makes.
#pragma once

namespace quillmar {

// The checks of individuals (selfs, off-types, duplicates) and of identical loci (bins) that a report makes of
// each population, and what makes an individual look like each. The defaults are those the report states.
struct ScreeningOptions {
    // Whether reports make these checks at all: they hold a population's genotypes at a few bits each. Off unless
    // a front end turns them on (the command line does for its reports).
    bool enabled = false;
    // An individual heterozygous at no more than this share of the loci that segregate in one parent alone
    // looks like a self of the other parent (that parent gave it nothing).
    double selfLimit = 0.1;
    // An individual with more than this share of its genotypes invalid for their locus's type (impossible in the
    // cross, "mm" in an <lmxll> locus) looks like an off-type: an outcross, a plant of another cross.
    double offTypeLimit = 0.05;
    // Two individuals that agree at this share of the loci where both are called, or more, look like duplicates.
    double duplicateLimit = 0.9;
    // Bins hold compatible loci too: a locus whose every called genotype is called the same in a locus with at
    // least as many called.
    bool compatibleBins = false;

    bool operator==(const ScreeningOptions&) const = default;
};

} // namespace quillmar
