// SPDX-License-Identifier: GPL-2.0-or-later
// One plot of the report window with its title, its Save plot button, and the filter and table of its items.
#include "ui/report/ItemPlotPanel.h"

#include "ui/report/ColumnFit.h"
#include "ui/report/SeriesPlot.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace quillmar {

ItemPlotPanel::ItemPlotPanel(QAbstractItemModel* model, const Names& names, QWidget* parent)
    : QWidget(parent), m_title(new QLabel(this)), m_plot(new SeriesPlot(this)), m_filter(new QCheckBox(this)),
      m_view(new QTableView(this)), m_column(new QVBoxLayout(this)) {
    m_title->setObjectName(QLatin1String(names.title));
    m_plot->setObjectName(QLatin1String(names.plot));

    // The plot can be saved as a picture from its context menu too.
    auto* savePlot = new QAction(QStringLiteral("&Save plot as..."), m_plot);
    savePlot->setObjectName(QStringLiteral("SavePlot"));
    connect(savePlot, &QAction::triggered, this, &ItemPlotPanel::SavePlotRequested);
    m_plot->addAction(savePlot);
    m_plot->setContextMenuPolicy(Qt::ActionsContextMenu);

    model->setParent(this);
    m_view->setObjectName(QLatin1String(names.table));
    m_view->setModel(model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 4);
    m_view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_view->horizontalHeader()->setSortIndicatorShown(true);
    m_view->setSortingEnabled(true);
    // Tab goes from the report's table to its buttons before it reaches this table (see ReportWindow).
    m_view->setTabKeyNavigation(false);

    m_filter->setObjectName(QLatin1String(names.filter));
    m_filter->setToolTip(QLatin1String(names.filterTip));
    connect(m_filter, &QCheckBox::toggled, this, [this](bool only) {
        const std::size_t current = CurrentItem();
        ApplyFilter(only);
        if (current != kNoItem)
            ShowItemRow(current);
    });

    auto* tablePanel = new QWidget(this);
    auto* tableLayout = new QVBoxLayout(tablePanel);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->setSpacing(2);
    tableLayout->addWidget(m_filter);
    tableLayout->addWidget(m_view, 1);
    auto* row = new QSplitter(Qt::Horizontal, this);
    row->setObjectName(QLatin1String(names.splitter));
    row->setChildrenCollapsible(false);
    row->addWidget(m_plot);
    row->addWidget(tablePanel);
    row->setStretchFactor(0, 3);
    row->setStretchFactor(1, 1);

    // The title with the button that saves the plot, the title written into the picture.
    auto* titleRow = new QHBoxLayout;
    m_title->setWordWrap(true);
    titleRow->addWidget(m_title, 1);
    m_save = new QPushButton(QStringLiteral("Save plot..."), this);
    m_save->setObjectName(QLatin1String(names.saveButton));
    m_save->setToolTip(QStringLiteral("Saves this plot with its title as a PNG image or an SVG drawing"));
    connect(m_save, &QPushButton::clicked, this, &ItemPlotPanel::SavePlotRequested);
    titleRow->addWidget(m_save, 0, Qt::AlignBottom);

    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->addLayout(titleRow);
    m_column->addWidget(row, 1);
}

QString ItemPlotPanel::Title() const {
    return m_title->text();
}

void ItemPlotPanel::SetTitle(const QString& text) {
    m_title->setText(text);
}

void ItemPlotPanel::FitTable(const QString& filterCaption, std::size_t marked,
                             const std::function<QStringList(int)>& texts) {
    m_filter->setText(filterCaption);
    m_filter->setEnabled(marked > 0 || m_filter->isChecked());
    // Every column as wide as the widest text it can show; the table as wide as its columns, up to half the
    // window's width, beyond which it scrolls sideways.
    const int wanted = FitColumns(*m_view, texts);
    m_view->setMinimumWidth(std::min(wanted, std::max(window()->width() / 2, 240)));
}

bool ItemPlotPanel::ShowItemRow(std::size_t item) {
    const int row = RowOf(item);
    if (row < 0)
        return false;
    const QModelIndex index = m_view->model()->index(row, 0);
    m_view->setCurrentIndex(index);
    m_view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index, QAbstractItemView::PositionAtCenter);
    return true;
}

void ItemPlotPanel::ChooseItem(std::size_t item) {
    // An item the filter leaves out is shown with the others: the user asked to see it.
    if (!ShowItemRow(item) && m_filter->isChecked()) {
        m_filter->setChecked(false);
        ShowItemRow(item);
    }
}

} // namespace quillmar
