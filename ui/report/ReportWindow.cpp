// SPDX-License-Identifier: GPL-2.0-or-later
// The "Population report" window: the table of the last run's reports, its plots, copying and saving.
#include "ui/report/ReportWindow.h"

#include "core/files/OutputFile.h"
#include "core/report/LocusTable.h"
#include "core/run/OutputNaming.h"
#include "core/screening/DroppedRecord.h"
#include "core/screening/IndividualTable.h"
#include "ui/base/Ansi.h"
#include "ui/base/Dialogs.h"
#include "ui/base/FileSystemPath.h"
#include "ui/report/IndividualPanel.h"
#include "ui/report/LocusPanel.h"
#include "ui/report/PlotPicture.h"
#include "ui/report/ReportDocument.h"
#include "ui/report/ReportText.h"
#include "ui/report/SeriesPlot.h"
#include "ui/run/RunError.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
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
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <set>
#include <stdexcept>

namespace quillmar {

// Wires the window to its model. The model's Changed signal runs Update, which refreshes the
// summary, the drop button and the columns, and moves the table's current row to the first
// population while none is plotted. A change of current row runs ShowPlots, which hands one report
// to both panels. m_ownDialogs is declared before m_dialogs because the reference may bind to the
// object it owns. The model, and any dialogs passed in, are held by reference and must outlive the
// window.
ReportWindow::ReportWindow(ReportModel& model, QWidget* parent, Dialogs* dialogs)
    : QWidget(parent, Qt::Window), m_model(model),
      m_ownDialogs(dialogs == nullptr ? std::make_unique<QtDialogs>() : nullptr),
      m_dialogs(dialogs == nullptr ? *m_ownDialogs : *dialogs), m_summary(new QLabel(this)),
      m_sorted(new QSortFilterProxyModel(this)), m_table(new QTableView(this)), m_lociPanel(new LocusPanel(this)),
      m_individualsPanel(new IndividualPanel(this)),
      m_saveDropped(new QPushButton(QStringLiteral("Save &dropped as..."), this)), m_saved(new QLabel(this)) {
    setObjectName(QStringLiteral("ReportForm"));
    setWindowTitle(QStringLiteral("Population report"));
    m_summary->setObjectName(QStringLiteral("ReportSummary"));
    m_table->setObjectName(QStringLiteral("ReportTable"));
    // Sorted by any column on a click of its header; until then in the order of the run.
    m_sorted->setSourceModel(&m_model);
    // The proxy compares the values the model gives under this role, not the display text of the
    // cells.
    m_sorted->setSortRole(ReportModel::kSortRole);
    m_table->setModel(m_sorted);
    // Must come before sorting is enabled: setSortingEnabled(true) sorts at once by the header's
    // current indicator, and column -1 leaves the rows in the model's order.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->setSortingEnabled(true);
    // The indicator takes room in every header: it shows once the table is sorted, so that the unsorted
    // table is as narrow as its figures.
    m_table->horizontalHeader()->setSortIndicatorShown(false);
    connect(m_table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int column) { m_table->horizontalHeader()->setSortIndicatorShown(column >= 0); });
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    // Tab goes on to the buttons instead of from cell to cell: the arrows move within the table.
    m_table->setTabKeyNavigation(false);
    m_table->verticalHeader()->hide();
    // FitToTable multiplies this default height by ten rows, so a change here also changes the
    // height the window asks for.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // With this policy the table's own actions are its context menu; addActions below fills it in
    // the order given.
    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* copy = new QAction(QStringLiteral("&Copy"), m_table);
    copy->setObjectName(QStringLiteral("CopyRows"));
    copy->setShortcut(QKeySequence::Copy);
    // Ctrl+C triggers this action only while the table or a child of it has the focus, so that it
    // does not take the key from the panels' tables or from text selected in the status label.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this, &ReportWindow::CopySelected);
    auto* copyAll = new QAction(QStringLiteral("Copy &all"), m_table);
    copyAll->setObjectName(QStringLiteral("CopyAllRows"));
    connect(copyAll, &QAction::triggered, this, &ReportWindow::CopyAll);
    auto* saveReport = new QAction(QStringLiteral("Save &report as..."), m_table);
    saveReport->setObjectName(QStringLiteral("SaveReport"));
    connect(saveReport, &QAction::triggered, this, &ReportWindow::SaveReport);
    m_table->addActions({copy, copyAll, saveReport});

