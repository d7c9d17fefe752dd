// SPDX-License-Identifier: GPL-2.0-or-later
// The list model that shows one of the run's line lists.
#pragma once

#include "core/lists/SharedLineList.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QTimer>

#include <optional>

namespace quillmar {

// Shows one of the run's line lists to a list view. The lines stay bytes in the list; a QString is made only
// in data(), for the rows a view asks for.
//
// The run fills the list on its own thread, hundreds of thousands of lines, so its changes are not announced
// one by one: after a change the model announces everything since the last announcement in a few ranged
// steps (Flush), at most every kFlushInterval milliseconds, and the window flushes at once before a pause and
// at the end of a run. A list view lays out all its rows again after rows are added, so a long list is
// announced less often: a millisecond more between announcements for every kRowsPerMillisecond rows, which
// keeps the window's share of the processors small however long the run. rowCount() counts announced rows only, so
// views and proxies always see a consistent model.
class LineListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kFlushInterval = 100;
    static constexpr int kRowsPerMillisecond = 1000;
    // A row's whole line (the display text is cut after kShownBytes bytes).
    static constexpr int FullTextRole = Qt::UserRole + 1;
    static constexpr std::size_t kShownBytes = 4096;

    explicit LineListModel(QObject* parent = nullptr, SharedLineList::Storage storage = SharedLineList::Storage::Disk);

    // The list itself, for the run and for lines the window adds.
    SharedLineList& Lines() { return m_lines; }

    // Announces the list's changes since the last announcement.
    void Flush();

    // The first row at or after `from` (before it, going backwards), wrapping around, that holds `text`
    // (letters A-Z in either case).
    std::optional<int> FindRow(const QString& text, int from, bool forward) const;

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The longest line of the list changed (as shown: cut after kShownBytes), so views can widen.
    void WidestLineChanged(const QString& text);

private:
    void ScheduleFlush();

    SharedLineList m_lines;
    QTimer m_flushTimer;
    QElapsedTimer m_sinceFlush;
};

} // namespace quillmar
