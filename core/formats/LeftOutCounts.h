// SPDX-License-Identifier: GPL-2.0-or-later
// The loci a format leaves out of each of a population's three files, counted by reason, and the words that
// say why a file holds none of its loci.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmar {

// Per file (0 integrated, 1 female, 2 male): how many loci were left out for each reason, in the order the
// reasons were first met. A reason is a phrase that follows its count ("of types it does not know", "without
// a phase token") and lives as long as the program (a literal).
class LeftOutCounts {
public:
    void Clear();
    // One more locus left out of `file` for `why`.
    void Add(std::size_t file, std::string_view why);
    // How many loci were left out of `file` for `why`.
    std::size_t Count(std::size_t file, std::string_view why) const;
    // Why `file` holds none of its `wanted` loci: "R/qtl reads none of its 7 loci: 5 without a phase token, 2 of
    // types it does not know".
    std::string WhyNone(std::string_view program, std::size_t file, std::size_t wanted) const;

private:
    std::vector<std::pair<std::string_view, std::size_t>> m_counts[3];
};

} // namespace quillmar
