// SPDX-License-Identifier: GPL-2.0-or-later
// Genotype classes of every type and the chi-square test of their counts.
#include "core/report/Segregation.h"

#include "core/base/Text.h"

#include <boost/math/distributions/chi_squared.hpp>

#include <cmath>
#include <limits>
#include <memory>

namespace quillmar {

namespace {

// Turns genotype codes into class slots and tests whether the counts per slot fit the ratio of
// their segregation type. Class schemes and slot lookup tables are derived from kTypeTable at
// first use and stay unchanged afterwards. A caller finds the slot of each code, counts the slots
// and passes the counts with the type's scheme to the tests. The statistic is computed apart from
// its p-value, so that CriticalValues can compare it with a threshold and seldom needs the costly
// tail probability.
constexpr std::size_t kTypes = kTypeCount;

std::array<ClassScheme, kTypes> MakeSchemes() {
    std::array<ClassScheme, kTypes> schemes{};
    for (std::size_t ti = 0; ti < kTypes; ++ti) {
        ClassScheme& s = schemes[ti];
        const SegTypeRow& row = kTypeTable[ti];
        const std::size_t count = ClassCount(row);
        // A type without classes gets one unlabelled class to count in; its `full` stays below 2,
        // so SegregationStatistic never tests it.
        if (count == 0) {
            s.classes = 1;
            s.labels[0] = "";
            continue;
        }
        int total = 0;
        for (std::size_t i = 0; i < count; ++i) {
            s.labels[i] = row.classes[i].Label();
            // Classes with a weight must come before those without in the table row: `full` is
            // used below, and by the tests, as the length of a leading range.
            if (row.classes[i].weight > 0)
                ++s.full;
            total += row.classes[i].weight;
        }
        s.classes = count;
        for (std::size_t i = 0; i < count; ++i)
            s.ratio[i] = static_cast<double>(row.classes[i].weight) / total;
        // Dominant scores: "x-" is told from the homozygote of the other allele.
        int d = 0;
        // With full classes AA, AB and BB, the label "A-" is paired with BB, the homozygote whose
        // letter differs. At most two such labels are taken, in row order.
        for (std::size_t i = s.full; i < count; ++i) {
            const std::string_view label = s.labels[i];
            if (label.size() != 2 || label[1] != '-' || d == 2)
                continue;
            s.dominant[d] = static_cast<int>(i);
            for (std::size_t j = 0; j < s.full; ++j) {
                const std::string_view full = s.labels[j];
                if (full[0] == full[1] && full[0] != label[0])
                    s.dominantAgainst[d] = static_cast<int>(j);
            }
            ++d;
        }
    }
    return schemes;
}

const std::array<ClassScheme, kTypes>& Schemes() {
    static const std::array<ClassScheme, kTypes> schemes = MakeSchemes();
    return schemes;
}

std::uint8_t SlotFromClasses(SegType type, std::string_view code) {
    // Checked before the class count, so "--" is missing even for a type without classes, where
    // every other code goes to slot 0.
    if (code == "--")
        return kMissingSlot;
    const SegTypeRow& row = RowOf(type);
    if (ClassCount(row) == 0)
        return 0;
    if (row.uuMissing && code == "UU")
        return kMissingSlot;
    const int c = ClassOf(row, code);
    return c >= 0 ? static_cast<std::uint8_t>(c) : kInvalidSlot;
}

// The boost policy for our calls: double precision throughout (no promotion to long double, which is slow and
// not needed for a p-value), and no exception for results outside the range of a double.
using Policy =
    boost::math::policies::policy<boost::math::policies::promote_double<false>,
                                  boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
                                  boost::math::policies::underflow_error<boost::math::policies::ignore_error>,
                                  boost::math::policies::denorm_error<boost::math::policies::ignore_error>>;

} // namespace

const ClassScheme& SchemeOf(SegType type) {
    return Schemes()[static_cast<std::size_t>(type)];
}

// Pairs of capitals are looked up in a table; other codes, such as "A-", are matched against the
// classes on each call.
std::uint8_t SlotOf(SegType type, std::string_view code) {
    if (IsUpperPair(code))
        return PairSlotsOf(type)[PairIndex(code)];
    return SlotFromClasses(type, code);
}

const PairSlots& PairSlotsOf(SegType type) {
    static const auto tables = [] {
        std::array<PairSlots, kTypes> t{};
        for (std::size_t ti = 0; ti < kTypes; ++ti)
            for (char a = 'A'; a <= 'Z'; ++a)
                for (char b = 'A'; b <= 'Z'; ++b) {
                    const char code[2] = {a, b};
                    const std::string_view g(code, 2);
                    // Filled through SlotFromClasses, not SlotOf, which would come back here for
                    // the table still being built.
                    t[ti][PairIndex(g)] = SlotFromClasses(static_cast<SegType>(ti), g);
                }
        return t;
    }();
    return tables[static_cast<std::size_t>(type)];
}

const TwoByteSlots& TwoByteSlotsOf(SegType type) {
    static const auto tables = [] {
        // On the heap because of its size: 65536 slots for each type are too much to build on a
        // thread's stack.
        auto t = std::make_unique<std::array<TwoByteSlots, kTypes>>();
        for (std::size_t ti = 0; ti < kTypes; ++ti) {
            const auto segType = static_cast<SegType>(ti);
            // Only tokens of letters and "-" can be codes; any other two bytes are invalid, as SlotOf finds.
            const std::uint8_t other = SlotFromClasses(segType, "\x01\x01");
            for (std::size_t k = 0; k < 65536; ++k) {
                // The first character is the low byte of the index: "AB" (0x41, 0x42) stands at
                // 0x4241.
                const char code[2] = {static_cast<char>(k & 0xFF), static_cast<char>(k >> 8)};
                const auto isCodeByte = [](char c) { return (c >= 'A' && c <= 'Z') || c == '-'; };
                std::uint8_t& slot = (*t)[ti][k];
                if (IsBlank(code[0]) || IsBlank(code[1]))
                    slot = kNoToken;
                else if (isCodeByte(code[0]) && isCodeByte(code[1]))
                    slot = SlotFromClasses(segType, std::string_view(code, 2));
                else
                    slot = other;
            }
        }
        return t;
    }();
    return (*tables)[static_cast<std::size_t>(type)];
}

double ChiSquareUpperTail(double statistic, int df) {
    // Written as a negation so that NaN also gives 1, like a statistic of zero.
    if (!(statistic > 0))
        return 1;
    if (std::isinf(statistic))
        return 0;
    const boost::math::chi_squared_distribution<double, Policy> distribution(df);
    return boost::math::cdf(boost::math::complement(distribution, statistic));
}

namespace {

// ChiSquareTest without its p-value.
GoodnessOfFit ChiSquareStatistic(std::span<const std::uint32_t> counts, std::span<const double> ratio) {
    // Counts 30, 50, 20 against 0.25, 0.5, 0.25 expect 25, 50, 25, which gives 1 + 0 + 1 = 2 with
    // 2 degrees of freedom. Each ratio must be above zero, since the expected count is a divisor.
    // With fewer than two classes, spans of unequal length or no counts, the result stays
    // untested.
    GoodnessOfFit fit;
    if (counts.size() < 2 || counts.size() != ratio.size())
        return fit;
    double n = 0;
    for (const std::uint32_t c : counts)
        n += c;
    if (n == 0)
        return fit;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const double expected = n * ratio[i];
        const double d = counts[i] - expected;
        fit.chiSquare += d * d / expected;
    }
    fit.tested = true;
    fit.df = static_cast<int>(counts.size()) - 1;
    return fit;
}

} // namespace

