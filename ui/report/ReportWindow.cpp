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
#include "ui/report/ColumnFit.h"
#include "ui/report/IndividualTableModel.h"
#include "ui/report/LocusTableModel.h"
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
#include <cmath>
#include <exception>
#include <set>
#include <stdexcept>

namespace quillmar {

ReportWindow::ReportWindow(ReportModel& model, QWidget* parent, Dialogs* dialogs)
    : QWidget(parent, Qt::Window), m_model(model),
      m_ownDialogs(dialogs == nullptr ? std::make_unique<QtDialogs>() : nullptr),
      m_dialogs(dialogs == nullptr ? *m_ownDialogs : *dialogs), m_summary(new QLabel(this)),
      m_sorted(new QSortFilterProxyModel(this)), m_table(new QTableView(this)), m_plotTitle(new QLabel(this)),
      m_distortion(new SeriesPlot(this)), m_missingTitle(new QLabel(this)), m_missing(new SeriesPlot(this)),
      m_loci(new LocusTableModel(this)), m_lociView(new QTableView(this)), m_distortedOnly(new QCheckBox(this)),
      m_individuals(new IndividualTableModel(this)), m_individualsView(new QTableView(this)),
      m_flaggedOnly(new QCheckBox(this)), m_binsLine(new QLabel(this)),
      m_saveDropped(new QPushButton(QStringLiteral("Save &dropped as..."), this)), m_saved(new QLabel(this)) {
    setObjectName(QStringLiteral("ReportForm"));
    setWindowTitle(QStringLiteral("Population report"));
    m_summary->setObjectName(QStringLiteral("ReportSummary"));
    m_table->setObjectName(QStringLiteral("ReportTable"));
    // Sorted by any column on a click of its header; until then in the order of the run.
    m_sorted->setSourceModel(&m_model);
    m_sorted->setSortRole(ReportModel::kSortRole);
    m_table->setModel(m_sorted);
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
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* copy = new QAction(QStringLiteral("&Copy"), m_table);
    copy->setObjectName(QStringLiteral("CopyRows"));
    copy->setShortcut(QKeySequence::Copy);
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
    m_binsLine->setObjectName(QStringLiteral("BinsSummary"));
    m_binsLine->setWordWrap(true);
    m_binsLine->hide();
    m_distortion->setObjectName(QStringLiteral("DistortionPlot"));
    m_distortion->SetAxes(QStringLiteral("loci in file order"), QStringLiteral("\u2212log\u2081\u2080 p"),
                          {{2, QStringLiteral("p = 0.01")}, {3, QStringLiteral("p = 0.001")}}, 4, 330);
    m_missingTitle->setObjectName(QStringLiteral("MissingTitle"));
    m_missing->setObjectName(QStringLiteral("MissingPlot"));
    m_missing->setMinimumHeight(90);
    const double limit = PopulationReport::kDefaultMissingLimit;
    m_missing->SetAxes(QStringLiteral("individuals in file order"), QStringLiteral("share missing"),
                       {{limit, Percent(limit)}}, 0.25, 1);

    // Each plot can be saved as a picture, from its context menu.
    for (SeriesPlot* plot : {m_distortion, m_missing}) {
        const QString suffix = plot == m_distortion ? QStringLiteral("-segregation") : QStringLiteral("-missing");
        auto* save = new QAction(QStringLiteral("&Save plot as..."), plot);
        save->setObjectName(QStringLiteral("SavePlot"));
        connect(save, &QAction::triggered, this, [this, plot, suffix] { SavePlot(plot, suffix); });
        plot->addAction(save);
        plot->setContextMenuPolicy(Qt::ActionsContextMenu);
    }

    // The plotted population's loci beside its segregation plot, in file order until a click on a column's
    // header sorts them; a click on a point selects its locus there. Above them, the choice to list only the
    // distorted loci, with their count.
    SetUpItemTable(m_lociView, m_loci, QStringLiteral("LocusTable"));
    m_distortedOnly->setObjectName(QStringLiteral("DistortedOnly"));
    m_distortedOnly->setToolTip(QStringLiteral("Lists only the loci distorted at p < 0.01 (the red points)"));
    connect(m_distortedOnly, &QCheckBox::toggled, this, [this](bool only) {
        const std::size_t current = CurrentLocus();
        m_loci->SetDistortedOnly(only);
        FitLocusTable();
        if (current != kNoItem)
            ShowLocusRow(current);
    });
    connect(m_distortion, &SeriesPlot::ItemClicked, this, &ReportWindow::SelectLocus);
    auto* lociPanel = new QWidget(this);
    auto* lociLayout = new QVBoxLayout(lociPanel);
    lociLayout->setContentsMargins(0, 0, 0, 0);
    lociLayout->setSpacing(2);
    lociLayout->addWidget(m_distortedOnly);
    lociLayout->addWidget(m_lociView, 1);
    auto* lociRow = new QSplitter(Qt::Horizontal, this);
    lociRow->setObjectName(QStringLiteral("LocusSplitter"));
    lociRow->setChildrenCollapsible(false);
    lociRow->addWidget(m_distortion);
    lociRow->addWidget(lociPanel);
    lociRow->setStretchFactor(0, 3);
    lociRow->setStretchFactor(1, 1);

    // The same for the individuals beside their plot, the flagged ones marked and listed alone on request.
    SetUpItemTable(m_individualsView, m_individuals, QStringLiteral("IndividualTable"));
    m_flaggedOnly->setObjectName(QStringLiteral("FlaggedOnly"));
    m_flaggedOnly->setToolTip(QStringLiteral("Lists only the individuals the report flags (the red points)"));
    connect(m_flaggedOnly, &QCheckBox::toggled, this, [this](bool only) {
        const QModelIndex current = m_individualsView->currentIndex();
        const std::size_t individual = current.isValid() ? m_individuals->IndividualAt(current.row()) : kNoItem;
        m_individuals->SetFlaggedOnly(only);
        FitIndividualTable();
        if (individual != kNoItem)
            ShowIndividualRow(individual);
    });
    connect(m_missing, &SeriesPlot::ItemClicked, this, &ReportWindow::SelectIndividual);
    auto* individualsPanel = new QWidget(this);
    auto* individualsLayout = new QVBoxLayout(individualsPanel);
    individualsLayout->setContentsMargins(0, 0, 0, 0);
    individualsLayout->setSpacing(2);
    individualsLayout->addWidget(m_flaggedOnly);
    individualsLayout->addWidget(m_individualsView, 1);
    auto* individualsRow = new QSplitter(Qt::Horizontal, this);
    individualsRow->setObjectName(QStringLiteral("IndividualSplitter"));
    individualsRow->setChildrenCollapsible(false);
    individualsRow->addWidget(m_missing);
    individualsRow->addWidget(individualsPanel);
    individualsRow->setStretchFactor(0, 3);
    individualsRow->setStretchFactor(1, 1);

    // Each plot's title with the button that saves it, the title written into the picture.
    const auto titleRow = [this](QLabel* title, SeriesPlot* plot, const QString& suffix, const char* name) {
        auto* row = new QHBoxLayout;
        title->setWordWrap(true);
        row->addWidget(title, 1);
        auto* save = new QPushButton(QStringLiteral("Save plot..."), this);
        save->setObjectName(QLatin1String(name));
        save->setToolTip(QStringLiteral("Saves this plot with its title as a PNG image or an SVG drawing"));
        connect(save, &QPushButton::clicked, this, [this, plot, suffix] { SavePlot(plot, suffix); });
        row->addWidget(save, 0, Qt::AlignBottom);
        return row;
    };
    auto* plots = new QWidget(this);
    auto* plotLayout = new QVBoxLayout(plots);
    plotLayout->setContentsMargins(0, 0, 0, 0);
    plotLayout->addLayout(titleRow(m_plotTitle, m_distortion, QStringLiteral("-segregation"), "SaveDistortionPlot"));
    plotLayout->addWidget(m_binsLine);
    plotLayout->addWidget(lociRow, 3);
    plotLayout->addLayout(titleRow(m_missingTitle, m_missing, QStringLiteral("-missing"), "SaveMissingPlot"));
    plotLayout->addWidget(individualsRow, 2);
    auto* splitter = new QSplitter(Qt::Vertical, this);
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
    saveRows->setToolTip(QStringLiteral("Writes what this window shows, the table and the plots with their titles, "
                                        "as one HTML file; named .tsv, the table above as tab-separated text"));
    m_saved->setObjectName(QStringLiteral("ReportStatus"));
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
    buttons->addWidget(m_saved, 1);
    buttons->addWidget(close);
    // Tab goes from the report's table to its buttons, as before the table of loci came; that table comes last.
    m_lociView->setTabKeyNavigation(false);
    m_individualsView->setTabKeyNavigation(false);
    QWidget* const order[] = {m_table, saveTable,       saveRows,   saveIndividuals, m_saveDropped,
                              close,   m_distortedOnly, m_lociView, m_flaggedOnly,   m_individualsView};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }

