// SPDX-License-Identifier: GPL-2.0-or-later
// The list box of the window design.
#include "ui/lists/ListBox.h"

#include "ui/lists/LineListModel.h"

#include <QApplication>
#include <QCache>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <limits>

namespace quillmar {

namespace {

// Gives every item the list's item height, and paints each row's text from a cache of laid-out lines: a row
// of a locus line holds hundreds of genotypes, and laying such text out afresh on every repaint, while a run
// appends rows ten times a second below the rows in view, would keep the window busy for nothing.
class LineDelegate : public QStyledItemDelegate {
public:
    LineDelegate(const ListBox* list, QObject* parent) : QStyledItemDelegate(parent), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(m_list->ItemHeight());
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        // The row's background, selection and focus, as the style draws them; then the text.
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        if (text.isEmpty())
            return;
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(
            opt.palette.color(opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                              opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setClipRect(textRect, Qt::IntersectClip);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect room = textRect.adjusted(margin, 0, -margin, 0);
        if (m_list->Columns() > 1) {
            // A column of a list of several columns is as wide as the list allows: a line wider than it ends
            // in an ellipsis (the whole line is the row's tooltip), and a count after a tab stands at the
            // column's right edge, so that the counts of rows one under another line up.
            const QFontMetrics metrics(opt.font);
            const qsizetype tab = text.indexOf(u'\t');
            QString label = tab < 0 ? text : text.left(tab);
            if (tab >= 0) {
                const QString count = text.mid(tab + 1);
                const int countWidth = metrics.horizontalAdvance(count);
                Draw(painter, Laid(count, opt.font), room.right() + 1 - countWidth, room);
                label = metrics.elidedText(label, Qt::ElideRight, std::max(0, room.width() - countWidth - 4));
            } else {
                label = Elided(label, metrics, room.width());
            }
            Draw(painter, Laid(label, opt.font), room.left(), room);
        } else if (const qsizetype tab = text.indexOf(u'\t'); tab >= 0) {
            // One line per row: the counts after a tab end at one place, as far in as a label of 44 digits.
            const QFontMetrics metrics(opt.font);
            const QString label = text.left(tab);
            const QString count = text.mid(tab + 1);
            const int labelWidth = metrics.horizontalAdvance(label);
            const int countEnd = std::max(labelWidth + 4 + metrics.horizontalAdvance(count),
                                          metrics.horizontalAdvance(QString(44, u'0')));
            Draw(painter, Laid(label, opt.font), room.left(), room);
            Draw(painter, Laid(count, opt.font), room.left() + countEnd - metrics.horizontalAdvance(count), room);
        } else {
            Draw(painter, Laid(VisiblePart(text, opt, textRect), opt.font), room.left(), room);
        }
        painter->restore();
    }

    // Whether a row's line is wider than its column of a list of several columns (its end is not in view).
    bool IsCut(const QString& text, const QFont& font, int width) const {
        if (m_list->Columns() <= 1)
            return false;
        const QFontMetrics metrics(font);
        const qsizetype tab = text.indexOf(u'\t');
        if (tab < 0)
            return metrics.horizontalAdvance(text) > width;
        return metrics.horizontalAdvance(text.left(tab)) + 4 + metrics.horizontalAdvance(text.mid(tab + 1)) > width;
    }

    // The width a row's line has in a column: the item's text rectangle less the margins drawing keeps.
    int TextWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        return textRect.width() - 2 * margin;
    }

private:
    static void Draw(QPainter* painter, const QStaticText& line, int left, const QRect& room) {
        const qreal top = room.top() + (room.height() - line.size().height()) / 2;
        painter->drawStaticText(QPointF(left, top), line);
    }

    // A very long line is first cut to what could be in view, as the font's narrowest character tells.
    static QString Elided(const QString& text, const QFontMetrics& metrics, int width) {
        const qsizetype most = width / std::max(1, metrics.horizontalAdvance(QLatin1Char('.'))) * 4 + 8;
        return metrics.elidedText(text.size() > most ? text.left(most) + QChar(0x2026) : text, Qt::ElideRight,
                                  std::max(0, width));
    }

