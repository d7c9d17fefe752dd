// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#include "Split1.h"

#include "About.h"
#include "Ansi.h"
#include "Application.h"
#include "BevelPanel.h"
#include "Dialogs.h"
#include "Fonts.h"
#include "HelpSystem.h"
#include "InputBlocker.h"
#include "LineListModel.h"
#include "ListBox.h"
#include "Report.h"
#include "RunError.h"
#include "SplitRun.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QUrl>

#include <filesystem>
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

constexpr int kPanel4Height = 121;
constexpr int kHeaderHeight = 32;

const QColor kFemaleColor(254, 218, 252);
const QColor kMaleColor(192, 239, 254);

const char kConfirmText[] = "Proceeding with splitting of file..";

} // namespace

// What a run asks of the window. A new option is one check box and one more override here.
class TForm1::RunHost final : public SplitHost {
public:
    explicit RunHost(TForm1& form) : m_form(form) {}

    LineList& AListBox() override { return *m_form.m_aList; }
    LineList& FListBox() override { return *m_form.m_fList; }
    LineList& MListBox() override { return *m_form.m_mList; }
    LineList& log() override { return *m_form.m_log; }

    bool AllowInspection() override { return m_form.m_checkBox1->isChecked(); }
    bool SplitOnly() override { return m_form.m_checkBox2->isChecked(); }
    bool NewCodes() override { return m_form.m_checkBox3->isChecked(); }

    // Every population is checked; one with problems gets a log line pointing to the report window.
    bool WantsReport() override { return true; }
    void PopulationReported(const PopulationReport& report) override {
        m_form.m_reports->Append(report);
        if (const std::size_t problems = report.Problems(); problems > 0)
            m_form.m_log->Append(report.baseName + ": " + std::to_string(problems) + " problems, see report");
    }

    void Repaint(LineList& list) override { m_form.RepaintList(list); }
    void Information(std::string_view message) override { m_form.ShowInformation(message); }
    void Progress(std::uint64_t done, std::uint64_t total) override { m_form.ShowProgress(done, total); }

private:
    TForm1& m_form;
};

TForm1::TForm1(Dialogs& dialogs, HelpSystem& help, QWidget* parent)
    : QMainWindow(parent), m_dialogs(dialogs), m_help(help), m_aList(new LineListModel(this)),
      m_fList(new LineListModel(this)), m_mList(new LineListModel(this)), m_log(new LineListModel(this)),
      m_reports(new ReportModel(this)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("split master locus file"));
    setWindowIcon(QIcon(QStringLiteral(":/quillmar/quillmar.png")));
    setFont(DesignFont(QStringLiteral("System"), 13));
    m_aList->setObjectName(QStringLiteral("AListBoxLines"));
    m_fList->setObjectName(QStringLiteral("FListBoxLines"));
    m_mList->setObjectName(QStringLiteral("MListBoxLines"));
    m_log->setObjectName(QStringLiteral("logLines"));
    m_reports->setObjectName(QStringLiteral("ReportModel"));
    setAcceptDrops(true);

    BuildMenu();
    BuildControls();

    m_log->Append("Log of splitting:");
    m_log->Append("");
    m_log->Flush();

    // The window may be made as small as the user likes; the columns then get width 0.
    if (layout() != nullptr)
        layout()->setSizeConstraint(QLayout::SetNoConstraint);
    setMinimumSize(0, 0);
    resize(kDesignClientWidth, kDesignClientHeight + menuBar()->sizeHint().height());
    move(kDesignLeft, kDesignTop);
}

TForm1::~TForm1() = default;

void TForm1::BuildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    QAction* specify = file->addAction(QStringLiteral("&Specify file to split"), this, &TForm1::Button1Click);
    specify->setObjectName(QStringLiteral("Specifyfiletosplit1"));
    file->addSeparator()->setObjectName(QStringLiteral("N1"));
    QAction* exitItem = file->addAction(QStringLiteral("E&xit"), this, &TForm1::BitBtn1Click);
    exitItem->setObjectName(QStringLiteral("Exit1"));

    QMenu* info = bar->addMenu(QStringLiteral("Info"));
    info->setObjectName(QStringLiteral("Info1"));
    QAction* usage = info->addAction(QStringLiteral("&Usage info"), this, &TForm1::Usageinfo1Click);
    usage->setObjectName(QStringLiteral("Usageinfo1"));
    QAction* report = info->addAction(QStringLiteral("&Population report"), this, &TForm1::Populationreport1Click);
    report->setObjectName(QStringLiteral("Populationreport1"));
    info->addSeparator()->setObjectName(QStringLiteral("N2"));
    QAction* about = info->addAction(QStringLiteral("A&bout"), this, &TForm1::About1Click);
    about->setObjectName(QStringLiteral("About1"));
}

BevelPanel* TForm1::BuildColumn(const char* panelName, const char* headerName, const QString& caption,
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
    panel->SetAlign(list, BevelPanel::Align::Client);
    return panel;
}

