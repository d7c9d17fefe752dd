// SPDX-License-Identifier: GPL-2.0-or-later
// The main window: its menu, its columns and run panel wired to the run, drops, keys and the run's states.
#include "ui/window/MainWindow.h"

#include "core/run/MasterFileCheck.h"
#include "ui/base/Application.h"
#include "ui/base/BevelPanel.h"
#include "ui/base/CaptionFit.h"
#include "ui/base/Dialogs.h"
#include "ui/base/FileSystemPath.h"
#include "ui/base/Fonts.h"
#include "ui/base/MessageText.h"
#include "ui/base/ScreenFit.h"
#include "ui/help/AboutBox.h"
#include "ui/help/HelpSystem.h"
#include "ui/help/UrlOpener.h"
#include "ui/lists/FindBar.h"
#include "ui/lists/LineColumn.h"
#include "ui/lists/LineListModel.h"
#include "ui/lists/ListBox.h"
#include "ui/report/ReportWindow.h"
#include "ui/run/PauseBar.h"
#include "ui/run/RunConfirmation.h"
#include "ui/run/RunController.h"
#include "ui/run/RunError.h"
#include "ui/vcf/VcfImportDialog.h"
#include "ui/window/RunPanel.h"
#include "ui/window/ViewMenu.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QStatusBar>
#include <QStyle>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <string>

namespace quillmar {

namespace {

// The client area as designed: the window's outer 593 x 447 pixels less a 4-pixel sizing frame on each
// side, a 19-pixel caption and a 19-pixel menu bar. Here the client area is set directly and the menu bar
// and frame come on top, at whatever size the desktop gives them, so the controls sit as designed.
constexpr int kDesignClientWidth = 585;
constexpr int kDesignClientHeight = 401;
constexpr int kDesignLeft = 103;
constexpr int kDesignTop = 111;

constexpr int kPauseBarHeight = 34;
constexpr int kFindBarHeight = 28;
// The smallest client area at which every control is whole: Panel4's controls side by side, both bars, and
// columns that still show their header and a few rows.
constexpr int kMinColumnHeight = 90;
constexpr int kTallerLogExtra = 120;
constexpr int kMinClientHeight = RunPanel::kHeight + kPauseBarHeight + kFindBarHeight + kMinColumnHeight;

const QColor kFemaleColor(254, 218, 252);
const QColor kMaleColor(192, 239, 254);

const char kSpecifyCaption[] = "&Specify file to split..";
const char kStopCaption[] = "&Stop";

} // namespace

MainWindow::MainWindow(Dialogs& dialogs, HelpSystem& help, QSettings* settings, QWidget* parent)
    : QMainWindow(parent), m_dialogs(dialogs), m_help(help), m_settings(settings), m_aList(new LineListModel(this)),
      m_fList(new LineListModel(this)), m_mList(new LineListModel(this)),
      m_log(new LineListModel(this, SharedLineList::Storage::Memory)), m_reports(new ReportModel(this)),
      m_controller(new RunController({m_aList->Lines(), m_fList->Lines(), m_mList->Lines(), m_log->Lines()}, this)) {
    m_urls = &UrlOpener::System();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("split master locus file"));
    setWindowIcon(QIcon(QStringLiteral(":/quillmar/quillmar.png")));
    setFont(DesignFont(QStringLiteral("System"), 13));
    m_aList->setObjectName(QStringLiteral("AListBoxLines"));
    m_fList->setObjectName(QStringLiteral("FListBoxLines"));
    m_mList->setObjectName(QStringLiteral("MListBoxLines"));
    m_log->setObjectName(QStringLiteral("logLines"));
    m_reports->setObjectName(QStringLiteral("ReportModel"));
    m_controller->setObjectName(QStringLiteral("RunController"));
    setAcceptDrops(true);

    BuildMenu();
    BuildControls();
    m_formatStatus = new QLabel(this);
    m_formatStatus->setObjectName(QStringLiteral("FormatStatus"));
    statusBar()->setObjectName(QStringLiteral("StatusLine"));
    m_progressStatus = new QLabel(this);
    m_progressStatus->setObjectName(QStringLiteral("ProgressStatus"));
    statusBar()->addWidget(m_progressStatus, 1);
    statusBar()->addPermanentWidget(m_formatStatus);
    BuildListActions();

    m_log->Lines().Append("Log of splitting:");
    m_log->Lines().Append("");
    m_log->Flush();

