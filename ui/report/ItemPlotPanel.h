// SPDX-License-Identifier: GPL-2.0-or-later
// One plot of the report window with the table of its items: the title and its Save plot button, the plot, and
// beside it the filter and the table, the base of the panels of loci and of individuals.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstddef>
#include <functional>

class QAbstractItemModel;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace quillmar {

class SeriesPlot;

// A plot of the plotted population's items (its loci, its individuals) under its title, with the button that
// saves it, and beside it a table of the same items: rows chosen whole, sorted by a click on a column's header,
// in item order until then, and above the table the choice to list only the items the plot marks. A click on
// a point chooses its item's row. The plot can also be saved from its context menu.
class ItemPlotPanel : public QWidget {
    Q_OBJECT
public:
    // The names of a panel's widgets, which the window's tests find them by, and its filter's tooltip.
    struct Names {
        const char* title;
        const char* plot;
        const char* saveButton;
        const char* splitter;
        const char* table;
        const char* filter;
        const char* filterTip;
    };

    SeriesPlot* Plot() const { return m_plot; }
    QTableView* Table() const { return m_view; }
    QCheckBox* Filter() const { return m_filter; }
    QPushButton* SaveButton() const { return m_save; }
    // The title the window shows above the plot, which a saved picture of it carries.
    QString Title() const;

signals:
    // "Save plot..." or the plot's "Save plot as...".
    void SavePlotRequested();

protected:
    // No item chosen.
    static constexpr std::size_t kNoItem = static_cast<std::size_t>(-1);

    // The panel takes `model`, the table's, as its child.
    ItemPlotPanel(QAbstractItemModel* model, const Names& names, QWidget* parent);
    // The panel's column: the title row, the plot's row (stretched) and what a panel puts between them.
    QVBoxLayout* Column() const { return m_column; }
    void SetTitle(const QString& text);
    // The filter's caption with its count, enabled while it has something to list or is on; the table's
    // columns fitted to `texts(column)`, the table as wide as its columns up to half the window's width.
    void FitTable(const QString& filterCaption, std::size_t marked, const std::function<QStringList(int)>& texts);
    // Shows an item's row chosen and in view; false when the filter leaves it out.
    bool ShowItemRow(std::size_t item);
    // The item a click on the plot chose: its row shown, with the others if the filter left it out.
    void ChooseItem(std::size_t item);
    // The filter switched on or off (the table refitted); the panel keeps the chosen item chosen.
    virtual void ApplyFilter(bool only) = 0;
    // The item of the table's current row; kNoItem when none.
    virtual std::size_t CurrentItem() const = 0;
    // The table's row of an item as the table is filtered and sorted now; -1 when it is not listed.
    virtual int RowOf(std::size_t item) const = 0;

private:
    QLabel* m_title;
    SeriesPlot* m_plot;
    QCheckBox* m_filter;
    QTableView* m_view;
    QPushButton* m_save = nullptr;
    QVBoxLayout* m_column;
};

} // namespace quillmar
