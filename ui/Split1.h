// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>

#include <memory>
#include <string_view>

class QAction;
class QCheckBox;
class QMimeData;
class QProgressBar;
class QPushButton;

namespace quillmar {

class BevelPanel;
class Dialogs;
class HelpSystem;
class InputBlocker;
class LineList;
class LineListModel;
class ListBox;
class ReportModel;
class TAboutBox;
class TReportForm;

// The main window: the female, integrated and male lists side by side, the log, the three options, the
// button that starts a split run, and the menu. Its four lists are the line lists the run works on. A
// master file dropped on the window is run as if chosen in the file dialog. Every run reports its
// populations into the report model, which the "Population report" window shows.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    TForm1(Dialogs& dialogs, HelpSystem& help, QWidget* parent = nullptr);
    ~TForm1() override;

    // The About box that "A&bout" shows; start-up creates it right after this window.
    void SetAboutBox(TAboutBox* aboutBox) { m_aboutBox = aboutBox; }

    // Where the three columns go in a client area of W x H: w = W div 3 each, female, integrated, male from
    // the left, all H - panel4Height high. A negative height is kept as computed.
    struct ColumnLayout {
        int femaleLeft, femaleWidth;
        int intLeft, intWidth;
        int maleLeft, maleWidth;
        int height;
        bool operator==(const ColumnLayout&) const = default;
    };
    static ColumnLayout ComputeColumns(int clientWidth, int clientHeight, int panel4Height);
    // The layout FormResize last computed.
    ColumnLayout LastColumnLayout() const { return m_columns; }

    LineListModel& AListModel() const { return *m_aList; }
    LineListModel& FListModel() const { return *m_fList; }
    LineListModel& MListModel() const { return *m_mList; }
    LineListModel& LogModel() const { return *m_log; }
    // The last run's population reports; cleared when a run starts.
    ReportModel& Reports() const { return *m_reports; }
    // The report window, once "&Population report" has made it.
    TReportForm* ReportForm() const { return m_reportForm; }

    // The master file a drag carries: the one local file it holds, or empty when it holds anything else.
    static QString DroppedFile(const QMimeData* data);

    bool IsRunning() const { return m_running; }
    // How long a run goes before its progress bar appears, so a short run shows no flicker.
    void SetProgressDelay(int milliseconds) { m_progressDelay = milliseconds; }

public slots:
    void Button1Click();
    void BitBtn1Click();
    void Usageinfo1Click();
    void Populationreport1Click();
    void About1Click();
    void FormResize();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class RunHost;

    void BuildControls();
    void BuildMenu();
    BevelPanel* BuildColumn(const char* panelName, const char* headerName, const QString& caption, const QColor* color,
                            const char* listName, LineListModel* model);
    void ConfirmAndRun(const QString& path);
    void RunFile(const QString& path);
    void FinishRun();
    void FlushLists();
    void RepaintList(LineList& list);
    void ShowInformation(std::string_view message);
    void ShowProgress(std::uint64_t done, std::uint64_t total);
    void KeepPainting();

    Dialogs& m_dialogs;
    HelpSystem& m_help;
    TAboutBox* m_aboutBox = nullptr;

    LineListModel* m_aList;
    LineListModel* m_fList;
    LineListModel* m_mList;
    LineListModel* m_log;
    ReportModel* m_reports;
    TReportForm* m_reportForm = nullptr;

    BevelPanel* m_client = nullptr;
    BevelPanel* m_panel4 = nullptr;
    BevelPanel* m_femalePanel = nullptr;
    BevelPanel* m_intPanel = nullptr;
    BevelPanel* m_malePanel = nullptr;
    ListBox* m_logView = nullptr;
    ListBox* m_aView = nullptr;
    ListBox* m_fView = nullptr;
    ListBox* m_mView = nullptr;
    QPushButton* m_button1 = nullptr;
    QCheckBox* m_checkBox1 = nullptr;
    QCheckBox* m_checkBox2 = nullptr;
    QCheckBox* m_checkBox3 = nullptr;
    QPushButton* m_bitBtn1 = nullptr;
    QProgressBar* m_progress = nullptr;

    ColumnLayout m_columns{};
    QString m_lastPath;
    bool m_running = false;
    bool m_busyCursor = false;
    int m_progressDelay = 400;
    QElapsedTimer m_runClock;
    QElapsedTimer m_paintClock;
    std::unique_ptr<InputBlocker> m_inputBlocker;
};

} // namespace quillmar