    connect(m_controller, &RunController::Paused, this, &MainWindow::OnPaused);
    connect(m_controller, &RunController::Finished, this, &MainWindow::OnFinished);
    connect(m_controller, &RunController::PopulationReported, m_reports, &ReportModel::Append);
    m_progressTimer.setInterval(100);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] {
        ShowProgress();
        ShowReadingAhead();
    });

    ApplySettings();
    m_specifyButton->setFocus(Qt::OtherFocusReason);
    // Every caption of the button row whole in the font the system gives; the window as much wider.
    const int clientWidth = kDesignClientWidth + WidenToCaptions(m_buttonRow);
    m_client->setMinimumSize(clientWidth, kMinClientHeight);
    const QByteArray geometry = m_settings.Geometry();
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        resize(clientWidth, kDesignClientHeight + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
        move(kDesignLeft, kDesignTop);
    }
    // On a small or high-DPI screen the designed place, or one remembered from a larger screen, can reach past
    // its edges.
    FitToScreen(this);
}

MainWindow::~MainWindow() {
    // The run works on the lists: it ends before they go.
    delete m_controller;
}

void MainWindow::BuildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    m_specify = file->addAction(QStringLiteral("&Specify file to split"), this, &MainWindow::chooseMasterFile);
    m_specify->setObjectName(QStringLiteral("Specifyfiletosplit1"));
    m_specify->setShortcut(QKeySequence::Open);
    // Its shortcut belongs to the window, whether or not the menu has been opened.
    addAction(m_specify);
    file->addAction(QStringLiteral("Import &VCF…"), this, &MainWindow::importVcf)
        ->setObjectName(QStringLiteral("ImportVCF1"));
    m_recentMenu = file->addMenu(QStringLiteral("Open &recent"));
    m_recentMenu->setObjectName(QStringLiteral("Openrecent1"));
    m_formatMenu = file->addMenu(QStringLiteral("Output &format"));
    m_formatMenu->setObjectName(QStringLiteral("Outputformat1"));
    m_formats = new QActionGroup(this);
    m_formats->setExclusive(true);
    for (const OutputFormatEntry& entry : kOutputFormats) {
        const OutputFormat format = entry.format;
        const std::string_view name = entry.name;
        const QString shown = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
        // Each item underlines its first letter, which no two formats share.
        QAction* item = m_formatMenu->addAction(u'&' + shown);
        item->setObjectName(QStringLiteral("Format_") + shown);
        item->setCheckable(true);
        item->setData(static_cast<int>(format));
        m_formats->addAction(item);
    }
    connect(m_formats, &QActionGroup::triggered, this, &MainWindow::ApplyChoices);
    m_outputFolderAction = file->addAction(QStringLiteral("Output fol&der..."), this, &MainWindow::chooseOutputFolder);
    m_outputFolderAction->setObjectName(QStringLiteral("Outputfolder1"));
    m_outputFolderAction->setToolTip(QStringLiteral("Where the files of the current master file go"));
    m_outputFolderAction->setEnabled(false);
    m_openFolderAction = file->addAction(QStringLiteral("Open output fold&er"), this, &MainWindow::openOutputFolder);
    m_openFolderAction->setObjectName(QStringLiteral("Openoutputfolder1"));
    m_openFolderAction->setEnabled(false);
    file->addSeparator()->setObjectName(QStringLiteral("N1"));
    QAction* exitItem = file->addAction(QStringLiteral("E&xit"), this, &MainWindow::exitProgram);
    exitItem->setObjectName(QStringLiteral("Exit1"));
    exitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    addAction(exitItem);

    // Its items are made once the lists they change exist.
    m_viewItems = bar->addMenu(QStringLiteral("&View"));

    QMenu* info = bar->addMenu(QStringLiteral("&Info"));
    info->setObjectName(QStringLiteral("Info1"));
    QAction* usage = info->addAction(QStringLiteral("&Usage info"), this, &MainWindow::showUsageHelp);
    usage->setObjectName(QStringLiteral("Usageinfo1"));
    usage->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(usage);
    QAction* report = info->addAction(QStringLiteral("&Population report"), this, &MainWindow::showPopulationReport);
    report->setObjectName(QStringLiteral("Populationreport1"));
    info->addSeparator()->setObjectName(QStringLiteral("N2"));
    QAction* about = info->addAction(QStringLiteral("A&bout"), this, &MainWindow::showAboutBox);
    about->setObjectName(QStringLiteral("About1"));

    // The usual place on every desktop for the same two items; "Info" stays where the usage help shows it.
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    help->addAction(usage);
    help->addAction(about);

    // Esc reaches the menu bar first once a menu was opened and closed from the keyboard: a run still
    // stops at that first press.
    bar->installEventFilter(this);
}