    connect(&m_model, &ReportModel::Changed, this, &ReportWindow::Update);
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] { ShowPlots(-1); });
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { ShowPlots(current.isValid() ? ReportRow(current.row()) : -1); });
    resize(1000, 620);
    Update();
}

ReportWindow::~ReportWindow() = default;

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
    // The record is offered once a run's files left something out.
    bool dropped = false;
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
    QHeaderView* header = m_table->horizontalHeader();
    if (problems > 1 && header->visualIndex(problems) != 1)
        header->moveSection(header->visualIndex(problems), 1);
    // The first population is plotted as soon as it is reported, until the user picks another.
    if (m_plotted < 0 && populations > 0)
        m_table->setCurrentIndex(m_sorted->mapFromSource(m_model.index(0, 0)));
    // The columns are fitted to their contents once the rows of one turn of the event loop are in, not for
    // every row of a long run.
    if (!m_resizeQueued) {
        m_resizeQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_resizeQueued = false;
                m_table->resizeColumnsToContents();
                if (isVisible())
                    FitToTable();
            },
            Qt::QueuedConnection);
    }
}

void ReportWindow::ShowPlots(int row) {
    m_plotted = row >= 0 && row < m_model.rowCount() ? row : -1;
    m_loci->SetDetails(m_plotted >= 0 ? m_model.Report(m_plotted).details : nullptr,
                       m_plotted >= 0 ? m_model.Report(m_plotted).screen : nullptr);
    FitLocusTable();
    if (m_plotted >= 0) {
        const PopulationReport& shown = m_model.Report(m_plotted);
        m_individuals->SetDetails(shown.details, shown.missingLimit, shown.screen);
    } else {
        m_individuals->SetDetails(nullptr, PopulationReport::kDefaultMissingLimit);
    }
    FitIndividualTable();
    if (m_plotted < 0) {
        m_plotTitle->setText(QStringLiteral("Segregation of each locus: choose a population in the table."));
        m_binsLine->hide();
        m_missingTitle->setText(QStringLiteral("Missing genotypes of each individual"));
        m_distortion->Clear();
        m_missing->Clear();
        return;
    }
    const PopulationReport& r = m_model.Report(m_plotted);
    const QString name = NameInCell(r.baseName);
    std::shared_ptr<const PopulationDetails> details = r.details;
    if (!details) {
        m_plotTitle->setText(QStringLiteral("%1: no locus details were kept.").arg(name));
        m_binsLine->hide();
        m_distortion->Clear();
        m_missing->Clear();
        return;
    }
    m_plotTitle->setText(QStringLiteral("%1: segregation test of each locus (%2 of %3 tested); red: distorted at "
                                        "p < 0.01")
                             .arg(name, Count(r.testedLoci), Count(r.loci)));
    const bool judged = r.screen && r.screen->JudgedIndividuals();
    m_missingTitle->setText(QStringLiteral("%1: missing genotypes of each individual (%2); red: more than %3%4")
                                .arg(name, Count(r.individuals), Percent(r.missingLimit),
                                     judged ? QStringLiteral(", or a self, an off-type or a duplicate") : QString()));
    ShowBins(r);

    const PopulationDetails* d = details.get();
    SeriesPlot::Series loci;
    loci.owner = details;
    loci.values = d->MinusLog10P().data();
    loci.count = d->Loci();
    loci.marked = [d](std::size_t i) { return (d->Flags(i) & kLocusDistorted01) != 0; };
    loci.describe = [d](std::size_t i) {
        const float v = d->MinusLog10P()[i];
        return QStringLiteral("%1 (locus %2): %3")
            .arg(NameInCell(d->LocusName(i)), Count(i + 1), PValue(std::isinf(v) ? 0 : std::pow(10.0, -double(v))));
    };
    m_distortion->SetSeries(std::move(loci));

    SeriesPlot::Series individuals;
    individuals.owner = details;
    individuals.values = d->IndividualMissing().data();
    individuals.count = d->Individuals();
    const IndividualTableModel* table = m_individuals;
    individuals.marked = [table](std::size_t i) { return table->IsFlagged(i); };
    individuals.describe = [d](std::size_t i) {
        return QStringLiteral("%1: %2 missing")
            .arg(NameInCell(d->IndividualLabel(i)), Percent(d->IndividualMissing()[i]));
    };
    m_missing->SetSeries(std::move(individuals));
}

