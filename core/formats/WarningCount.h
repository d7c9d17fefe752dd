// SPDX-License-Identifier: GPL-2.0-or-later
// A count of what a population's files left out or changed, with its first case, for the population's
// warnings; and the words every format warns of codes a type does not know with.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// How every format's warnings name genotype codes not valid for their type ("... written as --").
inline constexpr std::string_view kInvalidCodesWarning = "genotype codes not valid for their type";

class WarningCount {
public:
    // `k` more cases; the first of all is shown as `what`, followed by a blank and `detail` where given.
    void Add(std::string_view what, std::size_t k = 1, std::string_view detail = {}) {
        if (k != 0 && m_n == 0) {
            m_first = what;
            if (!detail.empty()) {
                m_first += ' ';
                m_first += detail;
            }
        }
        m_n += k;
    }
    std::size_t Count() const { return m_n; }
    // Appends "BASE: N WHAT (first FIRST)" to `out` when there is a case.
    void Warn(std::vector<std::string>& out, std::string_view shownBaseName, std::string_view what) const;

private:
    std::size_t m_n = 0;
    std::string m_first;
};

} // namespace quillmar
