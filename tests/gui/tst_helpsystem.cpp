// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the usage help: its topics and how the window opens them.
#include "ScriptedDialogs.h"
#include "ui/base/Application.h"
#include "ui/help/HelpSystem.h"
#include "ui/window/MainWindow.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <memory>

using quillmar::HelpSystem;
using quillmar::test::ScriptedDialogs;

// Checks the help at two levels: some tests call HelpSystem directly with their own search
// folders, others click through a MainWindow that was handed the same HelpSystem and then look at
// the help window it opened. ScriptedDialogs takes the place of the dialogs and records each call,
// so a test reads from its list what the user would have been told. Qt Test runs initTestCase
// once, a function ending in _data before the test it feeds, and cleanup after each test or data
// row. The last test opens no window and only searches the text of the help file.
class TestHelpSystem : public QObject {
    Q_OBJECT

private:
    // Info > Usage info, clicked as the user does.
    static void ClickUsageInfo(quillmar::MainWindow& form) {
        QMenuBar* bar = form.menuBar();
        // Menu and action are found by object name, so these strings must match the names the
        // window gives them.
        QMenu* info = form.findChild<QMenu*>(QStringLiteral("Info1"));
        // The action's rectangle is in the menu bar's own coordinates, which is what mouseClick
        // expects. The form has to be on screen first, so callers wait for its exposure.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(info->menuAction()).center());
        // Keeps processing events until the menu has popped up. A failure here returns from this
        // helper only, not from the test that called it.
        QTRY_VERIFY(info->isVisible());
        QAction* usage = info->findChild<QAction*>(QStringLiteral("Usageinfo1"));
        QTest::mouseClick(info, Qt::LeftButton, {}, info->actionGeometry(usage).center());
        // The menu must be gone before a caller clicks again, because a click on the bar while it
        // is open would close it instead of opening it.
        QTRY_VERIFY(!info->isVisible());
    }

private slots:
    void initTestCase() { quillmar::SetApplicationHelpFile(QStringLiteral("QUILLMAR.HLP")); }

    // A test's local windows are already destroyed when this runs, so a window still visible here
    // was left behind, and its object name is printed.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }

    // Together the rows fix the rule: drop the folder and the extension, lower the case, append
    // "-help.html". So "/some/where/X.HLP" gives "X.HLP", then "x", then "x-help.html".
    void mapsTheHelpFileNameToTheFileItReads_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("the tool's own") << "QUILLMAR.HLP"
                                        << "quillmar-help.html";
        QTest::newRow("lower case") << "other.hlp"
                                    << "other-help.html";
        QTest::newRow("with a folder") << "/some/where/X.HLP"
                                       << "x-help.html";
        QTest::newRow("no extension") << "plain"
                                      << "plain-help.html";
    }
    // Runs once per row. The names and types fetched must match the columns added above.
    void mapsTheHelpFileNameToTheFileItReads() {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(HelpSystem::FileNameFor(name), file);
    }

    // The folders are searched in order: the program's own first, then the installed data.
    void findsTheFileInTheFirstFolderThatHoldsIt() {
        // Two folders hold the file and one does not, so a single search shows both that a folder
        // without it is passed over and that order decides between the others.
        QTemporaryDir empty, first, second;
        for (QTemporaryDir* dir : {&first, &second}) {
            QFile f(dir->filePath(QStringLiteral("quillmar-help.html")));
            // Opening for writing creates the file with no content, so Find has to succeed on
            // existence alone.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        ScriptedDialogs dialogs;
        QCOMPARE(HelpSystem(dialogs, {empty.path(), first.path(), second.path()}).Find(QStringLiteral("QUILLMAR.HLP")),
                 first.filePath(QStringLiteral("quillmar-help.html")));
        // Not found is an empty string. QString treats null and empty as equal, so either would
        // pass.
        QCOMPARE(HelpSystem(dialogs, {empty.path()}).Find(QStringLiteral("QUILLMAR.HLP")), QString());
        QVERIFY(HelpSystem::DefaultSearchDirs().first() == QCoreApplication::applicationDirPath());
    }

    // "Usage info" opens the help file's contents and only then jumps to the usage topic.
    void usageInfoShowsTheUsageTopic() {
        // Locals are destroyed in reverse order: the form goes first, then the help, then the
        // dialogs that both were given.
        ScriptedDialogs dialogs;
        HelpSystem help(dialogs, {QStringLiteral(QUILLMAR_HELP_SOURCE)});
        quillmar::MainWindow form(dialogs, help);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        ClickUsageInfo(form);
        QTextBrowser* window = help.Window();
        QVERIFY(window != nullptr);
        QTRY_VERIFY(window->isVisible());
        // The address has two parts, and the fragment proves the jump: opening the contents alone
        // would give the file name without "Scribble10".
        QCOMPARE(window->source().fileName(), QStringLiteral("quillmar-help.html"));
        QCOMPARE(window->source().fragment(), QStringLiteral("Scribble10"));
        QVERIFY(!window->windowTitle().isEmpty());
        QVERIFY(dialogs.calls.empty());
        // A second request reuses the same window.
        ClickUsageInfo(form);
        QCOMPARE(help.Window(), window);
        window->close();
    }

    // The help window closes with Esc and with Ctrl+W, as help windows elsewhere do.
    void helpWindowClosesFromTheKeyboard_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("Esc") << QKeySequence(Qt::Key_Escape);
        QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W);
    }
    void helpWindowClosesFromTheKeyboard() {
        QFETCH(QKeySequence, keys);
        ScriptedDialogs dialogs;
        HelpSystem help(dialogs, {QStringLiteral(QUILLMAR_HELP_SOURCE)});
        QVERIFY(help.ShowContents(QStringLiteral("QUILLMAR.HLP")));
        QTextBrowser* window = help.Window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Qt matches window shortcuts only in the active window, so the keys are sent after
        // activation has been confirmed.
        QApplication::setActiveWindow(window);
        QTRY_COMPARE(QApplication::activeWindow(), window);
        QTest::keySequence(window, keys);
        QTRY_VERIFY(!window->isVisible());
        // It opens again on the next request.
        QVERIFY(help.ShowContents(QStringLiteral("QUILLMAR.HLP")));
        // The pointer taken before closing is used again, so closing must hide the window and not
        // delete it.
        QVERIFY(window->isVisible());
        window->close();
    }

    // A missing help file is reported by the help layer alone, once, and nothing is jumped to.
    void missingHelpFileIsReportedByTheHelpLayer() {
        QTemporaryDir empty;
        ScriptedDialogs dialogs;
        HelpSystem help(dialogs, {empty.path()});
        quillmar::MainWindow form(dialogs, help);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        ClickUsageInfo(form);
        // The count is checked before front() is used, since a failed comparison leaves the test
        // and front() needs a non-empty list.
        QCOMPARE(dialogs.calls.size(), std::size_t{1});
        QCOMPARE(dialogs.calls.front().kind, QStringLiteral("help"));
        QVERIFY(dialogs.calls.front().text.contains(QLatin1String("QUILLMAR.HLP")));
        QVERIFY(dialogs.calls.front().text.contains(empty.path()));
        QCOMPARE(help.Window(), nullptr);
        // The topic does exist in the real help file, so the refusal comes from no file being
        // open, not from an unknown topic.
        QVERIFY(!help.JumpToTopic(QStringLiteral("Scribble10")));
    }

    // The usage topic keeps pace with the tool: it has the topic's anchor and explains every message a
    // run can show, every line it can log, every option, the segregation types and the report's columns.
    void helpFileExplainsEveryMessage() {
        QFile file(QStringLiteral(QUILLMAR_HELP_SOURCE "/quillmar-help.html"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        QVERIFY(html.contains(QLatin1String("id=\"Scribble10\"")) ||
                html.contains(QLatin1String("name=\"Scribble10\"")));
        // The search runs over the raw HTML, so angle brackets are written as entities and each
        // phrase must stand in the file unbroken by tags or line ends. Case is ignored: "nloc="
        // and "NLOC=" are met by either spelling. The first phrase not found ends the test and is
        // printed as the reason.
        for (const char* text : {"File not found",
                                 "Invalid filename",
                                 "File access denied",
                                 "File in use by another program",
                                 "Too many open files",
                                 "I/O error",
                                 "Unable to insert a line",
                                 "Cannot create file",
                                 "Stream write error",
                                 "Duplicate population name",
                                 "it is the master file",
                                 "loci of unknown type",
                                 "unnamed population skipped",
                                 "no population found in",
                                 "created",
                                 "files saved",
                                 "allow inspection",
                                 "Split only",
                                 "A.loc",
                                 "F.loc",
                                 "M.loc",
                                 "nloc=",
                                 "NLOC=",
                                 "&lt;ABxAA&gt;",
                                 "&lt;AAxAB&gt;",
                                 "&lt;abxac&gt;",
                                 "&lt;abxcd&gt;",
                                 "&lt;lmxll&gt;",
                                 "&lt;nnxnp&gt;",
                                 "&lt;hkxhk&gt;",
                                 "&lt;efxeg&gt;",
                                 "new codes",
                                 "individual names:",
                                 "inline comment",
                                 "Population report",
                                 "problems, see report",
                                 "Genotypes not NIND",
                                 "Invalid codes",
                                 "Duplicate names",
                                 "NLOC in file",
                                 "--new-codes",
                                 "--report",
                                 "--check",
                                 "drop",
                                 "Continue",
                                 "Stop",
                                 "Esc",
                                 "run stopped",
                                 "failed:",
                                 "nothing was written",
                                 "Stop the run and quit?",
                                 "Ctrl+F",
                                 "Save log as",
                                 "Open recent",
                                 "Output format"})
            QVERIFY2(html.contains(QLatin1String(text), Qt::CaseInsensitive), text);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestHelpSystem)
#include "tst_helpsystem.moc"
