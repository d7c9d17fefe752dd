// SPDX-License-Identifier: GPL-2.0-or-later
// The population report window: its table model, plots and saving the per-locus table.
#include "ReportWindow.h"

#include "Ansi.h"
#include "Dialogs.h"
#include "core/types/SegregationTypes.h"
#include "core/report/LocusTable.h"
#include "core/files/OutputFile.h"
#include "RunError.h"
#include "SeriesPlot.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>

namespace quillmar {

namespace {

// The figures after the type columns, in column order.
constexpr ReportModel::Figure kTail[] = {
    ReportModel::Figure::Integrated,     ReportModel::Figure::Female,         ReportModel::Figure::Male,
    ReportModel::Figure::Nind,           ReportModel::Figure::GenotypeCount,  ReportModel::Figure::InvalidCodes,
    ReportModel::Figure::DuplicateNames, ReportModel::Figure::Nloc,           ReportModel::Figure::UnknownTypes,
    ReportModel::Figure::Distorted01,    ReportModel::Figure::Distorted001,   ReportModel::Figure::MostDistorted,
    ReportModel::Figure::LociMissing,    ReportModel::Figure::IndividualsMissing, ReportModel::Figure::Problems};
// Type columns start at index 2 and the kTail figures follow them, so the tail moves right as
// types are added. With three types, columns 2 to 4 are types and column 5 is kTail[0].
constexpr int kHead = 2; // population, loci found
constexpr int kTailCount = static_cast<int>(std::size(kTail));

// Names come from the master file and may be of any length; a cell shows their start.
QString Shown(std::string_view bytes) {
    constexpr std::size_t kShownBytes = 64;
    // The limit counts bytes of the raw name, not characters of the converted text. A name of
    // exactly 64 bytes is shown whole; one of 65 loses its last byte and gains the ellipsis.
    if (bytes.size() <= kShownBytes)
        return FromAnsi(bytes);
    return FromAnsi(bytes.substr(0, kShownBytes)) + QChar(0x2026);
}

// The cast settles on one overload of QString::number, whichever integer type size_t is on the
// platform.
QString Count(std::size_t n) {
    return QString::number(static_cast<qulonglong>(n));
}

// "0", or the count with the first offender: "2 (first L5)".
QString CountWithFirst(std::size_t n, const QString& first) {
    // The name is ignored here, so callers may build it from an empty field without checking the
    // count first.
    if (n == 0)
        return QStringLiteral("0");
    // Both values go through a single arg call, so a name that itself holds "%1" or "%2" is left
    // as it is.
    return QStringLiteral("%1 (first %2)").arg(Count(n), first);
}

// A p-value as a reader scans it: two significant digits.
QString PValue(double p) {
    // A p too small for a double arrives as 0 and has no digits to print, so a bound is shown
    // instead. Otherwise 0.00123 reads "p = 0.0012" and 0.0000123 reads "p = 1.2e-05".
    return p > 0 ? QStringLiteral("p = %1").arg(QString::number(p, 'g', 2)) : QStringLiteral("p < 1e-308");
}

// Takes a fraction, not a percentage, and keeps at most four significant digits without trailing
// zeros: 0.125 gives "12.5%", one third gives "33.33%".
QString Percent(double share) {
    return QString::number(share * 100, 'g', 4) + u'%';
}

// Zero is an ordinary answer: the type columns are gathered from all the reports, so a population
// may lack a type that another one has.
std::size_t LociOfType(const PopulationReport& r, const std::string& type) {
    for (const auto& [text, n] : r.lociByType)
        if (text == type)
            return n;
    return 0;
}

// A cell of tab-separated text: TABs and line ends would break the table.
QString Cell(QString text) {
    // Each such character becomes one space, so the length of the text stays the same and a CR LF
    // pair leaves two spaces.
    for (QChar& c : text)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    return text;
}

} // namespace

ReportModel::ReportModel(QObject* parent) : QAbstractTableModel(parent) {}

// Starts a new run: the reports, the type columns and the problem count go together. endResetModel
// emits modelReset before Changed is sent, so the window has dropped its plotted row by the time
// its Update runs.
void ReportModel::Clear(const QString& masterName) {
    beginResetModel();
    m_masterName = masterName;
    m_reports.clear();
    m_types.clear();
    m_withProblems = 0;
    endResetModel();
    emit Changed();
}

// Adds one population as the last row. Types not seen before get their columns first, in an
// insertion of their own, so that views are told of both changes separately and the new row
// already has its final width. Rows added earlier show 0 in the new columns.
void ReportModel::Append(const PopulationReport& report) {
    // The new types are collected before anything changes, because beginInsertColumns must be told
    // the final range while m_types is still untouched.
    std::vector<std::string> added;
    for (const auto& [type, n] : report.lociByType)
        if (std::find(m_types.cbegin(), m_types.cend(), type) == m_types.cend())
            added.push_back(type);
    if (!added.empty()) {
        // New columns go after the last known type and before the tail. With types A and B present
        // and a report bringing C and D, first is 4 and the range is 4 to 5.
        const int first = kHead + static_cast<int>(m_types.size());
        beginInsertColumns(QModelIndex(), first, first + static_cast<int>(added.size()) - 1);
        m_types.insert(m_types.end(), added.begin(), added.end());
        endInsertColumns();
    }
    const int row = static_cast<int>(m_reports.size());
    beginInsertRows(QModelIndex(), row, row);
    m_reports.push_back(report);
    // A running count, zeroed in Clear. It is raised before Changed goes out, so that a slot
    // reading the model finds the count in step with the rows.
    if (report.Problems() > 0)
        ++m_withProblems;
    endInsertRows();
    emit Changed();
}

// Maps a column to its meaning; Text, the highlights and the headers all go through it, so the
// column order is settled here and in kTail. The column must lie below columnCount(), as nothing
// is checked here. With three types, column 7 gives kTail[2], which is Male.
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

// For Figure::Type this is the first type column, or -1 while no types are known. An answer for a
// tail figure goes stale when Append brings a new type, so ask again rather than store it.
int ReportModel::ColumnOf(Figure figure) const {
    for (int c = 0; c < columnCount(); ++c)
        if (FigureAt(c) == figure)
            return c;
    return -1;
}

// An empty result has two meanings: the column is not a type column, or the type's own text is
// empty. headerData calls this for type columns alone, so there it can only be the second.
QString ReportModel::TypeAt(int column) const {
    const int i = column - kHead;
    if (i < 0 || i >= static_cast<int>(m_types.size()))
        return {};
    return FromAnsi(m_types[static_cast<std::size_t>(i)]);
}

// Qt asks for the children of a cell through a valid parent; a flat table has none, so the answer
// is 0. The same holds for columnCount.
int ReportModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_reports.size());
}

