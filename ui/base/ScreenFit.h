// SPDX-License-Identifier: GPL-2.0-or-later
// Placing a top-level window so that all of it, its frame included, lies on the screen it opens on.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace quillmar {

// Where a window whose inside is `geometry` and whose frame adds `frame` goes so that its frame lies within
// `available` (a screen less its task bar): moved in first, then made smaller where it is still too large,
// never below `minimum`. A window that cannot fit even at its minimum keeps its top-left corner on the
// screen, so that its caption can be reached. Returns the inside's new geometry.
QRect FitOnScreen(const QRect& geometry, const QMargins& frame, const QRect& available, const QSize& minimum);

// Applies FitOnScreen to a top-level window on the screen it is on (the primary one when it is on none).
// Before the window is shown its frame is not known yet: the style's caption height and frame width stand in.
void FitToScreen(QWidget* window);

} // namespace quillmar
