// SPDX-License-Identifier: GPL-2.0-or-later
// The find box over one of the window's lists.
#include "ui/lists/FindBar.h"

#include "ui/lists/LineListModel.h"
#include "ui/lists/ListBox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace quillmar {

// Looks for typed text in one list at a time and makes the matching row that list's current one.
// Open chooses the list, so it has to come before Find can search. The buttons and the keys caught
// in eventFilter both end in Find, which takes its start from the list's own current row, so
// moving that row by hand also moves the next search. A search that has a list and a text reports
// its outcome in the status label.
FindBar::FindBar(QWidget* parent)
    : QWidget(parent), m_label(new QLabel(this)), m_text(new QLineEdit(this)), m_previous(new QToolButton(this)),
      m_next(new QToolButton(this)), m_status(new QLabel(this)), m_close(new QToolButton(this)) {
    setObjectName(QStringLiteral("FindBar"));
    m_text->setObjectName(QStringLiteral("FindText"));
    m_text->setClearButtonEnabled(true);
    m_text->setPlaceholderText(QStringLiteral("text to find"));
    m_text->installEventFilter(this);
    // A file dropped anywhere on the window is run; the find field takes no drops of its own.
    m_text->setAcceptDrops(false);
    m_previous->setObjectName(QStringLiteral("FindPrevious"));
    m_previous->setArrowType(Qt::UpArrow);
    m_previous->setToolTip(QStringLiteral("Find the row before (Shift+Enter)"));
    m_next->setObjectName(QStringLiteral("FindNext"));
    m_next->setArrowType(Qt::DownArrow);
    m_next->setToolTip(QStringLiteral("Find the next row (Enter)"));
    m_status->setObjectName(QStringLiteral("FindStatus"));
    m_close->setObjectName(QStringLiteral("FindClose"));
    m_close->setText(QStringLiteral("\u00D7"));
    m_close->setAutoRaise(true);
    m_close->setToolTip(QStringLiteral("Close the find box (Esc)"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 1, 6, 1);
    row->setSpacing(4);
    row->addWidget(m_label);
    row->addWidget(m_text, 1);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    row->addWidget(m_status);
    row->addWidget(m_close);

    connect(m_previous, &QToolButton::clicked, this, [this] { Find(false); });
    connect(m_next, &QToolButton::clicked, this, [this] { Find(true); });
    connect(m_close, &QToolButton::clicked, this, &FindBar::Close);
    // Editing the text wipes the last result, which belonged to the old text.
    connect(m_text, &QLineEdit::textChanged, m_status, &QLabel::clear);
}

void FindBar::Open(ListBox* list, const QString& name) {
    m_list = list;
    m_label->setText(QStringLiteral("Find in %1:").arg(name));
    m_status->clear();
    show();
    m_text->setFocus(Qt::ShortcutFocusReason);
    // Text left from the last search is selected, so typing replaces it and Enter searches for it
    // again.
    m_text->selectAll();
}

void FindBar::Close() {
    // Hiding comes first: Qt moves the focus on by itself when the focused widget is hidden, and
    // the list has to take it after that.
    hide();
    if (m_list != nullptr)
        m_list->setFocus(Qt::OtherFocusReason);
    emit Closed();
}

QString FindBar::Status() const {
    return m_status->text();
}

bool FindBar::Find(bool forward) {
    auto* model = m_list != nullptr ? qobject_cast<LineListModel*>(m_list->model()) : nullptr;
    if (model == nullptr || m_text->text().isEmpty())
        return false;
    const int rows = model->rowCount();
    // An empty list ends here, before the remainder by rows below would divide by zero.
    if (rows == 0) {
        m_status->setText(QStringLiteral("not found"));
        return false;
    }
    const int current = m_list->currentIndex().isValid() ? m_list->currentIndex().row() : -1;
    // The search starts beside the current row so that repeating it moves on. With 5 rows, forward
    // from row 4 gives (4 + 1) % 5 = 0, and from no row (-1) also 0; backward from row 0 or no row
    // gives 4, and from row 3 gives 2.
    const int from = forward ? (current + 1) % rows : (current <= 0 ? rows - 1 : current - 1);
    const std::optional<int> row = model->FindRow(m_text->text(), from, forward);
    if (!row) {
        m_status->setText(QStringLiteral("not found"));
        return false;
    }
    const QModelIndex index = model->index(*row);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index, QAbstractItemView::PositionAtCenter);
    m_status->setText(QStringLiteral("row %1 of %2").arg(*row + 1).arg(rows));
    return true;
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    // Enter and Esc in the text field act here and go no further: the window would take them for Continue
    // and Stop.
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Only Shift turns the search around; other modifiers are ignored.
            Find(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            Close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillmar
