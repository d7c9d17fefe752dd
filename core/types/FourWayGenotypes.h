// SPDX-License-Identifier: GPL-2.0-or-later
// What a genotype class says of the alleles each parent gave: the genotypes of the four-way cross it may be,
// the locus's phase applied, and what one parent's file keeps of it.
#pragma once

#include "core/types/SegregationTypes.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillmar {

// The four genotypes of a cross of two heterozygous parents: the female's first or second allele (A, B) with the
// male's first or second (C, D), numbered as R/qtl numbers them (AC, BC, AD, BD). What a genotype says is a set
// of them, a bit mask: one where the code tells both alleles, two where it tells one parent's only ("ll" of an
// <lmxll> locus: A from the female, C or D from the male), three for a dominant score. Two genotypes of two loci
// mean the same exactly when their sets are equal.
using FourWaySet = std::uint8_t;
inline constexpr FourWaySet kFourWayAC = 1, kFourWayBC = 2, kFourWayAD = 4, kFourWayBD = 8;
inline constexpr FourWaySet kFemaleFirst = kFourWayAC | kFourWayAD, kFemaleSecond = kFourWayBC | kFourWayBD;
inline constexpr FourWaySet kMaleFirst = kFourWayAC | kFourWayBC, kMaleSecond = kFourWayAD | kFourWayBD;

// A locus's phase: whether its codes' first allele of each parent stands for that parent's second allele.
struct LocusPhase {
    bool female = false;
    bool male = false;
    bool operator==(const LocusPhase&) const = default;
};

// The phase of a phase token ("{01}", "{1-}", "{-0}"): a "1" in a parent's place swaps its alleles; anything
// else (a "0", a "-", no token at all) keeps them.
constexpr LocusPhase PhaseOf(std::string_view token) {
    LocusPhase phase;
    if (token.size() >= 2 && token[0] == '{')
        phase.female = token[1] == '1';
    if (token.size() >= 3 && token[0] == '{')
        phase.male = token[2] == '1';
    return phase;
}

// Whether a class leaves one parent's allele unknown ("au", "uc", "fu"): such a genotype says nothing of the
// pair of alleles, only of one parent's.
constexpr bool HasUnknownAllele(const SegClass& c) {
    const std::string_view label = c.Label();
    return label.size() == 2 && (label[0] == 'u' || label[1] == 'u');
}

// The four-way genotypes class `cls` of `row` may be, at phase 0, from its label and the parents' alleles of the
// row: a code of two alleles is the pairs of the parents' alleles that make it, in either order; a dominant
// score ("h-") is every pair that holds its allele; a code with an unknown allele ("au") tells the allele of the
// parent that has it (the female's where both do and it comes first, as the recoding tables read it), the other
// parent's either. 0 for a class the row does not have.
constexpr FourWaySet FourWayOfClass(const SegTypeRow& row, std::size_t cls) {
    if (cls >= ClassCount(row))
        return 0;
    const std::string_view label = row.classes[cls].Label();
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    const char x = upper(label[0]), y = upper(label[1]);
    const auto bit = [](std::size_t female, std::size_t male) {
        return static_cast<FourWaySet>(1u << (female + 2 * male));
    };
    FourWaySet set = 0;
    if (x == 'U' || y == 'U') {
        const char known = x == 'U' ? y : x;
        const bool femaleHas = row.femaleAlleles[0] == known || row.femaleAlleles[1] == known;
        const bool maleHas = row.maleAlleles[0] == known || row.maleAlleles[1] == known;
        const bool ofFemale = femaleHas && (!maleHas || x == known);
        for (std::size_t f = 0; f < 2; ++f)
            for (std::size_t m = 0; m < 2; ++m)
                if (ofFemale ? row.femaleAlleles[f] == known : row.maleAlleles[m] == known)
                    set |= bit(f, m);
        return set;
    }
    for (std::size_t f = 0; f < 2; ++f)
        for (std::size_t m = 0; m < 2; ++m) {
            const char a = row.femaleAlleles[f], b = row.maleAlleles[m];
            const bool holds = y == '-' ? (a == x || b == x) : ((a == x && b == y) || (a == y && b == x));
            if (holds)
                set |= bit(f, m);
        }
    return set;
}

// `set` at the locus's phase: a swapped parent's two alleles change places.
constexpr FourWaySet WithPhase(FourWaySet set, LocusPhase phase) {
    if (phase.female)
        set = static_cast<FourWaySet>(((set & 0b0101) << 1) | ((set & 0b1010) >> 1));
    if (phase.male)
        set = static_cast<FourWaySet>(((set & 0b0011) << 2) | ((set & 0b1100) >> 2));
    return set;
}

// What a parent's file keeps of a genotype: the allele from that parent (kFemaleFirst or kFemaleSecond,
// kMaleFirst or kMaleSecond), or 0 when the genotype does not tell it. A locus whose parents segregate both in
// two alleles keeps both parents' alleles in either file (see SegTypeRow::twoAllele); the caller keeps the set.
constexpr FourWaySet FemaleAlleleOf(FourWaySet set) {
    if (set != 0 && (set & kFemaleFirst) == set)
        return kFemaleFirst;
    if (set != 0 && (set & kFemaleSecond) == set)
        return kFemaleSecond;
    return 0;
}
constexpr FourWaySet MaleAlleleOf(FourWaySet set) {
    if (set != 0 && (set & kMaleFirst) == set)
        return kMaleFirst;
    if (set != 0 && (set & kMaleSecond) == set)
        return kMaleSecond;
    return 0;
}

} // namespace quillmar
