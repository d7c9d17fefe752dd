// SPDX-License-Identifier: GPL-2.0-or-later
// The import dialog's text from the core's UTF-8 strings: sample and family names, the options' words.
#pragma once

#include <QString>

#include <string_view>

namespace quillmar {

inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace quillmar
