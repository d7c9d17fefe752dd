// SPDX-License-Identifier: GPL-2.0-or-later
// The window with files as a Windows user has them: master files in folders named outside ASCII (chosen,
// dropped and remembered in the system's own settings store, the registry on Windows), and files another
// program holds open (a spreadsheet showing the master file or last run's output).
#include "WindowTestBase.h"
#include "ui/base/Application.h"

#include <QAction>
#include <QCheckBox>
#include <QDirIterator>
#include <QSettings>
#include <QUuid>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace quillmar::test;

class TestWindowsFiles : public WindowTestBase {
    Q_OBJECT

private:
    // A folder as a user names one: a letter outside ASCII, a dash outside Latin-1, and in the file's name a
    // letter outside Windows' western code page.
    QString NonAsciiMaster() {
        QDir(m_dir->path()).mkpath(QStringLiteral("Mapping/\u00c4pfel \u2013 2024"));
        QFile fixture(QStringLiteral(QUILLMAR_TEST_DATA "/cp1.loc"));
        fixture.open(QIODevice::ReadOnly);
        return Master(QStringLiteral("Mapping/\u00c4pfel \u2013 2024/\u0141\u00f3d\u017a.loc"), fixture.readAll());
    }

    QString InFolderOf(const QString& master, const char* name) const {
        return QFileInfo(master).dir().filePath(QLatin1String(name));
    }

private slots:
    void initTestCase() { quillmar::SetApplicationTitle(QStringLiteral("Quillmar")); }
    void init() {
        MakeWindow();
        Find<QCheckBox>("CheckBox1")->setChecked(false);
    }
    void cleanup() { CleanUp(); }

    // Chosen in the file dialog or dropped on the window, a master file in such a folder is confirmed with its
    // name as written, split into that folder, and shown in the lists and the log.
    void splitsMasterFilesNamedOutsideAscii_data() {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("chosen in the file dialog") << false;
        QTest::newRow("dropped on the window") << true;
    }
    void splitsMasterFilesNamedOutsideAscii() {
        QFETCH(bool, dropped);
        // The same master file in a folder named in ASCII gives the files to compare with.
        Run(QStringLiteral("button"), Fixture("cp1.loc"));
        const QString master = NonAsciiMaster();
        if (dropped) {
            const DropResult result = DropFile(master, true);
            QVERIFY(result.enterAccepted && result.dropAccepted);
        } else {
            StartRun(QStringLiteral("button"), master);
        }
        FinishRun();
        QVERIFY(m_dialogs->CallsOf(QStringLiteral("confirm"))
                    .back()
                    .text.startsWith(QStringLiteral("Proceeding with splitting of file..\n") +
                                     QDir::toNativeSeparators(master) + u'\n'));
        QVERIFY(m_dialogs->Texts(QStringLiteral("error")).isEmpty());
        for (const char* name : {"cp1A.loc", "cp1F.loc", "cp1M.loc"}) {
            QVERIFY2(QFileInfo::exists(InFolderOf(master, name)), name);
            QCOMPARE(ReadFile(InFolderOf(master, name)), ReadFile(m_dir->filePath(QLatin1String(name))));
        }
        QVERIFY(Shown(*m_form, "log").contains(QStringLiteral("cp1A.loc created")));
    }