// "Taller log": Panel4 grows by the log's extra height, and the columns above it shrink.
void MainWindow::SetTallerLog(bool on) {
    m_buttonRow->SetLogExtraHeight(on ? kTallerLogExtra : 0);
    m_client->SetAlign(m_buttonRow, BevelPanel::Align::Bottom);
    m_client->setMinimumSize(m_client->minimumWidth(), kMinClientHeight + m_buttonRow->LogExtraHeight());
    layoutColumns();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == menuBar() && event->type() == QEvent::KeyPress && IsRunning() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        stopRun();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::BuildControls() {
    // The client area: no bevel of its own, Panel4 along its bottom, the columns and bars placed by layoutColumns.
    m_client = new BevelPanel(this);
    m_client->setObjectName(QStringLiteral("ClientArea"));
    m_client->SetBevels(BevelPanel::Bevel::None, BevelPanel::Bevel::None);
    setCentralWidget(m_client);

    m_femalePanel = new LineColumn({"femalepanel", "Panel1", "FListBox"}, QStringLiteral("Female"), kFemaleColor,
                                   m_fList, m_client);
    m_intPanel =
        new LineColumn({"intpanel", "Panel2", "AListBox"}, QStringLiteral("Integrated"), QColor(), m_aList, m_client);
    m_malePanel =
        new LineColumn({"malepanel", "Panel3", "MListBox"}, QStringLiteral("Male"), kMaleColor, m_mList, m_client);
    m_fView = m_femalePanel->List();
    m_aView = m_intPanel->List();
    m_mView = m_malePanel->List();
    m_findTarget = m_aView;

    m_buttonRow = new RunPanel(m_log, m_client);
    m_client->SetAlign(m_buttonRow, BevelPanel::Align::Bottom);
    m_logView = m_buttonRow->LogView();
    m_specifyButton = m_buttonRow->SpecifyButton();
    m_exitButton = m_buttonRow->ExitButton();
    m_progress = m_buttonRow->Progress();
    m_view = new ViewMenu(m_viewItems, this, m_settings, {m_fView, m_aView, m_mView, m_logView});
    connect(m_view, &ViewMenu::TallerLogChanged, this, &MainWindow::SetTallerLog);
    connect(m_specifyButton, &QPushButton::clicked, this, &MainWindow::chooseMasterFile);

    connect(m_buttonRow, &RunPanel::ChoicesChanged, this, &MainWindow::ApplyChoices);

    // A close-kind button closes its window; closing the main window ends the tool.
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);

    m_pauseBar = new PauseBar(m_client);
    m_pauseBar->hide();
    connect(m_pauseBar, &PauseBar::ContinueClicked, this, &MainWindow::continueRun);
    connect(m_pauseBar, &PauseBar::StopClicked, this, &MainWindow::stopRun);

    m_findBar = new FindBar(m_client);
    m_findBar->hide();
    connect(m_findBar, &FindBar::Closed, this, &MainWindow::layoutColumns);

    connect(m_client, &BevelPanel::Resized, this, &MainWindow::layoutColumns);
}

