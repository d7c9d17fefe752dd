// SPDX-License-Identifier: GPL-2.0-or-later
// A table of the report over numbered items (loci, individuals), filtered and sorted by a RowOrder.
#pragma once

#include "ui/report/RowOrder.h"

#include <QAbstractTableModel>

#include <cstddef>

namespace quillmar {

// The part the report's tables of items share: which item each row shows, the sort column and order, and a
// sort that keeps the selection and the current row on their items. A table says how its columns sort
// (SortRows) and fills the rows from its filter (m_rows.Reset, then SortRows).
class ItemTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The item a row shows, and the row of an item (-1 when the filter leaves it out).
    std::size_t ItemAt(int row) const { return m_rows.ItemAt(row); }
    int RowOfItem(std::size_t item) const { return m_rows.RowOf(item); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    // Orders m_rows by m_sortColumn and m_sortOrder.
    virtual void SortRows() = 0;

    RowOrder m_rows;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace quillmar
