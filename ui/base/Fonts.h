// SPDX-License-Identifier: GPL-2.0-or-later
// Fonts as the window design names them.
#pragma once

#include <QFont>
#include <QString>

namespace quillmar {

// A font as the window design names it: a family and a character height in pixels at 96 dpi (the design's
// negative heights, given here as positive numbers). "Arial" resolves through fontconfig to its metric
// twin Liberation Sans; the Windows-only "System" and "MS Sans Serif" are mapped here, and only here, to
// that same sans-serif face so that every caption keeps the width the layout was drawn for.
QFont DesignFont(const QString& family, int pixelHeight, bool bold = false);

} // namespace quillmar