void MainWindow::BuildListActions() {
    // The find box searches the column list that last had the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (ListBox* list : {m_fView, m_aView, m_mView})
            if (now == list)
                m_findTarget = list;
    });
    auto* find = new QAction(QStringLiteral("&Find..."), this);
    find->setObjectName(QStringLiteral("Find1"));
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, this, &MainWindow::OpenFind);
    addAction(find);

    for (ListBox* list : {m_fView, m_aView, m_mView, m_logView}) {
        connect(list, &ListBox::CopyRefused, this, [this] {
            m_dialogs.Information(QStringLiteral("Information"),
                                  QStringLiteral("Too many lines to copy at once. The files the run wrote hold "
                                                 "them all."));
        });
        list->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* copy = new QAction(QStringLiteral("&Copy"), list);
        copy->setObjectName(QStringLiteral("Copy"));
        copy->setShortcut(QKeySequence::Copy);
        copy->setShortcutContext(Qt::WidgetShortcut);
        connect(copy, &QAction::triggered, list, &ListBox::CopySelection);
        list->addAction(copy);
        if (list == m_logView) {
            auto* copyAll = new QAction(QStringLiteral("Copy &all"), list);
            copyAll->setObjectName(QStringLiteral("CopyAll"));
            connect(copyAll, &QAction::triggered, list, &ListBox::CopyAll);
            list->addAction(copyAll);
            auto* save = new QAction(QStringLiteral("&Save log as..."), list);
            save->setObjectName(QStringLiteral("SaveLog"));
            connect(save, &QAction::triggered, this, &MainWindow::SaveLog);
            list->addAction(save);
        } else {
            auto* all = new QAction(QStringLiteral("Select &all"), list);
            all->setObjectName(QStringLiteral("SelectAll"));
            all->setShortcut(QKeySequence::SelectAll);
            all->setShortcutContext(Qt::WidgetShortcut);
            connect(all, &QAction::triggered, list, &ListBox::selectAll);
            list->addAction(all);
            list->addAction(find);
        }
    }
}

void MainWindow::ApplySettings() {
    const RunOptions stored = m_settings.Options();
    m_buttonRow->ShowChoices(stored);
    for (QAction* item : m_formats->actions())
        if (static_cast<OutputFormat>(item->data().toInt()) == stored.format)
            item->setChecked(true);
    m_controller->SetOptions(Choices());
    ShowFormat();
    UpdateRecentMenu();
    m_view->ApplySettings();
    ShowListNotes();
}

// The run takes the options as they stand at each population's start; each change is passed on and
// remembered at once.
void MainWindow::ApplyChoices() {
    const RunOptions options = Choices();
    m_controller->SetOptions(options);
    m_settings.SetOptions(options);
    ShowFormat();
    ShowListNotes();
}

// With "Split only" on, no female or male file is written: their lists say so instead of showing header
// lines that belong to no file. While the run reads a population ahead, before any of its lines are listed,
// the lists say that instead of standing blank.
void MainWindow::ShowListNotes() {
    const bool splitOnly = m_buttonRow->Choices().splitOnly;
    const QString ahead = m_readingAhead ? QStringLiteral("Reading the next population ahead\u2026") : QString();
    m_aView->SetNote(ahead);
    m_fView->SetNote(splitOnly ? QStringLiteral("Split only: no female file is written.") : ahead);
    m_mView->SetNote(splitOnly ? QStringLiteral("Split only: no male file is written.") : ahead);
}

// The run asks the integrated list how to plan it right before it reads the population ahead; the lists say
// so once that has lasted as long as the progress bar waits, so that a quick read-ahead shows no flicker.
void MainWindow::ShowReadingAhead() {
    const bool ahead = IsRunning() && !IsPaused() && m_aList->Lines().AwaitingPlan();
    if (!ahead)
        m_aheadClock.invalidate();
    else if (!m_aheadClock.isValid())
        m_aheadClock.start();
    const bool shown = ahead && m_aheadClock.elapsed() >= m_progressDelay;
    if (shown != m_readingAhead) {
        m_readingAhead = shown;
        ShowListNotes();
    }
}

void MainWindow::ShowFormat() {
    m_formatStatus->setText(QStringLiteral("Output format: %1").arg(FormatShown(Choices().format)));
}

void MainWindow::UpdateRecentMenu() {
    m_recentMenu->clear();
    const QStringList recent = m_settings.RecentFiles();
    for (int i = 0; i < recent.size(); ++i) {
        const QString path = recent.at(i);
        QAction* item =
            m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path)));
        item->setObjectName(QStringLiteral("Recent%1").arg(i + 1));
        connect(item, &QAction::triggered, this, [this, path] {
            if (!IsRunning())
                ConfirmAndRun({path});
        });
    }
    m_recentMenu->setEnabled(!recent.isEmpty() && !IsRunning());
}

MainWindow::ColumnLayout MainWindow::ComputeColumns(int clientWidth, int clientHeight, int bottomHeight) {
    ColumnLayout c{};
    c.maleWidth = clientWidth / 3;
    c.femaleWidth = clientWidth / 3;
    c.femaleLeft = 0;
    c.intLeft = c.femaleWidth;
    c.intWidth = clientWidth / 3;
    c.maleLeft = c.femaleWidth + c.intWidth;
    c.height = clientHeight - bottomHeight;
    return c;
}

