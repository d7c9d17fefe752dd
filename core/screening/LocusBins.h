// SPDX-License-Identifier: GPL-2.0-or-later
// The bins of one file of a population: its loci whose genotypes are the same for every individual, and, when
// asked, the loci compatible with them.
#pragma once

#include "core/report/Segregation.h"
#include "core/screening/GenotypeStore.h"
#include "core/types/FourWayGenotypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace quillmar {

// A population's files, as the checks number them (the order of PopulationFile).
inline constexpr std::size_t kFileCount = 3;
inline constexpr std::size_t kIntegratedFile = 0, kFemaleFile = 1, kMaleFile = 2;

// The bins of one file: each locus in a bin with the bin's representative (the locus kept when the bins are
// dropped), in file order; the representatives are members too.
struct FileBins {
    bool checked = false;    // the file is written and was looked at
    bool compatible = false; // compatible loci are binned too
    std::size_t loci = 0;    // the file's loci looked at
    std::size_t bins = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> members; // (locus, representative), by locus

    // Loci in bins, representatives included.
    std::size_t Binned() const { return members.size(); }
    // Loci that --drop-binned leaves out: every member but each bin's representative.
    std::size_t Redundant() const { return members.size() - bins; }
};

// What a genotype of a locus is in one file, for telling whether two loci are the same there: in the integrated
// file, the four-way genotypes it may be (see FourWayOfClass) with the locus's phase; in a parent's file, the
// allele it got from that parent, or both parents' where the locus segregates in both in two alleles (the file
// keeps it so). 0: missing, or nothing that file can tell (an unknown allele in the integrated file, an invalid
// code). Two loci are identical in a file when these are the same for every individual. This is how R/qtl reads
// the files of its format.
class LocusBins {
public:
    // The meaning in `file` of every slot of a locus of `type` and `phase`.
    using Meanings = std::array<std::uint8_t, kSlots>;
    static Meanings MeaningsOf(SegType type, LocusPhase phase, std::size_t file);
    // The hash of a locus's meanings, individual by individual.
    static std::uint64_t Hash(std::span<const std::uint8_t> meanings);

    // The individuals looked at: all `individuals` of the store, or those not dropped (`dropped[i]` true).
    LocusBins(const GenotypeStore& store, std::size_t individuals, const std::vector<bool>* dropped = nullptr);

    // The meanings of a locus's genotypes in `file`, over the individuals looked at, into `out`.
    void MeaningsOfLocus(std::size_t locus, std::size_t file, std::vector<std::uint8_t>& out) const;
    // The bins of identical loci among `loci` (file order) of `file`, given the hash of each (Hash of
    // MeaningsOfLocus, over the same individuals); the representative of a bin is its first locus.
    FileBins Identical(std::size_t file, std::span<const std::uint32_t> loci,
                       std::span<const std::uint64_t> hashes) const;
    // The same, the hashes worked out here.
    FileBins Identical(std::size_t file, std::span<const std::uint32_t> loci) const;
    // The bins of identical and compatible loci, as R/qtl's findDupMarkers(exact.only = FALSE) groups them: the
    // loci taken from the most called genotypes down (the first in the file of those with as many), each joins
    // the bin of the first locus before it that has a genotype wherever it has one, the same one; the
    // representative of a bin is the locus that began it.
    FileBins Compatible(std::size_t file, std::span<const std::uint32_t> loci) const;

private:
    const GenotypeStore& m_store;
    std::size_t m_individuals;
    std::vector<std::uint32_t> m_kept; // the positions looked at, when not all
    mutable std::vector<std::uint8_t> m_slots;
};

} // namespace quillmar
