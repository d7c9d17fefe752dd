// SPDX-License-Identifier: GPL-2.0-or-later
// The table model of the last run's population reports: figures, highlights, headers and tab-separated text.
#include "ui/report/ReportModel.h"

#include "core/types/SegregationTypes.h"
#include "ui/base/Ansi.h"
#include "ui/report/ReportText.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace quillmar {

namespace {

// The figures after the type columns, in column order.
constexpr ReportModel::Figure kTail[] = {ReportModel::Figure::Integrated,     ReportModel::Figure::Female,
                                         ReportModel::Figure::Male,           ReportModel::Figure::Nind,
                                         ReportModel::Figure::GenotypeCount,  ReportModel::Figure::InvalidCodes,
                                         ReportModel::Figure::DuplicateNames, ReportModel::Figure::Nloc,
                                         ReportModel::Figure::UnknownTypes,   ReportModel::Figure::Distorted01,
                                         ReportModel::Figure::Distorted001,   ReportModel::Figure::MostDistorted,
                                         ReportModel::Figure::LociMissing,    ReportModel::Figure::IndividualsMissing,
                                         ReportModel::Figure::Problems};
constexpr int kHead = 2; // population, loci found
constexpr int kTailCount = static_cast<int>(std::size(kTail));

std::size_t LociOfType(const PopulationReport& r, const std::string& type) {
    for (const auto& [text, n] : r.lociByType)
        if (text == type)
            return n;
    return 0;
}

// A cell of tab-separated text: TABs and line ends would break the table.
QString Cell(QString text) {
    for (QChar& c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return text;
}

} // namespace

ReportModel::ReportModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReportModel::Clear(const QString& master) {
    beginResetModel();
    const QFileInfo file(master);
    m_masterName = file.fileName();
    m_masterFolder = master.contains(u'/') || master.contains(u'\\') ? file.absolutePath() : QString();
    m_reports.clear();
    m_types.clear();
    m_withProblems = 0;
    endResetModel();
    emit Changed();
}

void ReportModel::Append(const PopulationReport& report) {
    std::vector<std::string> added;
    for (const auto& [type, n] : report.lociByType)
        if (std::find(m_types.cbegin(), m_types.cend(), type) == m_types.cend())
            added.push_back(type);
    if (!added.empty()) {
        const int first = kHead + static_cast<int>(m_types.size());
        beginInsertColumns(QModelIndex(), first, first + static_cast<int>(added.size()) - 1);
        m_types.insert(m_types.end(), added.begin(), added.end());
        endInsertColumns();
    }
    const int row = static_cast<int>(m_reports.size());
    beginInsertRows(QModelIndex(), row, row);
    m_reports.push_back(report);
    if (report.Problems() > 0)
        ++m_withProblems;
    endInsertRows();
    emit Changed();
}

ReportModel::Figure ReportModel::FigureAt(int column) const {
    const int types = static_cast<int>(m_types.size());
    if (column == 0)
        return Figure::Population;
    if (column == 1)
        return Figure::Loci;
    if (column < kHead + types)
        return Figure::Type;
    return kTail[column - kHead - types];
}

int ReportModel::ColumnOf(Figure figure) const {
    for (int c = 0; c < columnCount(); ++c)
        if (FigureAt(c) == figure)
            return c;
    return -1;
}

QString ReportModel::TypeAt(int column) const {
    const int i = column - kHead;
    if (i < 0 || i >= static_cast<int>(m_types.size()))
        return {};
    return FromAnsi(m_types[static_cast<std::size_t>(i)]);
}

int ReportModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_reports.size());
}

int ReportModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kHead + static_cast<int>(m_types.size()) + kTailCount;
}

