// SPDX-License-Identifier: GPL-2.0-or-later
// The CP coding of a variant site from its parents' genotypes.
#include "core/vcf/SiteCoding.h"

namespace quillmar {

// The heterozygous parent's two gametes are told apart: the homozygote of its progeny (or, when `c` is
// neither of its alleles, the genotype with its first allele) takes the first code.
void SiteCoding::OneParent(int x, int y, int c) {
    if (c == x || c == y) {
        const int other = c == x ? y : x;
        Add(AllelePair::Of(c, c));
        Add(AllelePair::Of(c, other));
    } else {
        Add(AllelePair::Of(x, c));
        Add(AllelePair::Of(y, c));
    }
}

std::optional<SiteCoding> SiteCoding::For(AllelePair female, AllelePair male) {
    const bool f = female.Heterozygous(), m = male.Heterozygous();
    if (!f && !m)
        return std::nullopt;
    SiteCoding coding;
    if (f && !m) {
        coding.m_type = SegType::LMxLL; // ll lm
        coding.OneParent(female.low, female.high, male.low);
    } else if (m && !f) {
        coding.m_type = SegType::NNxNP; // nn np
        coding.OneParent(male.low, male.high, female.low);
    } else if (female == male) {
        // h is the allele that comes first in the site's order.
        coding.m_type = SegType::HKxHK; // hh hk kk
        const int h = female.low, k = female.high;
        coding.Add(AllelePair::Of(h, h));
        coding.Add(AllelePair::Of(h, k));
        coding.Add(AllelePair::Of(k, k));
    } else if (female.low == male.low || female.low == male.high || female.high == male.low ||
               female.high == male.high) {
        // One allele shared: e; the female's other f, the male's other g.
        coding.m_type = SegType::EFxEG; // ee ef eg fg
        const int e = (female.low == male.low || female.low == male.high) ? female.low : female.high;
        const int fo = e == female.low ? female.high : female.low;
        const int go = e == male.low ? male.high : male.low;
        coding.Add(AllelePair::Of(e, e));
        coding.Add(AllelePair::Of(e, fo));
        coding.Add(AllelePair::Of(e, go));
        coding.Add(AllelePair::Of(fo, go));
    } else {
        coding.m_type = SegType::ABxCD; // ac ad bc bd
        coding.Add(AllelePair::Of(female.low, male.low));
        coding.Add(AllelePair::Of(female.low, male.high));
        coding.Add(AllelePair::Of(female.high, male.low));
        coding.Add(AllelePair::Of(female.high, male.high));
    }
    return coding;
}

} // namespace quillmar
