// SPDX-License-Identifier: GPL-2.0-or-later
// How the report's table, plots and tips write names, counts, p-values and shares.
#pragma once

#include <QString>

#include <cstddef>
#include <string_view>

namespace quillmar {

// Names come from the master file and may be of any length; a cell shows their start.
QString NameInCell(std::string_view bytes);
QString Count(std::size_t n);
// A p-value and a share as the report writes them (see PValueText and PercentText).
QString PValue(double p);
QString Percent(double share);

} // namespace quillmar
