// SPDX-License-Identifier: GPL-2.0-or-later
// The report window's panel of individuals: the plot of their missing genotypes, the filter and the table.
#include "ui/report/IndividualPanel.h"

#include "core/report/PopulationReport.h"
#include "ui/report/IndividualTableModel.h"
#include "ui/report/ReportText.h"
#include "ui/report/SeriesPlot.h"

#include <QTableView>

namespace quillmar {

namespace {

// clang-format off
const ItemPlotPanel::Names kIndividualPanelNames = {
    "MissingTitle", "MissingPlot", "SaveMissingPlot", "IndividualSplitter", "IndividualTable", "FlaggedOnly",
    "Lists only the individuals the report flags (the red points)"};
// clang-format on

} // namespace

// The model must exist before the base class is constructed, because ItemPlotPanel takes it as an
// argument. Delegating lets one pointer reach both the base and m_individuals.
IndividualPanel::IndividualPanel(QWidget* parent) : IndividualPanel(new IndividualTableModel, parent) {}

IndividualPanel::IndividualPanel(IndividualTableModel* individuals, QWidget* parent)
    : ItemPlotPanel(individuals, kIndividualPanelNames, parent), m_individuals(individuals) {
    Plot()->setMinimumHeight(90);
    const double limit = PopulationReport::kDefaultMissingLimit;
    Plot()->SetAxes(QStringLiteral("individuals in file order"), QStringLiteral("share missing"),
                    {{limit, Percent(limit)}}, 0.25, 1);
    connect(Plot(), &SeriesPlot::ItemClicked, this, &IndividualPanel::SelectIndividual);
}

// The table model is filled before the plot gets its series, because the plot's marks are looked
// up in the model. Calling it with null empties both the table and the plot.
void IndividualPanel::ShowPopulation(const PopulationReport* report) {
    if (report != nullptr)
        m_individuals->SetDetails(report->details, report->missingLimit, report->screen);
    else
        m_individuals->SetDetails(nullptr, PopulationReport::kDefaultMissingLimit);
    // Needed after every SetDetails, since the flagged count and the column widths both depend on
    // the new population.
    Fit();
    if (report == nullptr) {
        SetTitle(QStringLiteral("Missing genotypes of each individual"));
        Plot()->Clear();
        return;
    }
    const PopulationReport& r = *report;
    std::shared_ptr<const PopulationDetails> details = r.details;
    // Without the locus details the plot stands empty under the title it had.
    if (!details) {
        Plot()->Clear();
        return;
    }
    // The title names the other reasons for red only where the screen judged individuals, the same
    // condition under which the model takes its checks into account.
    const bool judged = r.screen && r.screen->JudgedIndividuals();
    SetTitle(QStringLiteral("%1: missing genotypes of each individual (%2); red: more than %3%4")
                 .arg(NameInCell(r.baseName), Count(r.individuals), Percent(r.missingLimit),
                      judged ? QStringLiteral(", or a self, an off-type or a duplicate") : QString()));

    const PopulationDetails* d = details.get();
    SeriesPlot::Series individuals;
    // The values pointer and the describe function refer to the details without owning them, so
    // the series carries this shared reference to keep them alive as long as it is in use.
    individuals.owner = details;
    individuals.values = d->IndividualMissing().data();
    individuals.count = d->Individuals();
    const IndividualTableModel* table = m_individuals;
    // Asks the table model, so that a point is red by the same rule that marks its row.
    individuals.marked = [table](std::size_t i) { return table->IsFlagged(i); };
    individuals.describe = [d](std::size_t i) {
        return QStringLiteral("%1: %2 missing")
            .arg(NameInCell(d->IndividualLabel(i)), Percent(d->IndividualMissing()[i]));
    };
    Plot()->SetSeries(std::move(individuals));
}

// The count covers the whole population, not just the rows listed, so the filter's label stays the
// same when the filter is switched.
void IndividualPanel::Fit() {
    const std::size_t flagged = m_individuals->FlaggedIndividuals();
    FitTable(QStringLiteral("&Flagged only (%1)").arg(Count(flagged)), flagged,
             [this](int column) { return m_individuals->WidestTexts(column); });
}

// Takes a place in file order, not a table row. Places beyond the model's present details are
// ignored, as is any choice while there are none.
void IndividualPanel::SelectIndividual(std::size_t individual) {
    if (!m_individuals->Details() || individual >= m_individuals->Details()->Individuals())
        return;
    ChooseItem(individual);
}

// The widths are fitted again because the name and finding columns are measured from the listed
// rows alone.
void IndividualPanel::ApplyFilter(bool only) {
    m_individuals->SetFlaggedOnly(only);
    Fit();
}

// A row's number is not its individual's place once the table is sorted or filtered, so the model
// translates it.
std::size_t IndividualPanel::CurrentItem() const {
    const QModelIndex current = Table()->currentIndex();
    return current.isValid() ? m_individuals->IndividualAt(current.row()) : kNoItem;
}

int IndividualPanel::RowOf(std::size_t individual) const {
    return m_individuals->RowOfIndividual(individual);
}

} // namespace quillmar
