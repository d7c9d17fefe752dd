// SPDX-License-Identifier: GPL-2.0-or-later
// One column of the main window: a coloured header over the list of one kind of lines.
#pragma once

#include "ui/base/BevelPanel.h"

#include <QColor>
#include <QString>

namespace quillmar {

class LineListModel;
class ListBox;

// A column as the window design describes it: a raised panel holding a header (lowered inner bevel, border
// 4, bold Arial) aligned to its top and the list of the column's lines filling the rest.
class LineColumn : public BevelPanel {
    Q_OBJECT
public:
    struct Names {
        const char* panel;  // the column panel, as the tests and the design name it
        const char* header; // its header
        const char* list;   // its list
    };
    // `color` is the header's colour; an invalid colour keeps the window's normal panel colour.
    LineColumn(const Names& names, const QString& caption, const QColor& color, LineListModel* model, QWidget* parent);

    static constexpr int kHeaderHeight = 32;

    BevelPanel* Header() const { return m_header; }
    ListBox* List() const { return m_list; }

private:
    BevelPanel* m_header;
    ListBox* m_list;
};

} // namespace quillmar