QString ReportModel::Text(const PopulationReport& r, int column) const {
    switch (FigureAt(column)) {
    case Figure::Population:
        return NameInCell(r.baseName);
    case Figure::Loci:
        return Count(r.loci);
    case Figure::Type:
        return Count(LociOfType(r, m_types[static_cast<std::size_t>(column - kHead)]));
    case Figure::Integrated:
        return Count(r.integratedLoci);
    case Figure::Female:
        return Count(r.femaleLoci);
    case Figure::Male:
        return Count(r.maleLoci);
    case Figure::Nind:
        return r.nind ? QString::number(*r.nind) : QStringLiteral("none");
    case Figure::GenotypeCount:
        return r.nind ? CountWithFirst(r.wrongGenotypeCount, NameInCell(r.firstWrongGenotypeCount))
                      : QStringLiteral("not checked");
    case Figure::InvalidCodes:
        return CountWithFirst(r.invalidCodes, NameInCell(r.firstInvalidLocus) + u' ' + NameInCell(r.firstInvalidCode));
    case Figure::DuplicateNames:
        return CountWithFirst(r.duplicateNames, NameInCell(r.firstDuplicateName));
    case Figure::Nloc:
        return r.declaredNloc ? QString::number(*r.declaredNloc) : QString();
    case Figure::UnknownTypes:
        return Count(r.unknownTypes);
    case Figure::Distorted01:
        return Count(r.distorted01);
    case Figure::Distorted001:
        return Count(r.distorted001);
    case Figure::MostDistorted:
        if (r.mostDistorted.empty())
            return {};
        return QStringLiteral("%1 (%2)").arg(NameInCell(r.mostDistorted), PValue(r.mostDistortedFit.p));
    case Figure::LociMissing:
        return CountWithFirst(r.lociMissing, NameInCell(r.firstLocusMissing));
    case Figure::IndividualsMissing:
        return CountWithFirst(r.individualsMissing, NameInCell(r.firstIndividualMissing));
    case Figure::Problems:
        return Count(r.Problems());
    }
    return {};
}

bool ReportModel::ShowsProblem(const PopulationReport& r, int column) const {
    switch (FigureAt(column)) {
    case Figure::Population:
    case Figure::Problems:
        return r.Problems() > 0;
    case Figure::Type:
        // Loci of a type the splitter does not know are problems; their column says how many.
        return Classify(m_types[static_cast<std::size_t>(column - kHead)]) == SegType::Unknown &&
               LociOfType(r, m_types[static_cast<std::size_t>(column - kHead)]) > 0;
    case Figure::GenotypeCount:
        return r.wrongGenotypeCount > 0;
    case Figure::InvalidCodes:
        return r.invalidCodes > 0;
    case Figure::DuplicateNames:
        return r.duplicateNames > 0;
    case Figure::Nloc:
        return r.NlocDiffers();
    case Figure::UnknownTypes:
        return r.unknownTypes > 0;
    case Figure::Distorted01:
    case Figure::Distorted001:
    case Figure::MostDistorted:
        return r.lociBelowMinP > 0;
    case Figure::LociMissing:
        return r.missingIsProblem && r.lociMissing > 0;
    case Figure::IndividualsMissing:
        return r.missingIsProblem && r.individualsMissing > 0;
    default:
        return false;
    }
}

bool ReportModel::ShowsFinding(const PopulationReport& r, int column) const {
    switch (FigureAt(column)) {
    case Figure::Distorted01:
        return r.distorted01 > 0;
    case Figure::Distorted001:
        return r.distorted001 > 0;
    case Figure::MostDistorted:
        return !r.mostDistorted.empty() && r.mostDistortedFit.p < 0.01;
    case Figure::LociMissing:
        return r.lociMissing > 0;
    case Figure::IndividualsMissing:
        return r.individualsMissing > 0;
    default:
        return false;
    }
}

bool ReportModel::IsText(int column) const {
    const Figure f = FigureAt(column);
    return f == Figure::Population || f == Figure::MostDistorted;
}

