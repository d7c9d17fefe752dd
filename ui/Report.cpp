// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#include "Report.h"

#include "Ansi.h"
#include "LocusSplit.h"

#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace quillmar {

namespace {

// The figures after the type columns, in column order.
constexpr ReportModel::Figure kTail[] = {
    ReportModel::Figure::Integrated,    ReportModel::Figure::Female,         ReportModel::Figure::Male,
    ReportModel::Figure::Nind,          ReportModel::Figure::GenotypeCount,  ReportModel::Figure::InvalidCodes,
    ReportModel::Figure::DuplicateNames, ReportModel::Figure::Nloc,          ReportModel::Figure::UnknownTypes,
    ReportModel::Figure::Problems};
// The type columns start at this index, so FigureAt() and TypeAt() subtract it. With three types
// met, columns 0 and 1 are the head, 2 to 4 the types, and kTail starts at 5.
constexpr int kHead = 2; // population, loci found
// Taken from the array, so an entry added to kTail widens columnCount() by itself; its enumerator
// still needs a case in Text() and headerData(), or its cells and header stay blank.
constexpr int kTailCount = static_cast<int>(std::size(kTail));

// Names come from the master file and may be of any length; a cell shows their start.
QString Shown(std::string_view bytes) {
    // The limit counts bytes of the stored name, not characters of the decoded one, and the cut
    // comes before the conversion.
    constexpr std::size_t kShownBytes = 64;
    // A name of exactly 64 bytes is shown whole; one of 65 loses its last byte and gets the
    // ellipsis.
    if (bytes.size() <= kShownBytes)
        return FromAnsi(bytes);
    return FromAnsi(bytes.substr(0, kShownBytes)) + QChar(0x2026);
}

// The cast names one overload of QString::number() whatever type std::size_t is on the platform.
// The digits carry no group separators.
QString Count(std::size_t n) {
    return QString::number(static_cast<qulonglong>(n));
}

// "0", or the count with the first offender: "2 (first L5)".
QString CountWithFirst(std::size_t n, const QString& first) {
    // At zero `first` is dropped, so callers may pass names that were never filled in.
    if (n == 0)
        return QStringLiteral("0");
    // Both values go into one arg() call, which replaces the markers in a single pass. With
    // chained calls a "%2" inside a locus name would be taken for a marker.
    return QStringLiteral("%1 (first %2)").arg(Count(n), first);
}

// Zero is an ordinary answer here: m_types gathers the types of the whole run, and a population
// need not have them all.
std::size_t LociOfType(const PopulationReport& r, const std::string& type) {
    for (const auto& [text, n] : r.lociByType)
        if (text == type)
            return n;
    return 0;
}

} // namespace

ReportModel::ReportModel(QObject* parent) : QAbstractTableModel(parent) {}

// A full reset is needed rather than a removal of rows, because dropping m_types takes the type
// columns away too.
void ReportModel::Clear(const QString& masterName) {
    beginResetModel();
    m_masterName = masterName;
    m_reports.clear();
    m_types.clear();
    m_withProblems = 0;
    endResetModel();
    // Sent after endResetModel(), so that a slot such as TReportForm::Update() reads a model that
    // is consistent again.
    emit Changed();
}

// Grows the table in two separately announced steps, first the columns for types not met before,
// then the row. When the row arrives, every type it counts has its column.
void ReportModel::Append(const PopulationReport& report) {
    std::vector<std::string> added;
    for (const auto& [type, n] : report.lociByType)
        if (std::find(m_types.cbegin(), m_types.cend(), type) == m_types.cend())
            added.push_back(type);
    // Guards the announcement: without new types the last column would lie before the first, which
    // is no valid range.
    if (!added.empty()) {
        // New types go behind the known ones and push the tail to the right. With two types known
        // and one new, first and last are both 4, and Integrated moves from column 4 to 5.
        const int first = kHead + static_cast<int>(m_types.size());
        beginInsertColumns(QModelIndex(), first, first + static_cast<int>(added.size()) - 1);
        m_types.insert(m_types.end(), added.begin(), added.end());
        endInsertColumns();
    }
    const int row = static_cast<int>(m_reports.size());
    beginInsertRows(QModelIndex(), row, row);
    // The model keeps its own copy, so the caller's report may go away after the call.
    m_reports.push_back(report);
    if (report.Problems() > 0)
        ++m_withProblems;
    endInsertRows();
    emit Changed();
}

