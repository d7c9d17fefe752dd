// SPDX-License-Identifier: GPL-2.0-or-later
// The memo of chi-square p-values: a table of fixed size, one place per statistic by its hash.
#include "core/report/PValueMemo.h"

#include "core/report/Segregation.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quillmar {

namespace {

constexpr std::size_t kFewest = 64;
constexpr std::size_t kMost = std::size_t{1} << 14;

} // namespace

PValueMemo::PValueMemo(std::size_t loci)
    : m_entries(std::bit_ceil(std::clamp(loci, kFewest, kMost))),
      m_shift(64u - static_cast<unsigned>(std::countr_zero(m_entries.size()))) {}

double PValueMemo::UpperTail(double statistic, int df) {
    if (df < 1)
        return ChiSquareUpperTail(statistic, df);
    std::uint64_t bits;
    std::memcpy(&bits, &statistic, sizeof bits);
    const std::uint64_t hash = (bits ^ static_cast<std::uint64_t>(df)) * 0x9E3779B97F4A7C15ULL;
    Entry& e = m_entries[static_cast<std::size_t>(hash >> m_shift)];
    if (e.df != df || e.bits != bits) {
        e.bits = bits;
        e.df = df;
        e.p = ChiSquareUpperTail(statistic, df);
    }
    return e.p;
}

} // namespace quillmar