    // Under the table the plots of the population chosen there, each with the table of its items beside it.
    connect(m_lociPanel, &ItemPlotPanel::SavePlotRequested, this,
            [this] { SavePlot(m_lociPanel->Plot(), QStringLiteral("-segregation")); });
    connect(m_individualsPanel, &ItemPlotPanel::SavePlotRequested, this,
            [this] { SavePlot(m_individualsPanel->Plot(), QStringLiteral("-missing")); });
    auto* plots = new QWidget(this);
    auto* plotLayout = new QVBoxLayout(plots);
    plotLayout->setContentsMargins(0, 0, 0, 0);
    plotLayout->addWidget(m_lociPanel, 3);
    plotLayout->addWidget(m_individualsPanel, 2);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("ReportSplitter"));
    // Neither the table nor the plots can be dragged down to nothing.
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
    saveRows->setToolTip(QStringLiteral("Writes what this window shows, the table and the plots with their titles, "
                                        "as one HTML file; named .tsv, the table above as tab-separated text"));
    m_saved->setObjectName(QStringLiteral("ReportStatus"));
    // Lets the user select the saved file's name and folder with the mouse to copy them.
    m_saved->setTextInteractionFlags(Qt::TextSelectableByMouse);
    connect(saveRows, &QPushButton::clicked, this, &ReportWindow::SaveReport);
    auto* saveIndividuals = new QPushButton(QStringLiteral("Save &individuals as..."), this);
    saveIndividuals->setObjectName(QStringLiteral("SaveIndividualsButton"));
    saveIndividuals->setToolTip(QStringLiteral("Writes one row per individual of every population (missing share, "
                                               "invalid codes, heterozygote shares, the most alike, what the checks "
                                               "find) as tab-separated text, as --individual-table does"));
    connect(saveIndividuals, &QPushButton::clicked, this, &ReportWindow::SaveIndividualTable);
    m_saveDropped->setObjectName(QStringLiteral("SaveDroppedButton"));
    connect(m_saveDropped, &QPushButton::clicked, this, &ReportWindow::SaveDroppedRecord);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveTable);
    buttons->addWidget(saveRows);
    buttons->addWidget(saveIndividuals);
    buttons->addWidget(m_saveDropped);
    // The status label takes the spare width, which keeps Close at the right edge whatever the
    // label says.
    buttons->addWidget(m_saved, 1);
    buttons->addWidget(close);
    // Tab goes from the report's table to its buttons, as before the table of loci came; that table comes last,
    // then the plots' buttons.
    QWidget* const order[] = {m_table,
                              saveTable,
                              saveRows,
                              saveIndividuals,
                              m_saveDropped,
                              close,
                              m_lociPanel->Filter(),
                              m_lociPanel->Table(),
                              m_individualsPanel->Filter(),
                              m_individualsPanel->Table(),
                              m_lociPanel->SaveButton(),
                              m_individualsPanel->SaveButton()};
    // setTabOrder links just two widgets, so the chain is built pair by pair from the front: the
    // table to the first button, that button to the next, and so on.
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    // A plain QWidget does not close on Escape by itself as a QDialog does. Closing only hides the
    // window, as no delete-on-close attribute is set here, so ShowReport can bring it back.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }

    connect(&m_model, &ReportModel::Changed, this, &ReportWindow::Update);
    // A selection model clears itself without signals when its model is reset, so the
    // currentRowChanged connection below would not notice. Setting m_plotted back to -1 here also
    // lets Update choose the first population of the next run.
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] { ShowPlots(-1); });
    // Must follow setModel, which gives the table a new selection model. The index belongs to the
    // sorted proxy, so its row goes through ReportRow to become a row of the model.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { ShowPlots(current.isValid() ? ReportRow(current.row()) : -1); });
    resize(1000, 620);
    // Fills in the summary and the button's state before the first signal. It comes after the
    // connections so that, if the model already has rows, selecting the first one also reaches
    // ShowPlots.
    Update();
}

