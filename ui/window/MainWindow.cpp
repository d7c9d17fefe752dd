// SPDX-License-Identifier: GPL-2.0-or-later
// The main window: its parts wired together, its columns laid out, and the run's states.
#include "ui/window/MainWindow.h"

#include "ui/base/Application.h"
#include "ui/base/CaptionFit.h"
#include "ui/base/Dialogs.h"
#include "ui/base/Fonts.h"
#include "ui/base/MessageText.h"
#include "ui/base/ScreenFit.h"
#include "ui/help/AboutBox.h"
#include "ui/help/HelpSystem.h"
#include "ui/help/UrlOpener.h"
#include "ui/lists/LineListModel.h"
#include "ui/lists/ListActions.h"
#include "ui/lists/ListBox.h"
#include "ui/report/ReportWindow.h"
#include "ui/run/PauseBar.h"
#include "ui/run/RunController.h"
#include "ui/run/RunError.h"
#include "ui/run/RunProgress.h"
#include "ui/screening/DropOptionsDialog.h"
#include "ui/window/ClientArea.h"
#include "ui/window/MainMenu.h"
#include "ui/window/MasterFileDrop.h"
#include "ui/window/RunPanel.h"
#include "ui/window/RunPlanner.h"
#include "ui/window/StatusLine.h"
#include "ui/window/ViewMenu.h"
#include "ui/window/WindowKeys.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPushButton>
#include <QStatusBar>
#include <QUrl>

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

    m_menu = new MainMenu(this);
    connect(m_menu, &MainMenu::FormatChosen, this, &MainWindow::ApplyChoices);
    connect(m_menu, &MainMenu::RecentFileChosen, this, [this](const QString& path) {
        if (!IsRunning())
            ConfirmAndRun({path});
    });
    // Esc stops a run, from the menu bar too; Enter presses the button with the focus or continues a pause.
    new WindowKeys(this);
    BuildControls();
    BuildStatusLine();
    auto* listActions = new ListActions(
        this, m_dialogs, {m_fView, m_aView, m_mView, m_buttonRow->LogView()}, m_log->Lines(), m_client->Finder(),
        [this] { return m_currentMaster.isEmpty() ? m_settings.LastPath() : m_currentMaster; });
    connect(listActions, &ListActions::FindOpened, this, &MainWindow::layoutColumns);
    connect(listActions, &ListActions::Saved, this, &MainWindow::ShowNotice);

    m_planner = new RunPlanner(this, m_dialogs, m_settings, *m_log, *m_controller);
    connect(m_planner, &RunPlanner::MasterChosen, this, &MainWindow::SetCurrentMaster);
    connect(m_planner, &RunPlanner::RecentFilesChanged, this, &MainWindow::UpdateRecentMenu);
    connect(m_planner, &RunPlanner::Notice, this, &MainWindow::ShowNotice);
    connect(new MasterFileDrop(this, *m_controller), &MasterFileDrop::FilesDropped, this,
            [this](const QStringList& paths) { ConfirmAndRun(paths); });

    m_log->Lines().Append("Log of splitting:");
    m_log->Lines().Append("");
    m_log->Flush();

    connect(m_controller, &RunController::Paused, this, &MainWindow::OnPaused);
    connect(m_controller, &RunController::Finished, this, &MainWindow::OnFinished);
    connect(m_controller, &RunController::PopulationReported, m_reports, &ReportModel::Append);

    ApplySettings();
    m_specifyButton->setFocus(Qt::OtherFocusReason);
    // Every caption of the button row whole in the font the system gives; the window as much wider.
    const int clientWidth = kDesignClientWidth + WidenToCaptions(m_client->Panel());
    m_client->setMinimumSize(clientWidth, ClientArea::kMinHeight);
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

void MainWindow::BuildControls() {
    m_client = new ClientArea({m_fList, m_aList, m_mList, m_log}, this);
    setCentralWidget(m_client);
    m_buttonRow = m_client->Panel();
    m_specifyButton = m_buttonRow->SpecifyButton();
    m_fView = m_client->FemaleList();
    m_aView = m_client->IntegratedList();
    m_mView = m_client->MaleList();
    m_view = new ViewMenu(m_menu->ViewItems(), this, m_settings, {m_fView, m_aView, m_mView, m_buttonRow->LogView()});
    connect(m_view, &ViewMenu::TallerLogChanged, m_client, &ClientArea::SetTallerLog);
    connect(m_specifyButton, &QPushButton::clicked, this, &MainWindow::chooseMasterFile);
    connect(m_buttonRow, &RunPanel::ChoicesChanged, this, &MainWindow::ApplyChoices);
    // A close-kind button closes its window; closing the main window ends the tool.
    connect(m_buttonRow->ExitButton(), &QPushButton::clicked, this, &QWidget::close);
    m_pauseBar = m_client->Pauses();
    connect(m_pauseBar, &PauseBar::ContinueClicked, this, &MainWindow::continueRun);
    connect(m_pauseBar, &PauseBar::StopClicked, this, &MainWindow::stopRun);
}

