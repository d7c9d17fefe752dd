// SPDX-License-Identifier: GPL-2.0-or-later
// The rows and the sort shared by the report's tables of items.
#include "ui/report/ItemTableModel.h"

#include <vector>

namespace quillmar {

int ItemTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows.Rows();
}

void ItemTableModel::sort(int column, Qt::SortOrder order) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The selection and the current row stay on their items.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::size_t> items;
    items.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& i : before)
        items.push_back(ItemAt(i.row()));
    m_sortColumn = column;
    m_sortOrder = order;
    SortRows();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k)
        after << index(RowOfItem(items[static_cast<std::size_t>(k)]), before[k].column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace quillmar
