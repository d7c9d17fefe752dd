// SPDX-License-Identifier: GPL-2.0-or-later
// One locus's genotypes read for the checks of individuals and identical loci: a slot a genotype, and its phase.
#pragma once

#include "core/types/FourWayGenotypes.h"
#include "core/types/SegregationTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quillmar {

// The genotypes of one locus in the order of its individuals, each as its slot (a class of the type,
// kMissingSlot or kInvalidSlot, as the report counts it), and the phase of its first phase token.
class LocusSlots {
public:
    // Reads the genotype part of an upper-cased locus line (what follows its type token) of a type the
    // splitter knows. `missingFormsAreValid`: every form of a missing genotype counts as missing, not as an
    // invalid code (see ReportBuilder::MissingFormsAreValid).
    void Read(std::string_view part, SegType type, bool missingFormsAreValid);

    std::span<const std::uint8_t> Slots() const { return {m_slots.data(), m_count}; }
    LocusPhase Phase() const { return m_phase; }

private:
    std::vector<std::uint8_t> m_slots; // room for the most genotypes a part could hold
    std::size_t m_count = 0;
    LocusPhase m_phase;
};

} // namespace quillmar
