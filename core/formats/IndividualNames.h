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
    // Each name in order, given to `use`: generated names are counted on in place, not made one by one.
    template <typename Use> void ForEach(Use&& use) const {
        if (!Generated()) {
            for (const std::string& name : *m_section)
                use(std::string_view(name));
            return;
        }
        std::string name = GeneratedName(0);
        for (std::size_t i = 0; i < m_count; ++i) {
            if (i > 0)
                CountOn(name);
            use(std::string_view(name));
        }
    }
    // The name of an individual (from 0) of a population without an individual names section.
    static std::string GeneratedName(std::size_t individual);

    friend bool operator==(const IndividualNames& a, const IndividualNames& b);

private:
    bool Generated() const { return !m_section || m_section->empty(); }
    // A generated name made the next one: its number after "ind" one more.
    static void CountOn(std::string& name);

    std::shared_ptr<const std::vector<std::string>> m_section;
    std::size_t m_count;
};

} // namespace quillmar