// Before the first report there are no type columns, which leaves 2 + 15 = 17.
int ReportModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kHead + static_cast<int>(m_types.size()) + kTailCount;
}

// The cell's text, used both for display and for the copied or saved table, so a change here shows
// up in the exported text too, including names cut short by Shown.
QString ReportModel::Text(const PopulationReport& r, int column) const {
    switch (FigureAt(column)) {
    case Figure::Population:
        return Shown(r.baseName);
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
        // nind is optional: a population without the value says "none", which keeps it apart from
        // a declared 0.
        return r.nind ? QString::number(*r.nind) : QStringLiteral("none");
    case Figure::GenotypeCount:
        // Without NIND there is nothing to compare the genotype counts with, so the cell says so
        // instead of showing a 0 that would read as a passed check.
        return r.nind ? CountWithFirst(r.wrongGenotypeCount, Shown(r.firstWrongGenotypeCount))
                      : QStringLiteral("not checked");
    case Figure::InvalidCodes:
        // The locus and its code are joined into one "first" text, giving for instance "3 (first
        // L5 xx)".
        return CountWithFirst(r.invalidCodes, Shown(r.firstInvalidLocus) + u' ' + Shown(r.firstInvalidCode));
    case Figure::DuplicateNames:
        return CountWithFirst(r.duplicateNames, Shown(r.firstDuplicateName));
    case Figure::Nloc:
        // Blank when the file declares no NLOC.
        return r.declaredNloc ? QString::number(*r.declaredNloc) : QString();
    case Figure::UnknownTypes:
        return Count(r.unknownTypes);
    case Figure::Distorted01:
        return Count(r.distorted01);
    case Figure::Distorted001:
        return Count(r.distorted001);
    case Figure::MostDistorted:
        // An empty name means there is no locus to report, so its p is not shown either.
        if (r.mostDistorted.empty())
            return {};
        return QStringLiteral("%1 (%2)").arg(Shown(r.mostDistorted), PValue(r.mostDistortedFit.p));
    case Figure::LociMissing:
        return CountWithFirst(r.lociMissing, Shown(r.firstLocusMissing));
    case Figure::IndividualsMissing:
        return CountWithFirst(r.individualsMissing, Shown(r.firstIndividualMissing));
    case Figure::Problems:
        return Count(r.Problems());
    }
    return {};
}

