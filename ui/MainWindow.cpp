// SPDX-License-Identifier: GPL-2.0-or-later
// The main window: its layout, menu and options, and the runs it starts and shows.
#include "MainWindow.h"

#include "AboutBox.h"
#include "Application.h"
#include "BevelPanel.h"
#include "Dialogs.h"
#include "FindBar.h"
#include "Fonts.h"
#include "HelpSystem.h"
#include "LineListModel.h"
#include "ListBox.h"
#include "PauseBar.h"
#include "ReportWindow.h"
#include "RunController.h"
#include "RunError.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QUrl>

#include <limits>
#include <string>

namespace quillmar {

namespace {

// The client area as designed: the window's outer 593 x 447 pixels less a 4-pixel sizing frame on each
// side, a 19-pixel caption and a 19-pixel menu bar. Here the client area is set directly and the menu bar
// and frame come on top, at whatever size the desktop gives them, so the controls sit as designed.
constexpr int kDesignClientWidth = 585;
constexpr int kDesignClientHeight = 401;
// Where the window goes when no saved geometry can be restored.
constexpr int kDesignLeft = 103;
constexpr int kDesignTop = 111;

constexpr int kPanel4Height = 121;
constexpr int kHeaderHeight = 32;
constexpr int kPauseBarHeight = 34;
constexpr int kFindBarHeight = 28;
// The smallest client area at which every control is whole: Panel4's controls side by side, both bars, and
// columns that still show their header and a few rows.
constexpr int kMinColumnHeight = 90;
// 121 + 34 + 28 + 90 = 273 pixels. Both bars are counted even while hidden, so opening them in the
// smallest window still leaves the columns 90 pixels.
constexpr int kMinClientHeight = kPanel4Height + kPauseBarHeight + kFindBarHeight + kMinColumnHeight;

const QColor kFemaleColor(254, 218, 252);
const QColor kMaleColor(192, 239, 254);

const char kConfirmText[] = "Proceeding with splitting of file..";
const char kSpecifyCaption[] = "&Specify file to split..";
const char kStopCaption[] = "&Stop";

} // namespace

// The controller is built from the line stores of the four lists, so the lists have to be
// constructed before it. The models and the controller are children of the window, but the
// destructor still deletes the controller by hand.
MainWindow::MainWindow(Dialogs& dialogs, HelpSystem& help, QSettings* settings, QWidget* parent)
    : QMainWindow(parent), m_dialogs(dialogs), m_help(help), m_settings(settings), m_aList(new LineListModel(this)),
      m_fList(new LineListModel(this)), m_mList(new LineListModel(this)),
      m_log(new LineListModel(this, SharedLineList::Storage::Memory)),
      m_reports(new ReportModel(this)),
      m_controller(new RunController({m_aList->Lines(), m_fList->Lines(), m_mList->Lines(), m_log->Lines()}, this)) {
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

    // The order matters: BuildListActions hangs its actions on the views BuildControls makes, and
    // ApplySettings further down needs the format items and check boxes of both earlier steps.
    BuildMenu();
    BuildControls();
    BuildListActions();

    // StartRun clears the three column lists but not the log, so these two lines stay on top while
    // the entries of successive runs collect below them.
    m_log->Lines().Append("Log of splitting:");
    m_log->Lines().Append("");
    m_log->Flush();

    connect(m_controller, &RunController::Paused, this, &MainWindow::OnPaused);
    connect(m_controller, &RunController::Finished, this, &MainWindow::OnFinished);
    connect(m_controller, &RunController::PopulationReported, m_reports, &ReportModel::Append);
    // Progress is polled: every 100 ms ShowProgress reads the controller's byte counters. SetBusy
    // starts and stops the timer, so it ticks only while the window is busy.
    m_progressTimer.setInterval(100);
    connect(&m_progressTimer, &QTimer::timeout, this, &MainWindow::ShowProgress);

    ApplySettings();
    m_client->setMinimumSize(kDesignClientWidth, kMinClientHeight);
    const QByteArray geometry = m_settings.Geometry();
    // With no stored geometry, or one Qt rejects, the designed size and place are used. The menu
    // bar's height is added because resize() sets the whole window without its frame, while 401
    // pixels are meant for the client area alone.
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        resize(kDesignClientWidth, kDesignClientHeight + menuBar()->sizeHint().height());
        move(kDesignLeft, kDesignTop);
    }
}