GoodnessOfFit ChiSquareTest(std::span<const std::uint32_t> counts, std::span<const double> ratio) {
    GoodnessOfFit fit = ChiSquareStatistic(counts, ratio);
    if (fit.tested)
        fit.p = ChiSquareUpperTail(fit.chiSquare, fit.df);
    return fit;
}

namespace {

// The dominant score a locus is scored in alone (0 or 1), or -1: a locus with scores of one dominant class
// and of the homozygote it is told from, and none of any other class.
int DominantOnly(const ClassScheme& scheme, std::span<const std::uint32_t> counts) {
    if (scheme.dominant[0] < 0 || counts.size() < scheme.classes)
        return -1;
    for (int d = 0; d < 2; ++d) {
        if (counts[static_cast<std::size_t>(scheme.dominant[d])] == 0)
            continue;
        bool alone = true;
        for (std::size_t c = 0; c < scheme.classes && alone; ++c)
            alone = counts[c] == 0 || static_cast<int>(c) == scheme.dominant[d] ||
                    static_cast<int>(c) == scheme.dominantAgainst[d];
        // No need to try the second dominant class: scores in the first already rule it out.
        return alone ? d : -1;
    }
    return -1;
}

// Expected shares of the dominant class and of its homozygote, in the order SegregationStatistic
// fills its two counts.
constexpr double kDominantRatio[2] = {0.75, 0.25};

} // namespace