// Defined here because the header only forward-declares Dialogs, and destroying the unique_ptr
// needs the complete type.
ReportWindow::~ReportWindow() = default;

// The size is worked out before show(): a hidden window is fitted to its table afresh, whereas one
// already open can only grow.
void ReportWindow::ShowReport() {
    FitToTable();
    show();
    raise();
    activateWindow();
}

// The label holds the only copy of this text; SaveReport puts the same text into the HTML report.
QString ReportWindow::Summary() const {
    return m_summary->text();
}

// Runs once from the constructor and then on every Changed signal, so it must cope with an empty
// model and with being repeated. Selecting the first row sets m_plotted by way of ShowPlots, which
// is why later calls leave the user's choice alone.
void ReportWindow::Update() {
    const int populations = m_model.rowCount();
    // The record is offered once a run's files left something out.
    bool dropped = false;
    // One population with drops is enough to enable the button. Reports without a screen, or whose
    // screen has no drops record, are passed over.
    for (int row = 0; row < populations; ++row)
        if (const PopulationReport& r = m_model.Report(row); r.screen && r.screen->drops)
            dropped = dropped || r.screen->drops->DropsAnything();
    m_saveDropped->setEnabled(dropped);
    m_saveDropped->setToolTip(dropped ? QStringLiteral("Writes a row for every individual and locus the files left out "
                                                       "(population, file, what, name, reason, figure), as --dropped "
                                                       "does, so that a dropped marker can be placed back later")
                                      : QStringLiteral("The last run left nothing out: File > Map-ready files... "
                                                       "chooses what to leave out"));
    if (m_model.MasterName().isEmpty()) {
        m_summary->setText(QStringLiteral("No run yet."));
    } else {
        m_summary->setText(QStringLiteral("Last run: %1, %2 %3, %4 with problems")
                               .arg(m_model.MasterName())
                               .arg(populations)
                               .arg(populations == 1 ? QStringLiteral("population") : QStringLiteral("populations"))
                               .arg(m_model.PopulationsWithProblems()));
    }
    // The problems right after the population's name, so that they are in view however many columns follow
    // (on a laptop's screen the table is wider than the window). Only the view's order: copies and saved
    // tables keep the columns in the order of the report.
    const int problems = m_model.ColumnOf(ReportModel::Figure::Problems);
    // ColumnOf gives a logical column while moveSection takes visual positions, hence the
    // conversion. If Problems is logical column 5, the view becomes 0, 5, 1, 2, 3, 4; the next
    // Update finds it at visual position 1 and moves nothing. Logical columns 0 and 1, and a
    // negative result, are left as they are.
    QHeaderView* header = m_table->horizontalHeader();
    if (problems > 1 && header->visualIndex(problems) != 1)
        header->moveSection(header->visualIndex(problems), 1);
    // The first population is plotted as soon as it is reported, until the user picks another.
    if (m_plotted < 0 && populations > 0)
        m_table->setCurrentIndex(m_sorted->mapFromSource(m_model.index(0, 0)));
    // The columns are fitted to their contents once the rows of one turn of the event loop are in, not for
    // every row of a long run.
    if (!m_resizeQueued) {
        // Fifty Changed signals handled in one turn queue a single resize: the first sets the flag
        // and the other forty-nine skip this block.
        m_resizeQueued = true;
        // The window is the context object, so a call still queued when the window is destroyed is
        // dropped instead of running on a dead object.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared when the queued call runs, so that rows arriving later can queue
                // another.
                m_resizeQueued = false;
                m_table->resizeColumnsToContents();
                // A hidden window needs no fitting here, since ShowReport does it before showing.
                if (isVisible())
                    FitToTable();
            },
            Qt::QueuedConnection);
    }
}

// Takes a row of the model, not of the sorted table. A row out of range counts as none, and both
// panels then receive a null report.
void ReportWindow::ShowPlots(int row) {
    // As a model row, this stays right when the user sorts the table. Update and SaveReport read
    // it to learn whether anything is plotted.
    m_plotted = row >= 0 && row < m_model.rowCount() ? row : -1;
    const PopulationReport* shown = m_plotted >= 0 ? &m_model.Report(m_plotted) : nullptr;
    m_lociPanel->ShowPopulation(shown);
    m_individualsPanel->ShowPopulation(shown);
}

