// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the main window as a user drives it.
//
// The main window's controls, menu and layout, and its runs as a user starts them: from the button, the menu,
// Ctrl+O or a dropped file, the files they write, the failures they show, and leaving the tool.
#include "MemoryHost.h"
#include "SplitCommand.h"
#include "WindowTestBase.h"
#include "core/run/SplitRun.h"
#include "ui/base/Application.h"
#include "ui/base/BevelPanel.h"
#include "ui/report/ReportWindow.h"
#include "ui/window/ClientArea.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollBar>

#include <sstream>

using quillmar::BevelPanel;
using quillmar::ClientArea;
using quillmar::ListBox;
using quillmar::MainWindow;
using namespace quillmar::test;

namespace {

// The worked example: one population "cp1" with an <abxaa>, an <abxac> and an <abxcd> locus.
const QStringList kCp1Integrated =
    Strings({"NAME = POP-CP1", "nloc=3", "NIND = 4", "POPT = CP", "L1 <ABXAA> AA AB AB AA", "L2 <ABXAC>   AA AC BC --",
             "L3 <ABXCD>   AC BD AD --"});
const QStringList kCp1Female = Strings({"NAME = POP-CP1_F", "nloc=3", "NIND = 4", "POPT = CP", "L1 <ABXAA> AA AB AB AA",
                                        "L2 <ABxAA>   AA Aa Ba --", "L3 <ABxAA>   Aa Ba Aa --"});
const QStringList kCp1Male = Strings(
    {"NAME = POP-CP1_M", "nloc=2", "NIND = 4", "POPT = CP", "L2 <AAxAB>   AA Ab ab aA", "L3 <AAxAB>   Aa ab Ab --"});
const QStringList kFreshLog = Strings({"Log of splitting:", ""});
const QStringList kCp1Log = Strings({"cp1A.loc created", "cp1M.loc created", "cp1F.loc created"});

// The engine alone, driven as the command line drives it, with the window's log line for a population with
// problems.
class EngineHost : public MemoryHost {
public:
    EngineHost() { report = true; }
    void PopulationReported(const quillmar::PopulationReport& report) override {
        if (report.Problems() > 0)
            Log.Append(report.baseName + ": " + std::to_string(report.Problems()) +
                       (report.Problems() == 1 ? " problem" : " problems") + ", see report");
    }
    QStringList Messages() const {
        QStringList out;
        for (const std::string& e : events)
            if (e.rfind("info ", 0) == 0)
                out << QString::fromLatin1(e.substr(5).c_str());
        return out;
    }
};

QStringList LinesOf(const quillmar::MemoryLineList& list) {
    QStringList out;
    for (std::size_t i = 0; i < list.Count(); ++i)
        out << QString::fromLatin1(list.Line(i).data(), static_cast<qsizetype>(list.Line(i).size()));
    return out;
}

// The confirmation of one master file with the options as they start, writing beside it, replacing nothing.
QString ConfirmText(const QString& path) {
    return QStringLiteral("Proceeding with splitting of file..\n%1\n\nOutput folder: %2\n"
                          "Options: allow inspection on, split only off, new codes off\nOutput format: joinmap")
        .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
}

} // namespace

class TestMainWindow : public WindowTestBase {
    Q_OBJECT

private slots:
    void initTestCase() { quillmar::SetApplicationTitle(QStringLiteral("Quillmar")); }
    void init() { MakeWindow(); }
    void cleanup() { CleanUp(); }

