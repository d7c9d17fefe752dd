// SPDX-License-Identifier: GPL-2.0-or-later
// A table of fixed size that remembers what was worked out for a chi-square test, by its statistic and df.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace quillmar {

// What was worked out for a chi-square test (its p-value, its columns as text), remembered by the exact bits
// of the statistic and the degrees of freedom. The loci of a population share few statistics (their counts
// come from about the same number of genotypes), so most are found here instead of worked out again. A fixed
// number of places, each holding the latest test that fell there: no growth, whatever the number of loci.
// One memo serves one thread.
template <typename Value> class TestMemo {
public:
    // `places`: a power of two.
    explicit TestMemo(std::size_t places)
        : m_entries(places), m_shift(64u - static_cast<unsigned>(std::countr_zero(places))) {}

    // The place of the test (`df` at least 1): `found` when it holds that test's value; otherwise it is taken
    // for that test now, and the caller fills `value` in.
    struct Place {
        Value& value;
        bool found;
    };
    Place Find(double statistic, int df) {
        std::uint64_t bits;
        std::memcpy(&bits, &statistic, sizeof bits);
        const std::uint64_t hash = (bits ^ static_cast<std::uint64_t>(df)) * 0x9E3779B97F4A7C15ULL;
        Entry& e = m_entries[static_cast<std::size_t>(hash >> m_shift)];
        if (e.df == df && e.bits == bits)
            return {e.value, true};
        e.bits = bits;
        e.df = df;
        return {e.value, false};
    }

private:
    struct Entry {
        std::uint64_t bits = 0;
        int df = 0; // 0: an empty place
        Value value{};
    };
    std::vector<Entry> m_entries;
    unsigned m_shift;
};

} // namespace quillmar
