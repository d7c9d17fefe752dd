// SPDX-License-Identifier: GPL-2.0-or-later
// Counting the loci a format leaves out, by reason, and saying why a file holds none.
#include "core/formats/LeftOutCounts.h"

namespace quillmar {

// Keeps a list of reasons and their counts for each of three files: Add fills it, Count and
// WhyNone read it, and Clear empties all three. The file number indexes the array directly, so it
// must be 0, 1 or 2.
void LeftOutCounts::Clear() {
    for (auto& counts : m_counts)
        counts.clear();
}

void LeftOutCounts::Add(std::size_t file, std::string_view why) {
    // Reasons are compared by their text, so equal phrases from different places share one count.
    for (auto& [reason, count] : m_counts[file])
        if (reason == why) {
            ++count;
            return;
        }
    m_counts[file].emplace_back(why, 1);
}

std::size_t LeftOutCounts::Count(std::size_t file, std::string_view why) const {
    for (const auto& [reason, count] : m_counts[file])
        if (reason == why)
            return count;
    // A reason not added since the last Clear has no entry and counts as 0.
    return 0;
}

std::string LeftOutCounts::WhyNone(std::string_view program, std::size_t file, std::size_t wanted) const {
    std::string why =
        std::string(program) + " reads none of its " + std::to_string(wanted) + (wanted == 1 ? " locus: " : " loci: ");
    for (std::size_t i = 0; i < m_counts[file].size(); ++i) {
        const auto& [reason, count] = m_counts[file][i];
        why.append(i == 0 ? "" : ", ").append(std::to_string(count)).append(" ").append(reason);
    }
    return why;
}

} // namespace quillmar
