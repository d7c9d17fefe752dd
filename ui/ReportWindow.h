// SPDX-License-Identifier: GPL-2.0-or-later
// The population report window: the last run's reports as a table, with plots of the chosen population.
#pragma once

#include "core/report/PopulationReport.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QTableView;

namespace quillmar {

class Dialogs;
class SeriesPlot;

// The population reports of the last run as a table: one row a population, one column a figure. The
// columns are the population, the loci found, one column per segregation type met in the run (in the
// order the run met them), the loci written to each file, NIND, the three checks of the loci, the file's
// own NLOC, the loci of unknown type, the findings on segregation distortion and missing data, and the
// problems. Rows and type columns are announced as the run reports its populations.
class ReportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // What a column shows. Type columns lie between Loci and Integrated.
    enum class Figure {
        Population,
        Loci,
        Type,
        Integrated,
        Female,
        Male,
        Nind,
        GenotypeCount,
        InvalidCodes,
        DuplicateNames,
        Nloc,
        UnknownTypes,
        Distorted01,
        Distorted001,
        MostDistorted,
        LociMissing,
        IndividualsMissing,
        Problems
    };

    explicit ReportModel(QObject* parent = nullptr);

    // Forgets the reports of the previous run; `masterName` is the master file of the run that starts.
    void Clear(const QString& masterName);
    void Append(const PopulationReport& report);

    QString MasterName() const { return m_masterName; }
    int PopulationsWithProblems() const { return m_withProblems; }
    const PopulationReport& Report(int row) const { return m_reports[static_cast<std::size_t>(row)]; }
    Figure FigureAt(int column) const;
    // The column that shows `figure` (for Type: the first type column, which may not exist).
    int ColumnOf(Figure figure) const;
    // The type a type column counts, as read (upper case).
    QString TypeAt(int column) const;

    // The background of a cell that shows a problem, and of one that shows a finding worth a look
    // (distorted loci, missing data) that is not a problem.
    static QColor ProblemColor() { return QColor(255, 200, 200); }
    static QColor FindingColor() { return QColor(255, 238, 170); }

    // The rows as tab-separated text with the column headers first: every row, or only `rows`.
    QString AsTabSeparated(const std::vector<int>& rows) const;
    QString AsTabSeparated() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The run's master file or its populations changed (after the model's own change signals).
    void Changed();

private:
    QString Text(const PopulationReport& r, int column) const;
    bool ShowsProblem(const PopulationReport& r, int column) const;
    bool ShowsFinding(const PopulationReport& r, int column) const;
    bool IsText(int column) const;

    QString m_masterName;
    std::vector<PopulationReport> m_reports;
    std::vector<std::string> m_types; // every type met in the run, in order of first appearance
    int m_withProblems = 0;
};

// The "Population report" window: the last run's reports in a table, problem cells highlighted, with a
// line above it naming the run, and under it two plots of the population selected in the table: the
// segregation test of every locus (-log10 p in file order) and the share of missing genotypes of every
// individual. The table can be copied (Ctrl+C, or its context menu) and saved as tab-separated text; "Save
// table as..." writes the per-locus table of every population. Not modal; it follows the model, so it is up
// to date whenever it is open.
class ReportWindow : public QWidget {
    Q_OBJECT
public:
    // `dialogs` asks for file names and shows failures; without it the real dialogs are used.
    explicit ReportWindow(ReportModel& model, QWidget* parent = nullptr, Dialogs* dialogs = nullptr);
    ~ReportWindow() override;

    // Shows the window, sized to its table, and brings it to the front.
    void ShowReport();

    QTableView* Table() const { return m_table; }
    QString Summary() const;
    SeriesPlot* DistortionPlot() const { return m_distortion; }
    SeriesPlot* MissingPlot() const { return m_missing; }
    // The row whose population the plots show; -1 when none.
    int PlottedRow() const { return m_plotted; }

    // The user's commands, also reachable from the buttons and the table's context menu.
    void SaveLocusTable();
    void SaveReport();
    void CopySelected();
    void CopyAll();

private:
    void Update();
    void ShowPlots(int row);
    void FitToTable();
    QString SuggestedPath(const QString& suffix) const;

    ReportModel& m_model;
    std::unique_ptr<Dialogs> m_ownDialogs;
    Dialogs& m_dialogs;
    QLabel* m_summary;
    QTableView* m_table;
    QLabel* m_plotTitle;
    SeriesPlot* m_distortion;
    QLabel* m_missingTitle;
    SeriesPlot* m_missing;
    int m_plotted = -1;
    bool m_resizeQueued = false;
};

} // namespace quillmar