    // As much of the text as can reach the list's right edge, with the row scrolled as it is: no glyph can be
    // narrower than the narrowest character of the font, so the characters beyond that many are out of view.
    // Text with characters outside ASCII (which may have no width at all) is kept whole.
    QString VisiblePart(const QString& text, const QStyleOptionViewItem& opt, const QRect& textRect) const {
        const auto* view = qobject_cast<const QAbstractItemView*>(opt.widget);
        if (view == nullptr || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0x7E; }))
            return text;
        const int visibleWidth = view->viewport()->width() - textRect.left();
        if (visibleWidth <= 0)
            return text.left(1);
        const qsizetype chars = visibleWidth / NarrowestAscii(opt.font) + 2;
        return chars >= text.size() ? text : text.left(chars);
    }

    int NarrowestAscii(const QFont& font) const {
        if (font != m_measuredFont) {
            const QFontMetrics metrics(font);
            m_narrowest = std::numeric_limits<int>::max();
            for (char16_t c = 0x20; c <= 0x7E; ++c)
                m_narrowest = std::min(m_narrowest, metrics.horizontalAdvance(QChar(c)));
            m_narrowest = std::max(1, m_narrowest);
            m_measuredFont = font;
        }
        return m_narrowest;
    }

    const QStaticText& Laid(const QString& text, const QFont& font) const {
        if (QStaticText* cached = m_cache.object(text))
            return *cached;
        auto* line = new QStaticText(text);
        line->setTextFormat(Qt::PlainText);
        line->setPerformanceHint(QStaticText::AggressiveCaching);
        line->prepare(QTransform(), font);
        m_cache.insert(text, line);
        return *line;
    }

    const ListBox* m_list;
    mutable QFont m_measuredFont;
    mutable int m_narrowest = 1;
    // Enough for the rows of a few screens.
    mutable QCache<QString, QStaticText> m_cache{400};
};

// Room beside a row's text: the item's text margins and a little air at the right end.
constexpr int kRowMargin = 12;

} // namespace

ListBox::ListBox(QWidget* parent) : QListView(parent) {
    setUniformItemSizes(true);
    // Lists of a million rows are laid out a batch at a time, between which the window answers the user.
    setLayoutMode(QListView::Batched);
    setBatchSize(20000);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setItemDelegate(new LineDelegate(this, this));
}

void ListBox::SetItemHeight(int height) {
    m_itemHeight = height;
    UpdateGrid();
    scheduleDelayedItemsLayout();
}

void ListBox::SetColumns(int columns) {
    QScrollBar* before = EndBar();
    m_columns = columns;
    if (columns > 1) {
        setFlow(QListView::TopToBottom);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
        // Always there: the columns are laid out as if it were (so that it does not come and go as rows
        // come), and a bar shown only when needed can stay hidden over columns that do not fit.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        setFlow(QListView::TopToBottom);
        setWrapping(false);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    if (m_follow && before != EndBar()) {
        SetFollowEnd(false);
        SetFollowEnd(true);
    }
    UpdateGrid();
}

void ListBox::SetWidestText(const QString& text) {
    const int width = text.isEmpty() ? 0 : fontMetrics().horizontalAdvance(text) + kRowMargin;
    if (width == m_contentWidth)
        return;
    m_contentWidth = width;
    UpdateGrid();
}

QScrollBar* ListBox::EndBar() const {
    return m_columns > 1 ? horizontalScrollBar() : verticalScrollBar();
}

void ListBox::SetFollowEnd(bool follow) {
    if (follow == m_follow)
        return;
    m_follow = follow;
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        disconnect(bar, nullptr, this, nullptr);
    if (!follow)
        return;
    QScrollBar* bar = EndBar();
    m_atEnd = bar->value() >= bar->maximum();
    // The value changes when the user scrolls, or when the range shrinks under it.
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { m_atEnd = value >= bar->maximum(); });
}

