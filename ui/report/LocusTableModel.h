// SPDX-License-Identifier: GPL-2.0-or-later
// The loci of one population as a table: name, place in the file and segregation test.
#pragma once

#include <QAbstractTableModel>

#include <memory>

namespace quillmar {

class PopulationDetails;

// The loci of the population the report window plots, one row each in file order: the locus's name, its place
// among the population's loci, and its segregation test (p, and "distorted" where p < 0.01). Rows are read
// from the details when a view asks for them, so a population of a million loci costs no more to show than
// one of ten.
class LocusTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kName, kPlace, kP, kDistorted, kColumns };

    explicit LocusTableModel(QObject* parent = nullptr);

    // The population whose loci are shown; none when null.
    void SetDetails(std::shared_ptr<const PopulationDetails> details);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const PopulationDetails> m_details;
};

} // namespace quillmar
