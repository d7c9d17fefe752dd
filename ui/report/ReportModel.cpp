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

// The split's own figures after the type columns, before the checks.
constexpr ReportModel::Figure kWritten[] = {ReportModel::Figure::Integrated, ReportModel::Figure::Female,
                                            ReportModel::Figure::Male};
constexpr int kHead = 2; // population, loci found
constexpr int kWrittenCount = static_cast<int>(std::size(kWritten));

// The checks the window has a column for, in column order.
const std::vector<const ReportCheck*>& ShownChecks() {
    // Built on the first call and kept for the rest of the program. The list holds pointers, so it
    // relies on ReportChecks() handing out storage that lasts as long.
    static const std::vector<const ReportCheck*> shown = [] {
        std::vector<const ReportCheck*> checks;
        for (const ReportCheck& check : ReportChecks())
            if (check.column != ReportCheck::kNoColumn)
                checks.push_back(&check);
        // A check's column number gives only its order, not its place in the table: checks
        // numbered 3, 7 and 9 take places 0, 1 and 2 among the check columns.
        std::sort(checks.begin(), checks.end(),
                  [](const ReportCheck* a, const ReportCheck* b) { return a->column < b->column; });
        return checks;
    }();
    return shown;
}

int ShownCheckCount() {
    return static_cast<int>(ShownChecks().size());
}

// The type columns are the union over all populations of the run, so a population may lack a type
// that has a column; it then counts 0.
std::size_t LociOfType(const PopulationReport& r, const std::string& type) {
    for (const auto& [text, n] : r.lociByType)
        if (text == type)
            return n;
    return 0;
}

// A figure's text for a cell: names as the master file writes them, shortened to fit.
QString CellText(const FigureText& text) {
    QString out;
    for (const FigureText::Piece& piece : text.Pieces())
        out += piece.name ? NameInCell(piece.text) : QString::fromUtf8(piece.text);
    return out;
}

// A cell of tab-separated text: TABs and line ends would break the table.
QString Cell(QString text) {
    // Each such character becomes one space, so a header caption of two lines stays in one cell.
    for (QChar& c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return text;
}

} // namespace

ReportModel::ReportModel(QObject* parent) : QAbstractTableModel(parent) {}

// Dropping the types removes their columns as well as the rows, hence a full model reset rather
// than row removal.
void ReportModel::Clear(const QString& master) {
    beginResetModel();
    const QFileInfo file(master);
    m_masterName = file.fileName();
    // Without a separator in the name, absolutePath() would answer with the current directory,
    // which the run never named; the folder stays empty instead.
    m_masterFolder = master.contains(u'/') || master.contains(u'\\') ? file.absolutePath() : QString();
    m_reports.clear();
    m_types.clear();
    m_withProblems = 0;
    endResetModel();
    emit Changed();
}

// Columns for new types are announced and added before the row, so that when views learn of the
// row, every type it counts already has its column. Rows already present show 0 in the new
// columns.
void ReportModel::Append(const PopulationReport& report) {
    std::vector<std::string> added;
    for (const auto& [type, n] : report.lociByType)
        if (std::find(m_types.cbegin(), m_types.cend(), type) == m_types.cend())
            added.push_back(type);
    if (!added.empty()) {
        // New types go after the known ones and push the later columns right. With 2 types known
        // and 2 added, the new columns are 4 and 5, and Integrated moves from 4 to 6.
        const int first = kHead + static_cast<int>(m_types.size());
        beginInsertColumns(QModelIndex(), first, first + static_cast<int>(added.size()) - 1);
        m_types.insert(m_types.end(), added.begin(), added.end());
        endInsertColumns();
    }
    const int row = static_cast<int>(m_reports.size());
    beginInsertRows(QModelIndex(), row, row);
    m_reports.push_back(report);
    // Counts populations, not problems: a report with five problems adds one.
    if (report.Problems() > 0)
        ++m_withProblems;
    endInsertRows();
    emit Changed();
}

// The column layout is defined here, and columnCount(), CheckAt() and TypeAt() must agree with it.
// With 3 types and 4 shown checks, columns 0 and 1 are the head, 2 to 4 types, 5 to 7 the written
// files, 8 to 11 checks and 12 the problems. The column must be within the table, as the range is
// not checked.
ReportModel::Figure ReportModel::FigureAt(int column) const {
    const int types = static_cast<int>(m_types.size());
    if (column == 0)
        return Figure::Population;
    if (column == 1)
        return Figure::Loci;
    if (column < kHead + types)
        return Figure::Type;
    if (column < kHead + types + kWrittenCount)
        return kWritten[column - kHead - types];
    if (column < kHead + types + kWrittenCount + ShownCheckCount())
        return Figure::Check;
    return Figure::Problems;
}

int ReportModel::ColumnOf(Figure figure) const {
    for (int c = 0; c < columnCount(); ++c)
        if (FigureAt(c) == figure)
            return c;
    return -1;
}

// With 3 types, column 8 gives 8 - 2 - 3 - 3 = 0, the first check. Columns before it come out
// negative and the problems column comes out as the number of checks, so both give null.
const ReportCheck* ReportModel::CheckAt(int column) const {
    const int i = column - kHead - static_cast<int>(m_types.size()) - kWrittenCount;
    if (i < 0 || i >= ShownCheckCount())
        return nullptr;
    return ShownChecks()[static_cast<std::size_t>(i)];
}

