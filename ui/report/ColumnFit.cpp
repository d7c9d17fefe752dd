// SPDX-License-Identifier: GPL-2.0-or-later
// Column widths of the report's tables, measured from the widest texts a column can show.
#include "ui/report/ColumnFit.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace quillmar {

namespace {

QChar WidestDigit(const QFontMetrics& metrics) {
    QChar widest = u'0';
    for (char16_t c = u'1'; c <= u'9'; ++c)
        if (metrics.horizontalAdvance(QChar(c)) > metrics.horizontalAdvance(widest))
            widest = QChar(c);
    return widest;
}

} // namespace

int ColumnWidthFor(const QTableView& view, int column, const QStringList& texts) {
    const QFontMetrics metrics(view.font());
    const QChar digit = WidestDigit(metrics);
    int widest = 0;
    for (QString text : texts) {
        for (QChar& c : text)
            if (c.isDigit())
                c = digit;
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    // A cell's text has the focus frame's margin and a pixel on each side, and the grid line.
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
    const int cell = widest + 2 * margin + 1 + (view.showGrid() ? 1 : 0);
    QHeaderView* header = view.horizontalHeader();
    const int heading = header->model() != nullptr ? header->sectionSizeHint(column) : 0;
    return std::max(cell, heading);
}

int FitColumns(QTableView& view, const std::function<QStringList(int)>& texts) {
    if (view.model() == nullptr)
        return 0;
    int width = 2 * view.frameWidth() + view.verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < view.model()->columnCount(); ++c) {
        const int w = ColumnWidthFor(view, c, texts(c));
        view.setColumnWidth(c, w);
        width += w;
    }
    return width;
}

} // namespace quillmar