// Counts the dominant scores that the test leaves out. With AA 20, AB 40, BB 20 and "A-" 5, the
// full classes are tested and 5 is returned; with only "A-" 75 and BB 25 the dominant scores are
// themselves tested, so it is 0.
std::uint32_t DominantScoresSetAside(const ClassScheme& scheme, std::span<const std::uint32_t> counts) {
    if (scheme.dominant[0] < 0 || counts.size() < scheme.classes || DominantOnly(scheme, counts) >= 0)
        return 0;
    return counts[static_cast<std::size_t>(scheme.dominant[0])] + counts[static_cast<std::size_t>(scheme.dominant[1])];
}

GoodnessOfFit SegregationStatistic(const ClassScheme& scheme, std::span<const std::uint32_t> counts) {
    if (scheme.full < 2 || counts.size() < scheme.full)
        return {};
    if (const int d = DominantOnly(scheme, counts); d >= 0) {
        const std::uint32_t two[2] = {counts[static_cast<std::size_t>(scheme.dominant[d])],
                                      counts[static_cast<std::size_t>(scheme.dominantAgainst[d])]};
        // Scores of 70 "A-" and 30 BB expect 75 and 25: 25/75 + 25/25 = 1.33 with one degree of
        // freedom.
        return ChiSquareStatistic(two, kDominantRatio);
    }
    return ChiSquareStatistic(counts.first(scheme.full), std::span<const double>(scheme.ratio.data(), scheme.full));
}

GoodnessOfFit SegregationTest(const ClassScheme& scheme, std::span<const std::uint32_t> counts) {
    GoodnessOfFit fit = SegregationStatistic(scheme, counts);
    if (fit.tested)
        fit.p = ChiSquareUpperTail(fit.chiSquare, fit.df);
    return fit;
}

CriticalValues::CriticalValues(double p) : m_p(p) {
    // Entry df holds the statistic whose upper tail is p, about 3.84 for p = 0.05 and df = 1;
    // entry 0 is not used. A p of zero or less, or NaN, gets infinity, which no statistic exceeds.
    for (std::size_t df = 1; df < kMaxClasses; ++df) {
        if (!(p > 0)) {
            m_statistic[df] = std::numeric_limits<double>::infinity();
        } else if (p >= 1) {
            m_statistic[df] = 0;
        } else {
            const boost::math::chi_squared_distribution<double, Policy> distribution(static_cast<double>(df));
            m_statistic[df] = boost::math::quantile(boost::math::complement(distribution, p));
        }
    }
}

// Tells whether the fit's p-value lies strictly under the threshold, without needing `fit.p`, so
// the result of SegregationStatistic is enough. An untested fit is never below.
bool CriticalValues::Below(const GoodnessOfFit& fit) const {
    if (!fit.tested || fit.df < 1 || static_cast<std::size_t>(fit.df) >= kMaxClasses)
        return false;
    const double critical = m_statistic[static_cast<std::size_t>(fit.df)];
    // A larger statistic means a smaller p-value. Only within a relative 1e-9 of the critical
    // value, where rounding in the quantile could tip the answer, is the p-value itself computed,
    // so the result agrees with comparing p directly.
    if (fit.chiSquare > critical * (1 + 1e-9))
        return true;
    if (fit.chiSquare < critical * (1 - 1e-9))
        return false;
    return ChiSquareUpperTail(fit.chiSquare, fit.df) < m_p;
}

} // namespace quillmar
