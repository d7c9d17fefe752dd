// SPDX-License-Identifier: GPL-2.0-or-later
// Byte-text helpers: blanks and tokens, ASCII case, searching, and names as shown.
#pragma once

#include <string>
#include <string_view>

namespace quillmar {

// A blank is a space or a TAB; tokens are separated by runs of blanks.
constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Only the ASCII letters change case; every other byte is kept.
inline char UpperChar(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
inline char LowerChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
void UpperCaseInPlace(char* begin, char* end);
std::string LowerCase(std::string_view text);

inline bool Contains(std::string_view text, std::string_view what) {
    return text.find(what) != std::string_view::npos;
}

// Cuts the first token off `text`: leading blanks are dropped one at a time, the token runs to the next
// blank, and exactly one blank after it is consumed (further blanks stay at the front of `text`).
// The returned view points into the original text.
std::string_view CutToken(std::string_view& text);

// CutToken over a byte range, for hot loops: cuts the next token from [at, end) and moves `at` past it and
// the one blank it consumes. Cutting until `at` reaches `end` gives the same tokens as CutToken until empty.
inline std::string_view NextToken(const char*& at, const char* end) {
    while (at != end && IsBlank(*at))
        ++at;
    const char* const start = at;
    while (at != end && !IsBlank(*at))
        ++at;
    const std::string_view token(start, static_cast<std::size_t>(at - start));
    if (at != end)
        ++at;
    return token;
}

// Two-letter codes of upper-case letters, the bulk of every genotype part, are looked up in tables of 1024
// entries by this index.
constexpr bool IsUpperPair(std::string_view g) {
    return g.size() == 2 && g[0] >= 'A' && g[0] <= 'Z' && g[1] >= 'A' && g[1] <= 'Z';
}
constexpr std::size_t PairIndex(std::string_view g) {
    return (static_cast<std::size_t>(g[0]) & 31u) * 32u + (static_cast<std::size_t>(g[1]) & 31u);
}

// The text after the first "=", lower-cased; the whole line lower-cased when it holds no "=".
std::string ValueAfterEquals(std::string_view line);

// Every space removed; TABs and all other bytes stay, in order.
std::string RemoveSpaces(std::string_view text);

// The text without blanks at either end.
std::string_view TrimBlanks(std::string_view text);

// Appends a Unicode code point in UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

// A name as messages and log lines show it: a NUL byte as "\0", other control bytes as "\xNN".
std::string ShownName(std::string_view name);

// The text a message box shows for a failure: a full stop is added when the message is not empty and its
// last byte sorts above ".".
std::string WithFullStop(std::string_view message);

} // namespace quillmar
