// SPDX-License-Identifier: GPL-2.0-or-later
// A list box of the window design: read-only, one column, a fixed item height.
#pragma once

#include <QListView>
#include <QPair>

#include <optional>

namespace quillmar {

// A list box of the window design: a read-only, unsorted list with a fixed item height, shown in one column
// or in several columns of equal width that are filled top to bottom and then left to right. Every item has
// the same size, so a view over hundreds of thousands of lines lays out and scrolls without measuring them.
//
// One column is as wide as the list's widest line (SetWidestText), and scrolls sideways when that is wider
// than the list; in several columns, a line wider than its column ends in an ellipsis and shows whole in its
// tooltip, and a count after a tab stands at the column's right edge. Rows can be selected (Shift and Ctrl extend the
// selection) and copied (Ctrl+C) whole, even where a row shows only the start of a very long line.
class ListBox : public QListView {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    void SetItemHeight(int height);
    int ItemHeight() const { return m_itemHeight; }
    // 0 or 1: one column that scrolls vertically; more: that many columns that scroll horizontally.
    void SetColumns(int columns);
    int Columns() const { return m_columns; }

    // The text of the widest row, which sets the width of a single column.
    void SetWidestText(const QString& text);

    // Keeps the newest row in view as rows are added, unless the user has scrolled away from the end;
    // scrolling back to the end follows again.
    void SetFollowEnd(bool follow);
    bool FollowsEnd() const { return m_follow; }

    // The most text a copy takes (in characters): a whole population of a large file would not fit the
    // clipboard, or memory, and the written files hold it anyway.
    static constexpr qsizetype kMaxCopiedChars = qsizetype{32} << 20;

    // The selected rows (all rows), in order, one line each; nullopt when that is more than kMaxCopiedChars.
    std::optional<QString> SelectedText() const;
    std::optional<QString> AllText() const;
    // Put on the clipboard; too much is refused with CopyRefused().
    void CopySelection() const;
    void CopyAll() const;

    // A note shown in place of the rows (empty: the rows show).
    void SetNote(const QString& note);
    QString Note() const { return m_note; }

    // A list emptied and filled anew (a new population) is shown from its start.
    void reset() override;

signals:
    void CopyRefused() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;

private:
    void UpdateGrid();
    QScrollBar* EndBar() const;
    std::optional<QString> RowsText(const QList<QPair<int, int>>& ranges) const;
    void Copy(const std::optional<QString>& text) const;

    QString m_note;
    int m_itemHeight = 16;
    int m_columns = 0;
    int m_contentWidth = 0;
    bool m_follow = false;
    bool m_atEnd = true;
};

} // namespace quillmar
