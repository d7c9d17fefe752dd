// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of what the window remembers between sessions.
//
// What the window remembers from one session to the next (the options, the output format, the master files
// chosen last, its place and size), the "Open recent" menu and the output format menu.
#include "WindowTestBase.h"
#include "ui/base/Application.h"
#include "ui/run/RunController.h"

#include <QAction>
#include <QCheckBox>
#include <QSettings>

using quillmar::OutputFormat;
using quillmar::RunController;
using namespace quillmar::test;

class TestWindowSettings : public WindowTestBase {
    Q_OBJECT

private:
    std::unique_ptr<QSettings> m_settings;

    RunController* Controller() const { return m_form->findChild<RunController*>(); }

    QStringList RecentItems() const {
        QStringList out;
        for (QAction* item : Find<QMenu>("Openrecent1")->actions())
            out << item->text();
        return out;
    }

    // A new session: the window closed and made again over the same settings file.
    void Reopen() {
        m_form->close();
        DropWindow();
        m_settings->sync();
        m_settings = std::make_unique<QSettings>(m_settings->fileName(), QSettings::IniFormat);
        MakeWindow(m_settings.get());
    }

private slots:
    void initTestCase() { quillmar::SetApplicationTitle(QStringLiteral("Quillmar")); }
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_settings = std::make_unique<QSettings>(m_dir->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        MakeWindow(m_settings.get());
    }
    void cleanup() {
        DropWindow();
        m_settings.reset();
        CleanUp();
    }

    // A first session starts as designed; what the user changes is there in the next one, and reaches the run.
    void remembersTheOptionsTheFormatThePathAndThePlace() {
        QVERIFY(Find<QCheckBox>("CheckBox1")->isChecked());
        QVERIFY(!Find<QCheckBox>("CheckBox2")->isChecked());
        QVERIFY(!Find<QCheckBox>("CheckBox3")->isChecked());
        QCOMPARE(Controller()->Options().format, OutputFormat::Joinmap);

        QTest::mouseClick(Find<QCheckBox>("CheckBox1"), Qt::LeftButton);
        QTest::mouseClick(Find<QCheckBox>("CheckBox2"), Qt::LeftButton);
        QTest::mouseClick(Find<QCheckBox>("CheckBox3"), Qt::LeftButton);
        Find<QAction>("Format_crosslink")->trigger();
        QCOMPARE(Controller()->Options().format, OutputFormat::Crosslink);
        const QString master = Fixture("cp1.loc");
        Run(QStringLiteral("button"), master);
        m_form->resize(700, 520);
        m_form->move(40, 50);
        QCoreApplication::processEvents();
        const QRect place = m_form->geometry();

        Reopen();
        QVERIFY(!Find<QCheckBox>("CheckBox1")->isChecked());
        QVERIFY(Find<QCheckBox>("CheckBox2")->isChecked());
        QVERIFY(Find<QCheckBox>("CheckBox3")->isChecked());
        QVERIFY(Find<QAction>("Format_crosslink")->isChecked());
        QVERIFY(!Find<QAction>("Format_joinmap")->isChecked());
        QVERIFY(!Controller()->Options().allowInspection);
        QVERIFY(Controller()->Options().splitOnly);
        QVERIFY(Controller()->Options().newCodes);
        QCOMPARE(Controller()->Options().format, OutputFormat::Crosslink);
        QCOMPARE(m_form->size(), place.size());
        StartRun(QStringLiteral("button"), QString());
        QCOMPARE(m_dialogs->CallsOf(QStringLiteral("open")).front().startPath, master);
        QCOMPARE(RecentItems(), QStringList{QStringLiteral("&1 ") + QDir::toNativeSeparators(master)});
    }

    // "Open recent" keeps the last five master files chosen, newest first, without repeats; choosing one asks
    // to confirm and runs it.
    void opensRecentFiles() {
        QStringList masters;
        for (int i = 1; i <= 6; ++i)
            masters << Master(QStringLiteral("m%1.loc").arg(i), "name = pop-m\r\nnind = 1\r\npopt = CP\r\n");
        for (const QString& master : masters)
            StartRun(QStringLiteral("button"), master, false);
        StartRun(QStringLiteral("button"), masters[3], false);
        QVERIFY(Find<QMenu>("Openrecent1")->isEnabled());
        const QStringList expected{masters[3], masters[5], masters[4], masters[2], masters[1]};
        QStringList items;
        for (int i = 0; i < expected.size(); ++i)
            items << QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(expected[i]));
        QCOMPARE(RecentItems(), items);

        Find<QCheckBox>("CheckBox1")->setChecked(false);
        m_dialogs->confirmAnswers.push_back(true);
        Find<QAction>("Recent3")->trigger();
        QVERIFY(m_dialogs->CallsOf(QStringLiteral("confirm"))
                    .back()
                    .text.startsWith(QStringLiteral("Proceeding with splitting of file..\n") +
                                     QDir::toNativeSeparators(masters[4]) + u'\n'));
        FinishRun();
        QVERIFY(Files().contains(QStringLiteral("mA.loc")));
        QCOMPARE(RecentItems().first(), QStringLiteral("&1 ") + QDir::toNativeSeparators(masters[4]));

        Reopen();
        QCOMPARE(RecentItems().size(), 5);
    }

    // A settings file that holds nonsense gives the designed start, not a crash or a stray option.
    void ignoresSettingsItCannotRead() {
        m_settings->setValue(QStringLiteral("options/outputFormat"), QStringLiteral("wordperfect"));
        m_settings->setValue(QStringLiteral("window/geometry"), QByteArray("not a geometry"));
        m_settings->setValue(QStringLiteral("files/recent"), 42);
        Reopen();
        QCOMPARE(Controller()->Options().format, OutputFormat::Joinmap);
        QVERIFY(Find<QAction>("Format_joinmap")->isChecked());
        QCOMPARE(m_form->centralWidget()->size(), QSize(585, 401));
    }
};

QTEST_MAIN(TestWindowSettings)
#include "tst_windowsettings.moc"
