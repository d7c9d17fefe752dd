// SPDX-License-Identifier: GPL-2.0-or-later
// The table of one population's individuals.
#include "ui/report/IndividualTableModel.h"

#include "core/report/PopulationDetails.h"
#include "core/screening/ScreenResult.h"
#include "ui/base/Ansi.h"
#include "ui/report/ReportModel.h"
#include "ui/report/ReportText.h"

#include <QColor>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace quillmar {

namespace {

// A share of nothing is NaN, not zero: 3 of 12 gives 0.25 and 0 of 12 gives 0, but 0 of 0 has no
// value. Sorting and the cells rely on that difference.
double Share(std::uint32_t part, std::uint32_t of) {
    return of > 0 ? static_cast<double>(part) / of : std::numeric_limits<double>::quiet_NaN();
}

// A share without a value leaves its cell blank, so it cannot be mistaken for zero.
QString ShareCell(double share) {
    return std::isnan(share) ? QString() : Percent(share);
}

// The length is passed along because a string view need not end in a null character.
QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

IndividualTableModel::IndividualTableModel(QObject* parent) : ItemTableModel(parent) {}

// Details, screen and limit are all set before the counting loop, because IsFlagged reads all
// three. The rows are refilled before the reset ends, so a view never asks for rows of the
// previous population.
void IndividualTableModel::SetDetails(std::shared_ptr<const PopulationDetails> details, double missingLimit,
                                      std::shared_ptr<const ScreenResult> screen) {
    beginResetModel();
    m_details = std::move(details);
    // A screen is kept only together with details, so no findings outlive the population they
    // belong to.
    m_screen = m_details ? std::move(screen) : nullptr;
    m_missingLimit = missingLimit;
    // Counted over every individual whatever the filter, so SetFlaggedOnly need not count again.
    m_flagged = 0;
    if (m_details)
        for (std::size_t i = 0; i < m_details->Individuals(); ++i)
            m_flagged += IsFlagged(i) ? 1 : 0;
    Refill();
    endResetModel();
}

// An unchanged setting returns early, since a model reset makes the views drop their selection and
// current row.
void IndividualTableModel::SetFlaggedOnly(bool only) {
    if (only == m_flaggedOnly)
        return;
    beginResetModel();
    m_flaggedOnly = only;
    Refill();
    endResetModel();
}

// Null means that the screen has nothing to say of this individual, and callers must test for it.
// The pointer leads into m_screen, so it must not be kept past the next SetDetails.
const IndividualCheck* IndividualTableModel::Check(std::size_t individual) const {
    // The checks judge individuals only over enough loci; with fewer they say nothing of any.
    if (!m_screen || !m_screen->JudgedIndividuals() || individual >= m_screen->individuals.size())
        return nullptr;
    return &m_screen->individuals[individual];
}

// Either ground is enough: any flag of the screen, or a missing share above the limit. With a
// limit of 0.25, a share of 0.25 is not flagged by itself but 0.5 is. An individual with few
// missing genotypes is still flagged if the screen found something.
bool IndividualTableModel::IsFlagged(std::size_t individual) const {
    if (!m_details)
        return false;
    if (const IndividualCheck* c = Check(individual); c != nullptr && c->flags != 0)
        return true;
    return m_details->IndividualMissing()[individual] > m_missingLimit; // false for NaN
}

// Lists every finding, joined by semicolons, and is empty for an individual that is not flagged.
// It tests the same grounds as IsFlagged, so the two must be changed together. Details must be
// set; data() checks that before calling.
QString IndividualTableModel::FlagText(std::size_t individual) const {
    QStringList found;
    if (const IndividualCheck* c = Check(individual)) {
        for (const IndividualFlag flag : {kSelfOfFemale, kSelfOfMale, kOffType})
            if (c->flags & flag)
                found << FromView(IndividualFlagName(flag));
        // Handled apart from the other flags because it also names the individual duplicated. The
        // duplicateOf field is read as a place in the labels only when this flag is set.
        if (c->flags & kDuplicate)
            found << QStringLiteral("%1 of %2")
                         .arg(FromView(IndividualFlagName(kDuplicate)),
                              NameInCell(m_screen->labels[static_cast<std::size_t>(c->duplicateOf)]));
    }
    if (m_details->IndividualMissing()[individual] > m_missingLimit)
        found << QStringLiteral("over %1 missing").arg(Percent(m_missingLimit));
    return found.join(QStringLiteral("; "));
}

// The number behind a share column, used both to sort and to fill the cells, so that the order
// agrees with what is shown. NaN stands for no value: no check, nothing to divide by, or a column
// that holds no share. Details must be set.
double IndividualTableModel::Figure(std::size_t individual, int column) const {
    const IndividualCheck* c = Check(individual);
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    switch (column) {
    case kMissing:
        return m_details->IndividualMissing()[individual];
    case kInvalid:
        return c != nullptr ? Share(c->invalid, c->genotypes) : none;
    case kFemaleHeterozygous:
        return c != nullptr ? Share(c->femaleHeterozygous, c->femaleLoci) : none;
    case kMaleHeterozygous:
        return c != nullptr ? Share(c->maleHeterozygous, c->maleLoci) : none;
    case kAlike:
        // A negative mostAlike means that the individual was compared with none, so there is no
        // share to give.
        return c != nullptr && c->mostAlike >= 0 ? Share(c->agreeing, c->compared) : none;
    default:
        return none;
    }
}

// Rebuilds the listed rows from the details, the filter and the sort order. Both callers run it
// inside a model reset, since the number of rows may change.
void IndividualTableModel::Refill() {
    // Qt numbers rows with int, so the count is capped at the largest int.
    const std::size_t individuals =
        m_details ? std::min<std::size_t>(m_details->Individuals(), std::numeric_limits<int>::max()) : 0;
    if (m_flaggedOnly)
        m_rows.Reset(individuals, [this](std::size_t i) { return IsFlagged(i); });
    else
        m_rows.Reset(individuals);
    SortRows();
}

void IndividualTableModel::SortRows() {
    // With no sort column chosen, the rows stand in file order, ascending whatever m_sortOrder
    // holds. Sorting by place uses the same comparison but follows the chosen order.
    if (!m_details || m_sortColumn < 0 || m_sortColumn == kPlace) {
        m_rows.Sort([](std::size_t a, std::size_t b) { return a < b; },
                    m_sortColumn < 0 ? Qt::AscendingOrder : m_sortOrder);
        return;
    }
    const PopulationDetails& d = *m_details;
    switch (m_sortColumn) {
    case kName:
        m_rows.Sort([&d](std::size_t a, std::size_t b) { return d.IndividualLabel(a) < d.IndividualLabel(b); },
                    m_sortOrder);
        break;
    case kMostAlike:
        // By the other's name; those compared with none last either way (the sort asks only of the others).
        m_rows.Sort(
            [this](std::size_t a, std::size_t b) {
                return m_screen->labels[static_cast<std::size_t>(Check(a)->mostAlike)] <
                       m_screen->labels[static_cast<std::size_t>(Check(b)->mostAlike)];
            },
            m_sortOrder, [this](std::size_t i) { return Check(i) == nullptr || Check(i)->mostAlike < 0; });
        break;
    case kFlag:
        // The flagged first, each group from the most missing.
        m_rows.Sort(
            [this](std::size_t a, std::size_t b) {
                const bool fa = IsFlagged(a), fb = IsFlagged(b);
                // Being flagged outranks the missing share: a flagged self with 0.05 missing comes
                // before an unflagged individual with 0.08. Within one group, 0.08 comes before
                // 0.05.
                return fa != fb ? fa : Figure(a, kMissing) > Figure(b, kMissing);
            },
            m_sortOrder);
        break;
    default: {
        // A share: from the largest (the most missing, the most alike), those without one last either way; the
        // heterozygote shares from the smallest, where a self stands.
        const int column = m_sortColumn;
        // In ascending order a heterozygote share of 0.02 thus comes before 0.5, while a missing
        // share of 0.3 comes before 0.1.
        const bool smallestFirst = column == kFemaleHeterozygous || column == kMaleHeterozygous;
        // The last argument keeps NaN away from the comparison. Every comparison with NaN is
        // false, which would make it seem equal to all shares and leave the order inconsistent.
        m_rows.Sort(
            [this, column, smallestFirst](std::size_t a, std::size_t b) {
                return smallestFirst ? Figure(a, column) < Figure(b, column) : Figure(a, column) > Figure(b, column);
            },
            m_sortOrder, [this, column](std::size_t i) { return std::isnan(Figure(i, column)); });
        break;
    }
    }
}

// Returns texts to measure in place of the column's whole contents. The heading is always among
// them, so an empty table still gets usable widths.
QStringList IndividualTableModel::WidestTexts(int column) const {
    QStringList texts{headerData(column, Qt::Horizontal).toString()};
    if (!m_details || m_rows.Rows() == 0)
        return texts;
    switch (column) {
    case kName:
    case kMostAlike:
    case kFlag:
        // Few enough to measure every one.
        for (int r = 0; r < m_rows.Rows(); ++r)
            texts << data(index(r, column), Qt::DisplayRole).toString();
        break;
    case kPlace:
        // The largest place has the most digits. With 1200 individuals, the text for 1200 leaves
        // room for 7 and 85 as well, since the fitting measures each digit as the widest one.
        texts << Count(m_details->Individuals());
        break;
    case kMissing:
        // Two sample shares stand for all the others. The words shown for an individual without
        // genotypes are measured too, as they can be wider than a share.
        texts << Percent(0.1234) << Percent(1) << QStringLiteral("no genotype");
        break;
    default:
        // These columns leave a cell blank where there is no share, so the samples are enough.
        texts << Percent(0.1234) << Percent(1);
        break;
    }
    return texts;
}

int IndividualTableModel::columnCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent has no columns.
    return parent.isValid() ? 0 : kColumns;
}

