// SPDX-License-Identifier: GPL-2.0-or-later
// The genotypes of one locus line read for what they say of each parent, once for all the lines a format makes
// of them: their meanings in order, how many of each, and whether phase or classification tokens came with them.
#pragma once

#include "core/formats/GenotypeMeaning.h"
#include "core/types/SegregationTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quillmar {

// A locus's genotype part, read through its type's row. Phase ("{01}") and classification ("(a)") tokens are
// noted, not counted as genotypes. The bulk of a genotype part, codes of two bytes each followed by one blank,
// is read through a table of every two bytes; any other token is read as a token (the same meaning either way).
class LocusGenotypes {
public:
    // Reads `data`, the upper-cased line after the locus's type, for a locus of `row`.
    void Read(const SegTypeRow& row, std::string_view data);

    std::size_t Count() const { return m_count; }
    const Meaning* begin() const { return m_meanings.data(); }
    const Meaning* end() const { return m_meanings.data() + m_count; }
    // How many genotypes say `m`.
    std::uint32_t CountOf(Meaning m) const { return m_counts[m]; }
    // The first genotype that says `m` (a view into the data read); empty when none does.
    std::string_view FirstOf(Meaning m) const { return m_first[m]; }
    bool HasPhase() const { return !m_firstPhase.empty(); }
    // The first phase token (a view into the data read); empty when none.
    std::string_view FirstPhase() const { return m_firstPhase; }
    bool HasClassification() const { return m_classification; }

    // The number of genotypes of `data` (as Read counts them), without reading them.
    static std::size_t CountIn(std::string_view data);

private:
    std::vector<Meaning> m_meanings;
    std::size_t m_count = 0;
    std::array<std::uint32_t, kMeanings> m_counts{};
    std::array<std::string_view, kMeanings> m_first{};
    std::string_view m_firstPhase;
    bool m_classification = false;
};

} // namespace quillmar
