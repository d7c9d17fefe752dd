// SPDX-License-Identifier: GPL-2.0-or-later
// The window's text from the locus files' bytes: UTF-8 where it is valid, Windows-1252 otherwise.
#pragma once

#include <QString>

#include <string_view>

namespace quillmar {

// Locus files are byte text: mostly ASCII, with names written either in UTF-8 (as editors save today) or in
// the Windows ANSI code page (1252). This turns such bytes into a QString for display, byte for byte as far
// as it can: every well-formed UTF-8 sequence shows as its character; every other byte shows as its code
// page 1252 character (bytes 0x80-0x9F) or as the Latin-1 character of the same value (the rest, and the
// five bytes that code page leaves undefined). The files themselves keep their bytes.
QString FromAnsi(std::string_view bytes);

} // namespace quillmar
