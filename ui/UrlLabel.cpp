// SPDX-License-Identifier: GPL-2.0-or-later
// The hyperlink label.
#include "UrlLabel.h"

#include "UrlOpener.h"

#include <QMouseEvent>

namespace quillmar {

UrlLabel::UrlLabel(QWidget* parent) : QLabel(parent), m_opener(&UrlOpener::System()) {
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    SetTextColor(Qt::blue);
}

QColor UrlLabel::TextColor() const {
    return palette().color(QPalette::WindowText);
}

void UrlLabel::SetTextColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

bool UrlLabel::IsOver(const QPointF& position) const {
    // Both edges count: x from 0 to the width and y from 0 to the height.
    const int x = qRound(position.x());
    const int y = qRound(position.y());
    return x >= 0 && x <= width() && y >= 0 && y <= height();
}

void UrlLabel::mousePressEvent(QMouseEvent* event) {
    m_pressed = true;
    SetTextColor(Qt::red);
    event->accept();
}

void UrlLabel::mouseMoveEvent(QMouseEvent* event) {
    // With a button held the label keeps the mouse, so moves outside it arrive here too.
    if (m_pressed)
        SetTextColor(IsOver(event->position()) ? Qt::red : Qt::blue);
    event->accept();
}

void UrlLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasPressed = m_pressed;
    if (event->buttons() == Qt::NoButton)
        m_pressed = false;
    SetTextColor(Qt::blue);
    if (wasPressed && IsOver(event->position()))
        m_opener->Open(m_url);
    event->accept();
}

void UrlLabel::enterEvent(QEnterEvent* event) {
    if (m_pressed)
        SetTextColor(Qt::red);
    QLabel::enterEvent(event);
}

void UrlLabel::leaveEvent(QEvent* event) {
    SetTextColor(Qt::blue);
    QLabel::leaveEvent(event);
}

} // namespace quillmar
