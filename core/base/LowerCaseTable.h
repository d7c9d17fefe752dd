// SPDX-License-Identifier: GPL-2.0-or-later
// The Unicode simple lower-case mapping of a code point, from a table generated once (see LowerCaseTable.cpp).
#pragma once

namespace quillmar {

// The lower-case code point of `c` by the Unicode simple mapping (one code point for one: "Ș" gives "ș", "ẞ"
// gives "ß", "Ｇ" gives "ｇ"); `c` itself when it has none. The same on every system, whatever the locale.
char32_t SimpleLowerCase(char32_t c);

} // namespace quillmar
