// SPDX-License-Identifier: GPL-2.0-or-later
// Stop and keys as people expect them: Esc, Enter at a pause, what a stop lets go of, the usual shortcuts,
// the starting focus, lists that show their focus and a report table that Tab leaves.
#include "WindowTestBase.h"
#include "ui/base/Application.h"
#include "ui/help/AboutBox.h"
#include "ui/report/ReportWindow.h"
#include "ui/run/RunController.h"

#include <QAction>
#include <QCheckBox>
#include <QMenuBar>
#include <QTableView>

#ifdef __linux__
#include <QDirIterator>
#include <QFileInfo>
#endif

using quillmar::ListBox;
using quillmar::PauseBar;
using namespace quillmar::test;

class TestWindowKeys : public WindowTestBase {
    Q_OBJECT

private:
    PauseBar* Bar() const { return m_form->findChild<PauseBar*>(); }

    // A key where the user's key goes: to the widget with the keyboard focus.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : m_form.get();
        QTest::keyClick(target, key, modifiers);
    }

    void Activate() {
        QApplication::setActiveWindow(m_form.get());
        QTRY_COMPARE(QApplication::activeWindow(), m_form.get());
    }

    // Starts a run of a master file whose second population takes a while, and goes on past the first pause.
    void RunIntoTheBigPopulation(int loci = 40000, const QString& folder = QString()) {
        if (!folder.isEmpty())
            QVERIFY(QDir(m_dir->path()).mkpath(folder));
        const QString master = Master(
            folder.isEmpty() ? QStringLiteral("big.loc") : folder + QStringLiteral("/big.loc"), TwoPopulations(loci));
        StartRun(QStringLiteral("button"), master);
        QTRY_VERIFY_WITH_TIMEOUT(m_form->IsPaused(), 30000);
        QTest::mouseClick(Bar()->ContinueButton(), Qt::LeftButton);
        QVERIFY(m_form->IsRunning() && !m_form->IsPaused());
    }

#ifdef __linux__
    // The files of the scratch folder this process holds open, deleted ones (unnamed temporary files) too.
    QStringList OpenFilesIn(const QString& folder) const {
        QStringList open;
        QDirIterator fds(QStringLiteral("/proc/self/fd"), QDir::System | QDir::Files | QDir::NoDotAndDotDot);
        while (fds.hasNext()) {
            const QString target = QFileInfo(fds.next()).symLinkTarget();
            if (target.startsWith(folder + u'/'))
                open << target;
        }
        return open;
    }
#endif