// The answer moves right whenever Append() adds type columns, so a caller should ask again rather
// than keep it.
int ReportModel::ColumnOfCheck(std::string_view key) const {
    for (int c = 0; c < columnCount(); ++c)
        if (const ReportCheck* check = CheckAt(c); check != nullptr && check->key == key)
            return c;
    return -1;
}

// An empty result has two meanings: the column is no type column, or its type is the empty text.
// headerData() tells them apart by asking FigureAt() first.
QString ReportModel::TypeAt(int column) const {
    const int i = column - kHead;
    if (i < 0 || i >= static_cast<int>(m_types.size()))
        return {};
    return FromAnsi(m_types[static_cast<std::size_t>(i)]);
}

int ReportModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_reports.size());
}

// The last 1 is the problems column. A valid parent has no columns or rows, because the table is
// flat.
int ReportModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kHead + static_cast<int>(m_types.size()) + kWrittenCount + ShownCheckCount() + 1;
}

// FigureAt() has settled the kind of column before each case runs, so the index into m_types is in
// range and CheckAt() is not null there.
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
    case Figure::Check:
        return CellText(CheckAt(column)->CellOf(r));
    case Figure::Problems:
        return Count(r.Problems());
    }
    return {};
}

// The population's name is marked along with its problem count, so a row with problems stands out
// at its first column too. A check column leaves the decision to the check's own mark function.
CheckMark ReportModel::MarkAt(const PopulationReport& r, int column) const {
    switch (FigureAt(column)) {
    case Figure::Population:
    case Figure::Problems:
        return r.Problems() > 0 ? CheckMark::Problem : CheckMark::None;
    case Figure::Type: {
        // Loci of a type the splitter does not know are problems; their column says how many.
        const std::string& type = m_types[static_cast<std::size_t>(column - kHead)];
        return Classify(type) == SegType::Unknown && LociOfType(r, type) > 0 ? CheckMark::Problem : CheckMark::None;
    }
    case Figure::Check:
        return CheckAt(column)->mark(r);
    default:
        return CheckMark::None;
    }
}

// Decides both alignment and sorting: a text column sorts by its text, any other by the number its
// text starts with.
bool ReportModel::IsText(int column) const {
    const ReportCheck* check = CheckAt(column);
    return FigureAt(column) == Figure::Population || (check != nullptr && check->namesLocus);
}

QVariant ReportModel::data(const QModelIndex& index, int role) const {
    // Rejects indexes that are invalid, out of range or from another model, so the row and column
    // are used below without further tests.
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
        // -1 puts cells without a number below a real count of 0. Both branches are qlonglong, so
        // the column's sort values are all of one type.
        return number ? n : qlonglong{-1};
    }
    case Qt::BackgroundRole:
        switch (MarkAt(r, index.column())) {
        case CheckMark::Problem:
            return ProblemColor();
        case CheckMark::Finding:
            return FindingColor();
        case CheckMark::None:
            break;
        }
        return {};
    case Qt::ForegroundRole:
        // Dark text on the light highlights, whatever the desktop's colours.
        if (MarkAt(r, index.column()) != CheckMark::None)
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
    // The base class supplies the row numbers of the vertical header.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (IsText(section) ? Qt::AlignLeft : Qt::AlignRight));
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const bool tip = role == Qt::ToolTipRole;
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
    case Figure::Check: {
        // The window sets no limits: the share of missing data it shows is the report's own.
        const ReportCheck& check = *CheckAt(section);
        return QString::fromStdString(
            WithLimit(tip ? check.tooltip : check.caption, PopulationReport::kDefaultMissingLimit));
    }
    case Figure::Problems:
        return tip ? QStringLiteral("Genotype counts, invalid codes, duplicate names, unknown types, a NIND value that "
                                    "is no count, a differing NLOC, and the individuals that look like selfs, "
                                    "off-types or duplicates, added up; distortion, missing data and identical loci "
                                    "are findings, not problems")
                   : QStringLiteral("Problems");
    }
    return {};
}

Qt::ItemFlags ReportModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// The numbers in rows are rows of this model, so a caller with a sorted view must map them back
// first. Lines follow the order given, and a row listed twice is written twice.
QString ReportModel::AsTabSeparated(const std::vector<int>& rows) const {
    QStringList lines;
    QStringList cells;
    for (int c = 0; c < columnCount(); ++c)
        cells << Cell(headerData(c, Qt::Horizontal).toString());
    lines << cells.join(u'\t');
    for (const int row : rows) {
        // Rows outside the table are skipped without a line, so the text can have fewer lines than
        // were asked for.
        if (row < 0 || row >= rowCount())
            continue;
        cells.clear();
        for (int c = 0; c < columnCount(); ++c)
            cells << Cell(Text(m_reports[static_cast<std::size_t>(row)], c));
        lines << cells.join(u'\t');
    }
    // The last line ends with a newline too; with no valid rows the text is the header line alone.
    return lines.join(u'\n') + u'\n';
}

QString ReportModel::AsTabSeparated() const {
    std::vector<int> rows(static_cast<std::size_t>(rowCount()));
    for (int r = 0; r < rowCount(); ++r)
        rows[static_cast<std::size_t>(r)] = r;
    return AsTabSeparated(rows);
}

} // namespace quillmar