void ReportWindow::FitToTable() {
    m_table->resizeColumnsToContents();
    int tableWidth = 2 * m_table->frameWidth();
    for (int c = 0; c < m_model.columnCount(); ++c)
        tableWidth += m_table->columnWidth(c);
    // Room for ten rows, however few there are yet: a run adds them as it goes.
    const int rows = 10;
    const int tableHeight = m_table->horizontalHeader()->sizeHint().height() +
                            rows * m_table->verticalHeader()->defaultSectionSize() + 2 * m_table->frameWidth() +
                            (m_model.rowCount() > rows ? 0 : 2);
    const QMargins margins = layout()->contentsMargins();
    QSize wanted(tableWidth + margins.left() + margins.right(), 0);
    // The table above the plots, with room for the plots' own height.
    wanted.setHeight(tableHeight + 420 + margins.top() + margins.bottom());
    const QRect screenRect = screen() != nullptr ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    // The window never grows past the screen, nor shrinks below what the user gave it while open.
    QSize size(std::min(wanted.width(), screenRect.width() * 19 / 20),
               std::min(wanted.height(), screenRect.height() * 9 / 10));
    size = size.expandedTo(QSize(640, 480));
    if (isVisible())
        size = size.expandedTo(this->size());
    resize(size);
    if (auto* splitter = findChild<QSplitter*>(QStringLiteral("ReportSplitter")))
        splitter->setSizes({tableHeight, std::max(splitter->height() - tableHeight, 240)});
}