// The one place that knows the column layout; the texts, highlights and headers all switch on its
// answer. The column must lie between 0 and columnCount() - 1, as it is not checked here.
ReportModel::Figure ReportModel::FigureAt(int column) const {
    const int types = static_cast<int>(m_types.size());
    if (column == 0)
        return Figure::Population;
    if (column == 1)
        return Figure::Loci;
    if (column < kHead + types)
        return Figure::Type;
    // With three types, column 5 gives kTail[0], Integrated, and column 14 gives kTail[9],
    // Problems.
    return kTail[column - kHead - types];
}

// Asks FigureAt() column by column instead of repeating the layout. The answer holds only until an
// Append() brings a new type, which shifts the tail columns; for Type it is -1 while no type has
// been met.
int ReportModel::ColumnOf(Figure figure) const {
    for (int c = 0; c < columnCount(); ++c)
        if (FigureAt(c) == figure)
            return c;
    return -1;
}

// An empty result means either a column outside the types or a type whose text is itself empty;
// headerData() calls this only for type columns, so there it means the latter.
QString ReportModel::TypeAt(int column) const {
    const int i = column - kHead;
    if (i < 0 || i >= static_cast<int>(m_types.size()))
        return {};
    return FromAnsi(m_types[static_cast<std::size_t>(i)]);
}

// A valid parent is a cell, and cells of a table have no children, hence 0.
int ReportModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_reports.size());
}

int ReportModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kHead + static_cast<int>(m_types.size()) + kTailCount;
}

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
        return r.nind ? QString::number(*r.nind) : QStringLiteral("none");
    case Figure::GenotypeCount:
        // Without a NIND value there is nothing to compare with, and a "0" would read as a check
        // that passed.
        return r.nind ? CountWithFirst(r.wrongGenotypeCount, Shown(r.firstWrongGenotypeCount))
                      : QStringLiteral("not checked");
    case Figure::InvalidCodes:
        // The offender is a locus and its code, each shortened on its own, as in "3 (first L5
        // ac)".
        return CountWithFirst(r.invalidCodes, Shown(r.firstInvalidLocus) + u' ' + Shown(r.firstInvalidCode));
    case Figure::DuplicateNames:
        return CountWithFirst(r.duplicateNames, Shown(r.firstDuplicateName));
    case Figure::Nloc:
        return r.declaredNloc ? QString::number(*r.declaredNloc) : QString();
    case Figure::UnknownTypes:
        return Count(r.unknownTypes);
    case Figure::Problems:
        return Count(r.Problems());
    }
    return {};
}

bool ReportModel::ShowsProblem(const PopulationReport& r, int column) const {
    switch (FigureAt(column)) {
    // The name is highlighted along with the total, so a row with problems stands out at its first
    // column too.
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
    default:
        return false;
    }
}