// Leaving the controller to QObject's clean-up of children would not ensure this order, and by
// then the window's own members would be gone too.
MainWindow::~MainWindow() {
    // The run works on the lists: it ends before they go.
    delete m_controller;
}

void MainWindow::BuildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    // SetBusy disables this action during a run, shortcut included. The button calls the same slot
    // but stays enabled, which is how it can act as the stop button.
    m_specify = file->addAction(QStringLiteral("&Specify file to split"), this, &MainWindow::chooseMasterFile);
    m_specify->setObjectName(QStringLiteral("Specifyfiletosplit1"));
    m_specify->setShortcut(QKeySequence::Open);
    // Its shortcut belongs to the window, whether or not the menu has been opened.
    addAction(m_specify);
    m_recentMenu = file->addMenu(QStringLiteral("Open &recent"));
    m_recentMenu->setObjectName(QStringLiteral("Openrecent1"));
    m_formatMenu = file->addMenu(QStringLiteral("Output &format"));
    m_formatMenu->setObjectName(QStringLiteral("Outputformat1"));
    m_formats = new QActionGroup(this);
    m_formats->setExclusive(true);
    // Each item carries its format as an int in its data. The handler below and ApplySettings both
    // read it back from there, so the item's text can change without touching the choice.
    for (const OutputFormatEntry& entry : kOutputFormats) {
        const OutputFormat format = entry.format;
        const std::string_view name = entry.name;
        QAction* item = m_formatMenu->addAction(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
        item->setObjectName(QStringLiteral("Format_") + item->text());
        item->setCheckable(true);
        item->setData(static_cast<int>(format));
        m_formats->addAction(item);
    }
    // QActionGroup::triggered fires when an item is chosen, not when setChecked() marks it.
    // ApplySettings therefore has to hand the stored format to the controller itself.
    connect(m_formats, &QActionGroup::triggered, this, [this](QAction* item) {
        const auto format = static_cast<OutputFormat>(item->data().toInt());
        m_controller->SetFormat(format);
        m_settings.SetFormat(format);
    });
    file->addSeparator()->setObjectName(QStringLiteral("N1"));
    QAction* exitItem = file->addAction(QStringLiteral("E&xit"), this, &MainWindow::exitProgram);
    exitItem->setObjectName(QStringLiteral("Exit1"));

    QMenu* info = bar->addMenu(QStringLiteral("&Info"));
    info->setObjectName(QStringLiteral("Info1"));
    QAction* usage = info->addAction(QStringLiteral("&Usage info"), this, &MainWindow::showUsageHelp);
    usage->setObjectName(QStringLiteral("Usageinfo1"));
    QAction* report = info->addAction(QStringLiteral("&Population report"), this, &MainWindow::showPopulationReport);
    report->setObjectName(QStringLiteral("Populationreport1"));
    info->addSeparator()->setObjectName(QStringLiteral("N2"));
    QAction* about = info->addAction(QStringLiteral("A&bout"), this, &MainWindow::showAboutBox);
    about->setObjectName(QStringLiteral("About1"));
}

// Builds one column: a raised panel with a header fixed at its top and a list filling the rest. A
// null color leaves the header's own color as it is. The caller gets the panel and looks up the
// list by the name passed in listName.
BevelPanel* MainWindow::BuildColumn(const char* panelName, const char* headerName, const QString& caption,
                                const QColor* color, const char* listName, LineListModel* model) {
    auto* panel = new BevelPanel(m_client);
    panel->setObjectName(QLatin1String(panelName));
    panel->SetBevels(BevelPanel::Bevel::Raised, BevelPanel::Bevel::None);

    auto* header = new BevelPanel(panel);
    header->setObjectName(QLatin1String(headerName));
    header->SetBevels(BevelPanel::Bevel::None, BevelPanel::Bevel::Lowered);
    header->SetBorderWidth(4);
    header->setFont(DesignFont(QStringLiteral("Arial"), 13, true));
    header->SetCaption(caption);
    if (color != nullptr)
        header->SetColor(*color);
    // The header's height is set before it is aligned to the top; its width is kept as it is here,
    // since the column widths come from layoutColumns.
    header->resize(header->width(), kHeaderHeight);
    panel->SetAlign(header, BevelPanel::Align::Top);

    auto* list = new ListBox(panel);
    list->setObjectName(QLatin1String(listName));
    list->setFont(DesignFont(QStringLiteral("Arial"), 9));
    QPalette black = list->palette();
    black.setColor(QPalette::Text, Qt::black);
    list->setPalette(black);
    list->SetItemHeight(12);
    list->setModel(model);
    connect(model, &LineListModel::WidestLineChanged, list, &ListBox::SetWidestText);
    panel->SetAlign(list, BevelPanel::Align::Client);
    return panel;
}

