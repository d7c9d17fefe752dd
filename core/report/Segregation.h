// SPDX-License-Identifier: GPL-2.0-or-later
// Segregation of one locus: its genotype classes and the chi-square test of their counts.
#pragma once

// Segregation of one locus: the genotype classes its codes fall into and a chi-square test of the counts
// against the ratio its type predicts for a cross of two heterozygous parents.

#include "core/types/SegregationTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quillmar {

// What a genotype code counts as, besides its class: slots after the classes.
constexpr std::uint8_t kMissingSlot = kMaxClasses;     // "--" (and "uu" in the multi-allelic types)
constexpr std::uint8_t kInvalidSlot = kMaxClasses + 1; // a code the type does not know
constexpr std::size_t kSlots = kMaxClasses + 2;

// The genotype classes of a segregation type, as the type table gives them. The first `full` classes are fully
// classified genotypes, tested against `ratio`; the others are partly classified (one allele unknown, or a
// dominant score) and only counted. Labels are lower case, as the codes are usually written; a class takes its
// code in either letter order where the type's codes do ("kh" is "hk").
struct ClassScheme {
    std::size_t classes = 0;
    std::size_t full = 0;
    std::array<std::string_view, kMaxClasses> labels{};
    std::array<double, kMaxClasses> ratio{}; // expected proportions of the full classes; they sum to 1
    // Types scored dominantly too ("h-" and "k-" in <hkxhk>, "a-" and "b-" in <abxab>): the class of each
    // dominant score and the homozygote it is told from (the other allele twice); -1 when the type has no
    // dominant scores.
    std::array<int, 2> dominant{-1, -1};
    std::array<int, 2> dominantAgainst{-1, -1};
};

// An unknown type has one class, every code but "--", and no test.
const ClassScheme& SchemeOf(SegType type);

// The class (0 .. classes - 1), kMissingSlot or kInvalidSlot of an upper-cased genotype code. A code counts as
// a class or as missing exactly when IsValidGenotype accepts it.
std::uint8_t SlotOf(SegType type, std::string_view code);

// SlotOf for the two-letter codes of upper-case letters, by PairIndex: the lookup of the hot loop.
using PairSlots = std::array<std::uint8_t, 1024>;
const PairSlots& PairSlotsOf(SegType type);

// SlotOf for every token of two bytes, by the bytes' values (first + 256 * second): the lookup of the hot loop,
// which needs no test of the letters. kNoToken where either byte is a blank, which makes no two-byte token.
constexpr std::uint8_t kNoToken = 0x80;
using TwoByteSlots = std::array<std::uint8_t, 65536>;
const TwoByteSlots& TwoByteSlotsOf(SegType type);
inline std::size_t TwoByteIndex(const char* token) {
    return static_cast<unsigned char>(token[0]) | (std::size_t{static_cast<unsigned char>(token[1])} << 8);
}

// A chi-square goodness-of-fit test. `tested` is false when there was nothing to test (no classified
// genotype, or a type without a ratio); the other fields are then 0.
struct GoodnessOfFit {
    bool tested = false;
    double chiSquare = 0;
    int df = 0;
    double p = 0;
};

// Tests `counts` against the expected proportions `ratio` (same length, summing to 1), as R's
// chisq.test(counts, p = ratio) does: expected = n * ratio, statistic = sum((observed - expected)^2 / expected),
// df = classes - 1, p the upper tail of the chi-square distribution.
GoodnessOfFit ChiSquareTest(std::span<const std::uint32_t> counts, std::span<const double> ratio);

// The test of a locus's classes against its type's ratio; `counts` holds a count for each class. A locus
// scored dominantly alone (only "h-" and "kk", or only "k-" and "hh") is tested 3:1 on those two classes; a
// locus that mixes dominant and codominant scores is tested on its codominant scores alone.
GoodnessOfFit SegregationTest(const ClassScheme& scheme, std::span<const std::uint32_t> counts);
// The same without its p-value (left 0): the statistic and df, for deciding against critical values.
GoodnessOfFit SegregationStatistic(const ClassScheme& scheme, std::span<const std::uint32_t> counts);

// The dominant scores a locus's test set aside: those of a locus that mixes them with codominant scores.
std::uint32_t DominantScoresSetAside(const ClassScheme& scheme, std::span<const std::uint32_t> counts);

// P(X > statistic) for X chi-square distributed with `df` degrees of freedom (df >= 1, statistic >= 0).
double ChiSquareUpperTail(double statistic, int df);

// The critical values of a significance level: a test with `df` degrees of freedom has a p below `p` exactly
// when its statistic is above the value for its df (df 1 to kMaxClasses - 1).
class CriticalValues {
public:
    explicit CriticalValues(double p = 0);
    double P() const { return m_p; }
    // Whether the test's p is below the level: told by its statistic, and by its p-value only for a statistic
    // so near the critical value that the two could disagree in their last bits.
    bool Below(const GoodnessOfFit& fit) const;

private:
    double m_p;
    std::array<double, kMaxClasses> m_statistic{};
};

} // namespace quillmar