void MainWindow::layoutColumns() {
    // From the bottom: Panel4, the pause bar right above the log, the find box above that.
    const int width = m_client->width();
    int bottom = m_client->height() - m_buttonRow->height();
    if (!m_pauseBar->isHidden()) {
        bottom -= kPauseBarHeight;
        m_pauseBar->setGeometry(0, bottom, width, kPauseBarHeight);
    }
    if (!m_findBar->isHidden()) {
        bottom -= kFindBarHeight;
        m_findBar->setGeometry(0, bottom, width, kFindBarHeight);
    }
    const ColumnLayout c = ComputeColumns(width, m_client->height(), m_client->height() - bottom);
    m_malePanel->setGeometry(c.maleLeft, 0, c.maleWidth, c.height);
    m_femalePanel->setGeometry(c.femaleLeft, 0, c.femaleWidth, c.height);
    m_intPanel->setGeometry(c.intLeft, 0, c.intWidth, c.height);
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        layoutColumns();
    return QMainWindow::event(event);
}

bool MainWindow::IsRunning() const {
    return m_controller->IsRunning();
}

bool MainWindow::IsPaused() const {
    return m_controller->IsPaused();
}

QString MainWindow::NothingWrittenText(const QString& masterName) {
    return QStringLiteral("No population found in %1: nothing was written. A master file starts each population "
                          "with a \"name = ...\" line.")
        .arg(masterName);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (IsRunning()) {
        if (!m_dialogs.Confirm(QStringLiteral("Confirm"), QStringLiteral("Stop the run and quit?"))) {
            event->ignore();
            return;
        }
        m_controller->StopAndWait();
    }
    m_settings.SetGeometry(saveGeometry());
    QMainWindow::closeEvent(event);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Keys no control took: Esc stops a run, Enter continues a paused one.
    if (IsRunning() && event->key() == Qt::Key_Escape) {
        stopRun();
        event->accept();
        return;
    }
    if (IsPaused() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        continueRun();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::chooseMasterFile() {
    if (IsRunning()) {
        stopRun();
        return;
    }
    const QStringList paths = m_dialogs.OpenFiles(
        this, {QStringLiteral("joinmap style locus (*.loc)"), QStringLiteral("any (*.*)")}, m_settings.LastPath());
    if (paths.isEmpty())
        return;
    ConfirmAndRun(paths);
}

// A VCF's master file, once written, is split as if it had been chosen; the import's summary goes to the log.
void MainWindow::importVcf() {
    const QString vcf =
        m_dialogs.OpenFile(this, {QStringLiteral("VCF (*.vcf *.vcf.gz *.vcf.bgz *.bcf)"), QStringLiteral("any (*.*)")},
                           m_settings.LastPath());
    VcfImportDialog dialog(m_dialogs, this);
    if (IsRunning() || vcf.isEmpty() || !dialog.OpenVcf(vcf) || dialog.exec() != QDialog::Accepted)
        return;
    for (const QString& line : dialog.SummaryLines())
        AppendLog(line.toStdString());
    ConfirmAndRun({dialog.MasterPath()});
}

QString MainWindow::OutputFolderOf(const QString& master) const {
    const QString folder = m_settings.OutputFolder(master);
    return PathText(OutputFolderFor(FileSystemPath(QFileInfo(master).absoluteFilePath()), FileSystemPath(folder)));
}

RunOptions MainWindow::Choices() const {
    RunOptions options = m_buttonRow->Choices();
    const QAction* format = m_formats->checkedAction();
    options.format = format != nullptr ? static_cast<OutputFormat>(format->data().toInt()) : OutputFormat::Joinmap;
    return options;
}

void MainWindow::SetCurrentMaster(const QString& path) {
    m_currentMaster = path;
    setWindowTitle(path.isEmpty() ? QStringLiteral("split master locus file")
                                  : QStringLiteral("%1 - split master locus file").arg(QFileInfo(path).fileName()));
    m_outputFolderAction->setEnabled(!path.isEmpty() && !IsRunning());
}

// What follows choosing files, in the file dialog, from the recent files or by dropping them: each becomes
// the last path chosen, a file that cannot be read is named in the error box, and the rest run one after
// the other once the user confirms them together.
void MainWindow::ConfirmAndRun(const QStringList& paths) {
    std::vector<MasterPlan> plans;
    for (const QString& path : paths) {
        m_settings.AddRecentFile(path);
        MasterPlan plan{QFileInfo(path).absoluteFilePath(), {}, 0, {}};
        try {
            // One look at the file answers every question below.
            RunOptions options = Choices();
            options.outputFolder = FileSystemPath(m_settings.OutputFolder(path));
            const MasterFileCheck check = CheckMasterFile(FileSystemPath(plan.path), options, kCountLimit);
            plan.folder = PathText(check.folder);
            // Files that are no master file are refused before anything is read into the lists.
            if (!check.refusal.empty()) {
                AppendLog("failed: " + QFileInfo(path).fileName().toStdString() + ": " + check.refusal);
                ShowRunError(m_dialogs,
                             (QDir::toNativeSeparators(path) + QStringLiteral(": ")).toStdString() + check.refusal);
                continue;
            }
            // One of the tool's own output files chosen by mistake would be split again: ask first.
            if (!check.ownOutput.empty() &&
                !m_dialogs.Confirm(
                    QStringLiteral("Confirm"),
                    QStringLiteral("%1 %2.\nSplit it as a master file all the same?")
                        .arg(QFileInfo(path).fileName(), QString::fromStdString(check.OwnOutputNotice()))))
                continue;
            // A file of bare loci is split as one population only under a name the user gives.
            if (check.bareLoci) {
                plan.populationName = m_dialogs.AskText(
                    this, QStringLiteral("Population name"),
                    QStringLiteral("%1 has loci but no NAME line.\nName its population to split it as one population "
                                   "(NIND from its first locus, POPT CP), or cancel to leave the file out:")
                        .arg(QFileInfo(path).fileName()),
                    QStringLiteral("pop-") + QFileInfo(path).completeBaseName());
                if (plan.populationName.isEmpty())
                    continue;
            }
            plan.replaced = check.ReplacedWith(plan.populationName.toStdString());
        } catch (const std::exception& failure) {
            const std::string message = RunErrorMessage(failure);
            // A file that is gone is not offered again.
            if (!QFileInfo::exists(path))
                m_settings.RemoveRecentFile(path);
            AppendLog("failed: " + QFileInfo(path).fileName().toStdString() + ": " + message);
            ShowRunError(m_dialogs, (QDir::toNativeSeparators(path) + QStringLiteral(": ")).toStdString() + message);
            continue;
        }
        plans.push_back(plan);
    }
    UpdateRecentMenu();
    if (plans.empty())
        return;
    SetCurrentMaster(plans.front().path);
    if (!m_dialogs.Confirm(QStringLiteral("Confirm"), ConfirmationText(plans, Choices())))
        return;
    m_queue.Assign(plans);
    StartNext();
}

void MainWindow::StartNext() {
    const std::optional<MasterPlan> plan = m_queue.TakeNext();
    if (!plan)
        return;
    // Every run starts with a line naming its master file and the time, so that the lines of one run read
    // apart from the next, in the window and in a saved log.
    AppendLog(MasterQueue::SeparatorLine(plan->path).toStdString());
    StartRun(*plan);
}

QStringList MainWindow::DroppedFiles(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls())
        return {};
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
        // Anything but local files refuses the whole drop: a folder or a web page is not a master file.
        if (path.isEmpty() || QFileInfo(path).isDir())
            return {};
        paths << path;
    }
    return paths;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!IsRunning() && !DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (!IsRunning() && !DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QStringList paths = DroppedFiles(event->mimeData());
    if (IsRunning() || paths.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The program the file came from waits until the drop returns; the confirmation follows on the next turn
    // of the event loop.
    QMetaObject::invokeMethod(
        this,
        [this, paths] {
            if (!IsRunning())
                ConfirmAndRun(paths);
        },
        Qt::QueuedConnection);
}

void MainWindow::StartRun(const MasterPlan& plan) {
    // Each run starts with empty lists, so nothing of an earlier run shows under this one's lines.
    for (LineListModel* list : {m_fList, m_aList, m_mList}) {
        list->Lines().Clear();
        list->Flush();
    }
    m_runMaster = QFileInfo(plan.path).fileName();
    m_runFolder = plan.folder;
    m_reports->Clear(plan.path);
    SetCurrentMaster(plan.path);
    SetBusy(true);
    m_controller->Start(plan.path, plan.folder, plan.populationName);
}

void MainWindow::SetBusy(bool busy) {
    m_specifyButton->setText(QLatin1String(busy ? kStopCaption : kSpecifyCaption));
    m_specifyButton->setToolTip(busy ? QStringLiteral("Stop the run (Esc); the files written so far stay") : QString());
    m_specify->setEnabled(!busy);
    m_outputFolderAction->setEnabled(!busy && !m_currentMaster.isEmpty());
    m_recentMenu->setEnabled(!busy && !m_settings.RecentFiles().isEmpty());
    SetOptionsEnabled(!busy);
    if (busy) {
        m_runClock.start();
        m_pausedTime = 0;
        m_progressStatus->clear();
        m_progressTimer.start();
        setCursor(Qt::BusyCursor);
    } else {
        m_progressTimer.stop();
        ShowReadingAhead();
        m_progress->hide();
        m_progressStatus->clear();
        unsetCursor();
    }
}

// The options apply from the next population on; they can change between runs and at a pause, not in the
// middle of a population.
void MainWindow::SetOptionsEnabled(bool enabled) {
    m_buttonRow->SetChoicesEnabled(enabled);
    m_formatMenu->setEnabled(enabled);
}

void MainWindow::FlushLists() {
    m_fList->Flush();
    m_aList->Flush();
    m_mList->Flush();
    m_log->Flush();
}

void MainWindow::ShowProgress() {
    const std::uint64_t total = m_controller->BytesTotal();
    const std::uint64_t done = std::min(m_controller->BytesRead(), total);
    if (total == 0)
        return;
    m_progress->setValue(static_cast<int>(done * 1000 / total));
    if (m_progress->isHidden() && done < total && m_runClock.elapsed() >= m_progressDelay)
        m_progress->show();
    // How far the run has read, and once the pace is known, about how long the rest will take. The time at
    // pauses does not count.
    QString text = QStringLiteral("%1% of %2 read").arg(done * 100 / total).arg(m_runMaster);
    const qint64 reading = m_runClock.elapsed() - m_pausedTime;
    if (done > 0 && done < total && reading >= m_timeLeftDelay) {
        const auto left = static_cast<qint64>(static_cast<double>(reading) * static_cast<double>(total - done) /
                                              static_cast<double>(done) / 1000.0);
        text += left < 60 ? QStringLiteral(", about %1 s left").arg(std::max<qint64>(left, 1))
                          : QStringLiteral(", about %1 min left").arg((left + 30) / 60);
    }
    m_progressStatus->setText(text);
}

void MainWindow::OnPaused(const QString& message) {
    m_pauseClock.start();
    FlushLists();
    ShowProgress();
    unsetCursor();
    m_pauseBar->ShowMessage(message, m_controller->IsFinalPause());
    layoutColumns();
    SetOptionsEnabled(true);
    m_pauseBar->ContinueButton()->setFocus(Qt::OtherFocusReason);
    emit RunPaused(message);
}

void MainWindow::HidePauseBar() {
    // The focus does not stay on a button that is gone: it goes to the button that stops the run.
    if (m_pauseBar->isAncestorOf(focusWidget()))
        m_specifyButton->setFocus(Qt::OtherFocusReason);
    m_pauseBar->hide();
    layoutColumns();
}

void MainWindow::continueRun() {
    if (!IsPaused())
        return;
    m_pausedTime += m_pauseClock.elapsed();
    HidePauseBar();
    SetOptionsEnabled(false);
    setCursor(Qt::BusyCursor);
    m_controller->Continue();
}

void MainWindow::stopRun() {
    if (!IsRunning())
        return;
    // At the last stop everything is written: there is nothing left to stop.
    if (m_controller->IsFinalPause()) {
        continueRun();
        return;
    }
    HidePauseBar();
    m_controller->Stop();
}

void MainWindow::AppendLog(const std::string& line) {
    m_log->Lines().Append(line);
    m_log->Flush();
}

void MainWindow::OnFinished() {
    FlushLists();
    HidePauseBar();
    SetBusy(false);
    const RunController::Outcome& outcome = m_controller->LastOutcome();
    switch (outcome.kind) {
    case RunController::Outcome::Kind::Stopped:
        // The lines of a population stopped part way were never written: the lists let go of them, and of
        // the scratch and unnamed temporary files that held them, at once rather than at the next run.
        if (!outcome.atPause)
            for (LineListModel* list : {m_fList, m_aList, m_mList}) {
                list->Lines().Clear();
                list->Flush();
            }
        AppendLog("run stopped");
        // Stopping one file of a queue stops the queue: the user asked for it.
        if (const std::size_t notRun = m_queue.Drop(); notRun > 0)
            AppendLog(MasterQueue::NotRunLine(notRun).toStdString());
        break;
    case RunController::Outcome::Kind::Failed: {
        const std::string message = WithTooLongPathNamed(outcome.message, m_runFolder);
        AppendLog("failed: " + message);
        ShowRunError(m_dialogs, message);
        break;
    }
    case RunController::Outcome::Kind::Completed:
        // A run that wrote nothing leaves nothing on screen that could be taken for a written file.
        if (outcome.filesWritten == 0)
            for (LineListModel* list : {m_fList, m_aList, m_mList}) {
                list->Lines().Clear();
                list->Flush();
            }
        if (outcome.filesWritten == 0)
            m_dialogs.Information(QStringLiteral("Information"), NothingWrittenText(m_runMaster));
        break;
    }
    m_openFolderAction->setEnabled(!m_runFolder.isEmpty());
    if (!m_queue.IsEmpty()) {
        // The next file of the queue starts on the next turn of the event loop, once the window has shown
        // this one's end.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!IsRunning())
                    StartNext();
            },
            Qt::QueuedConnection);
    }
    emit RunFinished();
}