// The row is first translated to its individual, because sorting and filtering separate the two;
// everything after that goes by the individual's place. The roles other than display return from
// the switch, and the text is made below it.
QVariant IndividualTableModel::data(const QModelIndex& index, int role) const {
    if (!m_details || !index.isValid() || index.row() >= rowCount())
        return {};
    const std::size_t individual = IndividualAt(index.row());
    const bool named = index.column() == kName || index.column() == kMostAlike || index.column() == kFlag;
    const bool marked = IsFlagged(individual) && (index.column() == kName || index.column() == kFlag);
    switch (role) {
    case Qt::TextAlignmentRole:
        return named ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // A flagged individual's name and findings stand out, as a finding of the report does.
        return marked ? QVariant(ReportModel::FindingColor()) : QVariant();
    case Qt::ForegroundRole:
        // Set together with the background, so that the text does not take a palette colour that
        // may be hard to read on it.
        return marked ? QVariant(QColor(Qt::black)) : QVariant();
    case Qt::ToolTipRole:
        if (index.column() == kName) {
            const std::string label = m_details->IndividualLabel(individual);
            // Only a name that ends in an ellipsis in its cell gets a tooltip, since otherwise the
            // cell already shows it whole. The tooltip takes at most the first 4096 bytes, which
            // bounds its size for a very long name.
            return NameInCell(label).endsWith(QChar(0x2026)) ? FromAnsi(std::string_view(label).substr(0, 4096))
                                                             : QVariant();
        }
        return {};
    case Qt::DisplayRole:
        break;
    default:
        return {};
    }
    const IndividualCheck* c = Check(individual);
    switch (index.column()) {
    case kName:
        return NameInCell(m_details->IndividualLabel(individual));
    case kPlace:
        // Places count from one on screen and from zero in the code, so individual 0 shows as 1.
        return Count(individual + 1);
    case kMissing: {
        const float missing = m_details->IndividualMissing()[individual];
        // NaN gets words here instead of the blank that the other share columns show.
        return std::isnan(missing) ? QStringLiteral("no genotype") : Percent(missing);
    }
    case kMostAlike:
        return c != nullptr && c->mostAlike >= 0 ? NameInCell(m_screen->labels[static_cast<std::size_t>(c->mostAlike)])
                                                 : QString();
    case kFlag:
        return FlagText(individual);
    default:
        return ShareCell(Figure(individual, index.column()));
    }
}