    // The recent files come back in the next session from the system's own store (the registry on Windows)
    // with their names whole.
    void remembersRecentFilesNamedOutsideAscii() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir->path());
        const QString application = QStringLiteral("tst_windowsfiles-") + QUuid::createUuid().toString(QUuid::Id128);
        const QString master = NonAsciiMaster();
        {
            QSettings settings(QStringLiteral("QuillmarTests"), application);
            DropWindow();
            MakeWindow(&settings);
            StartRun(QStringLiteral("button"), master, false);
            m_form->close();
            DropWindow();
        }
        QSettings settings(QStringLiteral("QuillmarTests"), application);
        MakeWindow(&settings);
        const QList<QAction*> recent = Find<QMenu>("Openrecent1")->actions();
        const bool whole =
            recent.size() == 1 && recent.front()->text() == QStringLiteral("&1 ") + QDir::toNativeSeparators(master);
        settings.clear();
        QVERIFY2(whole, qPrintable(recent.isEmpty() ? QStringLiteral("(none)") : recent.front()->text()));
    }

    // The lists show a run's files without holding them or anything else of the folder: the folder can be
    // moved and back (Explorer), its files replaced by another run and removed, the folder itself removed,
    // after a run that wrote its files and after one that failed part way, whose lines the lists still show.
    void theListsHoldNothingOfTheFolderTheyShow_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("integrated");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("written") << QByteArray("name = pop-x\r\nnind = 1\r\npopt = CP\r\nL1 <abxaa> ab\r\n"
                                               "L2 <abxaa> aa\r\nL3 <aaxab> ab\r\n")
                                 << Strings({"NAME = POP-X", "nloc=3", "NIND = 1", "POPT = CP", "L1 <ABXAA> AB",
                                             "L2 <ABXAA> AA", "L3 <AAXAB> AB"})
                                 << Strings({"m.loc", "xA.loc", "xF.loc", "xM.loc"});
        QTest::newRow("failed part way")
            << QByteArray("name = pop-x\r\nnind = 1\r\npopt = CP\r\nL1 <abxaa> ab\r\nL2 <abxaa> aa\r\n"
                          "nind = 4\r\n")
            << Strings({"NAME = POP-X", "NIND = 1", "POPT = CP", "L1 <ABXAA> AB", "L2 <ABXAA> AA"})
            << Strings({"m.loc"});
    }
    void theListsHoldNothingOfTheFolderTheyShow() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, integrated);
        QFETCH(QStringList, files);
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("run")));
        const QString master = Master(QStringLiteral("run/m.loc"), content);
        Run(QStringLiteral("button"), master);
        QCOMPARE(Shown(*m_form, "AListBox"), integrated);
        QDir folder(m_dir->filePath(QStringLiteral("run")));
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), files);
#ifdef __linux__
        // Nothing of the folder is open, unnamed temporary files included.
        QDirIterator fds(QStringLiteral("/proc/self/fd"), QDir::System | QDir::Files | QDir::NoDotAndDotDot);
        const QString canonical = QFileInfo(folder.path()).canonicalFilePath() + u'/';
        while (fds.hasNext()) {
            const QString target = QFileInfo(fds.next()).symLinkTarget();
            QVERIFY2(!target.startsWith(canonical), qPrintable(target));
        }
#endif
        QVERIFY(QDir(m_dir->path()).rename(QStringLiteral("run"), QStringLiteral("moved")));
        QVERIFY(QDir(m_dir->path()).rename(QStringLiteral("moved"), QStringLiteral("run")));
        QCOMPARE(Shown(*m_form, "AListBox"), integrated);
        for (const QString& name : files) {
            if (name == QLatin1String("m.loc"))
                continue;
            const QString path = folder.filePath(name);
            QVERIFY2(QFile::remove(path), qPrintable(name));
            Master(QStringLiteral("run/") + name, "replaced by another run\r\n");
            QVERIFY2(QFile::remove(path), qPrintable(name));
        }
        QVERIFY(folder.removeRecursively());
        QVERIFY(!folder.exists());
    }

    // A file another program holds open gets the message the command line gives, in the window, and the
    // files in the folder stay as they were. An output file held open fails the run; a master file held
    // locked is already refused while the confirmation counts the files it replaces, named with its path.
    void namesFilesHeldOpenByAnotherProgram_data() {
        QTest::addColumn<QString>("held");
        QTest::addColumn<bool>("shareRead");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("logged");
        QTest::newRow("an output file, open for reading")
            << QStringLiteral("cp1M.loc") << true
            << QStringLiteral("Cannot create file cp1M.loc: it is in use by another program.")
            << QStringLiteral("failed: Cannot create file cp1M.loc: it is in use by another program");
        QTest::newRow("the master file, open and locked")
            << QStringLiteral("cp1.loc") << false << QStringLiteral("%1: File in use by another program.")
            << QStringLiteral("failed: cp1.loc: File in use by another program");
    }
    void namesFilesHeldOpenByAnotherProgram() {
#ifndef Q_OS_WIN
        QSKIP("Only Windows keeps a file from being replaced or read while another program holds it open");
#else
        QFETCH(QString, held);
        QFETCH(bool, shareRead);
        QFETCH(QString, message);
        QFETCH(QString, logged);
        const QString master = Fixture("cp1.loc");
        if (message.contains(QLatin1String("%1")))
            message = message.arg(QDir::toNativeSeparators(master));
        const QString heldPath = m_dir->filePath(held);
        if (!QFileInfo::exists(heldPath))
            Master(held, "older");
        const QByteArray before = ReadFile(heldPath);
        HANDLE handle =
            CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(heldPath).utf16()), GENERIC_READ,
                        shareRead ? FILE_SHARE_READ : 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY(handle != INVALID_HANDLE_VALUE);
        StartRun(QStringLiteral("button"), master);
        FinishRun();
        CloseHandle(handle);
        QCOMPARE(m_dialogs->Texts(QStringLiteral("error")), QStringList{message});
        QCOMPARE(ReadFile(heldPath), before);
        QVERIFY2(Shown(*m_form, "log").contains(logged), qPrintable(Shown(*m_form, "log").join(u'\n')));
#endif
    }
};

QTEST_MAIN(TestWindowsFiles)
#include "tst_windowsfiles.moc"
