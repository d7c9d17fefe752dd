// SPDX-License-Identifier: GPL-2.0-or-later
// Placing a top-level window so that all of it, its frame included, lies on the screen it opens on.
#include "ui/base/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace quillmar {

QRect FitOnScreen(const QRect& geometry, const QMargins& frame, const QRect& available, const QSize& minimum) {
    const QSize frameExtra(frame.left() + frame.right(), frame.top() + frame.bottom());
    // The largest inside the screen can hold, but no smaller than the minimum.
    const QSize room = available.size() - frameExtra;
    const QSize size(std::max(std::min(geometry.width(), room.width()), minimum.width()),
                     std::max(std::min(geometry.height(), room.height()), minimum.height()));
    const QSize outer = size + frameExtra;
    // Moved in from the right and bottom edges first, then from the left and top, so that a window larger
    // than the screen keeps its top-left corner (and its caption) on it.
    int left = geometry.x() - frame.left();
    int top = geometry.y() - frame.top();
    left = std::max(std::min(left, available.right() + 1 - outer.width()), available.left());
    top = std::max(std::min(top, available.bottom() + 1 - outer.height()), available.top());
    return QRect(QPoint(left + frame.left(), top + frame.top()), size);
}

void FitToScreen(QWidget* window) {
    QScreen* screen = window->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    QMargins frame;
    if (window->isVisible()) {
        const QRect outer = window->frameGeometry();
        const QRect inner = window->geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    } else {
        const int border = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
        const int caption = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
        frame = QMargins(border, caption + border, border, border);
    }
    const QRect fitted = FitOnScreen(window->geometry(), frame, screen->availableGeometry(),
                                     window->minimumSizeHint().expandedTo(window->minimumSize()));
    if (fitted != window->geometry())
        window->setGeometry(fitted);
}

} // namespace quillmar