// Called by ShowReport before the window appears and by the queued resize while it is open. The
// columns are resized first because the width is summed from them.
void ReportWindow::FitToTable() {
    m_table->resizeColumnsToContents();
    // The frame counts once on each side. The vertical header is hidden and so adds no width.
    int tableWidth = 2 * m_table->frameWidth();
    for (int c = 0; c < m_model.columnCount(); ++c)
        tableWidth += m_table->columnWidth(c);
    // Room for ten rows, however few there are yet: a run adds them as it goes.
    const int rows = 10;
    // With a header of 24 pixels, rows of 22 and a frame of 1, this gives 24 + 220 + 2, and 2 more
    // while there are at most ten rows: 248.
    const int tableHeight = m_table->horizontalHeader()->sizeHint().height() +
                            rows * m_table->verticalHeader()->defaultSectionSize() + 2 * m_table->frameWidth() +
                            (m_model.rowCount() > rows ? 0 : 2);
    const QMargins margins = layout()->contentsMargins();
    QSize wanted(tableWidth + margins.left() + margins.right(), 0);
    // The table above the plots, with room for the plots' own height.
    wanted.setHeight(tableHeight + 420 + margins.top() + margins.bottom());
    // The caps multiply before they divide, because in integers 19 / 20 alone would be 0. The
    // fallback screen of 1024 by 768 allows 972 by 691.
    const QRect screenRect = screen() != nullptr ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // The window never grows past the screen, nor shrinks below what the user gave it while open.
    QSize size(std::min(wanted.width(), screenRect.width() * 19 / 20),
               std::min(wanted.height(), screenRect.height() * 9 / 10));
    size = size.expandedTo(QSize(640, 480));
    // Only an open window keeps its present size as a lower bound.
    if (isVisible())
        size = size.expandedTo(this->size());
    resize(size);
    // The plots get what the table leaves, but ask for at least 240: a splitter 600 high with a
    // table of 250 gives them 350, one 400 high asks for 240 instead of 150. QSplitter then scales
    // the two sizes to the height it really has.
    if (auto* splitter = findChild<QSplitter*>(QStringLiteral("ReportSplitter")))
        splitter->setSizes({tableHeight, std::max(splitter->height() - tableHeight, 240)});
}

// Only the last extension is removed: a master "cross.v2.txt" with the suffix "-loci.tsv" gives
// "cross.v2-loci.tsv". Without a master name the result is "report-loci.tsv", and without a folder
// it is the bare name.
QString ReportWindow::SuggestedPath(const QString& suffix) const {
    const QString master = m_model.MasterName().isEmpty() ? QStringLiteral("report") : m_model.MasterName();
    const QString name = QFileInfo(master).completeBaseName() + suffix;
    // Saved beside the master file of the run the report is of, not wherever the last dialog was left.
    return m_model.MasterFolder().isEmpty() ? name : QDir(m_model.MasterFolder()).filePath(name);
}

// Rows are written in the model's order, whatever the sorting on screen. Populations without a
// screen contribute nothing.
void ReportWindow::SaveIndividualTable() {
    const QString path =
        m_dialogs.SaveFile(this, QStringLiteral("Save individuals as"),
                           {QStringLiteral("tab-separated values (*.tsv)"), QStringLiteral("any (*.*)")},
                           SuggestedPath(QStringLiteral("-individuals.tsv")));
    // An empty path ends the command before any file is opened, and the status label keeps its
    // last message.
    if (path.isEmpty())
        return;
    // The file object is created inside the try block, so a failure to open is shown to the user
    // just like a failure to write.
    try {
        // The command line's table: the rows of every population whose individuals were checked.
        IndividualTableFile table(FileSystemPath(path));
        for (int row = 0; row < m_model.rowCount(); ++row)
            if (const PopulationReport& r = m_model.Report(row); r.screen)
                table.Add(r.baseName, *r.screen);
        // Reached only when every row was added without an exception; the status label then
        // changes only after the commit has succeeded.
        table.Commit();
        ShowSaved(path);
    } catch (const std::exception& failure) {
        ShowRunError(m_dialogs, RunErrorMessage(failure));
    }
}