void TForm1::BuildControls() {
    // The client area: no bevel of its own, Panel4 along its bottom, the columns placed by FormResize.
    m_client = new BevelPanel(this);
    m_client->setObjectName(QStringLiteral("ClientArea"));
    m_client->SetBevels(BevelPanel::Bevel::None, BevelPanel::Bevel::None);
    setCentralWidget(m_client);

    m_femalePanel = BuildColumn("femalepanel", "Panel1", QStringLiteral("Female"), &kFemaleColor, "FListBox", m_fList);
    m_intPanel = BuildColumn("intpanel", "Panel2", QStringLiteral("Integrated"), nullptr, "AListBox", m_aList);
    m_malePanel = BuildColumn("malepanel", "Panel3", QStringLiteral("Male"), &kMaleColor, "MListBox", m_mList);
    m_fView = m_femalePanel->findChild<ListBox*>(QStringLiteral("FListBox"));
    m_aView = m_intPanel->findChild<ListBox*>(QStringLiteral("AListBox"));
    m_mView = m_malePanel->findChild<ListBox*>(QStringLiteral("MListBox"));

    m_panel4 = new BevelPanel(m_client);
    m_panel4->setObjectName(QStringLiteral("Panel4"));
    m_panel4->SetBevels(BevelPanel::Bevel::Raised, BevelPanel::Bevel::None);
    m_panel4->SetBorderWidth(5);
    m_panel4->setFont(DesignFont(QStringLiteral("Arial"), 13));
    m_panel4->resize(m_panel4->width(), kPanel4Height);
    m_client->SetAlign(m_panel4, BevelPanel::Align::Bottom);

    m_logView = new ListBox(m_panel4);
    m_logView->setObjectName(QStringLiteral("log"));
    m_logView->setFont(DesignFont(QStringLiteral("Arial"), 12));
    m_logView->SetItemHeight(15);
    m_logView->SetColumns(3);
    m_logView->setModel(m_log);
    m_logView->resize(m_logView->width(), 68);
    m_panel4->SetAlign(m_logView, BevelPanel::Align::Top);

    m_button1 = new QPushButton(QStringLiteral("Specify file to split.."), m_panel4);
    m_button1->setObjectName(QStringLiteral("Button1"));
    m_button1->setGeometry(8, 83, 173, 30);
    connect(m_button1, &QPushButton::clicked, this, &TForm1::Button1Click);

    auto* panel5 = new BevelPanel(m_panel4);
    panel5->setObjectName(QStringLiteral("Panel5"));
    panel5->SetBevels(BevelPanel::Bevel::Lowered, BevelPanel::Bevel::None);
    // Widened from its designed 218 pixels to hold the third option; BitBtn1 moves right to make room.
    panel5->setGeometry(188, 83, 302, 30);

    m_checkBox1 = new QCheckBox(QStringLiteral("allow inspection"), panel5);
    m_checkBox1->setObjectName(QStringLiteral("CheckBox1"));
    m_checkBox1->setGeometry(4, 5, 121, 23);
    m_checkBox1->setChecked(true);

    m_checkBox2 = new QCheckBox(QStringLiteral("Split only"), panel5);
    m_checkBox2->setObjectName(QStringLiteral("CheckBox2"));
    m_checkBox2->setGeometry(128, 8, 83, 15);
    m_checkBox2->setChecked(false);

    m_checkBox3 = new QCheckBox(QStringLiteral("new codes"), panel5);
    m_checkBox3->setObjectName(QStringLiteral("CheckBox3"));
    m_checkBox3->setGeometry(212, 8, 88, 15);
    m_checkBox3->setChecked(false);
    m_checkBox3->setToolTip(QStringLiteral("Recode <abxcd> loci as <lmxll> (female) and <nnxnp> (male)"));

    m_bitBtn1 = new QPushButton(QStringLiteral("E&xit"), m_panel4);
    m_bitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // As far from the right edge as Button1 is from the left.
    m_bitBtn1->setGeometry(494, 90, 83, 23);
    m_bitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    // A close-kind button closes its window; closing the main window ends the tool.
    connect(m_bitBtn1, &QPushButton::clicked, this, &QWidget::close);

    // The run's progress, in the free strip between the log and the buttons; shown only during a long run.
    m_progress = new QProgressBar(m_panel4);
    m_progress->setObjectName(QStringLiteral("RunProgress"));
    m_progress->setGeometry(8, 76, 569, 5);
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 1000);
    m_progress->hide();

    connect(m_client, &BevelPanel::Resized, this, &TForm1::FormResize);
}

TForm1::ColumnLayout TForm1::ComputeColumns(int clientWidth, int clientHeight, int panel4Height) {
    ColumnLayout c{};
    c.maleWidth = clientWidth / 3;
    c.femaleWidth = clientWidth / 3;
    c.femaleLeft = 0;
    c.intLeft = c.femaleWidth;
    c.intWidth = clientWidth / 3;
    c.maleLeft = c.femaleWidth + c.intWidth;
    c.height = clientHeight - panel4Height;
    return c;
}

