// SPDX-License-Identifier: GPL-2.0-or-later
// UTF-8 checks, Windows-1252 decoding and letter-by-letter lower-casing of names.
#include "core/base/Utf8Text.h"

#include "core/base/LowerCaseTable.h"
#include "core/base/Text.h"

#include <array>

namespace quillmar {

namespace {

// Code page 1252 for bytes 0x80-0x9F (the five bytes it leaves undefined keep their own value).
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool InRange(unsigned char b, unsigned char low, unsigned char high) {
    return b >= low && b <= high;
}

// The length of the well-formed UTF-8 sequence of two bytes or more at the start of `s`, or 0.
std::size_t SequenceLength(std::string_view s) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // Reads the first byte unchecked, so `s` must not be empty.
    const unsigned char b = at(0);
    std::size_t length = 0;
    // These bounds apply to the second byte only; some lead bytes narrow them below, and later
    // bytes may take the full 0x80-0xBF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (InRange(b, 0xC2, 0xDF)) {
        length = 2;
    } else if (InRange(b, 0xE0, 0xEF)) {
        length = 3;
        // After E0 a second byte below A0 would encode a value under 0x800, which has a shorter
        // form; after ED one above 9F would encode a surrogate (D800-DFFF).
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED)
            high = 0x9F;
    } else if (InRange(b, 0xF0, 0xF4)) {
        length = 4;
        // The same at the other end: F0 needs 90 or more to reach 0x10000, and F4 at most 8F to
        // stay within 0x10FFFF.
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The size test must come first: it keeps at(1) and the loop below inside a sequence cut short
    // by the end of the text.
    if (s.size() < length || !InRange(at(1), low, high))
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!InRange(at(i), 0x80, 0xBF))
            return 0;
    return length;
}

// `length` must be a nonzero result of SequenceLength for the same bytes; nothing is checked again
// here.
char32_t Decode(std::string_view s, std::size_t length) {
    const auto at = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i])); };
    // The mask strips the length bits of the lead byte. For C3 A9 it leaves 3, and the loop makes
    // (3 << 6) | 0x29 = 0xE9.
    char32_t c = at(0) & (length == 2 ? 0x1Fu : length == 3 ? 0x0Fu : 0x07u);
    for (std::size_t i = 1; i < length; ++i)
        c = (c << 6) | (at(i) & 0x3Fu);
    return c;
}

} // namespace

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = SequenceLength(text.substr(i));
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::string AsUtf8Name(std::string_view text) {
    // The choice is made for the whole text: a single malformed byte makes every byte from 0x80 up
    // decode as Windows-1252, even those that form good sequences.
    if (IsValidUtf8(text))
        return std::string(text);
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out.push_back(c);
        else if (b < 0xA0)
            AppendUtf8(out, kHighControls[b - 0x80]);
        else
            AppendUtf8(out, b);
    }
    return out;
}

std::string MixedBytesAsUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // Unlike AsUtf8Name, this decides at each position: C3 A9 E9 keeps its first two bytes as
        // they are, and the lone E9 becomes C3 A9.
        const std::size_t n = b < 0x80 ? 0 : SequenceLength(bytes.substr(i));
        if (n > 0) {
            out.append(bytes.substr(i, n));
            i += n;
            continue;
        }
        if (b < 0x80)
            out.push_back(static_cast<char>(b));
        else if (b < 0xA0)
            AppendUtf8(out, kHighControls[b - 0x80]);
        else
            AppendUtf8(out, b);
        ++i;
    }
    return out;
}

std::string LowerCaseUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t n = b < 0x80 ? 0 : SequenceLength(text.substr(i));
        // ASCII and malformed bytes both come here; LowerChar changes only ASCII letters, so
        // malformed bytes pass through unchanged.
        if (n == 0) {
            out.push_back(LowerChar(text[i]));
            ++i;
            continue;
        }
        // The lower-case letter may take a different number of bytes ("ẞ" has three, "ß" two), so
        // the result is built apart and `i` moves by the length read, not the length written.
        AppendUtf8(out, SimpleLowerCase(Decode(text.substr(i), n)));
        i += n;
    }
    return out;
}

} // namespace quillmar