void MainWindow::chooseOutputFolder() {
    if (m_currentMaster.isEmpty() || IsRunning())
        return;
    const QString folder =
        m_dialogs.ChooseFolder(this, QStringLiteral("Output folder for %1").arg(QFileInfo(m_currentMaster).fileName()),
                               OutputFolderOf(m_currentMaster));
    if (folder.isEmpty())
        return;
    m_settings.SetOutputFolder(m_currentMaster, folder);
}

void MainWindow::openOutputFolder() {
    if (!m_runFolder.isEmpty())
        m_urls->Open(QUrl::fromLocalFile(m_runFolder));
}

void MainWindow::OpenFind() {
    // The column list that has the window's focus, also when the window is not the active one.
    for (ListBox* list : {m_fView, m_aView, m_mView})
        if (focusWidget() == list)
            m_findTarget = list;
    m_findBar->Open(m_findTarget, m_findTarget == m_fView   ? QStringLiteral("Female")
                                  : m_findTarget == m_mView ? QStringLiteral("Male")
                                                            : QStringLiteral("Integrated"));
    layoutColumns();
}

void MainWindow::SaveLog() {
    // Beside the master file being worked on, so that a project's log stays with its files.
    const QString master = m_currentMaster.isEmpty() ? m_settings.LastPath() : m_currentMaster;
    const QString start = QFileInfo(master).dir().filePath(QStringLiteral("quillmar-log.txt"));
    const QString path = m_dialogs.SaveFile(this, QStringLiteral("Save log as"),
                                            {QStringLiteral("text (*.txt)"), QStringLiteral("any (*.*)")}, start);
    if (path.isEmpty())
        return;
    // The log's own bytes, one line each, as the tool writes every file.
    QSaveFile out(path);
    bool ok = out.open(QIODevice::WriteOnly);
    SharedLineList& lines = m_log->Lines();
    for (std::size_t row = 0; ok && row < lines.ShownCount(); ++row) {
        const auto line = lines.Shown(row, std::numeric_limits<std::size_t>::max());
        const std::string bytes = line ? line->bytes : std::string();
        ok = out.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) &&
             out.write("\r\n", 2) == 2;
    }
    if (ok)
        ok = out.commit();
    if (!ok)
        m_dialogs.Error(
            ApplicationTitle(),
            QStringLiteral("Cannot create file %1: %2.").arg(QFileInfo(path).fileName(), out.errorString()));
}

void MainWindow::exitProgram() {
    if (close())
        QCoreApplication::quit();
}

void MainWindow::showUsageHelp() {
    if (m_help.ShowContents(ApplicationHelpFile()))
        m_help.JumpToTopic(QStringLiteral("Scribble10"));
}

void MainWindow::showPopulationReport() {
    if (m_reportForm == nullptr)
        m_reportForm = new ReportWindow(*m_reports, this, &m_dialogs);
    m_reportForm->ShowReport();
}

void MainWindow::showAboutBox() {
    if (m_aboutBox != nullptr)
        m_aboutBox->ShowAbout();
}

} // namespace quillmar