void TForm1::FormResize() {
    m_columns = ComputeColumns(m_client->width(), m_client->height(), m_panel4->height());
    m_malePanel->setGeometry(m_columns.maleLeft, 0, m_columns.maleWidth, m_columns.height);
    m_femalePanel->setGeometry(m_columns.femaleLeft, 0, m_columns.femaleWidth, m_columns.height);
    m_intPanel->setGeometry(m_columns.intLeft, 0, m_columns.intWidth, m_columns.height);
}

bool TForm1::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        FormResize();
    return QMainWindow::event(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A run finishes before the window may close; the close box is not input the run can take.
    if (m_running) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TForm1::Button1Click() {
    if (m_running)
        return;
    const QString path = m_dialogs.OpenFile(
        this, {QStringLiteral("joinmap style locus (*.loc)"), QStringLiteral("any (*.*)")}, m_lastPath);
    if (path.isEmpty())
        return;
    ConfirmAndRun(path);
}

// What follows choosing a file, in the file dialog or by dropping it: it becomes the last path chosen, and
// the run starts once the user confirms.
void TForm1::ConfirmAndRun(const QString& path) {
    m_lastPath = path;
    if (!m_dialogs.Confirm(QStringLiteral("Confirm"), QLatin1String(kConfirmText)))
        return;
    RunFile(path);
}

QString TForm1::DroppedFile(const QMimeData* data) {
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

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!m_running && !DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
    if (!m_running && !DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TForm1::dropEvent(QDropEvent* event) {
    const QString path = DroppedFile(event->mimeData());
    if (m_running || path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The program the file came from waits until the drop returns; the confirmation and the run follow on
    // the next turn of the event loop, so it is not kept waiting for a whole run.
    QMetaObject::invokeMethod(
        this,
        [this, path] {
            if (!m_running)
                ConfirmAndRun(path);
        },
        Qt::QueuedConnection);
}

void TForm1::RunFile(const QString& path) {
    m_running = true;
    m_inputBlocker = std::make_unique<InputBlocker>();
    m_runClock.start();
    m_paintClock.invalidate();
    m_reports->Clear(QFileInfo(path).fileName());
    RunHost host(*this);
    try {
        RunSplit(std::filesystem::path(QFile::encodeName(path).toStdString()), host);
    } catch (const std::exception& failure) {
        FinishRun();
        ShowRunError(m_dialogs, failure);
        return;
    }
    FinishRun();
}

void TForm1::FinishRun() {
    FlushLists();
    m_progress->hide();
    if (m_busyCursor) {
        QApplication::restoreOverrideCursor();
        m_busyCursor = false;
    }
    m_inputBlocker.reset();
    m_running = false;
}

void TForm1::FlushLists() {
    m_fList->Flush();
    m_aList->Flush();
    m_mList->Flush();
    m_log->Flush();
}

void TForm1::KeepPainting() {
    // Paints, layouts and timers run; user input is dropped by the InputBlocker for as long as the run lasts.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TForm1::RepaintList(LineList& list) {
    if (auto* model = dynamic_cast<LineListModel*>(&list))
        model->Flush();
    KeepPainting();
}

void TForm1::ShowInformation(std::string_view message) {
    FlushLists();
    if (m_busyCursor)
        QApplication::restoreOverrideCursor();
    m_dialogs.Information(QStringLiteral("Information"), FromAnsi(message));
    if (m_busyCursor)
        QApplication::setOverrideCursor(Qt::BusyCursor);
}

void TForm1::ShowProgress(std::uint64_t done, std::uint64_t total) {
    // Painting a screenful of long lines costs far more than splitting a few megabytes: bring the window up to
    // date a few times a second, no more.
    if (m_paintClock.isValid() && m_paintClock.elapsed() < 100 && done < total)
        return;
    m_paintClock.start();
    FlushLists();
    if (total > 0)
        m_progress->setValue(static_cast<int>(std::min<std::uint64_t>(done, total) * 1000 / total));
    if (m_progress->isHidden() && total > 0 && done < total && m_runClock.elapsed() >= m_progressDelay) {
        m_progress->show();
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_busyCursor = true;
    }
    KeepPainting();
}

void TForm1::BitBtn1Click() {
    close();
    QCoreApplication::quit();
}

void TForm1::Usageinfo1Click() {
    if (m_help.ShowContents(ApplicationHelpFile()))
        m_help.JumpToTopic(QStringLiteral("Scribble10"));
}

void TForm1::Populationreport1Click() {
    if (m_reportForm == nullptr)
        m_reportForm = new TReportForm(*m_reports, this);
    m_reportForm->ShowReport();
}

void TForm1::About1Click() {
    if (m_aboutBox != nullptr)
        m_aboutBox->ShowAbout();
}

} // namespace quillmar
