// SPDX-License-Identifier: GPL-2.0-or-later
// A figure of the population report as text, and the report's numbers as text.
#include "core/report/FigureText.h"

#include <charconv>

namespace quillmar {

FigureText& FigureText::Words(std::string_view words) {
    // Words join a preceding piece of words but never a name: Words("in "), Words("all "),
    // Name("X") make two pieces, "in all " and "X".
    if (!m_pieces.empty() && !m_pieces.back().name)
        m_pieces.back().text.append(words);
    else
        m_pieces.push_back({std::string(words), false});
    return *this;
}

FigureText& FigureText::Name(std::string_view name) {
    m_pieces.push_back({std::string(name), true});
    return *this;
}

std::string FigureText::Plain() const {
    std::string out;
    for (const Piece& piece : m_pieces)
        out += piece.text;
    return out;
}

std::string SignificantText(double x, int digits) {
    char text[40];
    // General format drops trailing zeros; to_chars writes no terminating NUL, so the string is
    // built up to `end`.
    const auto end = std::to_chars(text, text + sizeof text, x, std::chars_format::general, digits).ptr;
    return std::string(text, end);
}

std::string PValueText(double p) {
    // A p that underflowed to 0 takes the bound.
    return p > 0 ? "p = " + SignificantText(p, 2) : std::string("p < 1e-308");
}

std::string PercentText(double share) {
    // Four significant digits: 0.123456 becomes "12.35%".
    return SignificantText(share * 100, 4) + "%";
}

} // namespace quillmar
