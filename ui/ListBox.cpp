// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#include "ListBox.h"

#include <QResizeEvent>
#include <QStyledItemDelegate>

namespace quillmar {

namespace {

// Gives every item the list's item height; the width is the one the text needs.
class ItemHeightDelegate : public QStyledItemDelegate {
public:
    ItemHeightDelegate(const ListBox* list, QObject* parent) : QStyledItemDelegate(parent), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(m_list->ItemHeight());
        return size;
    }

private:
    const ListBox* m_list;
};

} // namespace

ListBox::ListBox(QWidget* parent) : QListView(parent) {
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new ItemHeightDelegate(this, this));
}

void ListBox::SetItemHeight(int height) {
    m_itemHeight = height;
    UpdateGrid();
    scheduleDelayedItemsLayout();
}

void ListBox::SetColumns(int columns) {
    m_columns = columns;
    if (columns > 1) {
        setFlow(QListView::TopToBottom);
        setWrapping(true);
        setResizeMode(QListView::Adjust);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        setFlow(QListView::TopToBottom);
        setWrapping(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    UpdateGrid();
}

void ListBox::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    UpdateGrid();
}

void ListBox::UpdateGrid() {
    // Several columns share the width equally, as a multi-column list box does.
    if (m_columns > 1)
        setGridSize(QSize(std::max(1, viewport()->width() / m_columns), m_itemHeight));
    else
        setGridSize(QSize());
}

} // namespace quillmar
