// SPDX-License-Identifier: GPL-2.0-or-later
// Converting the locus files' byte text to what the window shows.
#include "ui/base/Ansi.h"

#include "core/base/Utf8Text.h"

#include <algorithm>

namespace quillmar {

QString FromAnsi(std::string_view bytes) {
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    const std::string text = MixedBytesAsUtf8(bytes);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace quillmar
