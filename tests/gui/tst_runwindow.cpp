// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of a run as the window shows it.
//
// A run as the window shows it: stopped half-way, paused and looked at, a run that writes nothing, the log
// that follows the run and can be copied, text as it was written, and a window that stays the user's while the
// run goes on.
#include "WindowTestBase.h"
#include "ui/base/Application.h"
#include "ui/lists/FindBar.h"
#include "ui/report/ReportWindow.h"
#include "ui/run/RunController.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>

#include <atomic>

using quillmar::FindBar;
using quillmar::ListBox;
using quillmar::MainWindow;
using quillmar::PauseBar;
using namespace quillmar::test;

namespace {

const QStringList kFreshLog = Strings({"Log of splitting:", ""});

// Whether row `row` of a list is in view: all its height, and its start (a row wider than the list cannot
// show whole).
bool InView(const ListBox* list, int row) {
    const QRect r = list->visualRect(list->model()->index(row, 0));
    const QRect v = list->viewport()->rect();
    return r.top() >= v.top() && r.bottom() <= v.bottom() && r.left() >= v.left() &&
           (r.right() <= v.right() || r.width() > v.width());
}

} // namespace

class TestRunWindow : public WindowTestBase {
    Q_OBJECT

private:
    PauseBar* Bar() const { return m_form->findChild<PauseBar*>(); }

    // Sends a key where the user's key would go: to the widget with the focus.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = m_form->focusWidget() != nullptr ? m_form->focusWidget() : m_form.get();
        QTest::keyClick(target, key, modifiers);
    }

    // Starts a run and waits for its first pause.
    void RunToFirstPause(const QString& master) {
        StartRun(QStringLiteral("button"), master);
        QTRY_VERIFY_WITH_TIMEOUT(m_form->IsPaused(), 30000);
    }