private slots:
    void initTestCase() {
        quillmar::SetApplicationTitle(QStringLiteral("Quillmar"));
    }
    void init() {
        MakeWindow();
    }
    void cleanup() {
        CleanUp();
    }

    // Esc stops a run at its first press, also right after a menu was opened and closed from the keyboard
    // (the menu bar then has the keyboard).
    void escStopsTheRunAtTheFirstPress_data() {
        QTest::addColumn<bool>("menuFirst");
        QTest::newRow("straight away") << false;
        QTest::newRow("after a menu") << true;
    }
    void escStopsTheRunAtTheFirstPress() {
        QFETCH(bool, menuFirst);
        Activate();
        // The menu takes its time on a slow or loaded system (under Wine, seconds): a big population that
        // has ended before Esc would show nothing, so it is run again, four times the size and in a folder of
        // its own, until Esc comes while it is still being split.
        QString folder;
        for (int loci = 40000;; loci *= 4) {
            folder = QStringLiteral("try-%1").arg(loci);
            RunIntoTheBigPopulation(loci, folder);
            if (menuFirst) {
                // The menu bar's Alt keys act in the active window only; under Wine the window made active
                // before the run may have lost that by now (Wine without a window manager decides it itself).
                Activate();
                Key(Qt::Key_F, Qt::AltModifier);
                QMenu* file = Find<QMenu>("File1");
                QTRY_VERIFY(file->isVisible());
                QTest::keyClick(file, Qt::Key_Escape);
                QTRY_VERIFY(!file->isVisible());
            }
            if (m_form->IsRunning() && !m_form->IsPaused())
                break;
            QVERIFY2(loci < 640000, "the big population ended before Esc at every size");
            FinishRun();
        }
        Key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!m_form->IsRunning(), 30000);
        QCOMPARE(Shown(*m_form, "log").last(), QStringLiteral("run stopped"));
        QVERIFY(!QFileInfo::exists(m_dir->filePath(folder + QStringLiteral("/bigA.loc"))));
    }

    // At a pause Enter goes on from the lists, the options and Continue, wherever Tab has taken the focus there.
    void enterAtAPauseContinuesUnlessAButtonHasTheFocus_data() {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<QString>("focus");
        const std::pair<int, const char*> rows[] = {{0, "ContinueButton"}, {2, "FListBox"}, {3, "AListBox"},
                                                    {4, "MListBox"},       {5, "log"},      {9, "CheckBox3"}};
        for (const auto& [tabs, focus] : rows)
            QTest::addRow("%d tabs, %s", tabs, focus) << tabs << QString::fromLatin1(focus);
    }
    void enterAtAPauseContinuesUnlessAButtonHasTheFocus() {
        QFETCH(int, tabs);
        QFETCH(QString, focus);
        Activate();
        const QString master = Master(QStringLiteral("big.loc"), TwoPopulations(300));
        StartRun(QStringLiteral("button"), master);
        QTRY_VERIFY_WITH_TIMEOUT(m_form->IsPaused(), 30000);
        // Under Wine the window may have lost its active state during the run; the focus it gives is the same.
        Activate();
        QTRY_COMPARE(QApplication::focusWidget(), Bar()->ContinueButton());
        for (int i = 0; i < tabs; ++i)
            Key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        Key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!m_form->IsRunning() || PauseMessage() != QLatin1String("small saved"), 30000);
        FinishRun();
        QCOMPARE(m_form->findChild<quillmar::RunController*>()->LastOutcome().kind,
                 quillmar::RunController::Outcome::Kind::Completed);
        QVERIFY(Files().contains(QStringLiteral("bigA.loc")));
    }

    // Enter at a pause goes on and takes the focus off the pause bar to a list, not to the run's button (which
    // reads Stop): a second Enter, pressed before the next pause comes, stops nothing.
    void aSecondEnterStopsNothing() {
        Activate();
        StartRun(QStringLiteral("button"), Master(QStringLiteral("big.loc"), TwoPopulations(3000)));
        QTRY_VERIFY_WITH_TIMEOUT(m_form->IsPaused(), 30000);
        Activate();
        QTRY_COMPARE(QApplication::focusWidget(), Bar()->ContinueButton());
        Key(Qt::Key_Return);
        Key(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), Find<ListBox>("AListBox"));
        FinishRun();
        QCOMPARE(m_form->findChild<quillmar::RunController*>()->LastOutcome().kind,
                 quillmar::RunController::Outcome::Kind::Completed);
        QVERIFY(Files().contains(QStringLiteral("bigA.loc")));
    }

    // A button with the focus is pressed by Enter and by Space, as everywhere on Windows: at a pause Stop
    // (and the run's button, which reads Stop) stops the run there, Continue goes on, and Exit asks before it
    // quits. The next population's files are written only when the run goes on.
    void enterAndSpacePressTheButtonWithTheFocus_data() {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("outcome");
        for (const auto& [key, name] : {std::pair{Qt::Key_Return, "Enter"}, std::pair{Qt::Key_Space, "Space"}}) {
            QTest::addRow("%s on Stop", name) << 1 << "PauseStopButton" << int(key) << "stopped";
            QTest::addRow("%s on the run's button", name) << 6 << "Button1" << int(key) << "stopped";
            QTest::addRow("%s on Exit", name) << 10 << "BitBtn1" << int(key) << "asked";
        }
        QTest::addRow("Space on Continue") << 0 << "ContinueButton" << int(Qt::Key_Space) << "continued";
    }
    void enterAndSpacePressTheButtonWithTheFocus() {
        QFETCH(int, tabs);
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(QString, outcome);
        Activate();
        const QString master = Master(QStringLiteral("big.loc"), TwoPopulations(300));
        StartRun(QStringLiteral("button"), master);
        QTRY_VERIFY_WITH_TIMEOUT(m_form->IsPaused(), 30000);
        Activate();
        QTRY_COMPARE(QApplication::focusWidget(), Bar()->ContinueButton());
        for (int i = 0; i < tabs; ++i)
            Key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), button);
        // Exit asks first ("Stop the run and quit?"); the scripted answer is Cancel.
        Key(Qt::Key(key));
        if (outcome == QLatin1String("asked")) {
            QTRY_COMPARE(m_dialogs->CallsOf(QStringLiteral("confirm")).size(), std::size_t{2});
            QCOMPARE(m_dialogs->CallsOf(QStringLiteral("confirm")).back().text,
                     QStringLiteral("Stop the run and quit?"));
            QVERIFY(m_form->isVisible() && m_form->IsPaused());
            QTest::mouseClick(Bar()->StopButton(), Qt::LeftButton);
        } else if (outcome == QLatin1String("continued")) {
            QTRY_VERIFY_WITH_TIMEOUT(!m_form->IsRunning() || PauseMessage() != QLatin1String("small saved"), 30000);
            FinishRun();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!m_form->IsRunning(), 30000);
        const bool wentOn = outcome == QLatin1String("continued");
        QCOMPARE(m_form->findChild<quillmar::RunController*>()->LastOutcome().kind,
                 wentOn ? quillmar::RunController::Outcome::Kind::Completed
                        : quillmar::RunController::Outcome::Kind::Stopped);
        QCOMPARE(Files().contains(QStringLiteral("bigA.loc")), wentOn);
        QCOMPARE(Files().contains(QStringLiteral("smallA.loc")), true);
    }

    // A stop part way through a population lets go at once of the lines it held and of the files they were
    // kept in; a stop at a pause keeps the population that was written and looked at.
    void stopLetsGoOfTheUnfinishedPopulation() {
        RunIntoTheBigPopulation();
        // Stopped right after Continue, long before the big population's end: a wait for its lines to show
        // could outlast the whole population on a fast machine.
        QTest::mouseClick(Find<QPushButton>("Button1"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!m_form->IsRunning(), 30000);
        for (const char* list : {"FListBox", "AListBox", "MListBox"})
            QCOMPARE(Shown(*m_form, list), QStringList());
#ifdef __linux__
        QCOMPARE(OpenFilesIn(QFileInfo(m_dir->path()).canonicalFilePath()), QStringList());
#endif
        QCOMPARE(m_form->findChild<quillmar::RunController*>()->LastOutcome().kind,
                 quillmar::RunController::Outcome::Kind::Stopped);
        QCOMPARE(Files(), Strings({"big.loc", "smallA.loc", "smallF.loc", "smallM.loc"}));
    }

    // The usual keys: F1 the usage help, Ctrl+Q quits, the focus starts on the button that starts a run, and a
    // list with the focus shows it even when empty.
    void theUsualKeysWork() {
        Activate();
        QCOMPARE(QApplication::focusWidget(), Find<QPushButton>("Button1"));

        Key(Qt::Key_F1);
        // No help file in the test's search folders: the help layer says so, which shows F1 reached it.
        QCOMPARE(m_dialogs->CallsOf(QStringLiteral("help")).size(), std::size_t{1});

        auto* list = Find<ListBox>("AListBox");
        const QImage unfocused = list->grab().toImage();
        list->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->hasFocus());
        QVERIFY(list->grab().toImage() != unfocused);

        Key(Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!m_form->isVisible());
    }

    // Esc closes the About box (to be shown again later).
    void escClosesTheAboutBox() {
        quillmar::AboutBox box;
        m_form->SetAboutBox(&box);
        Find<QAction>("About1")->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::keyClick(&box, Qt::Key_Escape);
        QTRY_VERIFY(!box.isVisible());
    }

    // Tab reaches the report's table and its buttons, and leaves the table for the buttons.
    void tabLeavesTheReportTable() {
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        Run(QStringLiteral("button"), Fixture("cp1.loc"));
        m_form->showPopulationReport();
        auto* report = m_form->findChild<quillmar::ReportWindow*>();
        QVERIFY(QTest::qWaitForWindowExposed(report));
        QApplication::setActiveWindow(report);
        QTRY_COMPARE(QApplication::activeWindow(), report);
        report->Table()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(report->Table()->hasFocus());
        QTest::keyClick(report->Table(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), report->findChild<QPushButton*>(QStringLiteral("SaveTableButton")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), report->Table());
        report->close();
    }
};

QTEST_MAIN(TestWindowKeys)
#include "tst_windowkeys.moc"