// Decides which cells get the problem colour. It shares no state with ShowsFinding; both may be
// true for one cell, and data then lets the problem win.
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
        // One condition covers the three distortion columns, so they light up together, even a
        // cell whose own count is 0. ShowsFinding judges each of them by its own figure.
        return r.lociBelowMinP > 0;
    case Figure::LociMissing:
        // The same count is either a problem or a mere finding, depending on the report's
        // missingIsProblem; when that is off, ShowsFinding still highlights the cell.
        return r.missingIsProblem && r.lociMissing > 0;
    case Figure::IndividualsMissing:
        return r.missingIsProblem && r.individualsMissing > 0;
    default:
        return false;
    }
}

// The weaker highlight, for figures worth a look. The columns named here also appear in
// ShowsProblem, so a new finding column needs no entry there unless it can count as a problem as
// well.
bool ReportModel::ShowsFinding(const PopulationReport& r, int column) const {
    switch (FigureAt(column)) {
    case Figure::Distorted01:
        return r.distorted01 > 0;
    case Figure::Distorted001:
        return r.distorted001 > 0;
    case Figure::MostDistorted:
        // The name is tested first because without a locus the stored p describes nothing. The
        // bound is the one of the "p < 0.01" column.
        return !r.mostDistorted.empty() && r.mostDistortedFit.p < 0.01;
    case Figure::LociMissing:
        return r.lociMissing > 0;
    case Figure::IndividualsMissing:
        return r.individualsMissing > 0;
    default:
        return false;
    }
}

// Used for cells and headers alike, so that a heading stands on the same side as the values below
// it. Counts that carry a first offender still align as figures.
bool ReportModel::IsText(int column) const {
    const Figure f = FigureAt(column);
    return f == Figure::Population || f == Figure::MostDistorted;
}

