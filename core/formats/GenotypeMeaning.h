// SPDX-License-Identifier: GPL-2.0-or-later
// What a genotype of a locus says, read through its type's row: the allele each parent gave, a dominant score,
// or a code the type does not know; the one reading that every format writing other programs' codes shares.
#pragma once

#include "core/types/SegregationTypes.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace quillmar {

// What a genotype says: the allele each parent gave (0 or 1 in that parent's pair, 2 when unknown), stored as
// female * 3 + male; or a dominant score, or a code the type does not know.
using Meaning = unsigned char;
inline constexpr unsigned char kUnknownAllele = 2;
inline constexpr Meaning kMissing = kUnknownAllele * 3 + kUnknownAllele;
inline constexpr Meaning kDominantFirst = 9; // "H-": the first allele of the pair at least once
inline constexpr Meaning kDominantSecond = 10;
inline constexpr Meaning kInvalid = 11;
inline constexpr std::size_t kMeanings = kInvalid + 1;

constexpr unsigned char FemaleOf(Meaning m) {
    return static_cast<unsigned char>(m / 3);
}
constexpr unsigned char MaleOf(Meaning m) {
    return static_cast<unsigned char>(m % 3);
}
constexpr Meaning MeaningFrom(unsigned char female, unsigned char male) {
    return static_cast<Meaning>(female * 3 + male);
}
constexpr bool IsDominant(Meaning m) {
    return m == kDominantFirst || m == kDominantSecond;
}
// A genotype that gives one parent's allele and not the other's ("au" of an <abxac> locus).
constexpr bool IsPartlyKnown(Meaning m) {
    return m < kMissing && (FemaleOf(m) == kUnknownAllele) != (MaleOf(m) == kUnknownAllele);
}

// Any genotype token of an upper-cased locus line: a code of the type (its first letter is the female's allele
// where both readings fit, as the recoding tables of the master's codes read it), a missing value in any of its
// forms ("--", "-", ".", "U", "UU", codes holding "U"), or a code the type does not know.
Meaning MeaningOf(const SegTypeRow& row, std::string_view token);

// The meaning of every two-letter code of upper-case letters of a type, by PairIndex, for hot loops.
using PairMeanings = std::array<Meaning, 1024>;
const PairMeanings& PairMeaningsOf(SegType type);

} // namespace quillmar
