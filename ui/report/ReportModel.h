// SPDX-License-Identifier: GPL-2.0-or-later
// The table model of the last run's population reports, one row a population.
#pragma once

#include "core/report/PopulationReport.h"
#include "core/report/ReportChecks.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// The population reports of the last run as a table: one row a population, one column a figure. The
// columns are the population, the loci found, one column per segregation type met in the run (in the
// order the run met them), the loci written to each file, a column for each check of the report that the window
// shows (see ReportChecks), and the problems. Rows and type columns are announced as the run reports its
// populations.
class ReportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // What a column shows. Type columns lie between Loci and Integrated, the checks' between Male and Problems.
    enum class Figure { Population, Loci, Type, Integrated, Female, Male, Check, Problems };

    explicit ReportModel(QObject* parent = nullptr);

    // Forgets the reports of the previous run; `master` is the master file of the run that starts, by its
    // path or its bare name.
    void Clear(const QString& master);
    void Append(const PopulationReport& report);

    QString MasterName() const { return m_masterName; }
    // The master file's folder, where the report is saved unless the user says otherwise; empty when the run
    // named its master file by its bare name only.
    QString MasterFolder() const { return m_masterFolder; }
    int PopulationsWithProblems() const { return m_withProblems; }
    const PopulationReport& Report(int row) const { return m_reports[static_cast<std::size_t>(row)]; }
    Figure FigureAt(int column) const;
    // The column that shows `figure` (for Type: the first type column, which may not exist; for Check: the
    // first check's).
    int ColumnOf(Figure figure) const;
    // The check a column shows; null for a column of another figure.
    const ReportCheck* CheckAt(int column) const;
    // The column of the check of that key; -1 when the window shows it in no column of its own.
    int ColumnOfCheck(std::string_view key) const;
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
    // The role a sorted table sorts by: counts as numbers, names as text.
    static constexpr int kSortRole = Qt::UserRole;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The run's master file or its populations changed (after the model's own change signals).
    void Changed();

private:
    QString Text(const PopulationReport& r, int column) const;
    // How a cell is highlighted.
    CheckMark MarkAt(const PopulationReport& r, int column) const;
    bool IsText(int column) const;

    QString m_masterName;
    QString m_masterFolder;
    std::vector<PopulationReport> m_reports;
    std::vector<std::string> m_types; // every type met in the run, in order of first appearance
    int m_withProblems = 0;
};

} // namespace quillmar