    void startsWithTheDesignedControls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        // Client area 585 x 401; Panel4 along its bottom, 121 high; its bevel and border put the log at 6, 6.
        QTest::newRow("Panel4") << "Panel4"
                                << "ClientArea" << QRect(0, 280, 585, 121) << "";
        QTest::newRow("log") << "log"
                             << "Panel4" << QRect(6, 6, 573, 68) << "";
        QTest::newRow("Button1") << "Button1"
                                 << "Panel4" << QRect(8, 83, 173, 30) << "&Specify file to split..";
        // Panel5 is wider than designed, for the third option, and BitBtn1 sits further right to make room.
        QTest::newRow("Panel5") << "Panel5"
                                << "Panel4" << QRect(188, 83, 302, 30) << "";
        // "&Info" has Alt+I, so the first option underlines its "a".
        QTest::newRow("CheckBox1") << "CheckBox1"
                                   << "Panel5" << QRect(4, 5, 121, 23) << "&allow inspection";
        QTest::newRow("CheckBox2") << "CheckBox2"
                                   << "Panel5" << QRect(128, 8, 83, 15) << "Split &only";
        QTest::newRow("CheckBox3") << "CheckBox3"
                                   << "Panel5" << QRect(212, 8, 88, 15) << "&new codes";
        QTest::newRow("BitBtn1") << "BitBtn1"
                                 << "Panel4" << QRect(494, 90, 83, 23) << "E&xit";
        QTest::newRow("femalepanel") << "femalepanel"
                                     << "ClientArea" << QRect(0, 0, 195, 280) << "";
        QTest::newRow("intpanel") << "intpanel"
                                  << "ClientArea" << QRect(195, 0, 195, 280) << "";
        QTest::newRow("malepanel") << "malepanel"
                                   << "ClientArea" << QRect(390, 0, 195, 280) << "";
        QTest::newRow("Panel1") << "Panel1"
                                << "femalepanel" << QRect(1, 1, 193, 32) << "Female";
        QTest::newRow("Panel2") << "Panel2"
                                << "intpanel" << QRect(1, 1, 193, 32) << "Integrated";
        QTest::newRow("Panel3") << "Panel3"
                                << "malepanel" << QRect(1, 1, 193, 32) << "Male";
        QTest::newRow("FListBox") << "FListBox"
                                  << "femalepanel" << QRect(1, 33, 193, 246) << "";
        QTest::newRow("AListBox") << "AListBox"
                                  << "intpanel" << QRect(1, 33, 193, 246) << "";
        QTest::newRow("MListBox") << "MListBox"
                                  << "malepanel" << QRect(1, 33, 193, 246) << "";
    }
    void startsWithTheDesignedControls() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        QCOMPARE(m_form->centralWidget()->size(), QSize(585, 401));
        auto* w = m_form->findChild<QWidget*>(name);
        QVERIFY(w != nullptr);
        QCOMPARE(w->parentWidget()->objectName(), parent);
        QCOMPARE(w->geometry(), geometry);
        // Each control inside a panel lies within the panel's bevel, so nothing overlaps the border.
        if (parent != QLatin1String("ClientArea"))
            QVERIFY(QRect(QPoint(1, 1), w->parentWidget()->size() - QSize(2, 2)).contains(geometry));
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            QCOMPARE(button->text(), caption);
        // An option shows its whole caption.
        if (auto* option = qobject_cast<QCheckBox*>(w))
            QVERIFY2(option->sizeHint().width() <= geometry.width(), qPrintable(name));
        else if (auto* panel = qobject_cast<BevelPanel*>(w))
            QCOMPARE(panel->Caption(), caption);
    }

    void startsWithTheDesignedSettings() {
        QCOMPARE(m_form->windowTitle(), QStringLiteral("split master locus file"));
        QVERIFY(!m_form->windowIcon().isNull());
        QVERIFY(Find<QCheckBox>("CheckBox1")->isChecked());
        QVERIFY(!Find<QCheckBox>("CheckBox2")->isChecked());
        QVERIFY(!Find<QCheckBox>("CheckBox3")->isChecked());
        QVERIFY(m_form->acceptDrops());
        QCOMPARE(Shown(*m_form, "log"), kFreshLog);
        for (const char* list : {"FListBox", "AListBox", "MListBox"}) {
            auto* view = Find<ListBox>(list);
            QVERIFY(view->model()->rowCount() == 0);
            QCOMPARE(view->font().pixelSize(), 9);
            QCOMPARE(view->ItemHeight(), 12);
            QCOMPARE(view->Columns(), 0);
            QVERIFY(view->uniformItemSizes());
            QCOMPARE(view->selectionMode(), QAbstractItemView::ExtendedSelection);
            QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
            QVERIFY(!view->FollowsEnd());
        }
        auto* log = Find<ListBox>("log");
        QCOMPARE(log->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(log->font().pixelSize(), 12);
        QCOMPARE(log->ItemHeight(), 15);
        QCOMPARE(log->Columns(), 3);
        QVERIFY(log->FollowsEnd());
        QCOMPARE(Find<BevelPanel>("Panel1")->Color(), QColor(254, 218, 252));
        QCOMPARE(Find<BevelPanel>("Panel3")->Color(), QColor(192, 239, 254));
        QCOMPARE(Find<BevelPanel>("Panel2")->Color(), Find<BevelPanel>("Panel4")->Color());
        for (const char* header : {"Panel1", "Panel2", "Panel3"}) {
            QVERIFY(Find<BevelPanel>(header)->font().bold());
            QCOMPARE(Find<BevelPanel>(header)->font().pixelSize(), 13);
        }
        QCOMPARE(Find<QPushButton>("Button1")->font().pixelSize(), 13);
        QVERIFY(Find<QProgressBar>("RunProgress")->isHidden());
        QVERIFY(Find<QWidget>("PauseBar")->isHidden());
        QVERIFY(Find<QWidget>("FindBar")->isHidden());
    }

    void hasTheDesignedMenu() {
        QMenuBar* bar = Find<QMenuBar>("MainMenu1");
        QVERIFY(bar != nullptr);
        QCOMPARE(m_form->menuBar(), bar);
        QStringList seen;
        for (QAction* top : bar->actions()) {
            seen << top->text();
            for (QAction* item : top->menu()->actions())
                seen << (item->isSeparator() ? QStringLiteral("-") : QStringLiteral("  ") + item->text());
        }
        QCOMPARE(seen, Strings({"&File",
                                "  &Specify file to split",
                                "  Split with population &names...",
                                "  Import &VCF…",
                                "  Open &recent",
                                "  Output &format",
                                "  &Map-ready files...",
                                "  Output fol&der...",
                                "  Open output fold&er",
                                "-",
                                "  E&xit",
                                "&View",
                                "  &Fixed-pitch lists",
                                "  &Scroll lists together",
                                "-",
                                "  Zoom &in",
                                "  Zoom &out",
                                "  &Normal size",
                                "-",
                                "  &Log one line per row",
                                "  &Taller log",
                                "&Info",
                                "  &Usage info",
                                "  &Population report",
                                "-",
                                "  A&bout",
                                "&Help",
                                "  &Usage info",
                                "  A&bout"}));
        QCOMPARE(Find<QAction>("Specifyfiletosplit1")->shortcut(), QKeySequence(QKeySequence::Open));
        // Nothing run yet: no recent file.
        QVERIFY(!Find<QMenu>("Openrecent1")->isEnabled());
        // The output formats are radio items, the locus-file style first and chosen.
        // After them, apart, the phase tokens where none, off.
        QStringList formats;
        for (QAction* item : Find<QMenu>("Outputformat1")->actions()) {
            if (item->isSeparator()) {
                formats << QStringLiteral("-");
                continue;
            }
            QVERIFY(item->isCheckable());
            if (item != Find<QAction>("PhaseTokens1"))
                QVERIFY(item->actionGroup() != nullptr && item->actionGroup()->isExclusive());
            formats << item->text() + (item->isChecked() ? QStringLiteral(" *") : QString());
        }
        QCOMPARE(formats, Strings({"&joinmap *", "&rqtl", "&crosslink", "&onemap", "&lepmap3", "&mappoly", "-",
                                   "&Phase tokens where none"}));
    }

    // layoutColumns: w = W div 3 per column, female, integrated, male from the left, H - 121 high.
    void laysOutTheColumnsOnEveryResize_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("designed") << 585 << 401;
        QTest::newRow("one pixel left over") << 586 << 300;
        QTest::newRow("two pixels left over") << 587 << 350;
        QTest::newRow("wide") << 1201 << 700;
    }
    void laysOutTheColumnsOnEveryResize() {
        QFETCH(int, width);
        QFETCH(int, height);
        QWidget* client = m_form->centralWidget();
        const int menuHeight = m_form->height() - client->height();
        m_form->resize(width, height + menuHeight);
        QTRY_COMPARE(client->size(), QSize(width, height));
        const int w = width / 3;
        QCOMPARE(Find<QWidget>("femalepanel")->geometry(), QRect(0, 0, w, height - 121));
        QCOMPARE(Find<QWidget>("intpanel")->geometry(), QRect(w, 0, w, height - 121));
        QCOMPARE(Find<QWidget>("malepanel")->geometry(), QRect(2 * w, 0, w, height - 121));
        QCOMPARE(Find<QWidget>("Panel4")->geometry(), QRect(0, height - 121, width, 121));

        // Widening again restores three equal columns.
        m_form->resize(600 + 3, 401 + menuHeight);
        QTRY_COMPARE(client->width(), 603);
        QCOMPARE(Find<QWidget>("malepanel")->geometry(), QRect(402, 0, 201, 280));
    }

    // The window cannot be made so small that a control is cut off: at its smallest, every control of Panel4
    // is whole, and with the find box and the pause bar up the columns still show their header and rows.
    void keepsEveryControlWhole_data() {
        QTest::addColumn<QSize>("asked");
        QTest::newRow("300 x 250") << QSize(300, 250);
        QTest::newRow("tiny") << QSize(10, 10);
        QTest::newRow("narrow and tall") << QSize(200, 700);
    }
    void keepsEveryControlWhole() {
        QFETCH(QSize, asked);
        QWidget* client = m_form->centralWidget();
        m_form->resize(asked);
        QCoreApplication::processEvents();
        QVERIFY(client->width() >= 585);
        QVERIFY(client->height() >= 273);
        m_form->resize(1, 1);
        QTRY_COMPARE(client->size(), QSize(585, 273));
        auto* panel4 = Find<BevelPanel>("Panel4");
        QCOMPARE(panel4->geometry(), QRect(0, 273 - 121, 585, 121));
        for (QWidget* w : panel4->findChildren<QWidget*>()) {
            if (w->isHidden() || !w->parentWidget()->isVisible())
                continue;
            QVERIFY2(w->parentWidget()->rect().contains(w->geometry()), qPrintable(w->objectName()));
        }
        // Both bars up: the columns keep their header and about four rows.
        QTest::keyClick(m_form.get(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(Find<QWidget>("FindBar")->isVisible());
        Find<QWidget>("PauseBar")->show();
        m_form->layoutColumns();
        QCOMPARE(Find<QWidget>("femalepanel")->height(), 90);
        QVERIFY(Find<ListBox>("FListBox")->viewport()->height() >= 4 * 12);
        Find<QWidget>("PauseBar")->hide();
    }

    void computesColumnsWithoutCorrectingNegativeHeights_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::newRow("designed") << 585 << 401 << 195 << 280;
        QTest::newRow("width 2") << 2 << 401 << 0 << 280;
        QTest::newRow("lower than Panel4") << 300 << 100 << 100 << -21;
        QTest::newRow("no client area") << 0 << 0 << 0 << -121;
    }
    void computesColumnsWithoutCorrectingNegativeHeights() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, w);
        QFETCH(int, h);
        const ClientArea::ColumnLayout expected{0, w, w, w, 2 * w, w, h};
        QCOMPARE(ClientArea::ComputeColumns(width, height, 121), expected);
    }

    // The log fills its three columns top to bottom, then left to right.
    void showsTheLogInThreeColumns() {
        for (int i = 0; i < 10; ++i)
            m_form->LogModel().Lines().Append("entry " + std::to_string(i));
        auto* log = Find<ListBox>("log");
        QTRY_COMPARE(log->model()->rowCount(), 12);
        // The newest line is in view; the test looks from the start.
        log->horizontalScrollBar()->setValue(0);
        const int columnWidth = log->viewport()->width() / 3;
        const int rowsPerColumn = log->viewport()->height() / 15;
        QVERIFY(rowsPerColumn >= 2);
        for (int i = 0; i < 12; ++i) {
            const QRect r = log->visualRect(log->model()->index(i, 0));
            const int column = i / rowsPerColumn;
            const int row = i % rowsPerColumn;
            QCOMPARE(r.topLeft(),
                     QPoint(column * columnWidth, row * 15) - QPoint(log->horizontalScrollBar()->value(), 0));
            QCOMPARE(r.height(), 15);
        }
    }

    // A run from the button, one from the menu and one from Ctrl+O: the lists show the last population, the
    // files are written beside the master file, the log grows, and "files saved" is the one pause.
    void runsTheChosenFileFromButtonMenuAndKeys() {
        const QString master = Fixture("cp1.loc");
        Run(QStringLiteral("button"), master);
        QCOMPARE(m_dialogs->CallsOf(QStringLiteral("open")).size(), std::size_t{1});
        const auto open = m_dialogs->CallsOf(QStringLiteral("open")).front();
        QCOMPARE(open.filters, Strings({"joinmap style locus (*.loc *.loc.gz)", "any (*.*)"}));
        QCOMPARE(open.startPath, QString());
        const auto confirms = m_dialogs->CallsOf(QStringLiteral("confirm"));
        QCOMPARE(confirms.size(), std::size_t{1});
        QCOMPARE(confirms.front().caption, QStringLiteral("Confirm"));
        QCOMPARE(confirms.front().text, ConfirmText(master));
        QCOMPARE(m_pauses, Strings({"files saved"}));
        QVERIFY(m_dialogs->CallsOf(QStringLiteral("information")).empty());
        QVERIFY(m_dialogs->CallsOf(QStringLiteral("error")).empty());

        QCOMPARE(Shown(*m_form, "AListBox"), kCp1Integrated);
        QCOMPARE(Shown(*m_form, "FListBox"), kCp1Female);
        QCOMPARE(Shown(*m_form, "MListBox"), kCp1Male);
        QCOMPARE(LogShown(*m_form), kFreshLog + RunStart(QStringLiteral("cp1.loc")) + kCp1Log);
        QCOMPARE(Files(), Strings({"cp1.loc", "cp1A.loc", "cp1F.loc", "cp1M.loc"}));
        QCOMPARE(ReadFile(m_dir->filePath(QStringLiteral("cp1A.loc"))), Crlf(kCp1Integrated));
        QCOMPARE(ReadFile(m_dir->filePath(QStringLiteral("cp1F.loc"))), Crlf(kCp1Female));
        QCOMPARE(ReadFile(m_dir->filePath(QStringLiteral("cp1M.loc"))), Crlf(kCp1Male));

        // The same file again, from the menu and from Ctrl+O: the dialog starts at the last path, the log
        // accumulates.
        for (const char* via : {"menu", "ctrl+o"}) {
            QFile::remove(m_dir->filePath(QStringLiteral("cp1F.loc")));
            Run(QLatin1String(via), master);
            QCOMPARE(m_dialogs->CallsOf(QStringLiteral("open")).back().startPath, master);
            QCOMPARE(Shown(*m_form, "AListBox"), kCp1Integrated);
            QCOMPARE(ReadFile(m_dir->filePath(QStringLiteral("cp1F.loc"))), Crlf(kCp1Female));
        }
        QCOMPARE(m_dialogs->CallsOf(QStringLiteral("open")).size(), std::size_t{3});
        QCOMPARE(m_pauses, Strings({"files saved", "files saved", "files saved"}));
        const QStringList run = RunStart(QStringLiteral("cp1.loc")) + kCp1Log;
        QCOMPARE(LogShown(*m_form), kFreshLog + run + run + run);
    }

    // The example master file gives, through the window, exactly what the engine gives on its own.
    void runsTheExampleLikeTheEngine() {
        QFile example(QStringLiteral(QUILLMAR_EXAMPLES "/twopops.loc"));
        QVERIFY(example.open(QIODevice::ReadOnly));
        const QByteArray content = example.readAll();
        const QString master = Master(QStringLiteral("twopops.loc"), content);
        QTemporaryDir engineDir;
        const QString engineMaster = engineDir.filePath(QStringLiteral("twopops.loc"));
        QFile copy(engineMaster);
        copy.open(QIODevice::WriteOnly);
        copy.write(content);
        copy.close();
        EngineHost engine;
        quillmar::RunSplit(QFile::encodeName(engineMaster).toStdString(), engine);

        Run(QStringLiteral("button"), master);
        QVERIFY(m_dialogs->CallsOf(QStringLiteral("error")).empty());
        QCOMPARE(m_pauses, engine.Messages());
        QCOMPARE(Shown(*m_form, "AListBox"), LinesOf(engine.A));
        QCOMPARE(Shown(*m_form, "FListBox"), LinesOf(engine.F));
        QCOMPARE(Shown(*m_form, "MListBox"), LinesOf(engine.M));
        QCOMPARE(LogShown(*m_form), kFreshLog + RunStart(QStringLiteral("twopops.loc")) + LinesOf(engine.Log));
        const QStringList files = QDir(engineDir.path()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(Files(), files);
        for (const QString& name : files)
            QCOMPARE(ReadFile(m_dir->filePath(name)), ReadFile(engineDir.filePath(name)));
    }

    // Cancelling the file dialog or the confirmation leaves lists, log and files as they were.
    void cancellingChangesNothing_data() {
        QTest::addColumn<QString>("via");
        QTest::addColumn<bool>("cancelDialog");
        QTest::newRow("file dialog, button") << "button" << true;
        QTest::newRow("confirmation, button") << "button" << false;
        QTest::newRow("file dialog, menu") << "menu" << true;
        QTest::newRow("confirmation, menu") << "menu" << false;
    }
    void cancellingChangesNothing() {
        QFETCH(QString, via);
        QFETCH(bool, cancelDialog);
        Run(QStringLiteral("button"), Fixture("cp1.loc"));
        for (const QString& name : Files())
            if (name != QLatin1String("cp1.loc"))
                QFile::remove(m_dir->filePath(name));
        const QString other = Master(QStringLiteral("other.loc"), "name = pop-z\r\nnind = 1\r\npopt = CP\r\n");
        const std::size_t messagesBefore = m_dialogs->calls.size();

        StartRun(via, cancelDialog ? QString() : other, false);
        QVERIFY(!m_form->IsRunning());
        QCOMPARE(m_dialogs->calls.size(), messagesBefore + (cancelDialog ? 1 : 2));
        QCOMPARE(Shown(*m_form, "AListBox"), kCp1Integrated);
        QCOMPARE(Shown(*m_form, "FListBox"), kCp1Female);
        QCOMPARE(Shown(*m_form, "MListBox"), kCp1Male);
        QCOMPARE(LogShown(*m_form), kFreshLog + RunStart(QStringLiteral("cp1.loc")) + kCp1Log);
        QCOMPARE(Files(), Strings({"cp1.loc", "other.loc"}));
    }

    // Every failure reaches the one error box (message with the full-stop rule, caption "Quillmar") and the log
    // ("failed: " and the message); the lists keep what the run put in them, files already written stay, and
    // the window takes the next run.
    void showsRunFailuresInTheErrorBox_data() {
        QTest::addColumn<QString>("masterName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("integrated");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("NIND after the loci")
            << "bad.loc" << QByteArray("name = pop-x\r\nL1 <abxaa> ab\r\nnind = 4\r\n")
            << "A NIND line after the loci of population x" << Strings({"NAME = POP-X", "L1 <ABXAA> AB"})
            << QStringList() << Strings({"bad.loc"});
        QTest::newRow("a second POPT") << "bad.loc" << QByteArray("name = pop-x\r\npopt = CP\r\npopt = CP\r\n")
                                       << "A second POPT line in population x" << Strings({"NAME = POP-X", "POPT = CP"})
                                       << QStringList() << Strings({"bad.loc"});
        QTest::newRow("missing master file")
            << "" << QByteArray() << "File not found" << QStringList() << QStringList() << QStringList();
        QTest::newRow("duplicate population")
            << "dup.loc" << QByteArray("name = pop-a\r\nnind = 1\r\npopt = CP\r\nname = pop-a\r\nnind = 1\r\n")
            << "Duplicate population name a" << Strings({"NAME = POP-A", "NIND = 1"})
            << Strings({"aA.loc created", "aM.loc created", "aF.loc created"})
            << Strings({"aA.loc", "aF.loc", "aM.loc", "dup.loc"});
        QTest::newRow("unusable base name")
            << "star.loc" << QByteArray("name = pop-a*b\r\nnind = 1\r\npopt = CP\r\n")
            << "Cannot create file a*bA.loc: holds '*'" << Strings({"NAME = POP-A*B", "NIND = 1", "POPT = CP"})
            << QStringList() << Strings({"star.loc"});
        QTest::newRow("the master file as output")
            << "xA.loc" << QByteArray("name = pop-x\r\nnind = 1\r\npopt = CP\r\n")
            << "Cannot create file xA.loc: it is the master file" << Strings({"NAME = POP-X", "NIND = 1", "POPT = CP"})
            << QStringList() << Strings({"xA.loc"});
    }
    void showsRunFailuresInTheErrorBox() {
        QFETCH(QString, masterName);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QFETCH(QStringList, integrated);
        QFETCH(QStringList, log);
        QFETCH(QStringList, files);
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        const QString master =
            masterName.isEmpty() ? m_dir->filePath(QStringLiteral("gone.loc")) : Master(masterName, content);
        // Named like the tool's own integrated file of its population, the master is split only after a question.
        if (masterName == QLatin1String("xA.loc"))
            m_dialogs->confirmAnswers.push_back(true);
        Run(QStringLiteral("button"), master);
        // A master file that cannot be read is named in the box and the log, before anything is asked.
        if (masterName.isEmpty()) {
            QVERIFY(m_dialogs->CallsOf(QStringLiteral("confirm")).empty());
            log.clear();
            message = QStringLiteral("gone.loc: ") + message;
        }
        const auto errors = m_dialogs->CallsOf(QStringLiteral("error"));
        QCOMPARE(errors.size(), std::size_t{1});
        QCOMPARE(errors.front().caption, QStringLiteral("Quillmar"));
        QCOMPARE(errors.front().text,
                 (masterName.isEmpty() ? QDir::toNativeSeparators(m_dir->path()) + QDir::separator() : QString()) +
                     message + (message.endsWith(u'\'') ? QString() : QStringLiteral(".")));
        QVERIFY(m_dialogs->CallsOf(QStringLiteral("information")).empty());
        QCOMPARE(Shown(*m_form, "AListBox"), integrated);
        // A file that could not be read never started a run.
        const QStringList start = masterName.isEmpty() ? QStringList() : RunStart(masterName);
        QCOMPARE(LogShown(*m_form), kFreshLog + start + log + QStringList{QStringLiteral("failed: ") + message});
        QCOMPARE(Files(), files);
        QVERIFY(!m_form->IsRunning());

        // The window goes on waiting for input: the next run works.
        Run(QStringLiteral("button"), Fixture("cp1.loc"));
        QCOMPARE(m_dialogs->CallsOf(QStringLiteral("error")).size(), std::size_t{1});
        QCOMPARE(Shown(*m_form, "AListBox"), kCp1Integrated);
    }

    // With allow inspection on, the run pauses after each population is written, its lists on screen; the
    // pause bar shows the message. Without it, the run goes through.
    void pausesAfterEachPopulationWhenInspecting() {
        const QString master = Master(QStringLiteral("three.loc"), "name = pop-a\r\nnind = 2\r\npopt = CP\r\n"
                                                                   "A1 <abxaa> aa ab\r\n"
                                                                   "name = pop-b\r\nnind = 2\r\npopt = CP\r\n"
                                                                   "B1 <aaxab> aa ab\r\nB2 <abxab> aa bb\r\n"
                                                                   "name = pop-c\r\nnind = 2\r\npopt = CP\r\n");
        QStringList shownAtPause;
        StartRun(QStringLiteral("button"), master);
        FinishRun([&](const QString& text) {
            QVERIFY(m_form->IsPaused());
            QVERIFY(QApplication::activeModalWidget() == nullptr);
            shownAtPause << text + QStringLiteral(": ") + Shown(*m_form, "AListBox").join(u'|') +
                                QStringLiteral(" / ") + Shown(*m_form, "log").last();
        });
        QCOMPARE(shownAtPause,
                 Strings({"a saved: NAME = POP-A|NLOC=1|NIND = 2|POPT = CP|A1 <ABXAA> AA AB / aF.loc created",
                          "b saved: NAME = POP-B|NLOC=2|NIND = 2|POPT = CP|B1 <AAXAB> AA AB|B2 <ABXAB> AA BB / "
                          "bF.loc created",
                          "files saved: NAME = POP-C|nloc=0|NIND = 2|POPT = CP / cF.loc created"}));
        QVERIFY(m_dialogs->CallsOf(QStringLiteral("information")).empty());

        // Without inspection the run does not pause at all.
        m_pauses.clear();
        QTest::mouseClick(Find<QCheckBox>("CheckBox1"), Qt::LeftButton);
        QVERIFY(!Find<QCheckBox>("CheckBox1")->isChecked());
        Run(QStringLiteral("menu"), master);
        QVERIFY(m_pauses.isEmpty());
        QCOMPARE(Files(), Strings({"aA.loc", "aF.loc", "aM.loc", "bA.loc", "bF.loc", "bM.loc", "cA.loc", "cF.loc",
                                   "cM.loc", "three.loc"}));
    }

    // A name too long for the file system is named with its whole path, since it is often the folders that
    // make it too long: in the error box and in the log, where the population's name stays whole.
    void aNameTooLongNamesThePath() {
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        const QString population(300, u'n');
        Run(QStringLiteral("button"), Master(QStringLiteral("long.loc"), "name = pop-" + population.toLatin1() +
                                                                             "\r\nnind = 1\r\npopt = CP\r\n"
                                                                             "A1 <abxaa> ab\r\n"));
        const QString message =
            QStringLiteral("Cannot create file %1: name too long")
                .arg(QDir::toNativeSeparators(m_dir->filePath(population + QStringLiteral("A.loc"))));
        QCOMPARE(m_dialogs->Texts(QStringLiteral("error")), QStringList{message + u'.'});
        QCOMPARE(Shown(*m_form, "log").last(), QStringLiteral("failed: ") + message);
        // No file of the population is written, and the lists that show it keep nothing in the folder.
        QCOMPARE(Files(), Strings({"long.loc"}));
    }

    // With "Split only" the lists still get the header lines but only the integrated file is written.
    void splitOnlyWritesTheIntegratedFileOnly() {
        QTest::mouseClick(Find<QCheckBox>("CheckBox2"), Qt::LeftButton);
        Run(QStringLiteral("button"), Fixture("cp1.loc"));
        QCOMPARE(Files(), Strings({"cp1.loc", "cp1A.loc"}));
        QCOMPARE(Shown(*m_form, "AListBox"),
                 Strings({"NAME = POP-CP1", "nloc=3", "NIND = 4", "POPT = CP", "L1 <ABXAA> AA AB AB AA",
                          "L2 <ABXAC> AA AC BC UA", "L3 <ABXCD> AC BD AD UU"}));
        QCOMPARE(Shown(*m_form, "FListBox"), Strings({"NAME = POP-CP1_F", "NIND = 4", "POPT = CP"}));
        QCOMPARE(LogShown(*m_form), kFreshLog + RunStart(QStringLiteral("cp1.loc")) + Strings({"cp1A.loc created"}));
    }

    // The buttons and the options lie side by side without overlapping.
    void controlsDoNotOverlap_data() {
        QTest::addColumn<QString>("panel");
        QTest::newRow("Panel4") << "Panel4";
        QTest::newRow("Panel5") << "Panel5";
    }
    void controlsDoNotOverlap() {
        QFETCH(QString, panel);
        QList<QWidget*> controls;
        for (QWidget* w : m_form->findChild<QWidget*>(panel)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!w->isHidden() && w->objectName() != QLatin1String("log"))
                controls << w;
        QVERIFY(controls.size() >= 3);
        for (int i = 0; i < controls.size(); ++i)
            for (int j = i + 1; j < controls.size(); ++j)
                QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                         qPrintable(controls[i]->objectName() + QStringLiteral(" / ") + controls[j]->objectName()));
    }

    // "new codes" recodes <abxcd> loci as <lmxll>/<nnxnp>; off, they are recoded as before. The option is
    // read as each locus is split, and its check box takes clicks at a pause, so switching it there changes the
    // populations that follow. The integrated lines and the <efxeg> loci (always in the new codes) do not
    // depend on it.
    void newCodesRecodesAbxcdLoci_data() {
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("atPause");
        QTest::addColumn<QStringList>("femaleA");
        QTest::addColumn<QStringList>("maleA");
        QTest::addColumn<QStringList>("femaleB");
        QTest::addColumn<QStringList>("maleB");
        const QString oldFemaleA = QStringLiteral("A1 <ABxAA>   Aa Ba Aa --");
        const QString oldMaleA = QStringLiteral("A1 <AAxAB>   Aa ab Ab --");
        const QString newFemaleA = QStringLiteral("A1 <lmxll>   ll lm ll --");
        const QString newMaleA = QStringLiteral("A1 <nnxnp>   nn np np --");
        const QString femaleEg = QStringLiteral("A2 <lmxll>   ll lm ll lm");
        const QString maleEg = QStringLiteral("A2 <nnxnp>   nn nn np np");
        const QStringList oldFemaleB{QStringLiteral("B1 <ABxAA>   Ba Aa -- Aa")};
        const QStringList oldMaleB{QStringLiteral("B1 <AAxAB>   aa Ab ab --")};
        const QStringList newFemaleB{QStringLiteral("B1 <lmxll>   lm ll -- ll")};
        const QStringList newMaleB{QStringLiteral("B1 <nnxnp>   nn np np --")};
        QTest::newRow("off") << false << false << QStringList{oldFemaleA, femaleEg} << QStringList{oldMaleA, maleEg}
                             << oldFemaleB << oldMaleB;
        QTest::newRow("on") << true << true << QStringList{newFemaleA, femaleEg} << QStringList{newMaleA, maleEg}
                            << newFemaleB << newMaleB;
        QTest::newRow("switched on at the pause") << false << true << QStringList{oldFemaleA, femaleEg}
                                                  << QStringList{oldMaleA, maleEg} << newFemaleB << newMaleB;
        QTest::newRow("switched off at the pause") << true << false << QStringList{newFemaleA, femaleEg}
                                                   << QStringList{newMaleA, maleEg} << oldFemaleB << oldMaleB;
    }
    void newCodesRecodesAbxcdLoci() {
        QFETCH(bool, before);
        QFETCH(bool, atPause);
        QFETCH(QStringList, femaleA);
        QFETCH(QStringList, maleA);
        QFETCH(QStringList, femaleB);
        QFETCH(QStringList, maleB);
        const QString master = Master(QStringLiteral("cd.loc"), "name = pop-a\r\nnind = 4\r\npopt = CP\r\n"
                                                                "A1 <abxcd> ac bd ad uu\r\n"
                                                                "A2 <efxeg> ee ef eg fg\r\n"
                                                                "name = pop-b\r\nnind = 4\r\npopt = CP\r\n"
                                                                "B1 <abxcd> bc ad ud au\r\n");
        auto* option = Find<QCheckBox>("CheckBox3");
        QTest::mouseClick(option, Qt::LeftButton);
        if (!before)
            QTest::mouseClick(option, Qt::LeftButton);
        QCOMPARE(option->isChecked(), before);
        StartRun(QStringLiteral("button"), master);
        FinishRun([&](const QString& text) {
            QVERIFY(option->isEnabled());
            if (text != QLatin1String("a saved"))
                return;
            if (option->isChecked() != atPause)
                QTest::mouseClick(option, Qt::LeftButton);
            QCOMPARE(option->isChecked(), atPause);
        });
        QVERIFY(m_dialogs->CallsOf(QStringLiteral("error")).empty());
        QCOMPARE(LociIn(m_dir->filePath(QStringLiteral("aF.loc"))), femaleA);
        QCOMPARE(LociIn(m_dir->filePath(QStringLiteral("aM.loc"))), maleA);
        QCOMPARE(LociIn(m_dir->filePath(QStringLiteral("bF.loc"))), femaleB);
        QCOMPARE(LociIn(m_dir->filePath(QStringLiteral("bM.loc"))), maleB);
        QCOMPARE(LociIn(m_dir->filePath(QStringLiteral("aA.loc"))),
                 Strings({"A1 <ABXCD>   AC BD AD --", "A2 <EFXEG>   EE EF EG FG"}));
        QCOMPARE(LociIn(m_dir->filePath(QStringLiteral("bA.loc"))), Strings({"B1 <ABXCD>   BC AD -- --"}));
        // The lists show the last population as written.
        QCOMPARE(Shown(*m_form, "FListBox").mid(4), femaleB);
        QCOMPARE(Shown(*m_form, "MListBox").mid(4), maleB);
    }

    // "Split only" switched on at a pause: the populations that follow get their integrated file only.
    void splitOnlySwitchedAtAPauseAppliesToTheNextPopulation() {
        const QString master = Master(QStringLiteral("two.loc"), "name = pop-a\r\nnind = 2\r\npopt = CP\r\n"
                                                                 "A1 <abxaa> ab aa\r\n"
                                                                 "name = pop-b\r\nnind = 2\r\npopt = CP\r\n"
                                                                 "B1 <abxaa> aa ab\r\n");
        StartRun(QStringLiteral("button"), master);
        FinishRun([&](const QString& text) {
            if (text == QLatin1String("a saved"))
                QTest::mouseClick(Find<QCheckBox>("CheckBox2"), Qt::LeftButton);
        });
        QCOMPARE(Files(), Strings({"aA.loc", "aF.loc", "aM.loc", "bA.loc", "two.loc"}));
        QCOMPARE(LogShown(*m_form), kFreshLog + RunStart(QStringLiteral("two.loc")) +
                                        Strings({"aA.loc created", "aM.loc created", "aF.loc created",
                                                 "from the next population on: split only on", "bA.loc created"}));
    }

    // An output format chosen at a pause applies from the next population on, which is read ahead in the
    // format it was planned in: its files are those the command line writes in the new format, and the run
    // does not take the change for a master file changed while it was read.
    void formatSwitchedAtAPauseAppliesToTheNextPopulation() {
        const QByteArray text = "name = pop-a\r\nnind = 3\r\npopt = CP\r\n"
                                "A1 <lmxll> ll lm lm\r\nA2 <nnxnp> nn np --\r\nA3 <hkxhk> hh hk kk\r\n"
                                "name = pop-b\r\nnind = 3\r\npopt = CP\r\n"
                                "B1 <lmxll> lm ll lm\r\nB2 <nnxnp> np nn np\r\nB3 <hkxhk> kk hh hk\r\n";
        const QString master = Master(QStringLiteral("switch.loc"), text);
        StartRun(QStringLiteral("button"), master);
        FinishRun([&](const QString& paused) {
            if (paused == QLatin1String("a saved"))
                Find<QAction>("Format_crosslink")->trigger();
        });
        QVERIFY(m_dialogs->CallsOf(QStringLiteral("error")).empty());
        QCOMPARE(Files(), Strings({"aA.loc", "aF.loc", "aM.loc", "bA.loc", "bF.loc", "bM.loc", "switch.loc"}));
        // The command line's files of the same master, population a in joinmap and b in crosslink.
        QTemporaryDir joinmap, crosslink;
        for (QTemporaryDir* dir : {&joinmap, &crosslink}) {
            QFile copy(dir->filePath(QStringLiteral("switch.loc")));
            QVERIFY(copy.open(QIODevice::WriteOnly));
            copy.write(text);
        }
        const auto split = [](const std::vector<std::string>& args) {
            std::vector<const char*> argv{"quillmar-split", "--quiet"};
            for (const std::string& a : args)
                argv.push_back(a.c_str());
            std::ostringstream out, err;
            return quillmar::RunSplitCommand(static_cast<int>(argv.size()), argv.data(), out, err);
        };
        QCOMPARE(split({joinmap.filePath(QStringLiteral("switch.loc")).toStdString()}), 0);
        QCOMPARE(split({"--format", "crosslink", crosslink.filePath(QStringLiteral("switch.loc")).toStdString()}), 0);
        for (const char* suffix : {"A.loc", "F.loc", "M.loc"}) {
            QCOMPARE(ReadFile(m_dir->filePath(u'a' + QLatin1String(suffix))),
                     ReadFile(joinmap.filePath(u'a' + QLatin1String(suffix))));
            QCOMPARE(ReadFile(m_dir->filePath(u'b' + QLatin1String(suffix))),
                     ReadFile(crosslink.filePath(u'b' + QLatin1String(suffix))));
        }
    }

    // Each mapping program's format, chosen from the menu, writes in the window what the command line writes:
    // the files led by the individuals' names from the section after the loci, and Lep-MAP3's one file.
    void eachMappingProgramsFormatWritesTheCommandLinesFiles_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("onemap") << "onemap" << Strings({"aA.loc", "aF.loc", "aM.loc", "names.loc"});
        QTest::newRow("lepmap3") << "lepmap3" << Strings({"aA.loc", "names.loc"});
        QTest::newRow("mappoly") << "mappoly" << Strings({"aA.loc", "aF.loc", "aM.loc", "names.loc"});
    }
    void eachMappingProgramsFormatWritesTheCommandLinesFiles() {
        QFETCH(QString, format);
        QFETCH(QStringList, files);
        const QByteArray text = "name = pop-a\r\nnind = 3\r\npopt = CP\r\n"
                                "A1 <lmxll> ll lm lm\r\nA2 <nnxnp> nn np --\r\nA3 <hkxhk> hh hk kk\r\n"
                                "A4 <abxcd> ac bd ud\r\nA5 <efxeg> ee fg gf\r\n"
                                "individual names:\r\nI_1\r\nI_2\r\nI_3\r\n";
        const QString master = Master(QStringLiteral("names.loc"), text);
        Find<QAction>(qPrintable(QStringLiteral("Format_") + format))->trigger();
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        StartRun(QStringLiteral("button"), master);
        FinishRun();
        QVERIFY(m_dialogs->CallsOf(QStringLiteral("error")).empty());
        QCOMPARE(Files(), files);
        QTemporaryDir cli;
        QFile copy(cli.filePath(QStringLiteral("names.loc")));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(text);
        copy.close();
        const std::string formatName = format.toStdString(), path = copy.fileName().toStdString();
        const char* argv[] = {"quillmar-split", "--quiet", "--format", formatName.c_str(), path.c_str()};
        std::ostringstream out, err;
        QCOMPARE(quillmar::RunSplitCommand(5, argv, out, err), 0);
        for (const QString& file : files)
            QCOMPARE(ReadFile(m_dir->filePath(file)), ReadFile(cli.filePath(file)));
        QVERIFY(ReadFile(m_dir->filePath(QStringLiteral("aA.loc"))).contains("I_1"));
    }

    // Dropping a master file on the window runs it as choosing it in the file dialog does, without the file
    // dialog: the confirmation first, then the run. Cancelling leaves lists, log and files as they were. Either
    // way the dropped file becomes the path the file dialog starts with.
    void droppingAFileRunsIt_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void droppingAFileRunsIt() {
        QFETCH(bool, confirm);
        const QString master = Fixture("cp1.loc");
        const DropResult result = DropFile(master, confirm);
        QVERIFY(result.enterAccepted);
        QVERIFY(result.dropAccepted);
        QVERIFY(m_dialogs->CallsOf(QStringLiteral("open")).empty());
        const auto confirms = m_dialogs->CallsOf(QStringLiteral("confirm"));
        QCOMPARE(confirms.size(), std::size_t{1});
        QCOMPARE(confirms.front().caption, QStringLiteral("Confirm"));
        QCOMPARE(confirms.front().text, ConfirmText(master));
        FinishRun();
        if (confirm) {
            QCOMPARE(m_pauses, Strings({"files saved"}));
            QCOMPARE(Shown(*m_form, "AListBox"), kCp1Integrated);
            QCOMPARE(Shown(*m_form, "FListBox"), kCp1Female);
            QCOMPARE(Shown(*m_form, "MListBox"), kCp1Male);
            QCOMPARE(LogShown(*m_form), kFreshLog + RunStart(QStringLiteral("cp1.loc")) + kCp1Log);
            QCOMPARE(Files(), Strings({"cp1.loc", "cp1A.loc", "cp1F.loc", "cp1M.loc"}));
            QCOMPARE(ReadFile(m_dir->filePath(QStringLiteral("cp1F.loc"))), Crlf(kCp1Female));
        } else {
            QVERIFY(m_pauses.isEmpty());
            for (const char* list : {"AListBox", "FListBox", "MListBox"})
                QCOMPARE(Shown(*m_form, list), QStringList());
            QCOMPARE(Shown(*m_form, "log"), kFreshLog);
            QCOMPARE(Files(), Strings({"cp1.loc"}));
            QCOMPARE(m_form->Reports().MasterName(), QString());
        }
        StartRun(QStringLiteral("button"), QString());
        QCOMPARE(m_dialogs->CallsOf(QStringLiteral("open")).back().startPath, master);
    }

    // Only a single local file is taken; anything else is refused at the door and its drop does nothing. No
    // control of the window takes drops itself, so a file dropped on a list or the log reaches the window.
    void droppingAnythingElseDoesNothing_data() {
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QString>("text");
        QTest::newRow("a file and a folder") << Strings({"file:cp1.loc", "file:"}) << "";
        QTest::newRow("a file and a web address") << Strings({"file:cp1.loc", "https://example.org/x.loc"}) << "";
        QTest::newRow("a web address") << Strings({"https://example.org/cp1.loc"}) << "";
        QTest::newRow("a folder") << Strings({"file:"}) << "";
        QTest::newRow("text") << QStringList() << "cp1.loc";
        QTest::newRow("nothing") << QStringList() << "";
    }
    void droppingAnythingElseDoesNothing() {
        QFETCH(QStringList, urls);
        QFETCH(QString, text);
        Fixture("cp1.loc");
        Master(QStringLiteral("other.loc"), "name = pop-z\r\nnind = 1\r\npopt = CP\r\n");
        QList<QUrl> dropped;
        for (const QString& u : urls)
            dropped << (u.startsWith(QLatin1String("file:")) ? QUrl::fromLocalFile(m_dir->filePath(u.mid(5)))
                                                             : QUrl(u));
        const DropResult result = DropOn(m_form.get(), dropped, text);
        QCoreApplication::processEvents();
        QVERIFY(!result.enterAccepted);
        QVERIFY(!result.dropAccepted);
        QVERIFY(m_dialogs->calls.empty());
        QCOMPARE(Files(), Strings({"cp1.loc", "other.loc"}));
        QCOMPARE(Shown(*m_form, "log"), kFreshLog);
        for (QWidget* w : m_form->findChildren<QWidget*>())
            QVERIFY2(!w->acceptDrops(), qPrintable(w->objectName()));
    }

    // "E&xit" (the button and the menu item) and the close box end the tool by closing the main window.
    void exitClosesTheMainWindow_data() {
        QTest::addColumn<QString>("via");
        QTest::newRow("BitBtn1") << "button";
        QTest::newRow("menu E&xit") << "menu";
        QTest::newRow("close box") << "close";
    }
    void exitClosesTheMainWindow() {
        QFETCH(QString, via);
        if (via == QLatin1String("button")) {
            QTest::mouseClick(Find<QPushButton>("BitBtn1"), Qt::LeftButton);
        } else if (via == QLatin1String("menu")) {
            QTest::keyClick(m_form.get(), Qt::Key_F, Qt::AltModifier);
            QMenu* file = Find<QMenu>("File1");
            QTRY_VERIFY(file->isVisible());
            QTest::keyClick(file, Qt::Key_X);
        } else {
            m_form->close();
        }
        QTRY_VERIFY(!m_form->isVisible());
        QVERIFY(m_dialogs->calls.empty());
        // The main window is the one window whose closing ends the event loop.
        QVERIFY(m_form->testAttribute(Qt::WA_QuitOnClose));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
