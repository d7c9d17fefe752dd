// SPDX-License-Identifier: GPL-2.0-or-later
// Byte-text helpers of the core.
#include "core/base/Text.h"

namespace quillmar {

void UpperCaseInPlace(char* begin, char* end) {
    for (char* p = begin; p != end; ++p)
        *p = UpperChar(*p);
}

std::string LowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = LowerChar(c);
    return out;
}

// Works on a copy of the view, so `text` changes only once the token's end is known. Empty or
// all-blank input gives an empty token and leaves `text` empty.
std::string_view CutToken(std::string_view& text) {
    std::string_view w = text;
    while (!w.empty() && IsBlank(w.front()))
        w.remove_prefix(1);
    std::size_t a = 0;
    while (a < w.size() && !IsBlank(w[a]))
        ++a;
    // The token runs to the end with no blank after it to consume; substr(a + 1) would start past
    // the end and throw.
    if (a == w.size()) {
        text = std::string_view();
        return w;
    }
    // For "AA  AB", with two blanks, a is 2: the token is "AA" and `text` keeps " AB".
    text = w.substr(a + 1);
    return w.substr(0, a);
}

std::string ValueAfterEquals(std::string_view line) {
    const std::size_t eq = line.find('=');
    // Blanks around the value stay: "NIND = 90" gives " 90". An "=" as the last byte gives an
    // empty value.
    return LowerCase(eq == std::string_view::npos ? line : line.substr(eq + 1));
}

std::string RemoveSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ')
            out.push_back(c);
    return out;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // 0xE9 becomes C3 A9: 0xE9 >> 6 is 3, and its low six bits are 0x29.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string ShownName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        // Where char is signed, bytes from 0x80 up would compare below 32 without the cast, and
        // UTF-8 letters would be shown as hex.
        const auto b = static_cast<unsigned char>(c);
        if (b == 0) {
            out += "\\0";
        } else if (b < 32 || b == 127) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 15]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string WithFullStop(std::string_view message) {
    std::string out(message);
    // A final "." is not doubled, and "!" or ")" sorts below it and gets no stop, while "?" does.
    if (!out.empty() && static_cast<unsigned char>(out.back()) > static_cast<unsigned char>('.'))
        out.push_back('.');
    return out;
}

} // namespace quillmar
