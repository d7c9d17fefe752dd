// SPDX-License-Identifier: GPL-2.0-or-later
// A figure of the population report as text: the program's words and the master file's names, and how the
// report writes its numbers.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmar {

// A figure of the report as text, in pieces: words of the program (ASCII) and names as the master file writes
// them (its bytes, of any length), which each front end shows its own way: the command line as they are, the
// window converted and shortened to fit a cell.
class FigureText {
public:
    struct Piece {
        std::string text;
        bool name = false; // a name from the master file, not the program's words
    };

    FigureText() = default;
    // Words alone ("0", "not checked"): most figures are, so they convert.
    FigureText(std::string words) : m_pieces{{std::move(words), false}} {}

    FigureText& Words(std::string_view words);
    FigureText& Name(std::string_view name);

    const std::vector<Piece>& Pieces() const { return m_pieces; }
    // Every piece as written.
    std::string Plain() const;

private:
    std::vector<Piece> m_pieces;
};

// How the report writes a real number: `digits` significant digits, a decimal point whatever the locale.
std::string SignificantText(double x, int digits);
// A p-value as a reader scans it: "p = 0.0016" (two significant digits); one below the smallest double is a
// bound, "p < 1e-308".
std::string PValueText(double p);
// A share as a percentage: 0.2 is "20%".
std::string PercentText(double share);

} // namespace quillmar
