// SPDX-License-Identifier: GPL-2.0-or-later
// Individuals' names, from the names section or made.
#include "core/formats/IndividualNames.h"

namespace quillmar {

// Makes a generated name from its index, steps a name to the next one in place, and compares two
// lists.
std::string IndividualNames::GeneratedName(std::size_t individual) {
    return "ind" + std::to_string(individual + 1);
}

void IndividualNames::CountOn(std::string& name) {
    constexpr std::size_t kDigitsFrom = 3; // after "ind"
    std::size_t at = name.size();
    while (at > kDigitsFrom && name[at - 1] == '9')
        name[--at] = '0';
    // Every digit was a 9 and is now 0: ind99 has become ind00, and the inserted 1 makes it
    // ind100.
    if (at == kDigitsFrom)
        name.insert(kDigitsFrom, 1, '1');
    else
        ++name[at - 1];
}

bool operator==(const IndividualNames& a, const IndividualNames& b) {
    if (a.m_count != b.m_count || a.Generated() != b.Generated())
        return false;
    // Equal counts settle generated lists; a shared section needs no comparison by name.
    return a.Generated() || a.m_section == b.m_section || *a.m_section == *b.m_section;
}

} // namespace quillmar
