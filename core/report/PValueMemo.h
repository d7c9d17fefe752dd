// SPDX-License-Identifier: GPL-2.0-or-later
// A memo of chi-square p-values by statistic and degrees of freedom, for working out the p of many loci.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillmar {

// The p-values of ChiSquareUpperTail remembered by the exact bits of the statistic and its df. The loci of a
// population share few statistics (their counts come from about the same number of genotypes), so most of a
// population's p-values are found here instead of worked out again, and each is exactly the value
// ChiSquareUpperTail gives. A fixed number of places, each holding the latest statistic that fell there: no
// growth, whatever the number of loci. One memo serves one thread.
class PValueMemo {
public:
    // Room for about `loci` statistics, up to a limit (a few hundred kilobytes).
    explicit PValueMemo(std::size_t loci);
    // ChiSquareUpperTail(statistic, df).
    double UpperTail(double statistic, int df);

private:
    struct Entry {
        std::uint64_t bits = 0;
        int df = 0; // 0: an empty place
        double p = 0;
    };
    std::vector<Entry> m_entries;
    unsigned m_shift = 0;
};

} // namespace quillmar
