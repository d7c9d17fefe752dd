// SPDX-License-Identifier: GPL-2.0-or-later
// The report window's panel of loci: the segregation plot with its title and bins, the filter and the table.
#include "ui/report/LocusPanel.h"

#include "core/report/PopulationReport.h"
#include "core/run/OutputNaming.h"
#include "ui/base/Ansi.h"
#include "ui/report/LocusTableModel.h"
#include "ui/report/ReportText.h"
#include "ui/report/SeriesPlot.h"

#include <QCheckBox>
#include <QLabel>
#include <QStringList>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace quillmar {

namespace {

// clang-format off
const ItemPlotPanel::Names kLocusPanelNames = {
    "DistortionTitle", "DistortionPlot", "SaveDistortionPlot", "LocusSplitter", "LocusTable", "DistortedOnly",
    "Lists only the loci distorted at p < 0.01 (the red points)"};
// clang-format on

} // namespace

// The private constructor does the work: it hands the new model to the base, which becomes its
// parent, and keeps the typed pointer in m_loci for the calls the base cannot make. The panel
// therefore never deletes the model itself.
LocusPanel::LocusPanel(QWidget* parent) : LocusPanel(new LocusTableModel, parent) {}

LocusPanel::LocusPanel(LocusTableModel* loci, QWidget* parent)
    : ItemPlotPanel(loci, kLocusPanelNames, parent), m_loci(loci), m_binsLine(new QLabel(this)) {
    m_binsLine->setObjectName(QStringLiteral("BinsSummary"));
    m_binsLine->setWordWrap(true);
    m_binsLine->hide();
    // Index 0 is the title row and index 1 was the plot's row, so the bins line goes between them
    // and pushes the plot down.
    Column()->insertWidget(1, m_binsLine);
    // The marked heights are in the axis's unit: -log10 of 0.01 is 2 and of 0.001 is 3.
    Plot()->SetAxes(QStringLiteral("loci in file order"), QStringLiteral("\u2212log\u2081\u2080 p"),
                    {{2, QStringLiteral("p = 0.01")}, {3, QStringLiteral("p = 0.001")}}, 4, 330);
    connect(Plot(), &SeriesPlot::ItemClicked, this, &LocusPanel::SelectLocus);
}

void LocusPanel::ShowPopulation(const PopulationReport* report) {
    // The model comes first, as Fit reads its distorted count and its texts. Without a report, or
    // without details in it, the table is emptied before the early returns below.
    m_loci->SetDetails(report != nullptr ? report->details : nullptr, report != nullptr ? report->screen : nullptr);
    Fit();
    if (report == nullptr) {
        SetTitle(QStringLiteral("Segregation of each locus: choose a population in the table."));
        m_binsLine->hide();
        Plot()->Clear();
        return;
    }
    const PopulationReport& r = *report;
    const QString name = NameInCell(r.baseName);
    std::shared_ptr<const PopulationDetails> details = r.details;
    if (!details) {
        SetTitle(QStringLiteral("%1: no locus details were kept.").arg(name));
        m_binsLine->hide();
        Plot()->Clear();
        return;
    }
    SetTitle(QStringLiteral("%1: segregation test of each locus (%2 of %3 tested); red: distorted at p < 0.01")
                 .arg(name, Count(r.testedLoci), Count(r.loci)));
    ShowBins(r);

    const PopulationDetails* d = details.get();
    SeriesPlot::Series loci;
    // The values pointer and both lambdas reach into the details without holding them, so the
    // series carries the shared pointer as their owner.
    loci.owner = details;
    loci.values = d->MinusLog10P().data();
    loci.count = d->Loci();
    // The same flag the table tests, so the red points and the rows marked distorted are the same
    // loci.
    loci.marked = [d](std::size_t i) { return (d->Flags(i) & kLocusDistorted01) != 0; };
    loci.describe = [d](std::size_t i) {
        const float v = d->MinusLog10P()[i];
        // The height is turned back into a p: 3 gives 0.001, and an infinite height gives 0. Loci
        // are numbered from 0 here and shown from 1.
        return QStringLiteral("%1 (locus %2): %3")
            .arg(NameInCell(d->LocusName(i)), Count(i + 1), PValue(std::isinf(v) ? 0 : std::pow(10.0, -double(v))));
    };
    Plot()->SetSeries(std::move(loci));
}

void LocusPanel::ShowBins(const PopulationReport& r) {
    // Each file's identical loci, as the command line's report counts them.
    QStringList files;
    // One index f serves both the bins and kPopulationFiles, so the two must keep the same order.
    // A file that was not checked is left out, and without a screen the list stays empty and the
    // line hidden.
    if (r.screen)
        for (std::size_t f = 0; f < r.screen->bins.size(); ++f)
            if (const FileBins& bins = r.screen->bins[f]; bins.checked)
                files << QStringLiteral("%1 in %2 bins of %3")
                             .arg(Count(bins.Binned()), Count(bins.bins),
                                  FromAnsi(FileNameOf(r.baseName, kPopulationFiles[f])));
    m_binsLine->setVisible(!files.isEmpty());
    m_binsLine->setText(QStringLiteral("Identical loci: %1; the table's Bin names the locus each bin keeps")
                            .arg(files.join(QStringLiteral(", "))));
}

// To be called after each change of the details or the filter, since the widths are measured from
// the rows listed now. The count covers the whole population, filtered or not.
void LocusPanel::Fit() {
    const std::size_t distorted = m_loci->DistortedLoci();
    FitTable(QStringLiteral("&Distorted only (%1)").arg(Count(distorted)), distorted,
             [this](int column) { return m_loci->WidestTexts(column); });
}

void LocusPanel::SelectLocus(std::size_t locus) {
    // An index beyond the current details is ignored. For a valid one the filter may be switched
    // off to show it, which comes back through ApplyFilter.
    if (!m_loci->Details() || locus >= m_loci->Details()->Loci())
        return;
    ChooseItem(locus);
}

// Changing the filter resets the model, which loses the table's current row; the base reads
// CurrentItem before this call and chooses that locus again afterwards.
void LocusPanel::ApplyFilter(bool only) {
    m_loci->SetDistortedOnly(only);
    Fit();
}

std::size_t LocusPanel::CurrentItem() const {
    const QModelIndex current = Table()->currentIndex();
    return current.isValid() ? m_loci->LocusAt(current.row()) : kNoItem;
}

int LocusPanel::RowOf(std::size_t locus) const {
    return m_loci->RowOfLocus(locus);
}

} // namespace quillmar