private slots:
    void initTestCase() { quillmar::SetApplicationTitle(QStringLiteral("Quillmar")); }
    void init() { MakeWindow(); }
    void cleanup() { CleanUp(); }

    // Stop, by the button that started the run, by Esc, or at a pause: the run ends at its next line, files
    // already written stay written, no file of the population being read is written (its older files stay as
    // they were), no temporary file is left, and the log says so. No message box: the user asked for it.
    void stopsARunHalfWay_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Stop button") << "button";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("Stop on the pause bar") << "bar";
    }
    void stopsARunHalfWay() {
        QFETCH(QString, how);
        const QString master = Master(QStringLiteral("big.loc"), TwoPopulations(4000));
        QVERIFY(QFileInfo(master).size() > 3'000'000);
        for (const char* name : {"bigA.loc", "bigF.loc", "bigM.loc"})
            Master(QLatin1String(name), "older\r\n");
        RunToFirstPause(master);
        QCOMPARE(PauseMessage(), QStringLiteral("small saved"));
        QVERIFY(Bar()->StopButton()->isVisible());
        if (how == QLatin1String("bar")) {
            QTest::mouseClick(Bar()->StopButton(), Qt::LeftButton);
        } else {
            // The run goes on into the big population and is stopped while it reads it.
            QTest::mouseClick(Bar()->ContinueButton(), Qt::LeftButton);
            QVERIFY(m_form->IsRunning());
            QCOMPARE(Find<QPushButton>("Button1")->text(), QStringLiteral("&Stop"));
            if (how == QLatin1String("button"))
                QTest::mouseClick(Find<QPushButton>("Button1"), Qt::LeftButton);
            else
                Key(Qt::Key_Escape);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!m_form->IsRunning(), 30000);
        QCOMPARE(m_form->findChild<quillmar::RunController*>()->LastOutcome().kind,
                 quillmar::RunController::Outcome::Kind::Stopped);

        QCOMPARE(Files(),
                 Strings({"big.loc", "bigA.loc", "bigF.loc", "bigM.loc", "smallA.loc", "smallF.loc", "smallM.loc"}));
        for (const char* name : {"bigA.loc", "bigF.loc", "bigM.loc"})
            QCOMPARE(ReadFile(m_dir->filePath(QLatin1String(name))), QByteArray("older\r\n"));
        QCOMPARE(ReadFile(m_dir->filePath(QStringLiteral("smallA.loc"))),
                 QByteArray("NAME = POP-SMALL\r\nNLOC=3\r\nNIND = 2\r\nPOPT = CP\r\nS1 <ABXAA> AB AA\r\n"
                            "S2 <AAXAB> AA AB\r\nS3 <ABXCD>   AC BD\r\n"));
        QCOMPARE(LogShown(*m_form),
                 kFreshLog + RunStart(QStringLiteral("big.loc")) +
                     Strings({"smallA.loc created", "smallM.loc created", "smallF.loc created", "run stopped"}));
        QVERIFY(m_dialogs->CallsOf(QStringLiteral("error")).empty());
        QVERIFY(m_dialogs->CallsOf(QStringLiteral("information")).empty());
        // Stopped at the pause, the lists still show the population that was being looked at.
        if (how == QLatin1String("bar"))
            QCOMPARE(Shown(*m_form, "AListBox").first(), QStringLiteral("NAME = POP-SMALL"));
        QVERIFY(Bar()->isHidden());
        QCOMPARE(Find<QPushButton>("Button1")->text(), QStringLiteral("&Specify file to split.."));
        QVERIFY(Find<QCheckBox>("CheckBox2")->isEnabled());

        // The next run of the same file writes everything.
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        Run(QStringLiteral("button"), master);
        QVERIFY(ReadFile(m_dir->filePath(QStringLiteral("bigA.loc"))).startsWith("NAME = POP-BIG\r\nnloc=4000\r\n"));
        QCOMPARE(Shown(*m_form, "log").last(), QStringLiteral("bigF.loc created"));
    }

    // The status line says how much of the master file the run has read and, once it knows the pace, about
    // how long the rest will take; it is empty again when the run ends.
    void theStatusLineShowsProgressAndTimeLeft() {
        m_form->SetTimeLeftDelay(0);
        auto* status = Find<QLabel>("ProgressStatus");
        QCOMPARE(status->text(), QString());
        RunToFirstPause(Master(QStringLiteral("big.loc"), TwoPopulations(20000)));
        const QRegularExpression shown(QStringLiteral("^(\\d+)% of big\\.loc read(, about \\d+ (s|min) left)?$"));
        QVERIFY2(shown.match(status->text()).hasMatch(), qPrintable(status->text()));
        QTest::mouseClick(Bar()->ContinueButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(status->text().contains(QLatin1String(" left")) || !m_form->IsRunning(), 30000);
        QVERIFY2(shown.match(status->text()).hasMatch(), qPrintable(status->text()));
        const int percent = shown.match(status->text()).captured(1).toInt();
        QVERIFY(percent > 0 && percent < 100);
        m_form->stopRun();
        QTRY_VERIFY_WITH_TIMEOUT(!m_form->IsRunning(), 30000);
        QCOMPARE(status->text(), QString());
    }

    // The pause holds the run, not the window: the lists scroll, their rows can be selected and copied and
    // searched, and Enter goes on. The run then ends as it would have.
    void thePauseLetsTheListsBeInspected() {
        const QString master = Master(QStringLiteral("big.loc"), TwoPopulations(300));
        StartRun(QStringLiteral("button"), master);
        FinishRun([&](const QString& message) {
            QVERIFY(QApplication::activeModalWidget() == nullptr);
            QVERIFY(Bar()->isVisible());
            if (message == QLatin1String("small saved")) {
                QVERIFY(Bar()->StopButton()->isVisible());
                QCOMPARE(Bar()->ContinueButton()->text(), QStringLiteral("&Continue"));
                return;
            }
            // The last stop has nothing left to stop.
            QVERIFY(Bar()->StopButton()->isHidden());
            QCOMPARE(Bar()->ContinueButton()->text(), QStringLiteral("OK"));

            auto* female = Find<ListBox>("FListBox");
            QCOMPARE(female->model()->rowCount(), 4 + 300);
            QVERIFY(!InView(female, 303));
            QTest::mouseClick(female->viewport(), Qt::LeftButton, {},
                              female->visualRect(female->model()->index(1, 0)).center());
            // The click gives the list the focus on a desktop; the offscreen platform leaves that to the test
            // (the window's starting focus is on the button that starts a run).
            female->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(female, Qt::Key_End);
            QTRY_VERIFY(InView(female, 303));
            QVERIFY(female->verticalScrollBar()->value() > 0);
            // The rows are as wide as their lines: the list scrolls sideways to their ends.
            QVERIFY(female->horizontalScrollBar()->maximum() > 0);

            // Shift+Up twice selects the last three rows; Ctrl+C copies them whole.
            QTest::keyClick(female, Qt::Key_Up, Qt::ShiftModifier);
            QTest::keyClick(female, Qt::Key_Up, Qt::ShiftModifier);
            QTest::keyClick(female, Qt::Key_C, Qt::ControlModifier);
            const QStringList copied = QApplication::clipboard()->text().split(u'\n');
            QCOMPARE(copied.size(), 4);
            QVERIFY(copied[0].startsWith(QLatin1String("B298 <ABXAA> ")));
            QVERIFY(copied[2].startsWith(QLatin1String("B300 <ABXAA> ")));
            QCOMPARE(copied[2].size(), 13 + 300 * 3 - 1);

            // Ctrl+F finds a locus in the list that has the focus; Esc closes the box, not the pause.
            QTest::keyClick(female, Qt::Key_F, Qt::ControlModifier);
            auto* find = m_form->findChild<FindBar*>();
            QTRY_VERIFY(find->isVisible());
            QVERIFY(find->TextField()->hasFocus());
            QTest::keyClicks(find->TextField(), QStringLiteral("b150 "));
            QTest::keyClick(find->TextField(), Qt::Key_Return);
            QCOMPARE(female->currentIndex().row(), 4 + 149);
            QVERIFY(InView(female, 4 + 149));
            QCOMPARE(find->Status(), QStringLiteral("row 154 of 304"));
            QVERIFY(m_form->IsPaused());
            QTest::keyClick(find->TextField(), Qt::Key_Escape);
            QVERIFY(find->isHidden());
            QVERIFY(m_form->IsPaused());

            // Enter, wherever the focus is, goes on.
            Key(Qt::Key_Return);
            QVERIFY(!m_form->IsPaused());
        });
        QCOMPARE(m_pauses, Strings({"small saved", "files saved"}));
        QCOMPARE(Files(),
                 Strings({"big.loc", "bigA.loc", "bigF.loc", "bigM.loc", "smallA.loc", "smallF.loc", "smallM.loc"}));
        QCOMPARE(LociIn(m_dir->filePath(QStringLiteral("bigA.loc"))).size(), 300);
    }

    // A population name too long for the bar is shortened in the middle there, whole in its tooltip and in the
    // log; Continue and Stop stay in view.
    void aLongPopulationNameLeavesThePauseButtonsInView() {
        const QString name = QStringLiteral("long") + QString(180, u'x') + QStringLiteral("end");
        const QString master =
            Master(QStringLiteral("long.loc"), (QStringLiteral("name = %1\r\nnind = 1\r\nL1 <abxcd> ac\r\n"
                                                               "name = b\r\nnind = 1\r\nL2 <abxcd> ac\r\n")
                                                    .arg(name))
                                                   .toLatin1());
        RunToFirstPause(master);
        const QString full = name + QStringLiteral(" saved");
        QCOMPARE(Bar()->Message(), full);
        auto* label = Bar()->findChild<QLabel*>(QStringLiteral("PauseMessage"));
        QVERIFY(label->text().size() < full.size());
        QVERIFY(label->text().startsWith(QLatin1String("long")));
        QVERIFY(label->text().endsWith(QLatin1String("xend saved")));
        QCOMPARE(label->toolTip(), full);
        for (QWidget* button :
             {static_cast<QWidget*>(Bar()->ContinueButton()), static_cast<QWidget*>(Bar()->StopButton())}) {
            QVERIFY(button->isVisible());
            QVERIFY(Bar()->rect().contains(button->geometry()));
        }
        // A wider window shows more of it.
        const int shown = label->text().size();
        m_form->resize(m_form->width() + 400, m_form->height());
        QTRY_VERIFY(label->text().size() > shown);
        Key(Qt::Key_Escape);
        QTRY_VERIFY(!m_form->IsRunning());
    }

    // While the run reads a population ahead, before any of its lines are listed, the lists say so instead of
    // standing blank ("Split only" keeps its own notes on the female and male lists); once the lines come, or
    // the run is stopped there by Esc, the notes go.
    void theListsSayWhileAPopulationIsReadAhead_data() {
        QTest::addColumn<bool>("splitOnly");
        QTest::addColumn<bool>("stop");
        QTest::newRow("read on") << false << false;
        QTest::newRow("split only") << true << false;
        QTest::newRow("stopped there") << false << true;
    }
    void theListsSayWhileAPopulationIsReadAhead() {
        QFETCH(bool, splitOnly);
        QFETCH(bool, stop);
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        Find<QCheckBox>("CheckBox2")->setChecked(splitOnly);
        m_form->SetProgressDelay(0);
        // The run is held at the first line it reads ahead.
        auto* controller = m_form->findChild<quillmar::RunController*>();
        const quillmar::SharedLineList& integrated = m_form->IntegratedModel().Lines();
        std::atomic<bool> held{false};
        std::atomic<bool> released{false};
        const auto release = [&released] {
            released = true;
            released.notify_all();
        };
        controller->SetStopCheckHook([&] {
            if (integrated.AwaitingPlan() && !held.exchange(true))
                released.wait(false);
        });
        const auto unhook = qScopeGuard([&] {
            release();
            QTRY_VERIFY_WITH_TIMEOUT(!m_form->IsRunning(), 30000);
            controller->SetStopCheckHook({});
        });
        const QString female = splitOnly ? QStringLiteral("Split only: no female file is written.") : QString();
        const QString male = splitOnly ? QStringLiteral("Split only: no male file is written.") : QString();
        const QString ahead = QStringLiteral("Reading the next population ahead\u2026");
        StartRun(QStringLiteral("button"), Fixture("cp1.loc"));
        QTRY_VERIFY(held);
        QTRY_COMPARE(Find<ListBox>("AListBox")->Note(), ahead);
        QCOMPARE(Find<ListBox>("FListBox")->Note(), splitOnly ? female : ahead);
        QCOMPARE(Find<ListBox>("MListBox")->Note(), splitOnly ? male : ahead);
        QCOMPARE(Shown(*m_form, "AListBox"), QStringList());
        if (stop)
            Key(Qt::Key_Escape);
        release();
        FinishRun();
        QCOMPARE(Find<ListBox>("AListBox")->Note(), QString());
        QCOMPARE(Find<ListBox>("FListBox")->Note(), female);
        QCOMPARE(Find<ListBox>("MListBox")->Note(), male);
        QCOMPARE(Shown(*m_form, "AListBox").value(0), stop ? QString() : QStringLiteral("NAME = POP-CP1"));
        QCOMPARE(Files().size(), stop ? 1 : splitOnly ? 2 : 4);
        QCOMPARE(LogShown(*m_form).last(), stop        ? QStringLiteral("run stopped")
                                           : splitOnly ? QStringLiteral("cp1A.loc created")
                                                       : QStringLiteral("cp1F.loc created"));
    }

    // A run that writes nothing says why, in a message box, whatever the file holds; each run starts with
    // empty lists, so the lines of such a file never show under an earlier run's header, and a run that wrote
    // nothing empties them at its end, so that nothing on screen passes for a written file.
    void aRunThatWritesNothingSaysSo_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("log");
        // (A file of loci without header lines is asked a population name for: see the confirmation tests.)
        QTest::newRow("unnamed populations only")
            << QByteArray("name =\r\nnind = 1\r\nA1 <abxaa> ab\r\nname = pop-\r\nnind = 1\r\n")
            << Strings({"unnamed population skipped", "unnamed population skipped"});
        QTest::newRow("an empty file") << QByteArray() << Strings({"no population found in plain.loc"});
        // (Bytes that are no text are refused before the run: see the confirmation's tests.)
    }
    void aRunThatWritesNothingSaysSo() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, log);
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        Run(QStringLiteral("button"), Fixture("cp1.loc"));
        const QStringList before = LogShown(*m_form);
        Run(QStringLiteral("button"), Master(QStringLiteral("plain.loc"), content));
        const auto infos = m_dialogs->CallsOf(QStringLiteral("information"));
        QCOMPARE(infos.size(), std::size_t{1});
        QCOMPARE(infos.front().caption, QStringLiteral("Information"));
        QCOMPARE(infos.front().text, QStringLiteral("No population found in plain.loc: nothing was written. A master "
                                                    "file starts each population with a \"name = ...\" line."));
        QVERIFY(m_dialogs->CallsOf(QStringLiteral("error")).empty());
        for (const char* list : {"FListBox", "AListBox", "MListBox"})
            QCOMPARE(Shown(*m_form, list), QStringList());
        QCOMPARE(LogShown(*m_form), before + RunStart(QStringLiteral("plain.loc")) + log);
        QCOMPARE(Files(), Strings({"cp1.loc", "cp1A.loc", "cp1F.loc", "cp1M.loc", "plain.loc"}));
    }

    // The log keeps its newest line in view, run after run, unless the user has scrolled away from it; back at
    // the end, it follows again.
    void theLogFollowsTheRun() {
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        QFile example(QStringLiteral(QUILLMAR_EXAMPLES "/twopops.loc"));
        QVERIFY(example.open(QIODevice::ReadOnly));
        const QString master = Master(QStringLiteral("twopops.loc"), example.readAll());
        auto* log = Find<ListBox>("log");
        for (int run = 1; run <= 3; ++run) {
            Run(QStringLiteral("button"), master);
            QCOMPARE(log->model()->rowCount(), 2 + 8 * run);
            QTRY_VERIFY(InView(log, log->model()->rowCount() - 1));
        }
        QVERIFY(log->horizontalScrollBar()->value() > 0);
        QVERIFY(!InView(log, 0));

        log->horizontalScrollBar()->setValue(0);
        Run(QStringLiteral("button"), master);
        QCoreApplication::processEvents();
        QCOMPARE(log->horizontalScrollBar()->value(), 0);
        QVERIFY(InView(log, 0));

        log->horizontalScrollBar()->setValue(log->horizontalScrollBar()->maximum());
        Run(QStringLiteral("button"), master);
        QTRY_VERIFY(InView(log, log->model()->rowCount() - 1));
    }

    // The log's context menu: Copy (the selected lines), Copy all, and Save log as... (its lines, as bytes,
    // CR LF after each; a file that cannot be written says why).
    void theLogCanBeCopiedAndSaved() {
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        Run(QStringLiteral("button"), Fixture("cp1.loc"));
        auto* log = Find<ListBox>("log");
        QCOMPARE(log->contextMenuPolicy(), Qt::ActionsContextMenu);
        QStringList actions;
        for (QAction* a : log->actions())
            actions << a->text();
        QCOMPARE(actions, Strings({"&Copy", "Copy &all", "&Save log as..."}));

        // The run's first line names its master file and the time it started, the next the day, the folder,
        // the format and the options, in the window and in what is copied or saved.
        const QString runStart = Shown(*m_form, "log").value(2);
        QVERIFY2(QRegularExpression(QStringLiteral("^---- cp1\\.loc, \\d\\d:\\d\\d:\\d\\d ----$"))
                     .match(runStart)
                     .hasMatch(),
                 qPrintable(runStart));
        const QString settings = Shown(*m_form, "log").value(3);
        QCOMPARE(settings,
                 QStringLiteral("  into %2, %1: output format joinmap; allow inspection off, split only off, "
                                "new codes off")
                     .arg(QDate::currentDate().toString(Qt::ISODate), QDir::toNativeSeparators(m_dir->path())));
        const QString start = runStart + u'\n' + settings;
        log->findChild<QAction*>(QStringLiteral("CopyAll"))->trigger();
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("Log of splitting:\n\n") + start +
                     QStringLiteral("\ncp1A.loc created\ncp1M.loc created\ncp1F.loc created\n"));
        log->selectionModel()->select(log->model()->index(5, 0), QItemSelectionModel::Select);
        log->selectionModel()->select(log->model()->index(4, 0), QItemSelectionModel::Select);
        log->findChild<QAction*>(QStringLiteral("Copy"))->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("cp1A.loc created\ncp1M.loc created\n"));

        const QString saved = m_dir->filePath(QStringLiteral("run.txt"));
        m_dialogs->saveAnswers.push_back(saved);
        log->findChild<QAction*>(QStringLiteral("SaveLog"))->trigger();
        const auto saves = m_dialogs->CallsOf(QStringLiteral("save"));
        QCOMPARE(saves.size(), std::size_t{1});
        QCOMPARE(saves.front().caption, QStringLiteral("Save log as"));
        QCOMPARE(saves.front().startPath, m_dir->filePath(QStringLiteral("quillmar-log.txt")));
        QCOMPARE(ReadFile(saved), "Log of splitting:\r\n\r\n" + runStart.toLatin1() + "\r\n" + settings.toUtf8() +
                                      "\r\ncp1A.loc created\r\ncp1M.loc created\r\ncp1F.loc created\r\n");
        // The status line says what was saved where.
        QCOMPARE(m_form->statusBar()->currentMessage(),
                 QStringLiteral("Saved the log as run.txt in ") + QDir::toNativeSeparators(m_dir->path()));

        m_dialogs->saveAnswers.push_back(m_dir->filePath(QStringLiteral("no/such/folder/run.txt")));
        log->findChild<QAction*>(QStringLiteral("SaveLog"))->trigger();
        const auto errors = m_dialogs->Texts(QStringLiteral("error"));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.front().startsWith(QLatin1String("Cannot create file run.txt: ")), qPrintable(errors.front()));
    }

    // Names as written: UTF-8 shows as UTF-8, other bytes as single-byte text, in the lists, the pause bar,
    // the log and the report; the files keep the bytes.
    void showsTextAsWritten() {
        const QString master =
            Master(QStringLiteral("names.loc"), "name = pop-M\xc3\xbcller2\r\nnind = 1\r\npopt = CP\r\n"
                                                "A1 <abxaa> ab\r\n"
                                                "name = pop-K\xf6ln\r\nnind = 1\r\npopt = CP\r\n"
                                                "B1 <abxaa> aa\r\n");
        StartRun(QStringLiteral("button"), master);
        FinishRun([&](const QString& message) {
            if (message.startsWith(QLatin1String("m")))
                QCOMPARE(Shown(*m_form, "AListBox").first(), QString::fromUtf8("NAME = POP-MüLLER2"));
        });
        QCOMPARE(m_pauses, Strings({"müller2 saved", "files saved"}));
        QCOMPARE(Shown(*m_form, "AListBox").first(), QString::fromUtf8("NAME = POP-KöLN"));
        QCOMPARE(LogShown(*m_form), kFreshLog + RunStart(QStringLiteral("names.loc")) +
                                        Strings({"müller2A.loc created", "müller2M.loc created", "müller2F.loc created",
                                                 "kölnA.loc created", "kölnM.loc created", "kölnF.loc created"}));
        QCOMPARE(m_form->Reports().index(0, 0).data().toString(), QString::fromUtf8("müller2"));
        QVERIFY(
            ReadFile(m_dir->filePath(QString::fromUtf8("müller2A.loc"))).startsWith("NAME = POP-M\xc3\xbcLLER2\r\n"));
    }

    // Copying more than the clipboard should hold is refused with a message, not tried.
    void copyingTooMuchIsRefused() {
        auto& lines = m_form->IntegratedModel().Lines();
        const std::string line(1000, 'A');
        for (int i = 0; i < 40'000; ++i)
            lines.Append(line);
        m_form->IntegratedModel().Flush();
        QApplication::clipboard()->setText(QStringLiteral("before"));
        auto* list = Find<ListBox>("AListBox");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(list->selectionModel()->selectedRows().size(), 40'000);
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        QCOMPARE(m_dialogs->Texts(QStringLiteral("information")),
                 Strings({"Too many lines to copy at once. The files the run wrote hold them all."}));
        // A part of it is copied.
        list->clearSelection();
        list->selectionModel()->select(QItemSelection(list->model()->index(10, 0), list->model()->index(12, 0)),
                                       QItemSelectionModel::Select);
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text().size(), 3 * 1001);
    }

    // A population with problems gets one log line, its count in words.
    void countsProblemsInWords() {
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        Run(QStringLiteral("button"), Master(QStringLiteral("p.loc"), "name = pop-one\r\nnind = 2\r\npopt = CP\r\n"
                                                                      "A1 <abxaa> ab\r\n"
                                                                      "name = pop-two\r\nnind = 2\r\npopt = CP\r\n"
                                                                      "B1 <abxaa> ab\r\nB2 <abxaa> aa\r\n"));
        const QStringList log = Shown(*m_form, "log");
        QVERIFY2(log.contains(QStringLiteral("one: 1 problem, see report")), qPrintable(log.join(u'|')));
        QVERIFY2(log.contains(QStringLiteral("two: 2 problems, see report")), qPrintable(log.join(u'|')));
    }

    // While a run goes on the window is the user's: no dialog holds it, the lists scroll and the menus open;
    // what would change the run half-way (a second run, a dropped file, the options, the output format) waits
    // for its end or a pause. The progress bar shows how far it has read.
    void staysResponsiveDuringARun() {
        m_form->SetProgressDelay(0);
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        const QString master = Master(QStringLiteral("big.loc"), TwoPopulations(4000));
        QSignalSpy finished(m_form.get(), &MainWindow::RunFinished);
        StartRun(QStringLiteral("button"), master);
        QVERIFY(m_form->IsRunning());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(Find<QPushButton>("Button1")->text(), QStringLiteral("&Stop"));
        QCOMPARE(Find<QPushButton>("Button1")->geometry(), QRect(8, 83, 173, 30));
        for (const char* option : {"CheckBox1", "CheckBox2", "CheckBox3"})
            QVERIFY(!Find<QCheckBox>(option)->isEnabled());
        QVERIFY(!Find<QAction>("Specifyfiletosplit1")->isEnabled());
        QVERIFY(!Find<QMenu>("Openrecent1")->isEnabled());
        QVERIFY(!Find<QMenu>("Outputformat1")->isEnabled());
        const DropResult dropped = DropOn(m_form.get(), {QUrl::fromLocalFile(master)});
        QVERIFY(!dropped.enterAccepted);
        QVERIFY(!dropped.dropAccepted);
        QTest::keyClick(m_form.get(), Qt::Key_O, Qt::ControlModifier);
        QTest::keyClick(m_form.get(), Qt::Key_I, Qt::AltModifier);
        QTRY_VERIFY(Find<QMenu>("Info1")->isVisible());
        QTest::keyClick(Find<QMenu>("Info1"), Qt::Key_Escape);

        QTRY_VERIFY_WITH_TIMEOUT(!m_form->IsRunning() || Find<QProgressBar>("RunProgress")->isVisible(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QVERIFY(Find<QProgressBar>("RunProgress")->isHidden());
        QCOMPARE(m_dialogs->CallsOf(QStringLiteral("open")).size(), std::size_t{1});
        QCOMPARE(m_dialogs->CallsOf(QStringLiteral("confirm")).size(), std::size_t{1});
        QCOMPARE(Find<QPushButton>("Button1")->text(), QStringLiteral("&Specify file to split.."));
        for (const char* option : {"CheckBox1", "CheckBox2", "CheckBox3"})
            QVERIFY(Find<QCheckBox>(option)->isEnabled());
        QVERIFY(Find<QAction>("Specifyfiletosplit1")->isEnabled());
        QCOMPARE(Shown(*m_form, "log").last(), QStringLiteral("bigF.loc created"));
    }

    // Closing the window while a run goes on asks first; "OK" stops the run (files as Stop leaves them) and
    // closes, "Cancel" leaves both going.
    void closingDuringARunAsks_data() {
        QTest::addColumn<QString>("via");
        QTest::addColumn<bool>("quit");
        for (const char* via : {"close box", "BitBtn1", "menu E&xit"}) {
            QTest::addRow("%s, cancelled", via) << QString::fromLatin1(via) << false;
            QTest::addRow("%s, confirmed", via) << QString::fromLatin1(via) << true;
        }
    }
    void closingDuringARunAsks() {
        QFETCH(QString, via);
        QFETCH(bool, quit);
        const QString master = Master(QStringLiteral("big.loc"), TwoPopulations(300));
        RunToFirstPause(master);
        m_dialogs->confirmAnswers.push_back(quit);
        if (via == QLatin1String("BitBtn1"))
            QTest::mouseClick(Find<QPushButton>("BitBtn1"), Qt::LeftButton);
        else if (via == QLatin1String("menu E&xit"))
            Find<QAction>("Exit1")->trigger();
        else
            m_form->close();
        const auto confirms = m_dialogs->CallsOf(QStringLiteral("confirm"));
        QCOMPARE(confirms.back().caption, QStringLiteral("Confirm"));
        QCOMPARE(confirms.back().text, QStringLiteral("Stop the run and quit?"));
        if (!quit) {
            QVERIFY(m_form->isVisible());
            QVERIFY(m_form->IsPaused());
            FinishRun();
            QVERIFY(Files().contains(QStringLiteral("bigA.loc")));
            return;
        }
        QVERIFY(!m_form->isVisible());
        QVERIFY(!m_form->IsRunning());
        QCOMPARE(Shown(*m_form, "log").last(), QStringLiteral("run stopped"));
        QVERIFY(!Files().contains(QStringLiteral("bigA.loc")));
    }
};

QTEST_MAIN(TestRunWindow)
#include "tst_runwindow.moc"