void MainWindow::BuildStatusLine() {
    m_status = new StatusLine(this);
    setStatusBar(m_status);
    m_runProgress =
        new RunProgress(*m_controller, m_aList->Lines(), m_buttonRow->Progress(), m_status->ProgressLabel(), this);
    connect(m_runProgress, &RunProgress::ReadingAheadChanged, this, &MainWindow::ShowListNotes);
}

void MainWindow::ApplySettings() {
    const RunOptions stored = m_settings.Options();
    m_buttonRow->ShowChoices(stored);
    m_menu->CheckFormat(stored.format);
    m_menu->CheckPhaseTokens(stored.phaseTokens);
    m_drops = stored.drops;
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
    // Changed at a pause, they apply from the next population on: the log says so where it happens.
    if (IsPaused()) {
        const QString changed = ChangedOptionsText(m_controller->Options(), options);
        if (!changed.isEmpty())
            AppendLog((QStringLiteral("from the next population on: ") + changed).toStdString());
    }
    m_controller->SetOptions(options);
    m_settings.SetOptions(options);
    ShowFormat();
    ShowListNotes();
}

void MainWindow::ShowListNotes() {
    m_client->ShowListNotes(Choices(), m_runProgress->IsReadingAhead());
}

void MainWindow::ShowFormat() {
    m_status->ShowFormat(Choices().format);
}

void MainWindow::ShowNotice(const QString& text) {
    m_status->ShowNotice(text);
}

void MainWindow::UpdateRecentMenu() {
    m_menu->ShowRecentFiles(m_settings.RecentFiles(), !IsRunning());
}

void MainWindow::layoutColumns() {
    m_client->LayOut();
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        layoutColumns();
    return QMainWindow::event(event);
}

bool MainWindow::IsRunning() const {
    return m_controller->IsRunning();
}

bool MainWindow::HasQueuedFiles() const {
    return !m_planner->Queue().IsEmpty();
}

bool MainWindow::IsPaused() const {
    return m_controller->IsPaused();
}

void MainWindow::SetProgressDelay(int milliseconds) {
    m_runProgress->SetDelay(milliseconds);
}