void MainWindow::BuildControls() {
    // The client area: no bevel of its own, Panel4 along its bottom, the columns and bars placed by layoutColumns.
    m_client = new BevelPanel(this);
    m_client->setObjectName(QStringLiteral("ClientArea"));
    m_client->SetBevels(BevelPanel::Bevel::None, BevelPanel::Bevel::None);
    setCentralWidget(m_client);

    m_femalePanel = BuildColumn("femalepanel", "Panel1", QStringLiteral("Female"), &kFemaleColor, "FListBox", m_fList);
    m_intPanel = BuildColumn("intpanel", "Panel2", QStringLiteral("Integrated"), nullptr, "AListBox", m_aList);
    m_malePanel = BuildColumn("malepanel", "Panel3", QStringLiteral("Male"), &kMaleColor, "MListBox", m_mList);
    // These lookups depend on the list names passed to BuildColumn just above. If a name changes
    // in one place only, the pointer is null and the actions set up later on the lists fail.
    m_fView = m_femalePanel->findChild<ListBox*>(QStringLiteral("FListBox"));
    m_aView = m_intPanel->findChild<ListBox*>(QStringLiteral("AListBox"));
    m_mView = m_malePanel->findChild<ListBox*>(QStringLiteral("MListBox"));
    // A target exists from the start, so Find works before any list has had the focus; it then
    // searches the integrated column.
    m_findTarget = m_aView;

    m_buttonRow = new BevelPanel(m_client);
    m_buttonRow->setObjectName(QStringLiteral("Panel4"));
    m_buttonRow->SetBevels(BevelPanel::Bevel::Raised, BevelPanel::Bevel::None);
    m_buttonRow->SetBorderWidth(5);
    m_buttonRow->setFont(DesignFont(QStringLiteral("Arial"), 13));
    m_buttonRow->resize(m_buttonRow->width(), kPanel4Height);
    m_client->SetAlign(m_buttonRow, BevelPanel::Align::Bottom);

    m_logView = new ListBox(m_buttonRow);
    m_logView->setObjectName(QStringLiteral("log"));
    m_logView->setFont(DesignFont(QStringLiteral("Arial"), 12));
    m_logView->SetItemHeight(15);
    m_logView->SetColumns(3);
    m_logView->setModel(m_log);
    m_logView->SetFollowEnd(true);
    m_logView->resize(m_logView->width(), 68);
    m_buttonRow->SetAlign(m_logView, BevelPanel::Align::Top);

    m_specifyButton = new QPushButton(QLatin1String(kSpecifyCaption), m_buttonRow);
    m_specifyButton->setObjectName(QStringLiteral("Button1"));
    m_specifyButton->setGeometry(8, 83, 173, 30);
    connect(m_specifyButton, &QPushButton::clicked, this, &MainWindow::chooseMasterFile);

    auto* panel5 = new BevelPanel(m_buttonRow);
    panel5->setObjectName(QStringLiteral("Panel5"));
    panel5->SetBevels(BevelPanel::Bevel::Lowered, BevelPanel::Bevel::None);
    // Widened from its designed 218 pixels to hold the third option; BitBtn1 moves right to make room.
    panel5->setGeometry(188, 83, 302, 30);

    // "&Info" takes Alt+I, so the first option is "&allow inspection".
    m_allowInspection = new QCheckBox(QStringLiteral("&allow inspection"), panel5);
    m_allowInspection->setObjectName(QStringLiteral("CheckBox1"));
    m_allowInspection->setGeometry(4, 5, 121, 23);
    // The defaults are set before the toggled signals are connected below, so building the window
    // does not write them over the stored settings.
    m_allowInspection->setChecked(true);

    m_splitOnly = new QCheckBox(QStringLiteral("Split &only"), panel5);
    m_splitOnly->setObjectName(QStringLiteral("CheckBox2"));
    m_splitOnly->setGeometry(128, 8, 83, 15);
    m_splitOnly->setChecked(false);

    m_newCodes = new QCheckBox(QStringLiteral("&new codes"), panel5);
    m_newCodes->setObjectName(QStringLiteral("CheckBox3"));
    m_newCodes->setGeometry(212, 8, 88, 15);
    m_newCodes->setChecked(false);
    m_newCodes->setToolTip(QStringLiteral("Recode <abxcd> loci as <lmxll> (female) and <nnxnp> (male)"));

    // The run reads the options as it needs them; each change is passed on and remembered at once.
    connect(m_allowInspection, &QCheckBox::toggled, this, [this](bool on) {
        m_controller->SetAllowInspection(on);
        m_settings.SetAllowInspection(on);
    });
    connect(m_splitOnly, &QCheckBox::toggled, this, [this](bool on) {
        m_controller->SetSplitOnly(on);
        m_settings.SetSplitOnly(on);
    });
    connect(m_newCodes, &QCheckBox::toggled, this, [this](bool on) {
        m_controller->SetNewCodes(on);
        m_settings.SetNewCodes(on);
    });

    // 494 + 83 = 577, which leaves 8 of the 585 design pixels free on the right. Panel5 ends at
    // 188 + 302 = 490, so there are 4 pixels between the two.
    m_exitButton = new QPushButton(QStringLiteral("E&xit"), m_buttonRow);
    m_exitButton->setObjectName(QStringLiteral("BitBtn1"));
    // As far from the right edge as Button1 is from the left.
    m_exitButton->setGeometry(494, 90, 83, 23);
    m_exitButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // A close-kind button closes its window; closing the main window ends the tool.
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);

    // The run's progress, in the free strip between the log and the buttons; shown only during a long run.
    m_progress = new QProgressBar(m_buttonRow);
    m_progress->setObjectName(QStringLiteral("RunProgress"));
    // The strip runs from y 76 to 81, just above the buttons at 83, and from x 8 to 577, in line
    // with the buttons' outer edges.
    m_progress->setGeometry(8, 76, 569, 5);
    m_progress->setTextVisible(false);
    // The scale is in thousandths of the bytes to read; ShowProgress computes its value to match.
    m_progress->setRange(0, 1000);
    m_progress->hide();

    m_pauseBar = new PauseBar(m_client);
    m_pauseBar->hide();
    connect(m_pauseBar, &PauseBar::ContinueClicked, this, &MainWindow::continueRun);
    connect(m_pauseBar, &PauseBar::StopClicked, this, &MainWindow::stopRun);

    m_findBar = new FindBar(m_client);
    m_findBar->hide();
    // The bar takes its height from the columns while open, so closing it must lay them out again
    // to give that height back.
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
    // Adding the action to the window makes its shortcut work without a menu being open. The same
    // action is put into the three column menus below.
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
        // The four lists each have a Copy action with the same key. Widget context limits each to
        // its own focused list; with the default window context Qt would find the key ambiguous
        // and trigger none of them.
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

