// SPDX-License-Identifier: GPL-2.0-or-later
// The individuals of one population as a table: what the report finds of each, sortable, the flagged marked.
#pragma once

#include "ui/report/ItemTableModel.h"

#include <QStringList>

#include <memory>

namespace quillmar {

class PopulationDetails;
struct IndividualCheck;
struct ScreenResult;

// The individuals of the population the report window plots, one row each: its name (from the names section,
// else "individual N"), its place among the genotype columns, the share of its genotypes missing, and, from the
// checks of individuals when the report made them, its invalid codes, its heterozygote shares at the loci of
// each parent alone, the individual it is most alike and how alike, and what the checks find (a self, an
// off-type, a duplicate). In file order until sorted by a column; flagged individuals (missing more than the
// report's limit, or found by the checks) are marked, and can be listed alone.
class IndividualTableModel : public ItemTableModel {
    Q_OBJECT
public:
    enum Column {
        kName,
        kPlace,
        kMissing,
        kInvalid,
        kFemaleHeterozygous,
        kMaleHeterozygous,
        kMostAlike,
        kAlike,
        kFlag,
        kColumns
    };

    explicit IndividualTableModel(QObject* parent = nullptr);

    // The population whose individuals are shown, the share of missing genotypes that flags one, and the checks
    // of its individuals (none when null); no individuals when `details` is null. The sort and the filter stay as
    // they were.
    void SetDetails(std::shared_ptr<const PopulationDetails> details, double missingLimit,
                    std::shared_ptr<const ScreenResult> screen = nullptr);
    const std::shared_ptr<const PopulationDetails>& Details() const { return m_details; }
    void SetFlaggedOnly(bool only);
    bool FlaggedOnly() const { return m_flaggedOnly; }
    std::size_t FlaggedIndividuals() const { return m_flagged; }
    bool IsFlagged(std::size_t individual) const;

    std::size_t IndividualAt(int row) const { return ItemAt(row); }
    int RowOfIndividual(std::size_t individual) const { return RowOfItem(individual); }

    // Texts as wide as the widest a column can show (see ColumnFit).
    QStringList WidestTexts(int column) const;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString FlagText(std::size_t individual) const;
    // The checks' figures of an individual; null without them.
    const IndividualCheck* Check(std::size_t individual) const;
    // A column's figure of an individual as a number to sort by; NaN where it has none.
    double Figure(std::size_t individual, int column) const;
    void Refill();
    void SortRows() override;

    std::shared_ptr<const PopulationDetails> m_details;
    std::shared_ptr<const ScreenResult> m_screen;
    double m_missingLimit = 0.2;
    bool m_flaggedOnly = false;
    std::size_t m_flagged = 0;
};

} // namespace quillmar
