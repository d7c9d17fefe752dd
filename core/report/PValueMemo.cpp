// SPDX-License-Identifier: GPL-2.0-or-later
// The memo of chi-square p-values, by test.
#include "core/report/PValueMemo.h"

#include "core/report/Segregation.h"

#include <algorithm>
#include <bit>

namespace quillmar {

namespace {

constexpr std::size_t kFewest = 64;
constexpr std::size_t kMost = std::size_t{1} << 14;

} // namespace

// Clamping before rounding up keeps the size a power of two from 64 to 16384: 1000 loci give 1024,
// a million give 16384.
PValueMemo::PValueMemo(std::size_t loci) : m_memo(std::bit_ceil(std::clamp(loci, kFewest, kMost))) {}

double PValueMemo::UpperTail(double statistic, int df) {
    if (df < 1)
        return ChiSquareUpperTail(statistic, df);
    // On a miss, assigning through `place.value` stores the result in the memo, where a later
    // equal test can find it.
    const auto place = m_memo.Find(statistic, df);
    if (!place.found)
        place.value = ChiSquareUpperTail(statistic, df);
    return place.value;
}

} // namespace quillmar
