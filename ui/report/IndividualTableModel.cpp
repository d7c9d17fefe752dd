// SPDX-License-Identifier: GPL-2.0-or-later
// The table of one population's individuals.
#include "ui/report/IndividualTableModel.h"

#include "core/report/PopulationDetails.h"
#include "ui/base/Ansi.h"
#include "ui/report/ReportModel.h"
#include "ui/report/ReportText.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace quillmar {

IndividualTableModel::IndividualTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void IndividualTableModel::SetDetails(std::shared_ptr<const PopulationDetails> details, double missingLimit) {
    beginResetModel();
    m_details = std::move(details);
    m_missingLimit = missingLimit;
    m_flagged = 0;
    if (m_details)
        for (std::size_t i = 0; i < m_details->Individuals(); ++i)
            m_flagged += IsFlagged(i) ? 1 : 0;
    Refill();
    endResetModel();
}

void IndividualTableModel::SetFlaggedOnly(bool only) {
    if (only == m_flaggedOnly)
        return;
    beginResetModel();
    m_flaggedOnly = only;
    Refill();
    endResetModel();
}

bool IndividualTableModel::IsFlagged(std::size_t individual) const {
    return m_details && m_details->IndividualMissing()[individual] > m_missingLimit; // false for NaN
}

QString IndividualTableModel::FlagText(std::size_t individual) const {
    return IsFlagged(individual) ? QStringLiteral("over %1 missing").arg(Percent(m_missingLimit)) : QString();
}

void IndividualTableModel::Refill() {
    const std::size_t individuals =
        m_details ? std::min<std::size_t>(m_details->Individuals(), std::numeric_limits<int>::max()) : 0;
    if (m_flaggedOnly)
        m_rows.Reset(individuals, [this](std::size_t i) { return IsFlagged(i); });
    else
        m_rows.Reset(individuals);
    SortRows();
}

void IndividualTableModel::SortRows() {
    if (!m_details || m_sortColumn < 0 || m_sortColumn == kPlace) {
        m_rows.Sort([](std::size_t a, std::size_t b) { return a < b; },
                    m_sortColumn < 0 ? Qt::AscendingOrder : m_sortOrder);
        return;
    }
    const PopulationDetails& d = *m_details;
    const std::vector<float>& missing = d.IndividualMissing();
    switch (m_sortColumn) {
    case kName:
        m_rows.Sort([&d](std::size_t a, std::size_t b) { return d.IndividualLabel(a) < d.IndividualLabel(b); },
                    m_sortOrder);
        break;
    case kMissing:
        // From the most missing; individuals without a genotype at all last either way.
        m_rows.Sort([&missing](std::size_t a, std::size_t b) { return missing[a] > missing[b]; }, m_sortOrder,
                    [&missing](std::size_t i) { return std::isnan(missing[i]); });
        break;
    case kFlag:
        // The flagged first, each group from the most missing.
        m_rows.Sort(
            [this, &missing](std::size_t a, std::size_t b) {
                const bool fa = IsFlagged(a), fb = IsFlagged(b);
                return fa != fb ? fa : missing[a] > missing[b];
            },
            m_sortOrder);
        break;
    default:
        break;
    }
}

void IndividualTableModel::sort(int column, Qt::SortOrder order) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::size_t> individuals;
    individuals.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& i : before)
        individuals.push_back(IndividualAt(i.row()));
    m_sortColumn = column;
    m_sortOrder = order;
    SortRows();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k)
        after << index(RowOfIndividual(individuals[static_cast<std::size_t>(k)]), before[k].column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QStringList IndividualTableModel::WidestTexts(int column) const {
    QStringList texts{headerData(column, Qt::Horizontal).toString()};
    if (!m_details || m_rows.Rows() == 0)
        return texts;
    switch (column) {
    case kName:
        // Few enough to measure every one.
        for (int r = 0; r < m_rows.Rows(); ++r)
            texts << NameInCell(m_details->IndividualLabel(IndividualAt(r)));
        break;
    case kPlace:
        texts << Count(m_details->Individuals());
        break;
    case kMissing:
        texts << Percent(0.1234) << Percent(1) << QStringLiteral("no genotype");
        break;
    case kFlag:
        texts << QStringLiteral("over %1 missing").arg(Percent(m_missingLimit));
        break;
    default:
        break;
    }
    return texts;
}

int IndividualTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows.Rows();
}

int IndividualTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant IndividualTableModel::data(const QModelIndex& index, int role) const {
    if (!m_details || !index.isValid() || index.row() >= rowCount())
        return {};
    const std::size_t individual = IndividualAt(index.row());
    const bool flagged = IsFlagged(individual);
    switch (role) {
    case Qt::TextAlignmentRole:
        return index.column() == kName || index.column() == kFlag ? QVariant()
                                                                  : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // A flagged individual's name and finding stand out, as a finding of the report does.
        if (flagged && (index.column() == kName || index.column() == kFlag))
            return ReportModel::FindingColor();
        return {};
    case Qt::ForegroundRole:
        if (flagged && (index.column() == kName || index.column() == kFlag))
            return QColor(Qt::black);
        return {};
    case Qt::ToolTipRole:
        if (index.column() == kName) {
            const std::string label = m_details->IndividualLabel(individual);
            return NameInCell(label).endsWith(QChar(0x2026)) ? FromAnsi(std::string_view(label).substr(0, 4096))
                                                             : QVariant();
        }
        return {};
    case Qt::DisplayRole:
        break;
    default:
        return {};
    }
    const float missing = m_details->IndividualMissing()[individual];
    switch (index.column()) {
    case kName:
        return NameInCell(m_details->IndividualLabel(individual));
    case kPlace:
        return Count(individual + 1);
    case kMissing:
        return std::isnan(missing) ? QStringLiteral("no genotype") : Percent(missing);
    case kFlag:
        return FlagText(individual);
    default:
        return {};
    }
}

QVariant IndividualTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::ToolTipRole) {
        switch (section) {
        case kName:
            return QStringLiteral("The individual's name in the names section, else its place; click to sort by it");
        case kPlace:
            return QStringLiteral("Its place among the genotypes of each locus; click to sort by it");
        case kMissing:
            return QStringLiteral("The share of its genotypes missing; click to sort from the most missing");
        case kFlag:
            return QStringLiteral("What the report finds; click to list the flagged individuals first");
        default:
            return {};
        }
    }
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case kName:
        return QStringLiteral("Individual");
    case kPlace:
        return QStringLiteral("No.");
    case kMissing:
        return QStringLiteral("Missing");
    case kFlag:
        return QStringLiteral("Finding");
    default:
        return {};
    }
}

} // namespace quillmar