QVariant ReportModel::data(const QModelIndex& index, int role) const {
    // Turns away indexes that are invalid, out of range or from another model. The row lookup
    // below and FigureAt rely on this, since neither checks its argument.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PopulationReport& r = m_reports[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return Text(r, index.column());
    case Qt::BackgroundRole:
        // The order matters: with missingIsProblem set and two loci missing, both tests are true
        // and the cell must take the problem colour.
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
    // Row headers and sections out of range are left to the base class; past this point the
    // section is fit for FigureAt.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    // An alignment given by the model takes precedence over the header view's default, which the
    // window sets to left.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (IsText(section) ? Qt::AlignLeft : Qt::AlignRight));
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const bool tip = role == Qt::ToolTipRole;
    // A heading speaks for all rows, so it names the default limit; the title of the missing-data
    // plot names the limit of the population shown.
    const QString limit = Percent(PopulationReport::kDefaultMissingLimit);
    switch (FigureAt(section)) {
    case Figure::Population:
        return tip ? QStringLiteral("The population's base name") : QStringLiteral("Population");
    case Figure::Loci:
        return tip ? QStringLiteral("Locus lines found in the population") : QStringLiteral("Loci");
    case Figure::Type: {
        const QString type = TypeAt(section);
        // A locus line may have an empty type, which still gets its own column; a placeholder
        // keeps the heading from being blank.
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

// Cells can be selected but not edited. ItemNeverHasChildren spares views from asking for child
// rows.
Qt::ItemFlags ReportModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// Writes the heading line and then the given rows in the order given, each line ended by a line
// feed. Rows out of range are skipped, and an empty list yields the heading line alone.
QString ReportModel::AsTabSeparated(const std::vector<int>& rows) const {
    QStringList lines;
    QStringList cells;
    // Headings hold line breaks for the screen, which Cell turns into spaces: "Distorted\np <
    // 0.01" becomes "Distorted p < 0.01" and the table keeps one heading line.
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

// Passes all row numbers, in table order, to the overload above, so both exports share one format.
QString ReportModel::AsTabSeparated() const {
    std::vector<int> rows(static_cast<std::size_t>(rowCount()));
    for (int r = 0; r < rowCount(); ++r)
        rows[static_cast<std::size_t>(r)] = r;
    return AsTabSeparated(rows);
}

// The model is held by reference and must outlive the window, as must dialogs when the caller
// passes one. Given null, the window makes and owns a QtDialogs. m_dialogs refers to what
// m_ownDialogs holds, so m_ownDialogs has to come first in the class, where the order of
// initialisation is set.
ReportWindow::ReportWindow(ReportModel& model, QWidget* parent, Dialogs* dialogs)
    : QWidget(parent, Qt::Window), m_model(model),
      m_ownDialogs(dialogs == nullptr ? std::make_unique<QtDialogs>() : nullptr),
      m_dialogs(dialogs == nullptr ? *m_ownDialogs : *dialogs), m_summary(new QLabel(this)),
      m_table(new QTableView(this)), m_plotTitle(new QLabel(this)), m_distortion(new SeriesPlot(this)),
      m_missingTitle(new QLabel(this)), m_missing(new SeriesPlot(this)) {
    setObjectName(QStringLiteral("ReportForm"));
    setWindowTitle(QStringLiteral("Population report"));
    m_summary->setObjectName(QStringLiteral("ReportSummary"));
    m_table->setObjectName(QStringLiteral("ReportTable"));
    m_table->setModel(&m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    // Rows share one height taken from the font; FitToTable multiplies this same value to work out
    // the height of the table.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // With this policy the actions added to the table below are its context menu; no menu is built
    // by hand.
    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* copy = new QAction(QStringLiteral("&Copy"), m_table);
    copy->setObjectName(QStringLiteral("CopyRows"));
    copy->setShortcut(QKeySequence::Copy);
    // Limits Ctrl+C to when the table or one of its children has the focus.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this, &ReportWindow::CopySelected);
    auto* copyAll = new QAction(QStringLiteral("Copy &all"), m_table);
    copyAll->setObjectName(QStringLiteral("CopyAllRows"));
    connect(copyAll, &QAction::triggered, this, &ReportWindow::CopyAll);
    auto* saveReport = new QAction(QStringLiteral("Save &report as..."), m_table);
    saveReport->setObjectName(QStringLiteral("SaveReport"));
    connect(saveReport, &QAction::triggered, this, &ReportWindow::SaveReport);
    m_table->addActions({copy, copyAll, saveReport});

    m_plotTitle->setObjectName(QStringLiteral("DistortionTitle"));
    m_distortion->setObjectName(QStringLiteral("DistortionPlot"));
    // The marks are given in the unit of the axis: p = 0.01 lies at 2 and p = 0.001 at 3.
    m_distortion->SetAxes(QStringLiteral("loci in file order"), QStringLiteral("\u2212log\u2081\u2080 p"),
                          {{2, QStringLiteral("p = 0.01")}, {3, QStringLiteral("p = 0.001")}}, 4, 330);
    m_missingTitle->setObjectName(QStringLiteral("MissingTitle"));
    m_missing->setObjectName(QStringLiteral("MissingPlot"));
    m_missing->setMinimumHeight(90);
    // The limit is a fraction, like the plotted shares; Percent turns it into the label.
    const double limit = PopulationReport::kDefaultMissingLimit;
    m_missing->SetAxes(QStringLiteral("individuals in file order"), QStringLiteral("share missing"),
                       {{limit, Percent(limit)}}, 0.25, 1);

    // Titles and plots share one widget so that the splitter has just two panes: the table at
    // index 0 and the plots at index 1, as the stretch factors and FitToTable expect.
    auto* plots = new QWidget(this);
    auto* plotLayout = new QVBoxLayout(plots);
    plotLayout->setContentsMargins(0, 0, 0, 0);
    plotLayout->addWidget(m_plotTitle);
    plotLayout->addWidget(m_distortion, 3);
    plotLayout->addWidget(m_missingTitle);
    plotLayout->addWidget(m_missing, 2);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    // FitToTable finds the splitter by this name; with another name here it would silently leave
    // the panes as they are.
    splitter->setObjectName(QStringLiteral("ReportSplitter"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_table);
    splitter->addWidget(plots);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 2);

    auto* saveTable = new QPushButton(QStringLiteral("Save &table as..."), this);
    saveTable->setObjectName(QStringLiteral("SaveTableButton"));
    saveTable->setToolTip(QStringLiteral("Writes one row per locus of every population (class counts, chi-square "
                                         "test, flags) as tab-separated text, for R or a spreadsheet"));
    connect(saveTable, &QPushButton::clicked, this, &ReportWindow::SaveLocusTable);
    auto* saveRows = new QPushButton(QStringLiteral("Save &report as..."), this);
    saveRows->setObjectName(QStringLiteral("SaveReportButton"));
    saveRows->setToolTip(QStringLiteral("Writes the table above as tab-separated text"));
    connect(saveRows, &QPushButton::clicked, this, &ReportWindow::SaveReport);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveTable);
    buttons->addWidget(saveRows);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    // A plain QWidget, unlike QDialog, does not close on Escape, so both keys are wired up here.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }

    // Changed refreshes the summary after each Clear and Append, while modelReset empties the
    // plots, which would otherwise go on showing a population of the previous run.
    connect(&m_model, &ReportModel::Changed, this, &ReportWindow::Update);
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] { ShowPlots(-1); });
    // The selection model exists only once setModel has been called, and a later setModel would
    // replace it and leave this connection on the old one.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { ShowPlots(current.isValid() ? current.row() : -1); });
    resize(1000, 620);
    // Picks up reports the model may already hold. It comes after the connections because
    // selecting the first row reaches ShowPlots through currentRowChanged.
    Update();
}

ReportWindow::~ReportWindow() = default;

// Fits the size before showing, so a closed window opens at its fitted size, while one already
// open keeps at least the size it has. raise and activateWindow bring an open window to the front.
void ReportWindow::ShowReport() {
    FitToTable();
    show();
    raise();
    activateWindow();
}

QString ReportWindow::Summary() const {
    return m_summary->text();
}

void ReportWindow::Update() {
    const int populations = m_model.rowCount();
    // An empty master name stands for "no run yet"; a run that has started but reported nothing
    // shows 0 populations.
    if (m_model.MasterName().isEmpty()) {
        m_summary->setText(QStringLiteral("No run yet."));
    } else {
        m_summary->setText(QStringLiteral("Last run: %1, %2 %3, %4 with problems")
                               .arg(m_model.MasterName())
                               .arg(populations)
                               .arg(populations == 1 ? QStringLiteral("population") : QStringLiteral("populations"))
                               .arg(m_model.PopulationsWithProblems()));
    }
    // The first population is plotted as soon as it is reported, until the user picks another.
    if (m_plotted < 0 && populations > 0)
        m_table->setCurrentIndex(m_model.index(0, 0));
    // The columns are fitted to their contents once the rows of one turn of the event loop are in, not for
    // every row of a long run.
    if (!m_resizeQueued) {
        m_resizeQueued = true;
        // The call is queued on this window, so Qt drops it if the window is destroyed before the
        // event loop gets to it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared first, so that the next Changed can queue a new fit.
                m_resizeQueued = false;
                m_table->resizeColumnsToContents();
                if (isVisible())
                    FitToTable();
            },
            Qt::QueuedConnection);
    }
}

