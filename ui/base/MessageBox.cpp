// SPDX-License-Identifier: GPL-2.0-or-later
// Message boxes that show their text whole.
#include "ui/base/MessageBox.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace quillmar {

QLabel* MessageBox::Label() const {
    return findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
}

bool MessageBox::event(QEvent* event) {
    const bool handled = QMessageBox::event(event);
    // Qt sizes the box again on these; the text's room is checked after it.
    switch (event->type()) {
    case QEvent::LayoutRequest:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ScreenChangeInternal:
        if (isVisible())
            FitText();
        break;
    default:
        break;
    }
    return handled;
}

void MessageBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);
    FitText();
}

void MessageBox::FitText() {
    QLabel* label = Label();
    if (label == nullptr || m_fitting || layout() == nullptr)
        return;
    m_fitting = true;
    const QRect screen = this->screen() != nullptr ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    const int widest = static_cast<int>(screen.width() * kWidestShare);
    // What the box holds beside its label (icon, margins), as Qt laid it out.
    const int beside = std::max(0, width() - label->width());
    const QFontMetrics metrics(label->font());
    int longestLine = 0;
    for (const QString& line : label->text().split(u'\n'))
        longestLine = std::max(longestLine, metrics.horizontalAdvance(line));
    // A little room beyond the measured width: a label's own margins and rounding.
    const int unbroken = longestLine + 2 * label->margin() + 4;
    int boxWidth = width();
    if (unbroken + beside <= std::min(widest, boxWidth)) {
        // It fits as it is.
    } else if (m_unbroken || !label->wordWrap()) {
        boxWidth = std::min(widest, std::max(boxWidth, unbroken + beside));
    }
    if (unbroken + beside > boxWidth && !label->wordWrap())
        label->setWordWrap(true);
    layout()->activate();
    const int height =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(boxWidth) : layout()->totalMinimumSize().height();
    if (boxWidth != width() || height > this->height()) {
        // Grown about its centre, where Qt put it.
        const QPoint centre = frameGeometry().center();
        setFixedSize(boxWidth, boxWidth != width() ? height : std::max(height, this->height()));
        move(pos() + centre - frameGeometry().center());
    }
    m_fitting = false;
}

} // namespace quillmar
