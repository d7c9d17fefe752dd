// SPDX-License-Identifier: GPL-2.0-or-later
// The CP coding of a variant site from its parents' genotypes.
#include "core/vcf/SiteCoding.h"

namespace quillmar {

// The heterozygous parent's two gametes are told apart: the homozygote of its progeny (or, when `c` is
// neither of its alleles, the genotype with its first allele) takes the first code.
void SiteCoding::OneParent(int x, int y, int c, std::string_view first, std::string_view second) {
    if (c == x || c == y) {
        const int other = c == x ? y : x;
        Add(AllelePair::Of(c, c), first);
        Add(AllelePair::Of(c, other), second);
    } else {
        Add(AllelePair::Of(x, c), first);
        Add(AllelePair::Of(y, c), second);
    }
}

std::optional<SiteCoding> SiteCoding::For(AllelePair female, AllelePair male) {
    const bool f = female.Heterozygous(), m = male.Heterozygous();
    if (!f && !m)
        return std::nullopt;
    SiteCoding coding;
    if (f && !m) {
        coding.m_type = "<lmxll>";
        coding.OneParent(female.low, female.high, male.low, "ll", "lm");
    } else if (m && !f) {
        coding.m_type = "<nnxnp>";
        coding.OneParent(male.low, male.high, female.low, "nn", "np");
    } else if (female == male) {
        // h is the allele that comes first in the site's order.
        coding.m_type = "<hkxhk>";
        const int h = female.low, k = female.high;
        coding.Add(AllelePair::Of(h, h), "hh");
        coding.Add(AllelePair::Of(h, k), "hk");
        coding.Add(AllelePair::Of(k, k), "kk");
    } else if (female.low == male.low || female.low == male.high || female.high == male.low ||
               female.high == male.high) {
        // One allele shared: e; the female's other f, the male's other g.
        coding.m_type = "<efxeg>";
        const int e = (female.low == male.low || female.low == male.high) ? female.low : female.high;
        const int fo = e == female.low ? female.high : female.low;
        const int go = e == male.low ? male.high : male.low;
        coding.Add(AllelePair::Of(e, e), "ee");
        coding.Add(AllelePair::Of(e, fo), "ef");
        coding.Add(AllelePair::Of(e, go), "eg");
        coding.Add(AllelePair::Of(fo, go), "fg");
    } else {
        coding.m_type = "<abxcd>";
        coding.Add(AllelePair::Of(female.low, male.low), "ac");
        coding.Add(AllelePair::Of(female.low, male.high), "ad");
        coding.Add(AllelePair::Of(female.high, male.low), "bc");
        coding.Add(AllelePair::Of(female.high, male.high), "bd");
    }
    return coding;
}

} // namespace quillmar
