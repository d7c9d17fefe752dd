// SPDX-License-Identifier: GPL-2.0-or-later
// One column of the main window: a coloured header over the list of one kind of lines.
#include "ui/lists/LineColumn.h"

#include "ui/base/Fonts.h"
#include "ui/lists/LineListModel.h"
#include "ui/lists/ListBox.h"

namespace quillmar {

// Builds a captioned header above a list and ties the list to a model that the caller supplies.
// After construction the rows and the widest text reach the list from the model, without passing
// through the column.
LineColumn::LineColumn(const Names& names, const QString& caption, const QColor& color, LineListModel* model,
                       QWidget* parent)
    : BevelPanel(parent), m_header(new BevelPanel(this)), m_list(new ListBox(this)) {
    setObjectName(QLatin1String(names.panel));
    SetBevels(BevelPanel::Bevel::Raised, BevelPanel::Bevel::None);

    m_header->setObjectName(QLatin1String(names.header));
    m_header->SetBevels(BevelPanel::Bevel::None, BevelPanel::Bevel::Lowered);
    m_header->SetBorderWidth(4);
    m_header->setFont(DesignFont(QStringLiteral("Arial"), 13, true));
    m_header->SetCaption(caption);
    if (color.isValid())
        m_header->SetColor(color);
    m_header->resize(m_header->width(), kHeaderHeight);
    SetAlign(m_header, BevelPanel::Align::Top);

    m_list->setObjectName(QLatin1String(names.list));
    m_list->setFont(DesignFont(QStringLiteral("Arial"), 9));
    // Only the text role of the list's own palette changes, in every colour group, so the text is
    // black in an inactive window too.
    QPalette black = m_list->palette();
    black.setColor(QPalette::Text, Qt::black);
    m_list->setPalette(black);
    m_list->SetItemHeight(12);
    m_list->setModel(model);
    // The signal comes from the model's Flush, so the list hears of a wider line when rows are
    // announced.
    connect(model, &LineListModel::WidestLineChanged, m_list, &ListBox::SetWidestText);
    SetAlign(m_list, BevelPanel::Align::Client);
}

} // namespace quillmar
