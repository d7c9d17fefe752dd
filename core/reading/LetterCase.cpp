// SPDX-License-Identifier: GPL-2.0-or-later
// Lower-case marks of upper-cased lines, and pieces of them told as read.
#include "core/reading/LetterCase.h"

#include <algorithm>
#include <functional>

namespace quillmar {

// The marks are zeroed first because the loop only sets bits, so a reused buffer keeps nothing of
// an earlier line. For 17 bytes, (17 + 15) / 16 gives two marks, and byte 16 is bit 0 of the
// second.
void UpperCaseMarking(char* begin, char* end, std::uint16_t* marks) {
    const auto n = static_cast<std::size_t>(end - begin);
    std::fill(marks, marks + (n + 15) / 16, std::uint16_t{0});
    for (std::size_t i = 0; i < n; ++i) {
        if (begin[i] >= 'a' && begin[i] <= 'z') {
            begin[i] = static_cast<char>(begin[i] - 'a' + 'A');
            marks[i / 16] = static_cast<std::uint16_t>(marks[i / 16] | (1u << (i % 16)));
        }
    }
}

LetterCase::LetterCase(std::string_view upper, std::string_view asRead)
    : m_start(upper.data()), m_size(std::min(upper.size(), asRead.size())) {
    const std::size_t n = m_size;
    m_own.assign((n + 15) / 16, 0);
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        // Any difference counts as a lower-case letter, so a byte that differs otherwise would
        // come back from AppendAsRead() shifted by 'a' - 'A'.
        if (asRead[i] != upper[i]) {
            m_own[i / 16] = static_cast<std::uint16_t>(m_own[i / 16] | (1u << (i % 16)));
            any = true;
        }
    }
    // Null lets AppendAsRead() stop after its plain append.
    m_marks = any ? m_own.data() : nullptr;
}

LetterCase::LetterCase(const LetterCase& other)
    : m_start(other.m_start), m_size(other.m_size), m_marks(other.m_marks), m_own(other.m_own) {
    // Marks of one's own must point into this object's vector, since the other's may be freed
    // first; borrowed marks stay shared.
    if (m_marks != nullptr && m_marks == other.m_own.data())
        m_marks = m_own.data();
}

LetterCase& LetterCase::operator=(const LetterCase& other) {
    if (this != &other) {
        m_start = other.m_start;
        m_size = other.m_size;
        m_own = other.m_own;
        // Set after m_own is copied, because that assignment may move its storage.
        m_marks = other.m_marks != nullptr && other.m_marks == other.m_own.data() ? m_own.data() : other.m_marks;
    }
    return *this;
}

// The piece is found by its address, not its text: a copy of part of the line is appended
// unchanged.
void LetterCase::AppendAsRead(std::string& out, std::string_view piece) const {
    const std::size_t at = out.size();
    out.append(piece);
    // Pointers of other texts are compared through std::less, which orders every pointer.
    if (m_marks == nullptr || piece.empty() || std::less<>()(piece.data(), m_start) ||
        std::less<>()(m_start + m_size, piece.data() + piece.size()))
        return;
    const auto from = static_cast<std::size_t>(piece.data() - m_start);
    // Taken after the append, which may reallocate `out`.
    char* const p = out.data() + at;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        const std::size_t k = from + i;
        if ((m_marks[k / 16] >> (k % 16)) & 1u)
            p[i] = static_cast<char>(p[i] - 'A' + 'a');
    }
}

std::string LetterCase::AsRead(std::string_view piece) const {
    std::string out;
    AppendAsRead(out, piece);
    return out;
}

} // namespace quillmar
