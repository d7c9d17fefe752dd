// SPDX-License-Identifier: GPL-2.0-or-later
// Widths of a report table's columns from the widest texts they can show, without reading every row.
#pragma once

#include <QStringList>

#include <functional>

class QTableView;

namespace quillmar {

// The width column `column` of `view` needs to show every one of `texts` whole in a cell, each digit measured
// as the font's widest digit (so that "1234" stands for every count of as many digits), and its header whole
// with room for the sort indicator.
int ColumnWidthFor(const QTableView& view, int column, const QStringList& texts);

// Sets every column of `view`'s model to the width of its texts (`texts(column)`), and returns the width the
// view needs to show them all side by side, with its frame and a vertical scroll bar.
int FitColumns(QTableView& view, const std::function<QStringList(int)>& texts);

} // namespace quillmar
