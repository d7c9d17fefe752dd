// SPDX-License-Identifier: GPL-2.0-or-later
// Individuals' names, from the names section or made.
#include "core/formats/IndividualNames.h"

namespace quillmar {

std::string IndividualNames::GeneratedName(std::size_t individual) {
    return "ind" + std::to_string(individual + 1);
}

std::string_view IndividualNames::Name(std::size_t i, std::string& scratch) const {
    if (!Generated())
        return (*m_section)[i];
    scratch = GeneratedName(i);
    return scratch;
}

bool operator==(const IndividualNames& a, const IndividualNames& b) {
    if (a.m_count != b.m_count || a.Generated() != b.Generated())
        return false;
    return a.Generated() || a.m_section == b.m_section || *a.m_section == *b.m_section;
}

} // namespace quillmar