QVariant ReportModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PopulationReport& r = m_reports[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return Text(r, index.column());
    case kSortRole: {
        const QString text = Text(r, index.column());
        if (IsText(index.column()))
            return text;
        // A figure sorts by its count ("2 (first L5)" by 2); "none", "not checked" and an empty cell first.
        bool number = false;
        const qlonglong n = text.section(u' ', 0, 0).toLongLong(&number);
        return number ? n : qlonglong{-1};
    }
    case Qt::BackgroundRole:
        if (ShowsProblem(r, index.column()))
            return ProblemColor();
        if (ShowsFinding(r, index.column()))
            return FindingColor();
        return {};
    case Qt::ForegroundRole:
        // Dark text on the light highlights, whatever the desktop's colours.
        if (ShowsProblem(r, index.column()) || ShowsFinding(r, index.column()))
            return QColor(Qt::black);
        return {};
    case Qt::TextAlignmentRole:
        // Figures are numbers, right-aligned so that their digits line up; names read from the left.
        return QVariant::fromValue(Qt::AlignVCenter | (IsText(index.column()) ? Qt::AlignLeft : Qt::AlignRight));
    default:
        return {};
    }
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (IsText(section) ? Qt::AlignLeft : Qt::AlignRight));
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const bool tip = role == Qt::ToolTipRole;
    const QString limit = Percent(PopulationReport::kDefaultMissingLimit);
    switch (FigureAt(section)) {
    case Figure::Population:
        return tip ? QStringLiteral("The population's base name") : QStringLiteral("Population");
    case Figure::Loci:
        return tip ? QStringLiteral("Locus lines found in the population") : QStringLiteral("Loci");
    case Figure::Type: {
        const QString type = TypeAt(section);
        if (tip)
            return QStringLiteral("Loci of type %1").arg(type.isEmpty() ? QStringLiteral("(none)") : type);
        return type.isEmpty() ? QStringLiteral("(no type)") : type;
    }
    case Figure::Integrated:
        return tip ? QStringLiteral("Loci written to the integrated file") : QStringLiteral("Integrated");
    case Figure::Female:
        return tip ? QStringLiteral("Loci written to the female file") : QStringLiteral("Female");
    case Figure::Male:
        return tip ? QStringLiteral("Loci written to the male file") : QStringLiteral("Male");
    case Figure::Nind:
        return tip ? QStringLiteral("The population's NIND value") : QStringLiteral("NIND");
    case Figure::GenotypeCount:
        return tip ? QStringLiteral("Loci whose number of genotypes is not the NIND value")
                   : QStringLiteral("Genotypes\nnot NIND");
    case Figure::InvalidCodes:
        return tip ? QStringLiteral("Loci with a genotype code their type does not know")
                   : QStringLiteral("Invalid\ncodes");
    case Figure::DuplicateNames:
        return tip ? QStringLiteral("Loci whose name came earlier in the population")
                   : QStringLiteral("Duplicate\nnames");
    case Figure::Nloc:
        return tip ? QStringLiteral("The file's own NLOC value; highlighted when it is not the loci found")
                   : QStringLiteral("NLOC\nin file");
    case Figure::UnknownTypes:
        return tip ? QStringLiteral("Loci of a segregation type Quillmar does not split")
                   : QStringLiteral("Unknown\ntype");
    case Figure::Distorted01:
        return tip ? QStringLiteral("Loci whose genotype counts depart from the ratio of their type (chi-square "
                                    "test) with p < 0.01")
                   : QStringLiteral("Distorted\np < 0.01");
    case Figure::Distorted001:
        return tip ? QStringLiteral("Loci whose genotype counts depart from the ratio of their type with p < 0.001")
                   : QStringLiteral("Distorted\np < 0.001");
    case Figure::MostDistorted:
        return tip ? QStringLiteral("The locus with the smallest p of the segregation test, and its p")
                   : QStringLiteral("Most\ndistorted");
    case Figure::LociMissing:
        return tip ? QStringLiteral("Loci with more than %1 of their genotypes missing, and the first of them")
                         .arg(limit)
                   : QStringLiteral("Loci > %1\nmissing").arg(limit);
    case Figure::IndividualsMissing:
        return tip ? QStringLiteral("Individuals (by name, or by position) missing more than %1 of their "
                                    "genotypes, and the first of them")
                         .arg(limit)
                   : QStringLiteral("Individuals\n> %1 missing").arg(limit);
    case Figure::Problems:
        return tip ? QStringLiteral("Genotype counts, invalid codes, duplicate names, unknown types and a "
                                    "differing NLOC, added up; distortion and missing data are findings, not "
                                    "problems")
                   : QStringLiteral("Problems");
    }
    return {};
}

Qt::ItemFlags ReportModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QString ReportModel::AsTabSeparated(const std::vector<int>& rows) const {
    QStringList lines;
    QStringList cells;
    for (int c = 0; c < columnCount(); ++c)
        cells << Cell(headerData(c, Qt::Horizontal).toString());
    lines << cells.join(u'\t');
    for (const int row : rows) {
        if (row < 0 || row >= rowCount())
            continue;
        cells.clear();
        for (int c = 0; c < columnCount(); ++c)
            cells << Cell(Text(m_reports[static_cast<std::size_t>(row)], c));
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n') + u'\n';
}

QString ReportModel::AsTabSeparated() const {
    std::vector<int> rows(static_cast<std::size_t>(rowCount()));
    for (int r = 0; r < rowCount(); ++r)
        rows[static_cast<std::size_t>(r)] = r;
    return AsTabSeparated(rows);
}

} // namespace quillmar