void ListBox::updateGeometries() {
    QListView::updateGeometries();
    // The ranges are set: a list that follows its end and was at it goes to the new end.
    if (m_follow && m_atEnd) {
        QScrollBar* bar = EndBar();
        bar->setValue(bar->maximum());
    }
}

void ListBox::reset() {
    QListView::reset();
    if (!m_follow) {
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
    }
}

void ListBox::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    UpdateGrid();
}

void ListBox::UpdateGrid() {
    // Several columns share the width equally, as a multi-column list box does; one column is as wide as its
    // widest line, and at least as wide as the list.
    if (m_columns > 1)
        setGridSize(QSize(std::max(1, viewport()->width() / m_columns), m_itemHeight));
    else
        setGridSize(QSize(std::max(viewport()->width(), m_contentWidth), m_itemHeight));
}

std::optional<QString> ListBox::RowsText(const QList<QPair<int, int>>& ranges) const {
    QString text;
    for (const auto& [first, last] : ranges) {
        for (int row = first; row <= last; ++row) {
            const QModelIndex index = model()->index(row, 0);
            QVariant line = index.data(LineListModel::FullTextRole);
            if (!line.isValid())
                line = index.data(Qt::DisplayRole);
            text += line.toString();
            text += u'\n';
            if (text.size() > kMaxCopiedChars)
                return std::nullopt;
        }
    }
    return text;
}

std::optional<QString> ListBox::SelectedText() const {
    if (model() == nullptr)
        return QString();
    QList<QPair<int, int>> ranges;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        ranges.append({range.top(), range.bottom()});
    std::sort(ranges.begin(), ranges.end());
    return RowsText(ranges);
}

std::optional<QString> ListBox::AllText() const {
    if (model() == nullptr || model()->rowCount() == 0)
        return QString();
    return RowsText({{0, model()->rowCount() - 1}});
}

void ListBox::Copy(const std::optional<QString>& text) const {
    if (!text) {
        emit CopyRefused();
        return;
    }
    if (!text->isEmpty())
        QApplication::clipboard()->setText(*text);
}

void ListBox::CopySelection() const {
    Copy(SelectedText());
}

void ListBox::CopyAll() const {
    Copy(AllText());
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    // Every selected row, whole, not only the current one as an item view would copy.
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void ListBox::SetNote(const QString& note) {
    if (note == m_note)
        return;
    m_note = note;
    viewport()->update();
}

void ListBox::paintEvent(QPaintEvent* event) {
    if (!m_note.isEmpty()) {
        QPainter painter(viewport());
        painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        painter.drawText(viewport()->rect().adjusted(6, 6, -6, -6), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         m_note);
    } else {
        QListView::paintEvent(event);
    }
    // A list with the keyboard focus says so with a frame of the highlight colour, also when it is empty or
    // its current row is out of view.
    if (hasFocus()) {
        QPainter painter(viewport());
        QPen pen(palette().color(QPalette::Highlight));
        pen.setWidth(2);
        painter.setPen(pen);
        painter.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
    }
}

bool ListBox::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QListView::viewportEvent(event);
    // A row whose line is cut in its column shows the whole line (as far as a list shows a line) in a tooltip.
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const auto* delegate = dynamic_cast<const LineDelegate*>(itemDelegate());
    if (index.isValid() && delegate != nullptr) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = visualRect(index);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (delegate->IsCut(text, option.font, delegate->TextWidth(option, index))) {
            QString shown = text;
            shown.replace(u'\t', u' ');
            QToolTip::showText(help->globalPos(), shown, viewport(), option.rect);
            return true;
        }
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}

void ListBox::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    viewport()->update();
}

void ListBox::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    viewport()->update();
}

} // namespace quillmar
