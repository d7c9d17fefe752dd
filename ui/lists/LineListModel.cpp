// SPDX-License-Identifier: GPL-2.0-or-later
// The list model over a line list; a QString is made only for a row shown.
#include "ui/lists/LineListModel.h"

#include "ui/base/Ansi.h"

#include <QMetaObject>

#include <algorithm>
#include <limits>

namespace quillmar {

LineListModel::LineListModel(QObject* parent, SharedLineList::Storage storage)
    : QAbstractListModel(parent), m_lines(storage) {
    m_flushTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, &LineListModel::Flush);
    // Any thread may change the list; the announcement is arranged on the model's own.
    m_lines.SetChangedCallback(
        [this] { QMetaObject::invokeMethod(this, &LineListModel::ScheduleFlush, Qt::QueuedConnection); });
}

void LineListModel::ScheduleFlush() {
    if (m_flushTimer.isActive())
        return;
    const qint64 interval = std::max<qint64>(kFlushInterval, rowCount() / kRowsPerMillisecond);
    const qint64 since = m_sinceFlush.isValid() ? m_sinceFlush.elapsed() : interval;
    m_flushTimer.start(static_cast<int>(std::max<qint64>(0, interval - since)));
}

void LineListModel::Flush() {
    m_flushTimer.stop();
    m_sinceFlush.start();
    const QModelIndex root;
    SharedLineList::SyncSteps steps;
    steps.beginReset = [this] { beginResetModel(); };
    steps.endReset = [this] { endResetModel(); };
    steps.beginInsert = [this, &root](std::size_t first, std::size_t last) {
        beginInsertRows(root, static_cast<int>(first), static_cast<int>(last));
    };
    steps.endInsert = [this] { endInsertRows(); };
    if (m_lines.Sync(steps))
        emit WidestLineChanged(FromAnsi(m_lines.Widest(kShownBytes)));
}

std::optional<int> LineListModel::FindRow(const QString& text, int from, bool forward) const {
    std::vector<std::string> needles{text.toStdString()};
    // The lines may be single-byte text too.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; })) {
        const QByteArray latin1 = text.toLatin1();
        if (latin1.toStdString() != needles.front())
            needles.push_back(latin1.toStdString());
    }
    const auto row = m_lines.FindShown(needles, static_cast<std::size_t>(std::max(0, from)), forward);
    if (!row)
        return std::nullopt;
    return static_cast<int>(*row);
}

int LineListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_lines.ShownCount());
}

QVariant LineListModel::data(const QModelIndex& index, int role) const {
    if ((role != Qt::DisplayRole && role != FullTextRole) ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // A line shows only as far as a list control would hold it; laying out tens of thousands of characters of
    // genotypes per row would only slow the painting. The file and a copied row keep the whole line.
    const std::size_t limit = role == FullTextRole ? std::numeric_limits<std::size_t>::max() : kShownBytes;
    const auto line = m_lines.Shown(static_cast<std::size_t>(index.row()), limit);
    if (!line)
        return {};
    QString text = FromAnsi(line->bytes);
    if (line->cut)
        text += QChar(0x2026);
    return text;
}

Qt::ItemFlags LineListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace quillmar
