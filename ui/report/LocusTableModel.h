// SPDX-License-Identifier: GPL-2.0-or-later
// The loci of one population as a table: name, place in the file and segregation test, sortable and filtered.
#pragma once

#include "ui/report/ItemTableModel.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace quillmar {

class PopulationDetails;
struct ScreenResult;

// The loci of the population the report window plots, one row each: the locus's name, its place among the
// population's loci, its segregation test (p, and "distorted" where p < 0.01), and, where the report found
// identical loci, the locus its bin keeps in each file. In file order until sorted
// by a column (p from the smallest, untested loci last); the distorted loci alone on request. Rows are read
// from the details when a view asks for them, so a population of a million loci costs no more to show than
// one of ten, and a sort compares the loci's figures, not their texts.
class LocusTableModel : public ItemTableModel {
    Q_OBJECT
public:
    enum Column { kName, kPlace, kP, kDistorted, kBin, kColumns };

    explicit LocusTableModel(QObject* parent = nullptr);

    // The population whose loci are shown, and the checks that found its bins (none when null); no loci when
    // `details` is null. The sort and the filter stay as they were.
    void SetDetails(std::shared_ptr<const PopulationDetails> details, std::shared_ptr<const ScreenResult> screen = {});
    const std::shared_ptr<const PopulationDetails>& Details() const { return m_details; }
    // Shows the distorted loci only, or every locus.
    void SetDistortedOnly(bool only);
    bool DistortedOnly() const { return m_distortedOnly; }
    // The loci distorted at p < 0.01 in the population shown.
    std::size_t DistortedLoci() const { return m_distorted; }

    // The locus a row shows, and the row of a locus (-1 when the filter leaves it out).
    std::size_t LocusAt(int row) const { return ItemAt(row); }
    int RowOfLocus(std::size_t locus) const { return RowOfItem(locus); }

    // Texts as wide as the widest a column can show for the loci shown (digits as the widest digit should be
    // measured), so that a view can fit the column without reading every row.
    QStringList WidestTexts(int column) const;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // The bin column's text of a locus: each file's representative, files of one representative together.
    QString BinText(std::size_t locus) const;
    // What a locus sorts by in the bin column: its first file's index and representative there.
    std::pair<std::uint32_t, std::uint32_t> BinKey(std::size_t locus) const;
    void Refill();
    void SortRows() override;

    std::shared_ptr<const PopulationDetails> m_details;
    std::shared_ptr<const ScreenResult> m_screen;
    // Each file's representative of every locus in a bin there (kNotBinned elsewhere).
    static constexpr std::uint32_t kNotBinned = UINT32_MAX;
    std::array<std::vector<std::uint32_t>, 3> m_representative;
    bool m_distortedOnly = false;
    std::size_t m_distorted = 0;
};

} // namespace quillmar
