// SPDX-License-Identifier: GPL-2.0-or-later
// Which letters of an upper-cased line were lower case as read: any piece of the line told as read again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// The letters of an upper-cased line that were lower case as read, one bit per byte, sixteen bytes to a
// mark (the line's first byte in the lowest bit of the first): a piece of the line is told as read from them,
// so that names and codes are written as the master file writes them without a copy of every line as read.
// The marks are those the line reader made of the line (see LineReader::LowerCaseMarks), borrowed for as long
// as the line is, or the marks of a line of one's own (a line tidied or joined), made from it upper-cased and
// as read and kept here.
class LetterCase {
public:
    // Marks of a line in which no letter was lower case: every piece reads as it is.
    LetterCase() = default;
    // Borrowed marks of the line `line`.
    LetterCase(std::string_view line, const std::uint16_t* marks)
        : m_start(line.data()), m_size(line.size()), m_marks(marks) {}
    // Marks of one's own, of `upper` as it stands (where it stays while they are used), made from the same
    // line `asRead`: the same length, the same bytes but for the case of letters.
    LetterCase(std::string_view upper, std::string_view asRead);
    LetterCase(const LetterCase& other);
    LetterCase& operator=(const LetterCase& other);
    ~LetterCase() = default;

    // `piece`, a part of the line, as read (any other text as it is).
    std::string AsRead(std::string_view piece) const;
    void AppendAsRead(std::string& out, std::string_view piece) const;

private:
    const char* m_start = nullptr;
    std::size_t m_size = 0;
    const std::uint16_t* m_marks = nullptr; // null: no letter was lower case
    std::vector<std::uint16_t> m_own;       // the marks, when they are one's own
};

// Upper-cases the bytes of [begin, end), marking the letters that were lower case in `marks` (ceil(n / 16)
// marks, which must have room for them) as LetterCase reads them.
void UpperCaseMarking(char* begin, char* end, std::uint16_t* marks);

} // namespace quillmar
