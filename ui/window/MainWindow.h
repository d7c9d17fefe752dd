// SPDX-License-Identifier: GPL-2.0-or-later
// The main window: the female, integrated and male columns, the run panel, the menu and the run's states.
#pragma once

#include "ui/run/RunConfirmation.h"
#include "ui/window/WindowSettings.h"

#include <QMainWindow>
#include <QString>

class QPushButton;
class QSettings;

namespace quillmar {

class AboutBox;
class ClientArea;
class Dialogs;
class HelpSystem;
class LineListModel;
class ListBox;
class MainMenu;
class PauseBar;
class ReportModel;
class ReportWindow;
class RunController;
class RunPanel;
class RunPlanner;
class RunProgress;
class StatusLine;
class UrlOpener;
class ViewMenu;

// The main window: the female, integrated and male lists side by side, the log, the three options, the
// button that starts a split run, and the menu. Its four lists are the line lists the run works on; the run
// itself goes on in a RunController, and the window shows its state: the lists as they fill, the progress,
// Stop in place of the button that started it, and the bar of a paused run. It is put together from its
// parts: the menu bar (MainMenu), the columns, panel and bars (ClientArea), the lists' own actions
// (ListActions), the runs planned (RunPlanner, for files chosen, recent, dropped through MasterFileDrop or
// written by a VCF import), the run's progress (RunProgress) in the status line (StatusLine), and the keys no
// control took (WindowKeys). Every run reports its populations into the report model, which the "Population
// report" window shows.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `settings` is where the options, the recent files and the window's place are remembered; without it
    // they last for the session only.
    MainWindow(Dialogs& dialogs, HelpSystem& help, QSettings* settings = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The About box that "A&bout" shows; start-up creates it right after this window.
    void SetAboutBox(AboutBox* aboutBox) { m_aboutBox = aboutBox; }

    LineListModel& IntegratedModel() const { return *m_aList; }
    LineListModel& FemaleModel() const { return *m_fList; }
    LineListModel& MaleModel() const { return *m_mList; }
    LineListModel& LogModel() const { return *m_log; }
    // The last run's population reports; cleared when a run starts.
    ReportModel& Reports() const { return *m_reports; }

    // Where "Open output folder" hands the folder (the desktop's file manager); tests give a recorder.
    void SetUrlOpener(UrlOpener* urls) { m_urls = urls; }
    // The master file chosen last, which the title names and "Output folder..." is for.
    QString CurrentMaster() const { return m_currentMaster; }
    // The folder the last run wrote into (the one "Open output folder" opens); empty before a run.
    QString RunFolder() const { return m_runFolder; }

    // From the start of a run until RunFinished.
    bool IsRunning() const;
    // While master files of a queue wait for the run before them to end (and during the turn of the event loop
    // between one file's end and the next one's start).
    bool HasQueuedFiles() const;
    // While a run waits at its message with the pause bar up.
    bool IsPaused() const;
    // How long a run goes before its progress bar appears, and reads a population ahead before the lists say
    // so, so that a short run shows no flicker.
    void SetProgressDelay(int milliseconds);
    // How long a run reads before the status line guesses the time left, so that the guess rests on a pace.
    void SetTimeLeftDelay(int milliseconds);

    // The text of the message shown when a run writes nothing.
    static QString NothingWrittenText(const QString& masterName);

signals:
    // The run stopped at a message and the pause bar shows it.
    void RunPaused(const QString& message);
    // The run ended and the window shows how (after any message box about it).
    void RunFinished();

public slots:
    void chooseMasterFile();
    // As chooseMasterFile, asking each population's name before the confirmation.
    void chooseMasterFileNaming();
    void importVcf();
    // File > "Map-ready files...": what the files leave out, remembered.
    void chooseDrops();
    void exitProgram();
    void showUsageHelp();
    void showPopulationReport();
    void showAboutBox();
    void layoutColumns();
    void continueRun();
    void chooseOutputFolder();
    void openOutputFolder();
    void stopRun();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildStatusLine();
    void ApplySettings();
    void UpdateRecentMenu();
    // `askNames`: every population is asked its name (see RunPlanner::Confirm).
    void ConfirmAndRun(const QStringList& paths, bool askNames = false);
    // The next file of the queue; `firstOfQueue`: of a queue just confirmed.
    void StartNext(bool firstOfQueue);
    void StartRun(const MasterPlan& plan, bool laterInQueue);
    // A notice in the status line for a while: a file saved, where files go.
    void ShowNotice(const QString& text);
    // The options the user chose: the check boxes and the format.
    RunOptions Choices() const;
    void ApplyChoices();
    void SetCurrentMaster(const QString& path);
    void ShowFormat();
    void ShowListNotes();
    void SetBusy(bool busy);
    void SetOptionsEnabled(bool enabled);
    void OnPaused(const QString& message);
    // `continuing`: the run goes on past the pause.
    void HidePauseBar(bool continuing = false);
    void OnFinished();
    // The column lists let go of their lines.
    void ClearColumns();
    void FlushLists();
    void AppendLog(const std::string& line);

    Dialogs& m_dialogs;
    HelpSystem& m_help;
    WindowSettings m_settings;
    // What the files leave out (File > "Map-ready files..."); nothing at first.
    DropOptions m_drops;
    AboutBox* m_aboutBox = nullptr;

    LineListModel* m_aList;
    LineListModel* m_fList;
    LineListModel* m_mList;
    LineListModel* m_log;
    ReportModel* m_reports;
    RunController* m_controller;
    ReportWindow* m_reportForm = nullptr;

    MainMenu* m_menu = nullptr;
    ClientArea* m_client = nullptr;
    RunPanel* m_buttonRow = nullptr;
    ListBox* m_aView = nullptr;
    ListBox* m_fView = nullptr;
    ListBox* m_mView = nullptr;
    QPushButton* m_specifyButton = nullptr;
    PauseBar* m_pauseBar = nullptr;
    ViewMenu* m_view = nullptr;
    StatusLine* m_status = nullptr;
    RunProgress* m_runProgress = nullptr;
    RunPlanner* m_planner = nullptr;
    UrlOpener* m_urls = nullptr;

    QString m_runMaster;     // the bare name of the master file being run
    QString m_runFolder;     // the folder it writes into
    QString m_currentMaster; // the master file chosen last
};

} // namespace quillmar