// Shows one population in both plots, or empties them when the row does not exist. The selection
// and a model reset both lead here. The -1 it leaves in m_plotted is what makes Update select the
// first population of the next run.
void ReportWindow::ShowPlots(int row) {
    m_plotted = row >= 0 && row < m_model.rowCount() ? row : -1;
    if (m_plotted < 0) {
        m_plotTitle->setText(QStringLiteral("Segregation of each locus: choose a population in the table."));
        m_missingTitle->setText(QStringLiteral("Missing genotypes of each individual"));
        m_distortion->Clear();
        m_missing->Clear();
        return;
    }
    const PopulationReport& r = m_model.Report(m_plotted);
    const QString name = Shown(r.baseName);
    // Holds its own share of the details. The series keep it as their owner, so the plotted values
    // stay alive even after the model has been cleared for a new run.
    std::shared_ptr<const PopulationDetails> details = r.details;
    if (!details) {
        m_plotTitle->setText(QStringLiteral("%1: no locus details were kept.").arg(name));
        m_distortion->Clear();
        m_missing->Clear();
        return;
    }
    m_plotTitle->setText(QStringLiteral("%1: segregation test of each locus (%2 of %3 tested); red: distorted at "
                                        "p < 0.01")
                             .arg(name, Count(r.testedLoci), Count(r.loci)));
    m_missingTitle->setText(QStringLiteral("%1: missing genotypes of each individual (%2); red: more than %3")
                                .arg(name, Count(r.individuals), Percent(r.missingLimit)));

    // The callbacks below capture this plain pointer; it stays valid because the owner in the same
    // series keeps the details alive.
    const PopulationDetails* d = details.get();
    SeriesPlot::Series loci;
    loci.owner = details;
    loci.values = d->MinusLog10P().data();
    loci.count = d->Loci();
    loci.marked = [d](std::size_t i) { return (d->Flags(i) & kLocusDistorted01) != 0; };
    loci.describe = [d](std::size_t i) {
        // Turns the plotted value back into p: 2 gives 0.01. An infinite value stands for a p of
        // 0, which PValue prints as a bound. Positions count from 0 inside and from 1 in the text.
        const float v = d->MinusLog10P()[i];
        return QStringLiteral("%1 (locus %2): %3").arg(Shown(d->LocusName(i)), Count(i + 1),
                                                      PValue(std::isinf(v) ? 0 : std::pow(10.0, -double(v))));
    };
    m_distortion->SetSeries(std::move(loci));

    SeriesPlot::Series individuals;
    individuals.owner = details;
    individuals.values = d->IndividualMissing().data();
    individuals.count = d->Individuals();
    // Copied by value, because r refers to a report in the model, which may be gone when the plot
    // calls back.
    const double limit = r.missingLimit;
    individuals.marked = [d, limit](std::size_t i) { return d->IndividualMissing()[i] > limit; };
    individuals.describe = [d](std::size_t i) {
        return QStringLiteral("%1: %2 missing")
            .arg(Shown(d->IndividualLabel(i)), Percent(d->IndividualMissing()[i]));
    };
    m_missing->SetSeries(std::move(individuals));
}

