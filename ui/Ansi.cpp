// SPDX-License-Identifier: GPL-2.0-or-later
// Converting the locus files' byte text to and from what the window shows.
#include "Ansi.h"

#include <algorithm>
#include <array>

namespace quillmar {

namespace {

// Code page 1252 for bytes 0x80-0x9F.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Both ends count as inside the range, so a caller passes the first and last allowed byte.
bool InRange(unsigned char b, unsigned char low, unsigned char high) {
    return b >= low && b <= high;
}

// The length of the well-formed UTF-8 sequence at the start of `s` (2 to 4), or 0 when there is none: no
// overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t Utf8Length(std::string_view s) {
    // The cast to unsigned char keeps bytes from 0x80 up positive where char is signed; otherwise
    // the range tests would fail for them. Byte 0 is read unchecked, so `s` must not be empty.
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = at(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 are left out, as they could only begin overlong forms of ASCII characters.
    if (InRange(b, 0xC2, 0xDF)) {
        length = 2;
    } else if (InRange(b, 0xE0, 0xEF)) {
        length = 3;
        // After 0xE0 a second byte below 0xA0 would be overlong; after 0xED one above 0x9F would
        // give a surrogate.
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED)
            high = 0x9F;
    } else if (InRange(b, 0xF0, 0xF4)) {
        length = 4;
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The size test must come first: it keeps at(1) and the loop below from reading past a
    // sequence cut off at the end.
    if (s.size() < length || !InRange(at(1), low, high))
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!InRange(at(i), 0x80, 0xBF))
            return 0;
    return length;
}

// Needs a length that Utf8Length returned, since nothing is checked here. E2 82 AC gives 0x2, then
// 0x82, then 0x20AC.
char32_t Utf8Decode(std::string_view s, std::size_t length) {
    const auto at = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i])); };
    char32_t c = at(0) & (length == 2 ? 0x1Fu : length == 3 ? 0x0Fu : 0x07u);
    for (std::size_t i = 1; i < length; ++i)
        c = (c << 6) | (at(i) & 0x3Fu);
    return c;
}

} // namespace

QString FromAnsi(std::string_view bytes) {
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            text += QChar(char16_t{b});
            ++i;
            continue;
        }
        const std::size_t length = Utf8Length(bytes.substr(i));
        // A byte that starts no sequence is consumed alone, and the next one is tried afresh.
        if (length == 0) {
            text += (b <= 0x9F) ? QChar(kHighControls[b - 0x80]) : QChar(char16_t{b});
            ++i;
            continue;
        }
        const char32_t c = Utf8Decode(bytes.substr(i), length);
        text += QString::fromUcs4(&c, 1);
        i += length;
    }
    return text;
}

} // namespace quillmar
