// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "LineList.h"

#include <QAbstractListModel>

#include <string_view>

namespace quillmar {

// One of the run's line lists, shown by a list view. The lines stay bytes in a MemoryLineList; a QString is
// made only in data(), for the rows a view asks for.
//
// A large run appends hundreds of thousands of lines, so appended rows are not announced one by one: they
// are collected and announced as one ranged insertion by Flush(), which the window calls at each progress
// report and repaint, and which the model also queues for the next turn of the event loop, so a line appended
// between two such points is on screen as soon as the window paints again. rowCount() counts announced rows
// only, so views and proxies always see a consistent model. Insert() and Clear() flush first and are
// announced at once.
class LineListModel : public QAbstractListModel, public LineList {
    Q_OBJECT
public:
    explicit LineListModel(QObject* parent = nullptr);

    // LineList
    void Append(std::string_view line) override;
    void Insert(std::size_t position, std::string_view line) override;
    std::size_t Count() const override { return m_lines.Count(); }
    void Clear() override;
    void SaveToFile(const std::filesystem::path& file, const std::string& shownName) override;

    std::string_view Line(std::size_t i) const { return m_lines.Line(i); }
    std::vector<std::string> Lines() const { return m_lines.Lines(); }

    // Announces the rows appended since the last announcement as one insertion.
    void Flush();

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    MemoryLineList m_lines;
    int m_shown = 0; // rows announced to views
    bool m_flushQueued = false;
};

} // namespace quillmar
