// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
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

// The lines of a master file, byte by byte: CR LF, a lone CR and a lone LF end a line, byte 26 ends the
// input, a last line without an end still counts.
inline std::vector<std::string> PlainLines(std::string_view data) {
    std::vector<std::string> lines;
    std::string current;
    bool open = false; // bytes seen since the last line end
    for (std::size_t i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '\x1a') {
            lines.push_back(current);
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

// The significant lines, upper-cased: every line that is not empty and does not start with ";".
inline std::vector<std::string> PlainSignificantLines(std::string_view data) {
    std::vector<std::string> out;
    for (std::string& line : PlainLines(data))
        if (!line.empty() && line[0] != ';')
            out.push_back(Upper(std::move(line)));
    return out;
}

} // namespace quillmar::fuzz
