// SPDX-License-Identifier: GPL-2.0-or-later
// The find box (Ctrl+F) over one of the window's lists.
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace quillmar {

class ListBox;

// The small find box (Ctrl+F) over one of the window's lists: the text typed is looked for in that list's
// lines, letters A-Z in either case; Enter finds the next row that holds it, Shift+Enter the one before,
// wrapping around; the row found is selected and scrolled into view. Esc closes the box.
class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    // Opens the box over `list` (named `name` in the box) with the focus in its text field.
    void Open(ListBox* list, const QString& name);
    void Close();
    // Finds the next (or previous) row; false when no row holds the text.
    bool Find(bool forward);

    QLineEdit* TextField() const { return m_text; }
    QString Status() const;

signals:
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_label;
    QLineEdit* m_text;
    QToolButton* m_previous;
    QToolButton* m_next;
    QLabel* m_status;
    QToolButton* m_close;
    QPointer<ListBox> m_list;
};

} // namespace quillmar
