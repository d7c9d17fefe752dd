// SPDX-License-Identifier: GPL-2.0-or-later
// The table of one population's loci.
#include "ui/report/LocusTableModel.h"

#include "core/report/PopulationDetails.h"
#include "ui/report/ReportText.h"

#include <cmath>
#include <limits>

namespace quillmar {

LocusTableModel::LocusTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void LocusTableModel::SetDetails(std::shared_ptr<const PopulationDetails> details) {
    beginResetModel();
    m_details = std::move(details);
    endResetModel();
}

int LocusTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_details)
        return 0;
    return static_cast<int>(std::min<std::size_t>(m_details->Loci(), std::numeric_limits<int>::max()));
}

int LocusTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant LocusTableModel::data(const QModelIndex& index, int role) const {
    if (!m_details || !index.isValid() || index.row() >= rowCount())
        return {};
    const auto locus = static_cast<std::size_t>(index.row());
    const float minusLog10P = m_details->MinusLog10P()[locus];
    if (role == Qt::TextAlignmentRole)
        return index.column() == kName ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case kName:
        return NameInCell(m_details->LocusName(locus));
    case kPlace:
        return Count(locus + 1);
    case kP:
        if (std::isnan(minusLog10P))
            return QStringLiteral("not tested");
        return PValue(std::isinf(minusLog10P) ? 0 : std::pow(10.0, -double(minusLog10P)));
    case kDistorted:
        return (m_details->Flags(locus) & kLocusDistorted01) != 0 ? QStringLiteral("distorted") : QString();
    default:
        return {};
    }
}

QVariant LocusTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case kName:
        return QStringLiteral("Locus");
    case kPlace:
        return QStringLiteral("No.");
    case kP:
        return QStringLiteral("p");
    case kDistorted:
        return QStringLiteral("p < 0.01");
    default:
        return {};
    }
}

} // namespace quillmar