QString ReportWindow::SuggestedPath(const QString& suffix) const {
    const QString master = m_model.MasterName().isEmpty() ? QStringLiteral("report") : m_model.MasterName();
    const QString name = QFileInfo(master).completeBaseName() + suffix;
    // Saved beside the master file of the run the report is of, not wherever the last dialog was left.
    return m_model.MasterFolder().isEmpty() ? name : QDir(m_model.MasterFolder()).filePath(name);
}

void ReportWindow::SaveIndividualTable() {
    const QString path =
        m_dialogs.SaveFile(this, QStringLiteral("Save individuals as"),
                           {QStringLiteral("tab-separated values (*.tsv)"), QStringLiteral("any (*.*)")},
                           SuggestedPath(QStringLiteral("-individuals.tsv")));
    if (path.isEmpty())
        return;
    try {
        // The command line's table: the rows of every population whose individuals were checked.
        IndividualTableFile table(FileSystemPath(path));
        for (int row = 0; row < m_model.rowCount(); ++row)
            if (const PopulationReport& r = m_model.Report(row); r.screen)
                table.Add(r.baseName, *r.screen);
        table.Commit();
        ShowSaved(path);
    } catch (const std::exception& failure) {
        ShowRunError(m_dialogs, RunErrorMessage(failure));
    }
}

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