void MainWindow::SetTimeLeftDelay(int milliseconds) {
    m_runProgress->SetTimeLeftDelay(milliseconds);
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

void MainWindow::chooseMasterFile() {
    if (IsRunning()) {
        stopRun();
        return;
    }
    const QStringList paths = m_planner->ChooseMasterFiles();
    if (paths.isEmpty())
        return;
    ConfirmAndRun(paths);
}

void MainWindow::chooseMasterFileNaming() {
    if (IsRunning())
        return;
    const QStringList paths = m_planner->ChooseMasterFiles();
    if (!paths.isEmpty())
        ConfirmAndRun(paths, true);
}

void MainWindow::chooseDrops() {
    DropOptionsDialog dialog(this);
    dialog.SetOptions(m_drops);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_drops = dialog.Options();
    ApplyChoices();
}

void MainWindow::importVcf() {
    const QString master = m_planner->ImportVcf(Choices().format);
    if (!master.isEmpty())
        ConfirmAndRun({master});
}

RunOptions MainWindow::Choices() const {
    RunOptions options = m_buttonRow->Choices();
    options.format = m_menu->Format();
    options.phaseTokens = m_menu->PhaseTokens();
    options.drops = m_drops;
    return options;
}

void MainWindow::SetCurrentMaster(const QString& path) {
    m_currentMaster = path;
    setWindowTitle(path.isEmpty() ? QStringLiteral("split master locus file")
                                  : QStringLiteral("%1 - split master locus file").arg(QFileInfo(path).fileName()));
}

// What follows choosing files, in the file dialog, from the recent files, by dropping them or by a VCF import.
void MainWindow::ConfirmAndRun(const QStringList& paths, bool askNames) {
    if (m_planner->Confirm(paths, Choices(), askNames))
        StartNext(true);
}

void MainWindow::StartNext(bool firstOfQueue) {
    const std::optional<MasterPlan> plan = m_planner->Queue().TakeNext();
    if (!plan)
        return;
    // Every run starts with a line naming its master file and the time, so that the lines of one run read
    // apart from the next, in the window and in a saved log, and one with the day, where its files go and how.
    AppendLog(MasterQueue::SeparatorLine(plan->path).toStdString());
    AppendLog(MasterQueue::SettingsLine(*plan, Choices()).toStdString());
    StartRun(*plan, !firstOfQueue);
}

void MainWindow::StartRun(const MasterPlan& plan, bool laterInQueue) {
    // Each run starts with empty lists, so nothing of an earlier run shows under this one's lines.
    ClearColumns();
    m_runMaster = QFileInfo(plan.path).fileName();
    m_runFolder = plan.folder;
    m_reports->Clear(plan.path);
    SetCurrentMaster(plan.path);
    SetBusy(true);
    m_controller->Start(plan.path, plan.folder, plan.populationName, plan.renames, laterInQueue);
}

void MainWindow::SetBusy(bool busy) {
    m_specifyButton->setText(QLatin1String(busy ? kStopCaption : kSpecifyCaption));
    m_specifyButton->setToolTip(busy ? QStringLiteral("Stop the run (Esc); the files written so far stay") : QString());
    m_menu->SetRunning(busy, !m_settings.RecentFiles().isEmpty());
    SetOptionsEnabled(!busy);
    if (busy) {
        m_runProgress->Started(m_runMaster);
        setCursor(Qt::BusyCursor);
    } else {
        m_runProgress->Ended();
        unsetCursor();
    }
}

// The options apply from the next population on; they can change between runs and at a pause, not in the
// middle of a population.
void MainWindow::SetOptionsEnabled(bool enabled) {
    m_buttonRow->SetChoicesEnabled(enabled);
    m_menu->SetOptionsEnabled(enabled);
}

void MainWindow::ClearColumns() {
    for (LineListModel* list : {m_fList, m_aList, m_mList}) {
        list->Lines().Clear();
        list->Flush();
    }
}

void MainWindow::FlushLists() {
    m_fList->Flush();
    m_aList->Flush();
    m_mList->Flush();
    m_log->Flush();
}

void MainWindow::OnPaused(const QString& message) {
    FlushLists();
    m_runProgress->Paused();
    unsetCursor();
    m_pauseBar->ShowMessage(message, m_controller->IsFinalPause());
    layoutColumns();
    SetOptionsEnabled(true);
    m_pauseBar->ContinueButton()->setFocus(Qt::OtherFocusReason);
    emit RunPaused(message);
}

void MainWindow::HidePauseBar(bool continuing) {
    // The focus does not stay on a button that is gone. Going on, it goes to the integrated list, where a
    // second Enter meant for the next pause stops nothing (Enter presses a button with the focus); otherwise to
    // the run's own button.
    if (m_pauseBar->isAncestorOf(focusWidget())) {
        if (continuing)
            m_aView->setFocus(Qt::OtherFocusReason);
        else
            m_specifyButton->setFocus(Qt::OtherFocusReason);
    }
    m_pauseBar->hide();
    layoutColumns();
}

void MainWindow::continueRun() {
    if (!IsPaused())
        return;
    m_runProgress->Continued();
    HidePauseBar(true);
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
            ClearColumns();
        AppendLog("run stopped");
        // Stopping one file of a queue stops the queue: the user asked for it.
        if (const std::size_t notRun = m_planner->Queue().Drop(); notRun > 0)
            AppendLog(MasterQueue::NotRunLine(notRun).toStdString());
        break;
    case RunController::Outcome::Kind::Failed: {
        const std::string message = WithTooLongPathNamed(outcome.message, m_runFolder);
        AppendLog("failed: " + message);
        ShowRunError(m_dialogs, message);
        // The way out, where the user is: the same file split again with the phase tokens.
        if (outcome.phaseTokensWouldMend && !m_menu->PhaseTokens() && m_planner->Queue().IsEmpty() &&
            m_dialogs.Confirm(QStringLiteral("Confirm"),
                              QStringLiteral("Split %1 again with File > Output format > Phase tokens where none?")
                                  .arg(m_runMaster))) {
            m_menu->CheckPhaseTokens(true);
            ApplyChoices();
            const QString master = m_currentMaster;
            QMetaObject::invokeMethod(
                this,
                [this, master] {
                    if (!IsRunning())
                        ConfirmAndRun({master});
                },
                Qt::QueuedConnection);
        }
        break;
    }
    case RunController::Outcome::Kind::Completed:
        // A run that wrote nothing leaves nothing on screen that could be taken for a written file.
        if (outcome.filesWritten == 0) {
            ClearColumns();
            m_dialogs.Information(QStringLiteral("Information"), NothingWrittenText(m_runMaster));
        }
        break;
    }
    m_menu->OpenFolderAction()->setEnabled(!m_runFolder.isEmpty());
    if (!m_planner->Queue().IsEmpty()) {
        // The next file of the queue starts on the next turn of the event loop, once the window has shown
        // this one's end.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!IsRunning())
                    StartNext(false);
            },
            Qt::QueuedConnection);
    }
    emit RunFinished();
}

void MainWindow::chooseOutputFolder() {
    if (IsRunning())
        return;
    m_planner->ChooseOutputFolder(m_currentMaster);
}

void MainWindow::openOutputFolder() {
    if (m_runFolder.isEmpty() || m_urls->Open(QUrl::fromLocalFile(m_runFolder)))
        return;
    m_dialogs.Information(QStringLiteral("Open output folder"),
                          QStringLiteral("No file manager could be started to show the output folder:\n%1")
                              .arg(QDir::toNativeSeparators(m_runFolder)));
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