// Brings the stored options into the controls and the controller. It reads the check boxes back
// after setting them, so the controller gets just what the window shows.
void MainWindow::ApplySettings() {
    m_allowInspection->setChecked(m_settings.AllowInspection());
    m_splitOnly->setChecked(m_settings.SplitOnly());
    m_newCodes->setChecked(m_settings.NewCodes());
    m_controller->SetAllowInspection(m_allowInspection->isChecked());
    m_controller->SetSplitOnly(m_splitOnly->isChecked());
    m_controller->SetNewCodes(m_newCodes->isChecked());
    const OutputFormat format = m_settings.Format();
    // The group is exclusive, so checking the matching item unchecks any other.
    for (QAction* item : m_formats->actions())
        if (static_cast<OutputFormat>(item->data().toInt()) == format)
            item->setChecked(true);
    m_controller->SetFormat(format);
    UpdateRecentMenu();
}

// Rebuilds the whole submenu from the settings. It is called at start and whenever a file is
// chosen, since choosing one changes the list.
void MainWindow::UpdateRecentMenu() {
    m_recentMenu->clear();
    const QStringList recent = m_settings.RecentFiles();
    for (int i = 0; i < recent.size(); ++i) {
        const QString path = recent.at(i);
        // The items are numbered from 1, and the number is the mnemonic: the first entry reads "&1
        // " followed by its path in the platform's own notation.
        QAction* item = m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path)));
        item->setObjectName(QStringLiteral("Recent%1").arg(i + 1));
        connect(item, &QAction::triggered, this, [this, path] {
            if (!IsRunning())
                ConfirmAndRun(path);
        });
    }
    // SetBusy applies the same rule when a run starts or ends; the two conditions must be kept
    // alike.
    m_recentMenu->setEnabled(!recent.isEmpty() && !IsRunning());
}

