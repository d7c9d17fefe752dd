// SPDX-License-Identifier: GPL-2.0-or-later
// A population's genotypes held at a few bits each, locus by locus, for the checks that need them all at hand.
#pragma once

#include "core/report/Segregation.h"
#include "core/types/FourWayGenotypes.h"
#include "core/types/SegregationTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace quillmar {

// The genotypes of a population's loci as slots (see LocusSlots), each locus at two bits a genotype when it
// has no more than four kinds of slot (a table of them beside it), at four bits otherwise; with each locus its
// type, phase and the files it is written to. Memory comes in blocks of a megabyte that never move.
class GenotypeStore {
public:
    // The files a locus is written to, as bits.
    static constexpr std::uint8_t kIntegrated = 1, kFemale = 2, kMale = 4;

    GenotypeStore() = default;
    GenotypeStore(const GenotypeStore&) = delete;
    GenotypeStore& operator=(const GenotypeStore&) = delete;

    void Clear();
    // Adds the next locus; `present`, when known, has bit s set for each slot s the locus has.
    void Add(std::span<const std::uint8_t> slots, SegType type, LocusPhase phase, std::uint8_t files,
             std::uint32_t present = 0);

    std::size_t Loci() const { return m_loci.size(); }
    SegType TypeOf(std::size_t locus) const { return m_loci[locus].type; }
    LocusPhase PhaseOf(std::size_t locus) const { return m_loci[locus].phase; }
    std::uint8_t FilesOf(std::size_t locus) const { return m_loci[locus].files; }
    std::size_t GenotypesOf(std::size_t locus) const { return m_loci[locus].genotypes; }
    // The slots of a locus's first `individuals` genotypes into `out`; kMissingSlot past its last genotype.
    void SlotsOf(std::size_t locus, std::size_t individuals, std::uint8_t* out) const;
    // The slot of one genotype; kMissingSlot past the locus's last.
    std::uint8_t SlotAt(std::size_t locus, std::size_t individual) const {
        const Locus& l = m_loci[locus];
        if (individual >= l.genotypes)
            return kMissingSlot;
        if (l.wide)
            return static_cast<std::uint8_t>((l.bytes[individual / 2] >> (4 * (individual & 1))) & 15);
        return l.kinds[(l.bytes[individual / 4] >> (2 * (individual & 3))) & 3];
    }

    // Bytes held.
    std::size_t MemoryUse() const;

private:
    struct Locus {
        const std::uint8_t* bytes;
        std::uint32_t genotypes;
        SegType type;
        LocusPhase phase;
        std::uint8_t files;
        std::uint8_t wide;     // four bits a genotype
        std::uint8_t kinds[4]; // the slot of each two-bit code
    };
    std::uint8_t* Room(std::size_t bytes);

    std::vector<Locus> m_loci;
    std::vector<std::unique_ptr<std::uint8_t[]>> m_blocks;
    std::size_t m_blockSize = 0;
    std::size_t m_used = 0;
    std::size_t m_held = 0;
};

} // namespace quillmar
