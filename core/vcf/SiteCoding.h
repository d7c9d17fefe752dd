// SPDX-License-Identifier: GPL-2.0-or-later
// The CP coding of a variant site: from the two parents' genotypes (by allele identity) to the marker's
// segregation type and the code of every progeny genotype.
#pragma once

#include "core/types/SegregationTypes.h"

#include <array>
#include <optional>
#include <string_view>

namespace quillmar {

// A diploid genotype as two allele numbers of the site (0 the reference), the smaller first; unphased.
// Missing: both -1.
struct AllelePair {
    int low = -1, high = -1;

    static AllelePair Of(int x, int y) { return x <= y ? AllelePair{x, y} : AllelePair{y, x}; }
    bool Missing() const { return low < 0; }
    bool Heterozygous() const { return low != high; }
    bool operator==(const AllelePair&) const = default;
};

// A marker's type and the progeny genotypes its parents can produce, each with its code.
class SiteCoding {
public:
    // The coding of a site whose female has genotype `female` and male `male` (both called); none when the
    // site does not segregate (both parents homozygous).
    static std::optional<SiteCoding> For(AllelePair female, AllelePair male);

    // "<lmxll>", "<nnxnp>", "<hkxhk>", "<efxeg>" or "<abxcd>".
    std::string_view Type() const { return TypeName(m_type); }
    // The phase token of the type that gives no phase (see NeutralPhaseToken).
    std::string_view NeutralPhase() const { return NeutralPhaseToken(RowOf(m_type)); }
    // The code of a called progeny genotype; empty when the parents cannot produce it.
    std::string_view Code(AllelePair child) const {
        for (int i = 0; i < m_count; ++i)
            if (m_children[static_cast<std::size_t>(i)] == child)
                return m_codes[static_cast<std::size_t>(i)];
        return {};
    }

private:
    // One parent heterozygous (alleles `x` < `y`), the other homozygous for `c`: the type's first two
    // classes.
    void OneParent(int x, int y, int c);
    // The child of the type's next class (its classes in the table's order).
    void Add(AllelePair child) {
        m_children[static_cast<std::size_t>(m_count)] = child;
        m_codes[static_cast<std::size_t>(m_count)] = RowOf(m_type).classes[static_cast<std::size_t>(m_count)].Label();
        ++m_count;
    }

    SegType m_type = SegType::Unknown;
    std::array<AllelePair, 4> m_children{};
    std::array<std::string_view, 4> m_codes{};
    int m_count = 0;
};

} // namespace quillmar