// Follows the same steps as SaveIndividualTable, but needs both a screen and its drops record.
// DropsAnything is not asked here: it only decides whether the button is enabled.
void ReportWindow::SaveDroppedRecord() {
    const QString path =
        m_dialogs.SaveFile(this, QStringLiteral("Save dropped as"),
                           {QStringLiteral("tab-separated values (*.tsv)"), QStringLiteral("any (*.*)")},
                           SuggestedPath(QStringLiteral("-dropped.tsv")));
    if (path.isEmpty())
        return;
    try {
        // The command line's record: a row for every individual and locus the run's files left out.
        DroppedRecordFile record(FileSystemPath(path));
        for (int row = 0; row < m_model.rowCount(); ++row)
            if (const PopulationReport& r = m_model.Report(row); r.screen && r.screen->drops)
                record.Add(r.baseName, *r.screen->drops);
        record.Commit();
        ShowSaved(path);
    } catch (const std::exception& failure) {
        ShowRunError(m_dialogs, RunErrorMessage(failure));
    }
}

// Unlike the other two tables, this one passes on every report whole, with no condition on its
// screen.
void ReportWindow::SaveLocusTable() {
    const QString path =
        m_dialogs.SaveFile(this, QStringLiteral("Save table as"),
                           {QStringLiteral("tab-separated values (*.tsv)"), QStringLiteral("any (*.*)")},
                           SuggestedPath(QStringLiteral("-loci.tsv")));
    if (path.isEmpty())
        return;
    try {
        LocusTableFile table(FileSystemPath(path));
        for (int row = 0; row < m_model.rowCount(); ++row)
            table.Add(m_model.Report(row));
        table.Commit();
        ShowSaved(path);
    } catch (const std::exception& failure) {
        ShowRunError(m_dialogs, RunErrorMessage(failure));
    }
}

