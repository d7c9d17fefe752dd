// SPDX-License-Identifier: GPL-2.0-or-later
// The report window's individuals of the plotted population: the plot of their missing genotypes and the table.
#pragma once

#include "ui/report/ItemPlotPanel.h"

namespace quillmar {

class IndividualTableModel;
struct PopulationReport;

// The share of missing genotypes of every individual of the plotted population (in file order, the flagged
// ones red) under its title, and beside it the table of the individuals, which can list the flagged ones
// alone; a click on a point chooses its individual there.
class IndividualPanel : public ItemPlotPanel {
    Q_OBJECT
public:
    explicit IndividualPanel(QWidget* parent);

    // Shows the individuals of `report`; for none, the plot's bare title.
    void ShowPopulation(const PopulationReport* report);

private:
    IndividualPanel(IndividualTableModel* individuals, QWidget* parent);
    void Fit();
    void SelectIndividual(std::size_t individual);
    void ApplyFilter(bool only) override;
    std::size_t CurrentItem() const override;
    int RowOf(std::size_t individual) const override;

    IndividualTableModel* m_individuals;
};

} // namespace quillmar
