// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QListView>

namespace quillmar {

// A list box of the window design: a read-only, unsorted list with a fixed item height, shown in one column
// or in several columns of equal width that are filled top to bottom and then left to right. Every item has
// the same size, so a view over hundreds of thousands of lines lays out and scrolls without measuring them.
class ListBox : public QListView {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    void SetItemHeight(int height);
    int ItemHeight() const { return m_itemHeight; }
    // 0 or 1: one column that scrolls vertically; more: that many columns that scroll horizontally.
    void SetColumns(int columns);
    int Columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateGrid();

    int m_itemHeight = 16;
    int m_columns = 0;
};

} // namespace quillmar