// Sizes the window so that all columns and a few rows are visible, within the screen, and then
// divides the height between table and plots.
void ReportWindow::FitToTable() {
    m_table->resizeColumnsToContents();
    int tableWidth = 2 * m_table->frameWidth();
    for (int c = 0; c < m_model.columnCount(); ++c)
        tableWidth += m_table->columnWidth(c);
    // One population still gets the height of two rows; thirty get the height of eight, and the
    // rest is reached by scrolling.
    const int rows = std::clamp(m_model.rowCount(), 2, 8);
    const int tableHeight = m_table->horizontalHeader()->sizeHint().height() +
                            rows * m_table->verticalHeader()->defaultSectionSize() + 2 * m_table->frameWidth() +
                            (m_model.rowCount() > rows ? 0 : 2);
    const QMargins margins = layout()->contentsMargins();
    QSize wanted(tableWidth + margins.left() + margins.right(), 0);
    // The table above the plots, with room for the plots' own height.
    wanted.setHeight(tableHeight + 420 + margins.top() + margins.bottom());
    // Without a screen a 1024 x 768 area is assumed. On an available area of 1920 x 1080 the caps
    // below come to 1824 and 972; multiplying before dividing keeps the integer rounding small.
    const QRect screenRect = screen() != nullptr ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // The window never grows past the screen, nor shrinks below what the user gave it while open.
    QSize size(std::min(wanted.width(), screenRect.width() * 19 / 20), std::min(wanted.height(), screenRect.height() * 9 / 10));
    // Applied after the cap, so this minimum wins when the two conflict.
    size = size.expandedTo(QSize(640, 480));
    // this->size() is the window's present size; the local variable hides the member function.
    if (isVisible())
        size = size.expandedTo(this->size());
    resize(size);
    // Done after the resize, since the splitter's height enters the sum. The plots ask for at
    // least 240 pixels, and QSplitter scales the two sizes if they do not add up to its height.
    if (auto* splitter = findChild<QSplitter*>(QStringLiteral("ReportSplitter")))
        splitter->setSizes({tableHeight, std::max(splitter->height() - tableHeight, 240)});
}

