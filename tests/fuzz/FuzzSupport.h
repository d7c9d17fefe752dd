// SPDX-License-Identifier: GPL-2.0-or-later
// What the fuzz targets share.
//
// What the fuzz targets share: a plain reading of the master file's line rules to compare the reader
// against, and the way a broken property is reported (an abort, which libFuzzer keeps as a crash input).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::fuzz {

// Reports a broken property with the values involved and aborts.
[[noreturn]] inline void Broken(const char* property, std::string_view detail = {}) {
    std::fprintf(stderr, "\nproperty broken: %s\n", property);
    if (!detail.empty())
        std::fprintf(stderr, "  %.*s\n", static_cast<int>(detail.size() > 2000 ? 2000 : detail.size()), detail.data());
    std::abort();
}

inline void Check(bool holds, const char* property, std::string_view detail = {}) {
    if (!holds)
        Broken(property, detail);
}

inline void PutUtf8(std::string& out, unsigned c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Whether the first 1024 bytes (or all, when fewer) are UTF-16 without a byte-order mark: at least two, a
// NUL at every position of the parity of `nul` (1: little-endian, 0: big-endian), and not only NULs.
inline bool Utf16WithoutMark(std::string_view data, std::size_t nul) {
    const std::string_view sample = data.substr(0, 1024);
    if (sample.size() < 2)
        return false;
    bool other = false;
    for (std::size_t i = 0; i < sample.size(); ++i) {
        if (i % 2 == nul && sample[i] != '\0')
            return false;
        if (i % 2 != nul && sample[i] != '\0')
            other = true;
    }
    return other;
}

// The text of a master file as the reader sees it: a UTF-8 byte-order mark dropped, UTF-16 (told by its
// byte-order mark, or by NUL bytes in every other position of its first bytes) decoded to UTF-8 one code unit
// at a time, broken surrogates and an odd last byte as U+FFFD.
inline std::string PlainText(std::string_view data) {
    if (data.substr(0, 3) == "\xEF\xBB\xBF")
        return std::string(data.substr(3));
    bool le = data.substr(0, 2) == "\xFF\xFE", be = data.substr(0, 2) == "\xFE\xFF";
    const std::size_t mark = le || be ? 2 : 0;
    if (!le && !be) {
        le = Utf16WithoutMark(data, 1);
        be = !le && Utf16WithoutMark(data, 0);
    }
    if (!le && !be)
        return std::string(data);
    std::vector<unsigned> units;
    for (std::size_t i = mark; i + 1 < data.size(); i += 2) {
        const unsigned b0 = static_cast<unsigned char>(data[i]), b1 = static_cast<unsigned char>(data[i + 1]);
        units.push_back(be ? (b0 << 8 | b1) : (b1 << 8 | b0));
    }
    std::string out;
    for (std::size_t k = 0; k < units.size(); ++k) {
        const unsigned u = units[k];
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units.size() && units[k + 1] >= 0xDC00 && units[k + 1] <= 0xDFFF) {
            PutUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[k + 1] - 0xDC00));
            ++k;
        } else {
            PutUtf8(out, u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
        }
    }
    if ((data.size() - mark) % 2 == 1)
        PutUtf8(out, 0xFFFD);
    return out;
}

// The lines of a master file, byte by byte: CR LF, a lone CR and a lone LF end a line, byte 26 ends the
// input, a last line without an end still counts. `textAfterMark` gets the number of the line that byte 26
// ended when anything but blanks, line ends and byte 26 follows it, else 0.
inline std::vector<std::string> PlainLines(std::string_view raw, std::size_t* textAfterMark = nullptr) {
    const std::string text = PlainText(raw);
    const std::string_view data = text;
    std::vector<std::string> lines;
    std::string current;
    bool open = false; // bytes seen since the last line end
    if (textAfterMark != nullptr)
        *textAfterMark = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '\x1a') {
            lines.push_back(current);
            if (textAfterMark != nullptr &&
                data.find_first_not_of(std::string_view(" \t\r\n\x1a", 5), i + 1) != std::string_view::npos)
                *textAfterMark = lines.size();
            return lines;
        }
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            open = false;
            if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
                ++i;
            continue;
        }
        current.push_back(c);
        open = true;
    }
    if (open)
        lines.push_back(current);
    return lines;
}

inline std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The significant lines as read: every line that is not empty and whose first byte other than a blank is
// not ";".
inline std::vector<std::string> PlainSignificantLinesAsRead(std::string_view data) {
    std::vector<std::string> out;
    for (std::string& line : PlainLines(data)) {
        const std::size_t first = line.find_first_not_of(" \t");
        if (!line.empty() && !(first != std::string::npos && line[first] == ';'))
            out.push_back(std::move(line));
    }
    return out;
}

// The same, upper-cased.
inline std::vector<std::string> PlainSignificantLines(std::string_view data) {
    std::vector<std::string> out = PlainSignificantLinesAsRead(data);
    for (std::string& line : out)
        line = Upper(std::move(line));
    return out;
}

} // namespace quillmar::fuzz
