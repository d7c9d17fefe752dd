// SPDX-License-Identifier: GPL-2.0-or-later
// Column widths of the report's tables, measured from the widest texts a column can show.
#include "ui/report/ColumnFit.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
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
    // Each text as the view's delegate measures a cell of it.
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    option.fontMetrics = metrics;
    option.features = QStyleOptionViewItem::HasDisplay;
    option.textElideMode = view.textElideMode();
    int widest = 0;
    for (QString text : texts) {
        for (QChar& c : text)
            if (c.isDigit())
                c = digit;
        option.text = text;
        widest =
            std::max(widest, view.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &view).width());
    }
    // The grid line, and a pixel to spare.
    const int cell = widest + (view.showGrid() ? 1 : 0) + 1;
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
