// SPDX-License-Identifier: GPL-2.0-or-later
// The bevelled panel, painted as the window design draws it.
#include "ui/base/BevelPanel.h"

#include <QPainter>
#include <QPalette>

namespace quillmar {

namespace {

// The classic three-dimensional look: light above and to the left, shadow below and to the right.
const QColor kHighlight(255, 255, 255);
const QColor kShadow(128, 128, 128);

} // namespace

BevelPanel::BevelPanel(QWidget* parent) : QWidget(parent) {
    // paintEvent draws only bevels and caption, so Qt must fill the background, border included,
    // with the palette's Window colour that SetColor changes.
    setAutoFillBackground(true);
}

void BevelPanel::SetBevels(Bevel outer, Bevel inner, int bevelWidth) {
    m_outer = outer;
    m_inner = inner;
    m_bevelWidth = bevelWidth;
    // Bevel widths count towards AlignRect, so the children move as well as the frame being
    // repainted.
    AlignChildren();
    update();
}

void BevelPanel::SetBorderWidth(int width) {
    m_borderWidth = width;
    AlignChildren();
    update();
}

void BevelPanel::SetColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

QColor BevelPanel::Color() const {
    return palette().color(QPalette::Window);
}

void BevelPanel::SetCaption(const QString& caption) {
    m_caption = caption;
    update();
}

void BevelPanel::SetAlign(QWidget* child, Align align) {
    // Aligning a child again takes its new height.
    for (Aligned& a : m_aligned)
        if (a.widget == child) {
            // Replacing the entry in place keeps the child's stacking order; a second entry would
            // reserve its height twice.
            a = {child, align, child->height()};
            AlignChildren();
            return;
        }
    m_aligned.push_back({child, align, child->height()});
    AlignChildren();
}

// Adds up the insets that paintEvent steps through: with both bevels on, bevel width 1 and border
// width 2, the inset is 1 + 2 + 1 = 4, so a 100 x 50 panel leaves 92 x 42 at (4, 4).
QRect BevelPanel::AlignRect() const {
    int inset = m_borderWidth;
    if (m_outer != Bevel::None)
        inset += m_bevelWidth;
    if (m_inner != Bevel::None)
        inset += m_bevelWidth;
    return rect().adjusted(inset, inset, -inset, -inset);
}

void BevelPanel::AlignChildren() {
    QRect area = AlignRect();
    // Top-aligned children first, then bottom-aligned ones, then the one that takes what is left.
    for (const Aligned& a : m_aligned) {
        if (a.align == Align::Top) {
            a.widget->setGeometry(area.left(), area.top(), area.width(), a.height);
            // The next top child starts below this one, so the first one added sits highest.
            area.setTop(area.top() + a.height);
        }
    }
    for (const Aligned& a : m_aligned) {
        if (a.align == Align::Bottom) {
            // QRect::bottom() is top + height - 1, hence the + 1: in an area from 0 to 99, a child
            // 20 high starts at 80 and the area then ends at 79.
            a.widget->setGeometry(area.left(), area.bottom() + 1 - a.height, area.width(), a.height);
            area.setBottom(area.bottom() - a.height);
        }
    }
    for (const Aligned& a : m_aligned) {
        // The area is not reduced here, so several Client children would get the same rectangle.
        if (a.align == Align::Client)
            a.widget->setGeometry(area);
    }
}

void BevelPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    AlignChildren();
    emit Resized();
}

// Draws one-pixel rings inwards and shrinks the caller's rect by each, leaving it just inside the
// bevel. Bottom and right lines come second, so their colour takes the two shared corners.
void BevelPanel::DrawBevel(QPainter& painter, QRect& rect, Bevel bevel) const {
    if (bevel == Bevel::None)
        return;
    const QColor& topLeft = bevel == Bevel::Raised ? kHighlight : kShadow;
    const QColor& bottomRight = bevel == Bevel::Raised ? kShadow : kHighlight;
    for (int i = 0; i < m_bevelWidth; ++i) {
        painter.setPen(topLeft);
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.drawLine(rect.topRight(), rect.bottomRight());
        rect.adjust(1, 1, -1, -1);
    }
}

void BevelPanel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    QRect r = rect();
    DrawBevel(painter, r, m_outer);
    // Skips the border, which keeps the background fill, so that the inner bevel starts inside it.
    r.adjust(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth);
    DrawBevel(painter, r, m_inner);
    if (!m_caption.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, m_caption);
    }
}

} // namespace quillmar