// Works on plain numbers, apart from the widgets. At the design size of 585 x 401 with 121 pixels
// taken at the bottom, each column is 195 wide and 280 high, at 0, 195 and 390. Integer division
// leaves one or two pixels free at the right when the width is not a multiple of 3.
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
    // `bottom` is the y where the columns must end; each visible bar moves it up by its own
    // height. In a client area 401 high it starts at 280, the pause bar then sits at 246 and the
    // find box at 218, and the columns are 218 high.
    int bottom = m_client->height() - m_buttonRow->height();
    // isHidden() asks whether the bar itself was hidden. isVisible() would also be false while the
    // main window is not yet shown, and the bar would then get no room.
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
    // The columns are laid out again on activation, in addition to the resizes of the client area;
    // the event then goes on to the base class as usual.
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
        // The run goes on while the question is up. Declining ignores the event, which makes
        // close() return false, and exitProgram relies on that.
        if (!m_dialogs.Confirm(QStringLiteral("Confirm"), QStringLiteral("Stop the run and quit?"))) {
            event->ignore();
            return;
        }
        // The run must be over before the window closes, so this waits instead of only asking for
        // a stop as stopRun does.
        m_controller->StopAndWait();
    }
    m_settings.SetGeometry(saveGeometry());
    QMainWindow::closeEvent(event);
}

// Escape goes through stopRun, so at the final pause it continues the run just as the stop button
// does. Handled keys are accepted, and the rest go to the base class.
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
    // While a run is on, the button that leads here reads "Stop", so a click ends the run instead
    // of opening the dialog.
    if (IsRunning()) {
        stopRun();
        return;
    }
    const QString path = m_dialogs.OpenFile(
        this, {QStringLiteral("joinmap style locus (*.loc)"), QStringLiteral("any (*.*)")}, m_settings.LastPath());
    // An empty path means the dialog was cancelled; nothing is remembered then.
    if (path.isEmpty())
        return;
    ConfirmAndRun(path);
}

// What follows choosing a file, in the file dialog, from the recent files or by dropping it: it becomes the
// last path chosen, and the run starts once the user confirms.
void MainWindow::ConfirmAndRun(const QString& path) {
    // The file is remembered before the question is asked, so it stays among the recent files even
    // if the user declines the run.
    m_settings.AddRecentFile(path);
    UpdateRecentMenu();
    if (!m_dialogs.Confirm(QStringLiteral("Confirm"),
                           QLatin1String(kConfirmText) + u'\n' + QDir::toNativeSeparators(path)))
        return;
    StartRun(path);
}

// Gives the path of the one file being dragged, or an empty string when the drag cannot start a
// run: no URLs, more than one, one that is not a local file, or a folder. The three drag handlers
// share this test, so they agree on what is accepted.
QString MainWindow::DroppedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return {};
    const QString path = urls.front().toLocalFile();
    if (path.isEmpty() || QFileInfo(path).isDir())
        return {};
    return path;
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!IsRunning() && !DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