void ReportWindow::ShowSaved(const QString& path) {
    m_saved->setText(QStringLiteral("Saved %1 in %2")
                         .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
}

void ReportWindow::WriteFile(const QString& path, const QByteArray& bytes) {
    OutputFile file(FileSystemPath(path), QFileInfo(path).fileName().toStdString(), {}, FileUse::Write,
                    TargetRule::Given);
    file.Write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    file.Commit();
    ShowSaved(path);
}

void ReportWindow::SaveReport() {
    QString path = m_dialogs.SaveFile(
        this, QStringLiteral("Save report as"),
        {QStringLiteral("HTML report with its plots (*.html)"), QStringLiteral("tab-separated values (*.tsv)")},
        SuggestedPath(QStringLiteral("-report.html")));
    if (path.isEmpty())
        return;
    // The name says the form: ".tsv" the table alone, as text; anything else what the window shows.
    const bool table = path.endsWith(QLatin1String(".tsv"), Qt::CaseInsensitive);
    if (!table && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".html");
    try {
        if (table) {
            WriteFile(path, m_model.AsTabSeparated().toUtf8());
            return;
        }
        std::vector<ReportDocument::Figure> figures;
        if (m_plotted >= 0)
            for (const auto& [title, plot] :
                 {std::pair{m_plotTitle, m_distortion}, std::pair{m_missingTitle, m_missing}})
                figures.push_back({title->text(), PlotPicture(*plot, title->text()).Png()});
        WriteFile(path, ReportDocument(m_model, m_summary->text(), std::move(figures)).Html());
    } catch (const std::exception& failure) {
        ShowRunError(m_dialogs, RunErrorMessage(failure));
    }
}

void ReportWindow::CopySelected() {
    std::set<int> rows;
    for (const QModelIndex& i : m_table->selectionModel()->selectedIndexes())
        rows.insert(ReportRow(i.row()));
    if (rows.empty() && m_table->currentIndex().isValid())
        rows.insert(ReportRow(m_table->currentIndex().row()));
    QApplication::clipboard()->setText(m_model.AsTabSeparated(std::vector<int>(rows.begin(), rows.end())));
}

int ReportWindow::ReportRow(int tableRow) const {
    const QModelIndex source = m_sorted->mapToSource(m_sorted->index(tableRow, 0));
    return source.isValid() ? source.row() : -1;
}

void ReportWindow::CopyAll() {
    QApplication::clipboard()->setText(m_model.AsTabSeparated());
}

void ReportWindow::SavePlot(SeriesPlot* plot, const QString& suffix) {
    QString path = m_dialogs.SaveFile(this, QStringLiteral("Save plot as"),
                                      {QStringLiteral("PNG image (*.png)"), QStringLiteral("SVG image (*.svg)")},
                                      SuggestedPath(suffix + QStringLiteral(".png")));
    if (path.isEmpty())
        return;
    // The name says the format: ".svg" a drawing of lines and text, anything else a PNG image.
    const bool svg = path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    if (!svg && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".png");
    try {
        // With the title the window shows above it, so that the picture says what it is.
        const PlotPicture picture(*plot, (plot == m_distortion ? m_plotTitle : m_missingTitle)->text());
        const QByteArray bytes = svg ? picture.Svg() : picture.Png();
        if (bytes.isEmpty())
            throw std::runtime_error("Cannot draw the plot");
        WriteFile(path, bytes);
    } catch (const std::exception& failure) {
        ShowRunError(m_dialogs, RunErrorMessage(failure));
    }
}

void ReportWindow::ShowBins(const PopulationReport& r) {
    // Each file's identical loci, as the command line's report counts them.
    QStringList files;
    if (r.screen)
        for (std::size_t f = 0; f < r.screen->bins.size(); ++f)
            if (const FileBins& bins = r.screen->bins[f]; bins.checked)
                files << QStringLiteral("%1 in %2 bins of %3")
                             .arg(Count(bins.Binned()), Count(bins.bins),
                                  FromAnsi(FileNameOf(r.baseName, kPopulationFiles[f])));
    m_binsLine->setVisible(!files.isEmpty());
    m_binsLine->setText(QStringLiteral("Identical loci: %1; the table's Bin names the locus each bin keeps")
                            .arg(files.join(QStringLiteral(", "))));
}

void ReportWindow::SetUpItemTable(QTableView* view, QAbstractItemModel* model, const QString& name) {
    view->setObjectName(name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view->horizontalHeader()->setSortIndicatorShown(true);
    view->setSortingEnabled(true);
}

void ReportWindow::FitIndividualTable() {
    const std::size_t flagged = m_individuals->FlaggedIndividuals();
    m_flaggedOnly->setText(QStringLiteral("&Flagged only (%1)").arg(Count(flagged)));
    m_flaggedOnly->setEnabled(flagged > 0 || m_flaggedOnly->isChecked());
    const int wanted =
        FitColumns(*m_individualsView, [this](int column) { return m_individuals->WidestTexts(column); });
    m_individualsView->setMinimumWidth(std::min(wanted, std::max(width() / 2, 240)));
}

bool ReportWindow::ShowIndividualRow(std::size_t individual) {
    const int row = m_individuals->RowOfIndividual(individual);
    if (row < 0)
        return false;
    const QModelIndex index = m_individuals->index(row, 0);
    m_individualsView->setCurrentIndex(index);
    m_individualsView->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_individualsView->scrollTo(index, QAbstractItemView::PositionAtCenter);
    return true;
}

void ReportWindow::SelectIndividual(std::size_t individual) {
    if (!m_individuals->Details() || individual >= m_individuals->Details()->Individuals())
        return;
    if (!ShowIndividualRow(individual) && m_flaggedOnly->isChecked()) {
        m_flaggedOnly->setChecked(false);
        ShowIndividualRow(individual);
    }
}

void ReportWindow::FitLocusTable() {
    const std::size_t distorted = m_loci->DistortedLoci();
    m_distortedOnly->setText(QStringLiteral("&Distorted only (%1)").arg(Count(distorted)));
    m_distortedOnly->setEnabled(distorted > 0 || m_distortedOnly->isChecked());
    // Every column as wide as the widest text it can show; the table as wide as its columns, up to half the
    // plot's row, beyond which it scrolls sideways.
    const int wanted = FitColumns(*m_lociView, [this](int column) { return m_loci->WidestTexts(column); });
    m_lociView->setMinimumWidth(std::min(wanted, std::max(width() / 2, 240)));
}

std::size_t ReportWindow::CurrentLocus() const {
    const QModelIndex current = m_lociView->currentIndex();
    return current.isValid() ? m_loci->LocusAt(current.row()) : kNoItem;
}

bool ReportWindow::ShowLocusRow(std::size_t locus) {
    const int row = m_loci->RowOfLocus(locus);
    if (row < 0)
        return false;
    const QModelIndex index = m_loci->index(row, 0);
    m_lociView->setCurrentIndex(index);
    m_lociView->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_lociView->scrollTo(index, QAbstractItemView::PositionAtCenter);
    return true;
}

void ReportWindow::SelectLocus(std::size_t locus) {
    if (!m_loci->Details() || locus >= m_loci->Details()->Loci())
        return;
    // A locus the filter leaves out is shown with the others: the user asked to see it.
    if (!ShowLocusRow(locus) && m_distortedOnly->isChecked()) {
        m_distortedOnly->setChecked(false);
        ShowLocusRow(locus);
    }
}

} // namespace quillmar
