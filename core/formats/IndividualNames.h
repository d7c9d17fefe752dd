// SPDX-License-Identifier: GPL-2.0-or-later
// The names of a population's individuals, in order, as a marker table's head names them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// The names of a population's individuals, in order: those of its individual names section, else "ind1",
// "ind2", ... made as they are asked for, so that a population of millions of individuals keeps no list of
// them. Copies share the section.
class IndividualNames {
public:
    IndividualNames(std::shared_ptr<const std::vector<std::string>> section, std::size_t count)
        : m_section(std::move(section)), m_count(m_section && !m_section->empty() ? m_section->size() : count) {}
    std::size_t size() const { return m_count; }
    // The name of individual `i` (from 0); a generated one is made in `scratch`.
    std::string_view Name(std::size_t i, std::string& scratch) const;
    // The name of an individual (from 0) of a population without an individual names section.
    static std::string GeneratedName(std::size_t individual);

    friend bool operator==(const IndividualNames& a, const IndividualNames& b);

private:
    bool Generated() const { return !m_section || m_section->empty(); }

    std::shared_ptr<const std::vector<std::string>> m_section;
    std::size_t m_count;
};

} // namespace quillmar
