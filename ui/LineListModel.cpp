// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#include "LineListModel.h"

#include "Ansi.h"

#include <QMetaObject>

namespace quillmar {

LineListModel::LineListModel(QObject* parent) : QAbstractListModel(parent) {}

void LineListModel::Append(std::string_view line) {
    m_lines.Append(line);
    if (!m_flushQueued) {
        m_flushQueued = true;
        QMetaObject::invokeMethod(this, &LineListModel::Flush, Qt::QueuedConnection);
    }
}

void LineListModel::Insert(std::size_t position, std::string_view line) {
    if (position > m_lines.Count())
        ThrowUnableToInsert();
    Flush();
    const int row = static_cast<int>(position);
    beginInsertRows(QModelIndex(), row, row);
    m_lines.Insert(position, line);
    ++m_shown;
    endInsertRows();
}

void LineListModel::Clear() {
    beginResetModel();
    m_lines.Clear();
    m_shown = 0;
    endResetModel();
}

void LineListModel::SaveToFile(const std::filesystem::path& file, const std::string& shownName) {
    m_lines.SaveToFile(file, shownName);
}

void LineListModel::Flush() {
    m_flushQueued = false;
    const int total = static_cast<int>(m_lines.Count());
    if (total <= m_shown)
        return;
    beginInsertRows(QModelIndex(), m_shown, total - 1);
    m_shown = total;
    endInsertRows();
}

int LineListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_shown;
}

QVariant LineListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // A line shows only as far as its column is wide; laying out thousands of characters of genotypes per row
    // would only slow the painting of a long run. The file keeps the whole line.
    constexpr std::size_t kShownBytes = 400;
    return FromAnsi(m_lines.Line(static_cast<std::size_t>(index.row())).substr(0, kShownBytes));
}

Qt::ItemFlags LineListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace quillmar