// Both values go into one arg call, which fills the places in a single pass, so a "%2" within a
// file name stays as it is.
void ReportWindow::ShowSaved(const QString& path) {
    m_saved->setText(QStringLiteral("Saved %1 in %2")
                         .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
}

// Does not catch anything: SaveReport and SavePlot call it inside their try blocks and show the
// failure. The bytes are complete before the file is opened, so an error while drawing or building
// them never touches the target.
void ReportWindow::WriteFile(const QString& path, const QByteArray& bytes) {
    OutputFile file(FileSystemPath(path), QFileInfo(path).fileName().toStdString(), {}, FileUse::Write,
                    TargetRule::Given);
    // The length is passed explicitly because PNG data contains zero bytes, which would end a C
    // string early.
    file.Write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    file.Commit();
    ShowSaved(path);
}

// The path's ending chooses between two forms: the table's text straight from the model, or an
// HTML document built from the model, the summary line and the plots.
void ReportWindow::SaveReport() {
    QString path = m_dialogs.SaveFile(
        this, QStringLiteral("Save report as"),
        {QStringLiteral("HTML report with its plots (*.html)"), QStringLiteral("tab-separated values (*.tsv)")},
        SuggestedPath(QStringLiteral("-report.html")));
    if (path.isEmpty())
        return;
    // The name says the form: ".tsv" the table alone, as text; anything else what the window shows.
    const bool table = path.endsWith(QLatin1String(".tsv"), Qt::CaseInsensitive);
    // Only a name with no extension at all is completed: "cross" becomes "cross.html", while
    // "cross.htm" stays and still receives HTML.
    if (!table && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".html");
    try {
        // Returns before any plot is drawn, since the text form has no use for them.
        if (table) {
            WriteFile(path, m_model.AsTabSeparated().toUtf8());
            return;
        }
        // Stays empty when no population is plotted. Otherwise the loci plot comes first and the
        // individuals' plot second, as in the window; the list names the base class because the
        // two panels have different types.
        std::vector<ReportDocument::Figure> figures;
        if (m_plotted >= 0)
            for (const ItemPlotPanel* panel :
                 std::initializer_list<const ItemPlotPanel*>{m_lociPanel, m_individualsPanel})
                figures.push_back({panel->Title(), PlotPicture(*panel->Plot(), panel->Title()).Png()});
        WriteFile(path, ReportDocument(m_model, m_summary->text(), std::move(figures)).Html());
    } catch (const std::exception& failure) {
        ShowRunError(m_dialogs, RunErrorMessage(failure));
    }
}

// The rows are copied in the order of the report, not as sorted on screen.
void ReportWindow::CopySelected() {
    // selectedIndexes lists cells, so a selected row of eight columns turns up eight times; the
    // set keeps it once and puts the row numbers in ascending order.
    std::set<int> rows;
    for (const QModelIndex& i : m_table->selectionModel()->selectedIndexes())
        rows.insert(ReportRow(i.row()));
    // With nothing selected, as after a Ctrl+click that deselects the last row, the current row is
    // copied instead.
    if (rows.empty() && m_table->currentIndex().isValid())
        rows.insert(ReportRow(m_table->currentIndex().row()));
    QApplication::clipboard()->setText(m_model.AsTabSeparated(std::vector<int>(rows.begin(), rows.end())));
}

// If sorting has put the model's row 4 at the top, ReportRow(0) is 4. A table row out of range
// gives an invalid index, which maps to an invalid source and so to -1.
int ReportWindow::ReportRow(int tableRow) const {
    const QModelIndex source = m_sorted->mapToSource(m_sorted->index(tableRow, 0));
    return source.isValid() ? source.row() : -1;
}

// Ignores selection and sorting; the text is the same that SaveReport writes for a ".tsv" name.
void ReportWindow::CopyAll() {
    QApplication::clipboard()->setText(m_model.AsTabSeparated());
}

// The plot must belong to one of the two panels, because the title is found by comparing pointers:
// whatever is not the loci panel's plot gets the individuals panel's title. The suffix comes
// without an extension, so "-missing" for a master "cross.txt" offers "cross-missing.png".
void ReportWindow::SavePlot(SeriesPlot* plot, const QString& suffix) {
    QString path = m_dialogs.SaveFile(this, QStringLiteral("Save plot as"),
                                      {QStringLiteral("PNG image (*.png)"), QStringLiteral("SVG image (*.svg)")},
                                      SuggestedPath(suffix + QStringLiteral(".png")));
    if (path.isEmpty())
        return;
    // The name says the format: ".svg" a drawing of lines and text, anything else a PNG image.
    const bool svg = path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    // As in SaveReport, only a name without an extension is completed; "cross.jpg" keeps its name
    // and receives PNG data.
    if (!svg && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    try {
        // With the title the window shows above it, so that the picture says what it is.
        const ItemPlotPanel* panel = plot == m_lociPanel->Plot() ? static_cast<ItemPlotPanel*>(m_lociPanel)
                                                                 : static_cast<ItemPlotPanel*>(m_individualsPanel);
        const PlotPicture picture(*plot, panel->Title());
        const QByteArray bytes = svg ? picture.Svg() : picture.Png();
        // Empty bytes mean that no picture came out. Throwing here takes the same path to the user
        // as a failed write, and WriteFile is not reached, so no empty file is saved.
        if (bytes.isEmpty())
            throw std::runtime_error("Cannot draw the plot");
        WriteFile(path, bytes);
    } catch (const std::exception& failure) {
        ShowRunError(m_dialogs, RunErrorMessage(failure));
    }
}

// The panel keeps the plot; ShowPlots decides which population it is given.
SeriesPlot* ReportWindow::DistortionPlot() const {
    return m_lociPanel->Plot();
}

SeriesPlot* ReportWindow::MissingPlot() const {
    return m_individualsPanel->Plot();
}

QTableView* ReportWindow::LocusTable() const {
    return m_lociPanel->Table();
}

// Row numbers of this view must not go to ReportRow, which maps only the table of populations.
QTableView* ReportWindow::IndividualTable() const {
    return m_individualsPanel->Table();
}

} // namespace quillmar
