// SPDX-License-Identifier: GPL-2.0-or-later
// The warning line of a count.
#include "core/formats/WarningCount.h"

#include "core/base/Text.h"

namespace quillmar {

void WarningCount::Warn(std::vector<std::string>& out, std::string_view shownBaseName, std::string_view what) const {
    if (m_n > 0)
        out.push_back(std::string(shownBaseName) + ": " + std::to_string(m_n) + " " + std::string(what) + " (first " +
                      ShownName(m_first) + ")");
}

} // namespace quillmar
