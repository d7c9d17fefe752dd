// SPDX-License-Identifier: GPL-2.0-or-later
// Paths from the command line's UTF-8 text, on every system.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillmar {

// A path from UTF-8 text, such as the command line's arguments. On Windows a path made from a plain string
// reads it in the ANSI code page, where each byte of a character outside ASCII becomes a character of its
// own; text that is not UTF-8 is read that way all the same. Elsewhere a path holds bytes, and those are kept
// as they are.
inline std::filesystem::path PathFromUtf8(std::string_view text) {
#if defined(_WIN32)
    try {
        return std::filesystem::path(std::u8string(text.begin(), text.end()));
    } catch (const std::filesystem::filesystem_error&) {
        return std::filesystem::path(std::string(text));
    }
#else
    return std::filesystem::path(text);
#endif
}

// A path's name as UTF-8 text (on systems other than Windows, its bytes as they are).
inline std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace quillmar