QVariant IndividualTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The base class numbers the vertical header by row from one, so those numbers give the
    // position in the current listing, while the place column keeps the file order.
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
        case kInvalid:
            return QStringLiteral("The share of its genotypes invalid for their locus's type (impossible in the "
                                  "cross): many in an off-type");
        case kFemaleHeterozygous:
            return QStringLiteral("Its heterozygous genotypes at the loci that segregate in the female alone: about "
                                  "half in a true offspring, hardly any in a self of the male");
        case kMaleHeterozygous:
            return QStringLiteral("Its heterozygous genotypes at the loci that segregate in the male alone: about "
                                  "half in a true offspring, hardly any in a self of the female");
        case kMostAlike:
            return QStringLiteral("The other individual it agrees with at the largest share of the loci where both "
                                  "are called");
        case kAlike:
            return QStringLiteral("The share of those loci where the two agree: nearly all for a duplicate");
        case kFlag:
            return QStringLiteral("What the report finds; click to list the flagged individuals first");
        default:
            return {};
        }
    }
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // WidestTexts takes its heading from here too, so a longer heading widens its column without
    // further changes.
    switch (section) {
    case kName:
        return QStringLiteral("Individual");
    case kPlace:
        return QStringLiteral("No.");
    case kMissing:
        return QStringLiteral("Missing");
    case kInvalid:
        return QStringLiteral("Invalid");
    case kFemaleHeterozygous:
        return QStringLiteral("Het. female");
    case kMaleHeterozygous:
        return QStringLiteral("Het. male");
    case kMostAlike:
        return QStringLiteral("Most alike");
    case kAlike:
        return QStringLiteral("Alike");
    case kFlag:
        return QStringLiteral("Finding");
    default:
        return {};
    }
}

} // namespace quillmar