// Drops the folder and the last extension of the master name: "pop.v2.txt" with "-loci.tsv" gives
// "pop.v2-loci.tsv". Before any run the name starts with "report".
QString ReportWindow::SuggestedPath(const QString& suffix) const {
    const QString master = m_model.MasterName().isEmpty() ? QStringLiteral("report") : m_model.MasterName();
    return QFileInfo(master).completeBaseName() + suffix;
}

// Writes the loci of all populations in the model, whatever is selected in the table.
void ReportWindow::SaveLocusTable() {
    const QString path =
        m_dialogs.SaveFile(this, QStringLiteral("Save table as"),
                           {QStringLiteral("tab-separated values (*.tsv)"), QStringLiteral("any (*.*)")},
                           SuggestedPath(QStringLiteral("-loci.tsv")));
    // An empty path means that no file was chosen, so nothing is written and no message appears.
    if (path.isEmpty())
        return;
    // Opening, writing and committing all sit inside the try: an exception must not leave a slot
    // and travel through Qt's event loop, so each failure ends in a message.
    try {
        // Going through UTF-16 keeps file names with characters outside the system's narrow code
        // page intact on Windows.
        LocusTableFile table(std::filesystem::path(path.toStdU16String()));
        for (int row = 0; row < m_model.rowCount(); ++row)
            table.Add(m_model.Report(row));
        // Reached only when each Add has returned without throwing.
        table.Commit();
    } catch (const std::exception& failure) {
        ShowRunError(m_dialogs, RunErrorMessage(failure));
    }
}

// Saves the report table itself, one line per population, with the same text that Copy all puts on
// the clipboard.
void ReportWindow::SaveReport() {
    const QString path =
        m_dialogs.SaveFile(this, QStringLiteral("Save report as"),
                           {QStringLiteral("tab-separated values (*.tsv)"), QStringLiteral("any (*.*)")},
                           SuggestedPath(QStringLiteral("-report.tsv")));
    if (path.isEmpty())
        return;
    try {
        const std::filesystem::path target(path.toStdU16String());
        OutputFile file(target, target.filename().string());
        // Kept in a local variable because the view passed to Write points into its bytes; the
        // length is that of the UTF-8 bytes, not of the characters.
        const QByteArray text = m_model.AsTabSeparated().toUtf8();
        file.Write(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
        file.Commit();
    } catch (const std::exception& failure) {
        ShowRunError(m_dialogs, RunErrorMessage(failure));
    }
}

void ReportWindow::CopySelected() {
    // The selection lists one index per cell, so a selected row turns up once per column. The set
    // reduces these to one entry each and puts them in table order, whatever order they were
    // clicked in.
    std::set<int> rows;
    for (const QModelIndex& i : m_table->selectionModel()->selectedIndexes())
        rows.insert(i.row());
    // With nothing selected the current row stands in; if there is none either, the heading line
    // alone is copied.
    if (rows.empty() && m_table->currentIndex().isValid())
        rows.insert(m_table->currentIndex().row());
    QApplication::clipboard()->setText(m_model.AsTabSeparated(std::vector<int>(rows.begin(), rows.end())));
}

void ReportWindow::CopyAll() {
    QApplication::clipboard()->setText(m_model.AsTabSeparated());
}

} // namespace quillmar
