// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of map-ready files in the window: the dialog of what the files leave out, the confirmation, the files
// and the record of what was left out.
#include "PlantedPopulation.h"
#include "SplitCommand.h"
#include "WindowTestBase.h"
#include "ui/base/Application.h"
#include "ui/report/ReportWindow.h"
#include "ui/screening/DropOptionsDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSettings>
#include <QTextBrowser>
#include <QTimer>

#include <functional>
#include <sstream>

using quillmar::test::WindowTestBase;

namespace {

// Runs `inspect` on the modal dialog once it is up (from within its own event loop).
void WhenModal(std::function<void(QWidget*)> inspect) {
    // Call this before the step that opens the dialog, since a modal dialog's event loop holds its
    // caller until the dialog closes. The lambdas passed in capture locals of the test by
    // reference, so a test has to wait for them to run before it goes on.
    QTimer::singleShot(0, qApp, [inspect = std::move(inspect)] {
        QWidget* modal = QApplication::activeModalWidget();
        // A failed QVERIFY returns only from the function or lambda it stands in. The test records
        // the failure but carries on, which is why callers keep a flag of their own.
        QVERIFY(modal != nullptr);
        // Runs even when a check in `inspect` fails and returns early; without it the modal loop
        // would never end and the test would hang. The reject is queued so that it arrives after
        // this callback has unwound, and a dialog already closed is left alone.
        const auto closeAnyway = qScopeGuard([modal] {
            if (modal->isVisible())
                QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        });
        inspect(modal);
    });
}

// Clicks 8 pixels from the left edge at mid-height. A check box stretched by its layout can be
// much wider than its mark and text, and a click in the middle of it could miss both.
void Click(QWidget* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// quillmar-split run in-process with `args`; its exit status.
int Split(const std::vector<std::string>& args) {
    // Element 0 is the program name, as in a real argv. The other pointers lead into the strings
    // of `args`, which outlive the call.
    std::vector<const char*> argv{"quillmar-split"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out, err;
    return quillmar::RunSplitCommand(static_cast<int>(argv.size()), argv.data(), out, err);
}

} // namespace

// Each test gets its own settings directory, so the choices one test stores can't show up as
// ticked boxes in another. Qt Test calls init and cleanup around every private slot that is a
// test, also after a failure.
class TestMapReady : public WindowTestBase {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_settingsDir;
    // The window is handed this as a raw pointer, so the window has to go before the store does.
    std::unique_ptr<QSettings> m_store;

    // File > Map-ready files..., from the keyboard, as the user opens it.
    void OpenDropsDialog() {
        // Key events and menu mnemonics depend on the active window, so the form is activated and
        // waited for before Alt+F is sent. The M goes to the menu itself, and only once it is
        // showing.
        QApplication::setActiveWindow(m_form.get());
        QTRY_COMPARE(QApplication::activeWindow(), m_form.get());
        QTest::keyClick(m_form.get(), Qt::Key_F, Qt::AltModifier);
        QMenu* file = Find<QMenu>("File1");
        QTRY_VERIFY(file->isVisible());
        QTest::keyClick(file, Qt::Key_M);
    }

    void MakeStoredWindow() {
        // The old window goes first because it was given the store replaced below. The new store
        // is built before the old one is released, but QSettings objects on the same file in one
        // process see each other's changes, so the new window finds what the last one stored.
        DropWindow();
        m_store =
            std::make_unique<QSettings>(m_settingsDir->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        MakeWindow(m_store.get());
    }

private slots:
    void initTestCase() {
        quillmar::SetApplicationTitle(QStringLiteral("Quillmar"));
        quillmar::SetApplicationHelpFile(QStringLiteral("QUILLMAR.HLP"));
    }
    void init() { m_settingsDir = std::make_unique<QTemporaryDir>(); }
    void cleanup() {
        // The store goes before its directory: a QSettings writes pending changes when destroyed,
        // and its file must still have a place to go.
        CleanUp();
        m_store.reset();
        m_settingsDir.reset();
    }

    // The dialog says what each choice does, a limit is chosen only with its box ticked, nothing is ticked at
    // first, and the choices are remembered from one session to the next; Cancel changes nothing.
    void theDialogSaysWhatEachChoiceDoesAndIsRemembered() {
        MakeStoredWindow();
        // Set only at the end of the inspection, so a check that returns early leaves it false and
        // the wait below fails too.
        bool inspected = false;
        WhenModal([&](QWidget* modal) {
            QCOMPARE(modal->objectName(), QStringLiteral("DropOptionsDialog"));
            QCOMPARE(modal->windowTitle(), QStringLiteral("Map-ready files"));
            const QStringList boxes{QStringLiteral("DropFlagged"), QStringLiteral("DropMissing"),
                                    QStringLiteral("DropDistorted"), QStringLiteral("DropInvalid"),
                                    QStringLiteral("DropBinned")};
            for (const QString& name : boxes) {
                auto* box = modal->findChild<QCheckBox*>(name);
                QVERIFY2(box != nullptr, qPrintable(name));
                QVERIFY2(!box->isChecked(), qPrintable(name));
            }
            // Each choice has its explanation: a label of a sentence or more under it.
            int explanations = 0;
            // Counts a label only if it wraps and has more than 60 characters, so captions and
            // short notes add 0.
            for (const QLabel* label : modal->findChildren<QLabel*>())
                explanations += label->wordWrap() && label->text().size() > 60 ? 1 : 0;
            QVERIFY(explanations >= 7);
            auto* share = modal->findChild<QDoubleSpinBox*>(QStringLiteral("DropMissingShare"));
            QVERIFY(!share->isEnabled());
            Click(modal->findChild<QCheckBox*>(QStringLiteral("DropMissing")));
            QVERIFY(share->isEnabled());
            // The typed digits must replace the number already shown, not be inserted into it.
            share->selectAll();
            QTest::keyClicks(share, QStringLiteral("10"));
            Click(modal->findChild<QCheckBox*>(QStringLiteral("DropFlagged")));
            Click(modal->findChild<QCheckBox*>(QStringLiteral("DropBinned")));
            auto* named = modal->findChild<QLineEdit*>(QStringLiteral("DropNamed"));
            named->setFocus();
            // The stray space before the comma and the trailing comma are deliberate: the next
            // session must show the list tidied, as "individual 3, P7".
            QTest::keyClicks(named, QStringLiteral("individual 3 , P7,"));
            inspected = true;
            QTest::keyClick(named, Qt::Key_Return);
        });
        OpenDropsDialog();
        QTRY_VERIFY(inspected);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);

        // A new session shows them again; Esc there changes nothing.
        MakeStoredWindow();
        inspected = false;
        WhenModal([&](QWidget* modal) {
            QVERIFY(modal->findChild<QCheckBox*>(QStringLiteral("DropFlagged"))->isChecked());
            QCOMPARE(modal->findChild<QDoubleSpinBox*>(QStringLiteral("DropMissingShare"))->value(), 10.0);
            QCOMPARE(modal->findChild<QLineEdit*>(QStringLiteral("DropNamed"))->text(),
                     QStringLiteral("individual 3, P7"));
            // Ticked and then abandoned with Esc; the third opening checks that the tick was not
            // kept.
            Click(modal->findChild<QCheckBox*>(QStringLiteral("DropInvalid")));
            inspected = true;
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        OpenDropsDialog();
        QTRY_VERIFY(inspected);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        inspected = false;
        // Same window, opened again: the abandoned choice is off, one accepted in the first
        // session is still on, and one never clicked is still off.
        WhenModal([&](QWidget* modal) {
            QVERIFY(!modal->findChild<QCheckBox*>(QStringLiteral("DropInvalid"))->isChecked());
            QVERIFY(modal->findChild<QCheckBox*>(QStringLiteral("DropBinned"))->isChecked());
            QVERIFY(!modal->findChild<QCheckBox*>(QStringLiteral("DropDistorted"))->isChecked());
            inspected = true;
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        OpenDropsDialog();
        QTRY_VERIFY(inspected);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // The confirmation says what the files will leave out; the files are those the command line writes with the
    // same options, byte for byte, the log says how many were dropped, and the record the report window saves
    // is the command line's --dropped, byte for byte.
    void theFilesLeaveOutWhatWasChosenAndTheRecordIsSaved() {
        MakeStoredWindow();
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        // Before any drop the record is not offered.
        m_form->findChild<QAction*>(QStringLiteral("Populationreport1"))->trigger();
        // This pointer and the button's are used again after close() and a second trigger, so the
        // test relies on closing the report hiding it, not deleting it.
        auto* report = m_form->findChild<quillmar::ReportWindow*>(QStringLiteral("ReportForm"));
        QVERIFY(report != nullptr);
        auto* saveDropped = report->findChild<QPushButton*>(QStringLiteral("SaveDroppedButton"));
        QVERIFY(!saveDropped->isEnabled());
        report->close();

        WhenModal([&](QWidget* modal) {
            Click(modal->findChild<QCheckBox*>(QStringLiteral("DropFlagged")));
            Click(modal->findChild<QCheckBox*>(QStringLiteral("DropBinned")));
            QTest::keyClick(modal, Qt::Key_Return);
        });
        OpenDropsDialog();
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);

        const QString master = Master(QStringLiteral("plant.loc"), quillmar::test::PlantedPopulation());
        Run(QStringLiteral("button"), master);
        const QString confirmation = m_dialogs->Texts(QStringLiteral("confirm")).last();
        QVERIFY2(confirmation.contains(QLatin1String(
                     "Left out of the files: loci all but one of each bin of identical loci; the individuals the "
                     "checks flag (selfs, off-types, duplicates)")),
                 qPrintable(confirmation));
        QVERIFY(m_dialogs->CallsOf(QStringLiteral("error")).empty());
        const QStringList log = quillmar::test::Shown(*m_form, "log");
        QVERIFY2(
            std::any_of(log.cbegin(), log.cend(),
                        [](const QString& l) { return l.startsWith(QLatin1String("plant: dropped 2 individuals")); }),
            qPrintable(log.join(u'\n')));

        // The command line writes files of the same names as the window does, so it gets a
        // directory of its own; in a shared one the comparison would read a single file twice.
        const QString cli = m_dir->filePath(QStringLiteral("cli"));
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("cli")));
        const QString record = m_dir->filePath(QStringLiteral("cli-dropped.tsv"));
        QCOMPARE(Split({"--drop-flagged", "--drop-binned", "--dropped", record.toStdString(), "--output-dir",
                        cli.toStdString(), master.toStdString()}),
                 0);
        for (const char* file : {"plantA.loc", "plantF.loc", "plantM.loc"}) {
            const QByteArray written = quillmar::test::ReadFile(m_dir->filePath(QLatin1String(file)));
            // Two individuals dropped, 13 and 14, leave 12. Checking this first also keeps two
            // empty reads from passing as equal.
            QVERIFY2(written.contains("NIND = 12"), file);
            QCOMPARE(written, quillmar::test::ReadFile(cli + u'/' + QLatin1String(file)));
        }

        m_form->findChild<QAction*>(QStringLiteral("Populationreport1"))->trigger();
        QVERIFY(saveDropped->isEnabled());
        const QString saved = m_dir->filePath(QStringLiteral("dropped.tsv"));
        // The answer has to be queued before the click that asks for it. It differs from the
        // proposed name, which is built from the master: plant.loc gives plant-dropped.tsv.
        m_dialogs->saveAnswers.push_back(saved);
        QTest::mouseClick(saveDropped, Qt::LeftButton);
        QCOMPARE(m_dialogs->CallsOf(QStringLiteral("save")).back().startPath,
                 m_dir->filePath(QStringLiteral("plant-dropped.tsv")));
        const QByteArray rows = quillmar::test::ReadFile(saved);
        // Columns are separated by tabs: what was dropped, why, and for a duplicate or a binned
        // locus the one it matches, as L2 with L1.
        QVERIFY2(rows.contains("individual 13\tself of the female"), rows.constData());
        QVERIFY2(rows.contains("individual 14\tduplicate\tindividual 2"), rows.constData());
        QVERIFY2(rows.contains("L2\tbinned\tL1"), rows.constData());
        QCOMPARE(rows, quillmar::test::ReadFile(record));
        report->close();
    }

    // F1 in the dialog opens the help at its topic, which explains each choice.
    void f1InTheDialogOpensItsTopic() {
        m_dialogs = std::make_unique<quillmar::test::ScriptedDialogs>();
        // The help system is built on *m_dialogs, so it is reset before the dialogs at the end.
        m_help = std::make_unique<quillmar::HelpSystem>(*m_dialogs, QStringList{QStringLiteral(QUILLMAR_HELP_SOURCE)});
        quillmar::DropOptionsDialog dialog;
        bool inspected = false;
        // Queued before exec(), which blocks until the dialog closes, so the checks run inside its
        // loop.
        QTimer::singleShot(0, &dialog, [&] {
            // Nothing in the checks closes the dialog, so this guard is the way out of exec() on
            // success as well as on failure.
            const auto closeAnyway = qScopeGuard([&dialog] {
                if (dialog.isVisible())
                    QMetaObject::invokeMethod(&dialog, "reject", Qt::QueuedConnection);
            });
            auto* named = dialog.findChild<QLineEdit*>(QStringLiteral("DropNamed"));
            named->setFocus();
            // The key goes to the edit field, so the test also covers F1 being passed on from a
            // focused child.
            QTest::keyClick(named, Qt::Key_F1);
            QTextBrowser* help = m_help->Window();
            QVERIFY(help != nullptr);
            QTRY_VERIFY(help->isVisible());
            QCOMPARE(help->source().fragment(), QStringLiteral("drops"));
            const QString text = help->toPlainText();
            for (const char* words : {"Map-ready files", "Drop the individuals the checks flag",
                                      "Drop loci missing more than", "Drop loci distorted below",
                                      "Drop loci with invalid codes", "Keep one locus of each bin", "Save dropped as"})
                QVERIFY2(text.contains(QLatin1String(words)), words);
            help->close();
            inspected = true;
        });
        dialog.exec();
        QVERIFY(inspected);
        m_help.reset();
        m_dialogs.reset();
    }
};

// Supplies main and runs the private slots. The moc file is included below because a Q_OBJECT
// class defined in a source file needs its meta-object code in the same unit.
QTEST_MAIN(TestMapReady)
#include "tst_mapready.moc"