// The test is repeated on each move, since the state of the run can change while the drag is still
// over the window.
void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (!IsRunning() && !DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event) {
    // The path is taken out now and copied into the queued call, because the event and its data
    // cannot be used once this handler has returned.
    const QString path = DroppedFile(event->mimeData());
    if (IsRunning() || path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The program the file came from waits until the drop returns; the confirmation follows on the next turn
    // of the event loop.
    QMetaObject::invokeMethod(
        this,
        [this, path] {
            // Asked again, since a run may have started between the drop and this turn of the
            // event loop.
            if (!IsRunning())
                ConfirmAndRun(path);
        },
        Qt::QueuedConnection);
}

void MainWindow::StartRun(const QString& path) {
    // Each run starts with empty lists, so nothing of an earlier run shows under this one's lines.
    for (LineListModel* list : {m_fList, m_aList, m_mList}) {
        // Clear() empties the store; Flush() then brings the view in line with it, before the new
        // run adds its lines.
        list->Lines().Clear();
        list->Flush();
    }
    // The name is kept for the end of the run, where OnFinished needs it if nothing was written.
    m_runMaster = QFileInfo(path).fileName();
    m_reports->Clear(m_runMaster);
    // The window is made busy before the controller starts, so however soon the run ends,
    // OnFinished finds that state set and undoes it.
    SetBusy(true);
    m_controller->Start(path);
}

// Switches the window between idle and running. StartRun and OnFinished call it as a pair; a pause
// in between leaves it alone and changes just the cursor and the options.
void MainWindow::SetBusy(bool busy) {
    m_specifyButton->setText(QLatin1String(busy ? kStopCaption : kSpecifyCaption));
    m_specifyButton->setToolTip(busy ? QStringLiteral("Stop the run (Esc); the files written so far stay") : QString());
    m_specify->setEnabled(!busy);
    m_recentMenu->setEnabled(!busy && !m_settings.RecentFiles().isEmpty());
    SetOptionsEnabled(!busy);
    if (busy) {
        // ShowProgress measures the delay before the bar appears from here.
        m_runClock.start();
        m_progressTimer.start();
        setCursor(Qt::BusyCursor);
    } else {
        m_progressTimer.stop();
        // Hiding the bar here also resets it for the next run, where ShowProgress tests whether it
        // is hidden.
        m_progress->hide();
        unsetCursor();
    }
}

// The options apply from the next population on; they can change between runs and at a pause, not in the
// middle of a population.
void MainWindow::SetOptionsEnabled(bool enabled) {
    for (QCheckBox* option : {m_allowInspection, m_splitOnly, m_newCodes})
        option->setEnabled(enabled);
    m_formatMenu->setEnabled(enabled);
}

// Makes the views show every line added so far. It runs at a pause and at the end of a run, when
// the user looks at the lists.
void MainWindow::FlushLists() {
    m_fList->Flush();
    m_aList->Flush();
    m_mList->Flush();
    m_log->Flush();
}

void MainWindow::ShowProgress() {
    const std::uint64_t total = m_controller->BytesTotal();
    // The cap keeps the value within the bar's range of 0 to 1000 even if more bytes are counted
    // than the total says.
    const std::uint64_t done = std::min(m_controller->BytesRead(), total);
    if (total == 0)
        return;
    // Multiplying first keeps the fraction: 250 of 2000 bytes gives 125, whereas dividing first
    // would give 0. The total is not 0 here, as that case has returned above.
    m_progress->setValue(static_cast<int>(done * 1000 / total));
    if (m_progress->isHidden() && done < total && m_runClock.elapsed() >= m_progressDelay)
        m_progress->show();
}

// Puts the window into its paused state: the lists are brought up to date first, then the bar is
// filled and given room, and the options open up. The signal comes last, so whoever receives it
// finds the pause complete.
void MainWindow::OnPaused(const QString& message) {
    FlushLists();
    ShowProgress();
    unsetCursor();
    // The bar is told whether this is the last stop, where stopping has nothing left to prevent;
    // stopRun asks the controller the same.
    m_pauseBar->ShowMessage(message, m_controller->IsFinalPause());
    layoutColumns();
    SetOptionsEnabled(true);
    // With the focus on this button the run can be continued from the keyboard straight away.
    m_pauseBar->ContinueButton()->setFocus(Qt::OtherFocusReason);
    emit RunPaused(message);
}

void MainWindow::HidePauseBar() {
    // The focus does not stay on a button that is gone: it goes to the button that stops the run.
    if (m_pauseBar->isAncestorOf(focusWidget()))
        m_specifyButton->setFocus(Qt::OtherFocusReason);
    // Hidden after the focus has moved, as Qt would otherwise pick the next widget itself. The new
    // layout then gives the bar's height back to the columns.
    m_pauseBar->hide();
    layoutColumns();
}

// Does nothing unless the run is paused, so a late click or key press has no effect. The options
// are locked before the controller goes on, because from then on the run may be inside a
// population.
void MainWindow::continueRun() {
    if (!IsPaused())
        return;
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
    // This asks for the stop and leaves the window busy. The buttons, cursor and progress bar are
    // reset in OnFinished, when the controller reports the end.
    m_controller->Stop();
}

// For lines the window itself adds after a run. They are flushed one by one, since the run's own
// flushes are over by then.
void MainWindow::AppendLog(const std::string& line) {
    m_log->Lines().Append(line);
    m_log->Flush();
}

// The lists and controls are back in their idle state before any message box opens, so the window
// behind the box already shows the finished run. RunFinished is emitted after the box is closed.
void MainWindow::OnFinished() {
    FlushLists();
    HidePauseBar();
    SetBusy(false);
    const RunController::Outcome& outcome = m_controller->LastOutcome();
    switch (outcome.kind) {
    case RunController::Outcome::Kind::Stopped:
        AppendLog("run stopped");
        break;
    case RunController::Outcome::Kind::Failed:
        // The reason goes into the log before the box opens, so it can still be read there, copied
        // or saved once the box is gone.
        AppendLog("failed: " + outcome.message);
        ShowRunError(m_dialogs, outcome.message);
        break;
    case RunController::Outcome::Kind::Completed:
        // A completed run gets a message only when it wrote no file; otherwise it ends without a
        // box.
        if (outcome.filesWritten == 0)
            m_dialogs.Information(QStringLiteral("Information"), NothingWrittenText(m_runMaster));
        break;
    }
    emit RunFinished();
}

// The name handed over tells the user which column is searched; a target that is neither the
// female nor the male list counts as the integrated one. The layout follows because the opened bar
// needs its room.
void MainWindow::OpenFind() {
    m_findBar->Open(m_findTarget, m_findTarget == m_fView   ? QStringLiteral("Female")
                                  : m_findTarget == m_mView ? QStringLiteral("Male")
                                                            : QStringLiteral("Integrated"));
    layoutColumns();
}

void MainWindow::SaveLog() {
    // The dialog starts in the folder of the last master file, with a suggested file name.
    const QString start = QFileInfo(m_settings.LastPath()).dir().filePath(QStringLiteral("quillmar-log.txt"));
    const QString path = m_dialogs.SaveFile(this, QStringLiteral("Save log as"),
                                            {QStringLiteral("text (*.txt)"), QStringLiteral("any (*.*)")}, start);
    if (path.isEmpty())
        return;
    // The log's own bytes, one line each, as the tool writes every file.
    QSaveFile out(path);
    // Opened without the Text flag, so the "\r\n" written below reaches the file unchanged on
    // every platform.
    bool ok = out.open(QIODevice::WriteOnly);
    SharedLineList& lines = m_log->Lines();
    // The first failure ends the loop through `ok`, which also skips the commit. QSaveFile writes
    // to a temporary file until then, so a file already at that path keeps its contents.
    for (std::size_t row = 0; ok && row < lines.ShownCount(); ++row) {
        // The largest possible limit asks for the line uncut. A row that yields no line is written
        // as an empty one, which keeps the rows after it in place.
        const auto line = lines.Shown(row, std::numeric_limits<std::size_t>::max());
        const std::string bytes = line ? line->bytes : std::string();
        ok = out.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size()) &&
             out.write("\r\n", 2) == 2;
    }
    if (ok)
        ok = out.commit();
    // One message covers a failed open, write or commit; errorString() supplies the reason.
    if (!ok)
        m_dialogs.Error(ApplicationTitle(),
                        QStringLiteral("Cannot create file %1: %2.").arg(QFileInfo(path).fileName(), out.errorString()));
}

void MainWindow::exitProgram() {
    // close() runs closeEvent first. If the user decides there to let the run go on, it returns
    // false and the program stays.
    if (close())
        QCoreApplication::quit();
}

void MainWindow::showUsageHelp() {
    // The jump to the topic is made only when the help contents could be opened.
    if (m_help.ShowContents(ApplicationHelpFile()))
        m_help.JumpToTopic(QStringLiteral("Scribble10"));
}

void MainWindow::showPopulationReport() {
    // The window is made at the first request and reused afterwards. It works on the same report
    // model that the controller's signal fills, so reports gathered before it existed are there
    // when it opens.
    if (m_reportForm == nullptr)
        m_reportForm = new ReportWindow(*m_reports, this, &m_dialogs);
    m_reportForm->ShowReport();
}

void MainWindow::showAboutBox() {
    // Without an about box set, the menu item does nothing.
    if (m_aboutBox != nullptr)
        m_aboutBox->ShowAbout();
}

} // namespace quillmar
