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
// "0", or the count with the first offender: "2 (first L5)".
QString CountWithFirst(std::size_t n, const QString& first);
// A p-value as a reader scans it: two significant digits.
QString PValue(double p);
// A share as a percentage: 0.2 is "20%".
QString Percent(double share);

} // namespace quillmar