QVariant ReportModel::data(const QModelIndex& index, int role) const {
    // Turns away invalid indexes, those of another model and those out of range, so the row and
    // column can be used below without further checks.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PopulationReport& r = m_reports[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return Text(r, index.column());
    case Qt::BackgroundRole:
        if (ShowsProblem(r, index.column()))
            return ProblemColor();
        return {};
    case Qt::ForegroundRole:
        // Dark text on the light highlight, whatever the desktop's colours.
        if (ShowsProblem(r, index.column()))
            return QColor(Qt::black);
        return {};
    case Qt::TextAlignmentRole: {
        const Figure f = FigureAt(index.column());
        // The columns filled by CountWithFirst() may hold words after the number, so they are
        // aligned as text.
        const bool text = f == Figure::Population || f == Figure::GenotypeCount || f == Figure::InvalidCodes ||
                          f == Figure::DuplicateNames;
        return QVariant::fromValue(Qt::AlignVCenter | (text ? Qt::AlignLeft : Qt::AlignRight));
    }
    default:
        return {};
    }
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers and sections out of range go to the base class, which also keeps FigureAt()
    // within its range.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    // An empty answer leaves the other roles to the view, such as the default alignment that
    // TReportForm sets on its header.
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
    case Figure::Nind:
        return tip ? QStringLiteral("The population's NIND value") : QStringLiteral("NIND");
    case Figure::GenotypeCount:
        return tip ? QStringLiteral("Loci whose number of genotypes is not the NIND value")
                   : QStringLiteral("Genotypes not NIND");
    case Figure::InvalidCodes:
        return tip ? QStringLiteral("Loci with a genotype code their type does not know")
                   : QStringLiteral("Invalid codes");
    case Figure::DuplicateNames:
        return tip ? QStringLiteral("Loci whose name came earlier in the population")
                   : QStringLiteral("Duplicate names");
    case Figure::Nloc:
        return tip ? QStringLiteral("The file's own NLOC value; highlighted when it is not the loci found")
                   : QStringLiteral("NLOC in file");
    case Figure::UnknownTypes:
        return tip ? QStringLiteral("Loci of a segregation type Quillmar does not split")
                   : QStringLiteral("Unknown type");
    case Figure::Problems:
        return tip ? QStringLiteral("Genotype counts, invalid codes, duplicate names, unknown types and a "
                                    "differing NLOC, added up")
                   : QStringLiteral("Problems");
    }
    return {};
}

Qt::ItemFlags ReportModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// The form shows a model it does not own. Qt::Window makes it a window of its own even with a
// parent; the label and the table are its children and are deleted with it.
TReportForm::TReportForm(ReportModel& model, QWidget* parent)
    : QWidget(parent, Qt::Window), m_model(model), m_summary(new QLabel(this)), m_table(new QTableView(this)) {
    setObjectName(QStringLiteral("ReportForm"));
    setWindowTitle(QStringLiteral("Population report"));
    m_summary->setObjectName(QStringLiteral("ReportSummary"));
    m_table->setObjectName(QStringLiteral("ReportTable"));
    m_table->setModel(&m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_table);
    resize(1000, 280);

    connect(&m_model, &ReportModel::Changed, this, &TReportForm::Update);
    // Fills the summary at once, since the model may already hold a run and sends no signal for it
    // now.
    Update();
}

// show() alone does not bring a window to the front that is already open behind others.
void TReportForm::ShowReport() {
    show();
    raise();
    activateWindow();
}

QString TReportForm::Summary() const {
    return m_summary->text();
}

// Runs after each Clear() and each Append(), so the work done directly is kept to the summary
// line.
void TReportForm::Update() {
    const int populations = m_model.rowCount();
    if (m_model.MasterName().isEmpty()) {
        m_summary->setText(QStringLiteral("No run yet."));
    } else {
        m_summary->setText(QStringLiteral("Last run: %1, %2 %3, %4 with problems")
                               .arg(m_model.MasterName())
                               .arg(populations)
                               .arg(populations == 1 ? QStringLiteral("population") : QStringLiteral("populations"))
                               .arg(m_model.PopulationsWithProblems()));
    }
    // The columns are fitted to their contents once the rows of one turn of the event loop are in, not for
    // every row of a long run.
    if (!m_resizeQueued) {
        // While a resize is waiting, further changes add none: a Clear() and 500 Append() calls in
        // one turn of the event loop lead to a single resize.
        m_resizeQueued = true;
        // With the form as context object, the queued call is dropped if the form is destroyed
        // before it runs.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_resizeQueued = false;
                m_table->resizeColumnsToContents();
            },
            Qt::QueuedConnection);
    }
}

} // namespace quillmar
