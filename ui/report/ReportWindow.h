// SPDX-License-Identifier: GPL-2.0-or-later
// The "Population report" window: the last run's report table and the plots of one population.
#pragma once

#include "ui/report/ReportModel.h"

#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace quillmar {

class Dialogs;
class IndividualPanel;
class LocusPanel;
class SeriesPlot;

// The "Population report" window: the last run's reports in a table, problem cells highlighted, with a
// line above it naming the run, and under it two plots of the population selected in the table: the
// segregation test of every locus (-log10 p in file order) and the share of missing genotypes of every
// individual. The table can be copied (Ctrl+C, or its context menu); "Save report as..." writes what the window
// shows as one HTML file with the plots in it (or the table alone, as tab-separated text), "Save table as..."
// the per-locus table of every population, and each plot saves with its title from the button beside it; the
// window says what it saved where. Not modal; it follows the model, so it is up to date whenever it is open.
class ReportWindow : public QWidget {
    Q_OBJECT
public:
    // `dialogs` asks for file names and shows failures; without it the real dialogs are used.
    explicit ReportWindow(ReportModel& model, QWidget* parent = nullptr, Dialogs* dialogs = nullptr);
    ~ReportWindow() override;

    // Shows the window, sized to its table, and brings it to the front.
    void ShowReport();

    QTableView* Table() const { return m_table; }
    // The population a row of the table shows, as the table is sorted now; -1 when none.
    int ReportRow(int tableRow) const;
    QString Summary() const;
    SeriesPlot* DistortionPlot() const;
    SeriesPlot* MissingPlot() const;
    // The loci of the plotted population; a click on a point of the segregation plot selects its row.
    QTableView* LocusTable() const;
    // The individuals of the plotted population; a click on a point of the missing plot selects its row.
    QTableView* IndividualTable() const;
    // The row whose population the plots show; -1 when none.
    int PlottedRow() const { return m_plotted; }

    // The user's commands, also reachable from the buttons and the table's context menu.
    void SaveLocusTable();
    // "Save individuals as...": the table of individuals of every population, as --individual-table writes it.
    void SaveIndividualTable();
    // "Save dropped as...": the record of what the run's files left out, as --dropped writes it; offered once
    // a run has left something out.
    void SaveDroppedRecord();
    void SaveReport();
    void CopySelected();
    void CopyAll();
    // Saves `plot` as a PNG image or, named ".svg", as SVG; `suffix` follows the master's name in the name
    // offered.
    void SavePlot(SeriesPlot* plot, const QString& suffix);

private:
    void Update();
    void ShowPlots(int row);
    void FitToTable();
    QString SuggestedPath(const QString& suffix) const;
    // Writes `bytes` to the file the user named at `path` (see OutputFile), and says so; throws as it does.
    void WriteFile(const QString& path, const QByteArray& bytes);
    // "Saved NAME in FOLDER" under the table.
    void ShowSaved(const QString& path);

    ReportModel& m_model;
    std::unique_ptr<Dialogs> m_ownDialogs;
    Dialogs& m_dialogs;
    QLabel* m_summary;
    QSortFilterProxyModel* m_sorted;
    QTableView* m_table;
    LocusPanel* m_lociPanel;
    IndividualPanel* m_individualsPanel;
    QPushButton* m_saveDropped;
    QLabel* m_saved; // what was saved last, and where
    int m_plotted = -1;
    bool m_resizeQueued = false;
};

} // namespace quillmar
