// SPDX-License-Identifier: GPL-2.0-or-later
// A memo of chi-square p-values by statistic and degrees of freedom, for working out the p of many loci.
#pragma once

#include "core/report/TestMemo.h"

#include <cstddef>

namespace quillmar {

// The p-values of ChiSquareUpperTail remembered by test (see TestMemo): each is exactly the value
// ChiSquareUpperTail gives. One memo serves one thread.
class PValueMemo {
public:
    // Room for about `loci` statistics, up to a limit (a few hundred kilobytes).
    explicit PValueMemo(std::size_t loci);
    // ChiSquareUpperTail(statistic, df).
    double UpperTail(double statistic, int df);

private:
    TestMemo<double> m_memo;
};

} // namespace quillmar
