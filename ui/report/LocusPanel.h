// SPDX-License-Identifier: GPL-2.0-or-later
// The report window's loci of the plotted population: the segregation plot, the identical loci, the table.
#pragma once

#include "ui/report/ItemPlotPanel.h"

class QLabel;

namespace quillmar {

class LocusTableModel;
struct PopulationReport;

// The segregation test of every locus of the plotted population (-log10 p in file order, the distorted ones
// red) under its title and each file's identical loci, and beside it the table of the loci, which can list
// the distorted ones alone; a click on a point chooses its locus there.
class LocusPanel : public ItemPlotPanel {
    Q_OBJECT
public:
    explicit LocusPanel(QWidget* parent);

    // Shows the loci of `report`; for none, a title that asks for a population.
    void ShowPopulation(const PopulationReport* report);

private:
    LocusPanel(LocusTableModel* loci, QWidget* parent);
    void ShowBins(const PopulationReport& report);
    void Fit();
    void SelectLocus(std::size_t locus);
    void ApplyFilter(bool only) override;
    std::size_t CurrentItem() const override;
    int RowOf(std::size_t locus) const override;

    LocusTableModel* m_loci;
    QLabel* m_binsLine;
};

} // namespace quillmar
