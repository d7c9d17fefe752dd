// SPDX-License-Identifier: GPL-2.0-or-later
// The fields of the tab-separated tables the report writes: text, whole numbers and real numbers.
#pragma once

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

namespace quillmar {

// A text field: TABs and line ends, which would break the table, become spaces.
inline void AppendTableField(std::string& out, std::string_view text) {
    // Almost every field has no such byte, and is appended whole.
    const bool plain =
        std::none_of(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; });
    if (plain) {
        out.append(text);
        return;
    }
    for (const char c : text)
        out.push_back(c == '\t' || c == '\r' || c == '\n' ? ' ' : c);
}

template <typename Number> void AppendTableNumber(std::string& out, Number n) {
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

// Ten significant digits, as R prints with digits = 10; no locale, so always a decimal point.
inline void AppendTableReal(std::string& out, double x) {
    char digits[40];
    const auto end = std::to_chars(digits, digits + sizeof digits, x, std::chars_format::general, 10).ptr;
    out.append(digits, end);
}

} // namespace quillmar
