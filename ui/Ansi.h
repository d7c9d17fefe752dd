// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include <string_view>

namespace quillmar {

// Locus files are single-byte text in the Windows ANSI code page (1252); this turns such bytes into a
// QString for display. Bytes 0x80-0x9F take their code page 1252 characters; the five bytes that page leaves
// undefined, and every other byte, map to the Unicode character of the same value.
QString FromAnsi(std::string_view bytes);

} // namespace quillmar
