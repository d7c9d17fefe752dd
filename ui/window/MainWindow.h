// SPDX-License-Identifier: GPL-2.0-or-later
// The main window: the female, integrated and male columns, the run panel, the menu and the run's states.
#pragma once

#include "ui/run/MasterQueue.h"
#include "ui/run/RunConfirmation.h"
#include "ui/window/WindowSettings.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>
#include <QTimer>

#include <map>
#include <string>

class QAction;
class QActionGroup;
class QCheckBox;
class QLabel;
class QMenu;
class QMimeData;
class QProgressBar;
class QPushButton;
class QSettings;

namespace quillmar {

struct MasterFileCheck;
class BevelPanel;
class Dialogs;
class FindBar;
class HelpSystem;
class LineColumn;
class LineListModel;
class ListBox;
class PauseBar;
class ReportModel;
class RunController;
class RunPanel;
class AboutBox;
class ReportWindow;
class UrlOpener;
class ViewMenu;

// The main window: the female, integrated and male lists side by side, the log, the three options, the
// button that starts a split run, and the menu. Its four lists are the line lists the run works on; the run
// itself goes on in a RunController, and the window shows its state: the lists as they fill, the progress,
// Stop in place of the button that started it, and the bar of a paused run. A master file dropped on the
// window is run as if chosen in the file dialog. Every run reports its populations into the report model,
// which the "Population report" window shows.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `settings` is where the options, the recent files and the window's place are remembered; without it
    // they last for the session only.
    MainWindow(Dialogs& dialogs, HelpSystem& help, QSettings* settings = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The About box that "A&bout" shows; start-up creates it right after this window.
    void SetAboutBox(AboutBox* aboutBox) { m_aboutBox = aboutBox; }

    // Where the three columns go in a client area of W x H: w = W div 3 each, female, integrated, male from
    // the left, all H - bottomHeight high (Panel4 and the bars above it). A negative height is kept.
    struct ColumnLayout {
        int femaleLeft, femaleWidth;
        int intLeft, intWidth;
        int maleLeft, maleWidth;
        int height;
        bool operator==(const ColumnLayout&) const = default;
    };
    static ColumnLayout ComputeColumns(int clientWidth, int clientHeight, int bottomHeight);

    LineListModel& IntegratedModel() const { return *m_aList; }
    LineListModel& FemaleModel() const { return *m_fList; }
    LineListModel& MaleModel() const { return *m_mList; }
    LineListModel& LogModel() const { return *m_log; }
    // The last run's population reports; cleared when a run starts.
    ReportModel& Reports() const { return *m_reports; }

    // The master files a drag carries: the local files it holds, or none when it holds anything else.
    static QStringList DroppedFiles(const QMimeData* data);

    // Where "Open output folder" hands the folder (the desktop's file manager); tests give a recorder.
    void SetUrlOpener(UrlOpener* urls) { m_urls = urls; }
    // The master file chosen last, which the title names and "Output folder..." is for.
    QString CurrentMaster() const { return m_currentMaster; }
    // The folder the last run wrote into (the one "Open output folder" opens); empty before a run.
    QString RunFolder() const { return m_runFolder; }

    // From the start of a run until RunFinished.
    bool IsRunning() const;
    // While a run waits at its message with the pause bar up.
    bool IsPaused() const;
    // How long a run goes before its progress bar appears, and reads a population ahead before the lists say
    // so, so that a short run shows no flicker.
    void SetProgressDelay(int milliseconds) { m_progressDelay = milliseconds; }
    // How long a run reads before the status line guesses the time left, so that the guess rests on a pace.
    void SetTimeLeftDelay(int milliseconds) { m_timeLeftDelay = milliseconds; }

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
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildControls();
    void BuildMenu();
    void BuildListActions();
    void ApplySettings();
    void UpdateRecentMenu();
    void ConfirmAndRun(const QStringList& paths, bool askNames = false);
    // The names a master file's populations are split under (see ConfirmAndRun): asked for each with
    // `askEach`, and for each whose base name one of the files before it (`claimed`) has; the names given go
    // into `plan`, `stem` (the file's name without its extensions) suggests one. False: the user left the file
    // out.
    bool NamePopulations(const MasterFileCheck& check, const QString& stem, bool askEach,
                         std::map<std::string, QString>& claimed, MasterPlan& plan);
    // The file dialog's filters for master files.
    static QStringList MasterFilters();
    void StartNext();
    void StartRun(const MasterPlan& plan);
    QString OutputFolderOf(const QString& master) const;
    // The options the user chose: the check boxes and the format.
    RunOptions Choices() const;
    void ApplyChoices();
    void SetCurrentMaster(const QString& path);
    void ShowFormat();
    void SetTallerLog(bool on);
    void ShowListNotes();
    void ShowReadingAhead();
    void SetBusy(bool busy);
    void SetOptionsEnabled(bool enabled);
    void OnPaused(const QString& message);
    void HidePauseBar();
    void OnFinished();
    void FlushLists();
    void ShowProgress();
    void OpenFind();
    void SaveLog();
    void AppendLog(const std::string& line);

    Dialogs& m_dialogs;
    HelpSystem& m_help;
    WindowSettings m_settings;
    AboutBox* m_aboutBox = nullptr;

    LineListModel* m_aList;
    LineListModel* m_fList;
    LineListModel* m_mList;
    LineListModel* m_log;
    ReportModel* m_reports;
    RunController* m_controller;
    ReportWindow* m_reportForm = nullptr;

    BevelPanel* m_client = nullptr;
    RunPanel* m_buttonRow = nullptr;
    LineColumn* m_femalePanel = nullptr;
    LineColumn* m_intPanel = nullptr;
    LineColumn* m_malePanel = nullptr;
    ListBox* m_logView = nullptr;
    ListBox* m_aView = nullptr;
    ListBox* m_fView = nullptr;
    ListBox* m_mView = nullptr;
    ListBox* m_findTarget = nullptr;
    QPushButton* m_specifyButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    QProgressBar* m_progress = nullptr;
    PauseBar* m_pauseBar = nullptr;
    FindBar* m_findBar = nullptr;

    QAction* m_specify = nullptr;
    QMenu* m_recentMenu = nullptr;
    QMenu* m_formatMenu = nullptr;
    QActionGroup* m_formats = nullptr;
    QAction* m_phaseTokens = nullptr;

    QAction* m_outputFolderAction = nullptr;
    QAction* m_openFolderAction = nullptr;
    QLabel* m_formatStatus = nullptr;
    QLabel* m_progressStatus = nullptr;
    int m_timeLeftDelay = 3000;
    qint64 m_pausedTime = 0; // time the run spent at pauses
    QElapsedTimer m_pauseClock;
    QElapsedTimer m_aheadClock;  // how long the run has been reading a population ahead
    bool m_readingAhead = false; // the lists say that it is
    QMenu* m_viewItems = nullptr;
    ViewMenu* m_view = nullptr;
    UrlOpener* m_urls = nullptr;

    QString m_runMaster;     // the bare name of the master file being run
    QString m_runFolder;     // the folder it writes into
    QString m_currentMaster; // the master file chosen last
    MasterQueue m_queue;     // the files confirmed together that are still to run
    int m_progressDelay = 400;
    QTimer m_progressTimer;
    QElapsedTimer m_runClock;
};

} // namespace quillmar
