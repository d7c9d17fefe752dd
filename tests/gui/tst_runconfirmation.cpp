// SPDX-License-Identifier: GPL-2.0-or-later
// The window says what a run will do before it starts: the confirmation, the output folder, a queue of master
// files, and the save dialogs that open beside the master file being worked on.
#include "WindowTestBase.h"
#include "core/run/MasterFileCheck.h"
#include "ui/base/Application.h"
#include "ui/base/FileSystemPath.h"
#include "ui/help/UrlOpener.h"
#include "ui/report/ReportWindow.h"
#include "ui/run/RunConfirmation.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using quillmar::ListBox;
using namespace quillmar::test;

namespace {

const QByteArray kTwoPopulations = "name = pop-a\r\nnind = 1\r\npopt = CP\r\nL1 <abxcd> ac\r\n"
                                   "name = pop-b\r\nnind = 1\r\npopt = CP\r\nL2 <abxaa> ab\r\n";

// How many files of the names a run of `master` writes are in `folder` already, as the confirmation takes it
// from its look at the master file.
int FilesReplaced(const QString& master, const QString& folder, bool splitOnly,
                  std::uint64_t countLimit = quillmar::kCountLimit) {
    quillmar::RunOptions options;
    options.splitOnly = splitOnly;
    options.outputFolder = quillmar::FileSystemPath(folder);
    return quillmar::CheckMasterFile(quillmar::FileSystemPath(master), options, countLimit).replaced;
}

class RecordingUrls : public quillmar::UrlOpener {
public:
    QList<QUrl> opened;
    bool opens = true; // false: as a desktop without a file manager
    bool Open(const QUrl& url) override {
        opened << url;
        return opens;
    }
};

} // namespace

class TestRunConfirmation : public WindowTestBase {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_settingsDir;
    std::unique_ptr<QSettings> m_settings;
    RecordingUrls m_urls;

    void Reopen() {
        m_form->close();
        DropWindow();
        m_settings->sync();
        m_settings = std::make_unique<QSettings>(m_settings->fileName(), QSettings::IniFormat);
        MakeWindow(m_settings.get());
        m_form->SetUrlOpener(&m_urls);
    }

    QString LastConfirmation() const { return m_dialogs->CallsOf(QStringLiteral("confirm")).back().text; }

    QString Native(const QString& path) const { return QDir::toNativeSeparators(path); }

    void ChooseFormat(const char* name) { Find<QAction>((QByteArray("Format_") + name).constData())->trigger(); }

private slots:
    void initTestCase() { quillmar::SetApplicationTitle(QStringLiteral("Quillmar")); }
    void init() {
        m_settingsDir = std::make_unique<QTemporaryDir>();
        m_settings =
            std::make_unique<QSettings>(m_settingsDir->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        MakeWindow(m_settings.get());
        m_form->SetUrlOpener(&m_urls);
        m_urls.opened.clear();
    }
    void cleanup() {
        CleanUp();
        m_settings.reset();
        m_settingsDir.reset();
    }

    // Under its first line the confirmation names the master file, the output folder, the options and the
    // format that apply, and how many files of the same names the run replaces. The title names the master
    // file; the status line shows the format before anything is run.
    void theConfirmationSaysWhatTheRunWillDo_data() {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<bool>("splitOnly");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("tail");
        const QString options = QStringLiteral("Options: allow inspection off, split only %1, new codes off\n");
        QTest::newRow("nothing there") << QStringList() << false << "joinmap"
                                       << options.arg(QStringLiteral("off")) + QStringLiteral("Output format: joinmap");
        QTest::newRow("one file there")
            << Strings({"aF.loc"}) << false << "rqtl"
            << options.arg(QStringLiteral("off")) +
                   QStringLiteral(
                       "Output format: rqtl\n1 file of the same name is there already and will be replaced.");
        QTest::newRow("four files there")
            << Strings({"aA.loc", "aM.loc", "bA.loc", "bF.loc", "cA.loc"}) << false << "crosslink"
            << options.arg(QStringLiteral("off")) +
                   QStringLiteral(
                       "Output format: crosslink\n4 files of the same names are there already and will be replaced.");
        // The formats of the mapping programs, each picked from the menu: Lep-MAP3's one file per population
        // replaces the integrated files alone.
        QTest::newRow("onemap") << Strings({"aA.loc", "bM.loc"}) << false << "onemap"
                                << options.arg(QStringLiteral("off")) +
                                       QStringLiteral("Output format: onemap\n2 files of the same names are there "
                                                      "already and will be replaced.");
        QTest::newRow("lepmap3") << Strings({"aA.loc", "aM.loc", "bF.loc"}) << false << "lepmap3"
                                 << options.arg(QStringLiteral("off")) +
                                        QStringLiteral("Output format: lepmap3, one file per population (no female or "
                                                       "male file)\n1 file of the same name is there already and will "
                                                       "be replaced.");
        QTest::newRow("mappoly") << QStringList() << false << "mappoly"
                                 << options.arg(QStringLiteral("off")) + QStringLiteral("Output format: mappoly");
        // Split only writes the integrated files alone: only those are replaced.
        QTest::newRow("split only") << Strings({"aA.loc", "aM.loc", "bF.loc"}) << true << "joinmap"
                                    << options.arg(QStringLiteral("on")) +
                                           QStringLiteral("Output format: joinmap\n1 file of the same name is there "
                                                          "already and will be replaced.");
    }
    void theConfirmationSaysWhatTheRunWillDo() {
        QFETCH(QStringList, present);
        QFETCH(bool, splitOnly);
        QFETCH(QString, format);
        QFETCH(QString, tail);
        const QString master = Master(QStringLiteral("two.loc"), kTwoPopulations);
        for (const QString& name : present)
            Master(name, "older\r\n");
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        Find<QCheckBox>("CheckBox2")->setChecked(splitOnly);
        ChooseFormat(qPrintable(format));
        QCOMPARE(Find<QLabel>("FormatStatus")->text(), QStringLiteral("Output format: ") + format);
        QVERIFY(Find<QLabel>("FormatStatus")->isVisible());

        StartRun(QStringLiteral("button"), master, false);
        QCOMPARE(LastConfirmation(), QStringLiteral("Proceeding with splitting of file..\n%1\n\nOutput folder: %2\n")
                                             .arg(Native(master), Native(m_dir->path())) +
                                         tail);
        QCOMPARE(m_form->windowTitle(), QStringLiteral("two.loc - split master locus file"));
        // Cancelled: nothing was touched.
        QCOMPARE(Files().size(), present.size() + 1);
    }

    // The count finds the populations the run finds: every NAME line, whatever its case, blanks and line ends,
    // one that follows an "individual names:" section too, and in a UTF-16 file; never a comment, a locus
    // whose name starts with an N, or an individual's name. Every file the three populations a, b, c could
    // give is there already.
    void theCountFindsThePopulationsTheRunFinds_data() {
        QTest::addColumn<QByteArray>("master");
        QTest::addColumn<int>("replaced");
        const QByteArray b = "name = pop-b\r\nnind = 1\r\npopt = CP\r\nL2 <abxaa> ab\r\n";
        QTest::newRow("plain") << kTwoPopulations << 6;
        QTest::newRow("after a names section")
            << QByteArray("name = pop-a\r\nnind = 1\r\nL1 <abxcd> ac\r\nindividual names:\r\nnemo\r\n") + b << 6;
        QTest::newRow("case, blanks, CR line ends")
            << QByteArray("  NaMe\t= pop-a\rnind = 1\rL1 <abxcd> ac\r\tNAME = pop-b ; first\rL2 <abxaa> ab\r") << 6;
        QTest::newRow("comments and loci named N")
            << QByteArray("; name = pop-c\r\nname = pop-a\r\nnind = 1\r\nname1 <abxcd> ac ; name = pop-c\r\n"
                          "n2 <abxaa> ab\r\n")
            << 3;
        QByteArray utf16("\xff\xfe");
        for (const char c : kTwoPopulations) {
            utf16 += c;
            utf16 += '\0';
        }
        QTest::newRow("UTF-16") << utf16 << 6;
    }
    void theCountFindsThePopulationsTheRunFinds() {
        QFETCH(QByteArray, master);
        QFETCH(int, replaced);
        const QString path = Master(QStringLiteral("master.txt"), master);
        for (const char* base : {"a", "b", "c"})
            for (const char* suffix : {"A.loc", "F.loc", "M.loc"})
                Master(QLatin1String(base) + QLatin1String(suffix), "older\r\n");
        QCOMPARE(FilesReplaced(path, m_dir->path(), false), replaced);
        QCOMPARE(FilesReplaced(path, m_dir->path(), true), replaced / 3);
    }

    // A master file too large to read before the run, or one that can be read only once, is not counted; the
    // confirmation says so, and why.
    void aLargeMasterIsNotCounted() {
        const QString master = Master(QStringLiteral("two.loc"), kTwoPopulations);
        Master(QStringLiteral("aA.loc"), "older\r\n");
        QCOMPARE(FilesReplaced(master, m_dir->path(), false), 1);
        QCOMPARE(FilesReplaced(master, m_dir->path(), false, kTwoPopulations.size() - 1), -1);
        const QString text = quillmar::ConfirmationText({{master, m_dir->path(), -1, {}}}, {});
        QVERIFY(text.endsWith(QStringLiteral("\nOutput format: joinmap\nFiles of the same names there already will be "
                                             "replaced (not counted for a file this large).")));
        // A FIFO or standard input is not large: it can be read only once, by its run.
        const QString once = quillmar::ConfirmationText({{master, m_dir->path(), -1, {}, {}, true}}, {});
        QVERIFY(once.endsWith(QStringLiteral("will be replaced (not counted for a file that can be read only once).")));
    }

    // The output folder is the master's own until the user chooses another for it in File > Output folder...;
    // the choice is remembered for that master file (and only that one) from one session to the next. After
    // a run, "Open output folder" hands the folder the run wrote into to the desktop.
    void writesIntoTheOutputFolderChosenForTheMaster() {
        const QString master = Master(QStringLiteral("two.loc"), kTwoPopulations);
        const QString other = Master(QStringLiteral("other.loc"), "name = pop-z\r\nnind = 1\r\npopt = CP\r\n");
        QTemporaryDir elsewhere;
        // Before any master file it is for the next one chosen (see aFolderChosenFirstIsTheNextMastersFolder).
        QVERIFY(Find<QAction>("Outputfolder1")->isEnabled());
        QVERIFY(!Find<QAction>("Openoutputfolder1")->isEnabled());
        Find<QCheckBox>("CheckBox1")->setChecked(false);

        // Chosen, looked at, cancelled: the master is now the current one, its folder can be chosen.
        StartRun(QStringLiteral("button"), master, false);
        QVERIFY(Find<QAction>("Outputfolder1")->isEnabled());
        m_dialogs->folderAnswers.push_back(QString());
        Find<QAction>("Outputfolder1")->trigger();
        m_dialogs->folderAnswers.push_back(elsewhere.path());
        Find<QAction>("Outputfolder1")->trigger();
        const auto folders = m_dialogs->CallsOf(QStringLiteral("folder"));
        QCOMPARE(folders.size(), std::size_t{2});
        QCOMPARE(folders[0].caption, QStringLiteral("Output folder for two.loc"));
        QCOMPARE(folders[0].startPath, m_dir->path());

        Reopen();
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        Run(QStringLiteral("button"), master);
        QVERIFY(LastConfirmation().contains(QStringLiteral("\nOutput folder: ") + Native(elsewhere.path()) + u'\n'));
        QCOMPARE(Files(), Strings({"other.loc", "two.loc"}));
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 Strings({"aA.loc", "aF.loc", "aM.loc", "bA.loc", "bF.loc", "bM.loc"}));
        QCOMPARE(ReadFile(elsewhere.filePath(QStringLiteral("bA.loc"))),
                 QByteArray("NAME = POP-B\r\nnloc=1\r\nNIND = 1\r\nPOPT = CP\r\nL2 <ABXAA> AB\r\n"));
        QVERIFY(Find<QAction>("Openoutputfolder1")->isEnabled());
        Find<QAction>("Openoutputfolder1")->trigger();
        QCOMPARE(m_urls.opened, QList<QUrl>{QUrl::fromLocalFile(elsewhere.path())});

        // Another master keeps its own folder.
        Run(QStringLiteral("button"), other);
        QVERIFY(Files().contains(QStringLiteral("zA.loc")));
        Find<QAction>("Openoutputfolder1")->trigger();
        QCOMPARE(m_urls.opened.last(), QUrl::fromLocalFile(m_dir->path()));
    }

    // Before any master file is chosen, File > Output folder... chooses the folder of the next one, which is
    // then remembered for it; the status line says where files will go.
    void aFolderChosenFirstIsTheNextMastersFolder() {
        QTemporaryDir elsewhere;
        const QString master = Master(QStringLiteral("two.loc"), kTwoPopulations);
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        QVERIFY(Find<QAction>("Outputfolder1")->isEnabled());
        m_dialogs->folderAnswers.push_back(elsewhere.path());
        Find<QAction>("Outputfolder1")->trigger();
        QCOMPARE(m_dialogs->CallsOf(QStringLiteral("folder")).back().caption,
                 QStringLiteral("Output folder for the next master file"));
        QCOMPARE(m_form->statusBar()->currentMessage(),
                 QStringLiteral("The next master file's files go to ") + Native(elsewhere.path()));
        Run(QStringLiteral("button"), master);
        QVERIFY(LastConfirmation().contains(QStringLiteral("\nOutput folder: ") + Native(elsewhere.path()) + u'\n'));
        QVERIFY(QFileInfo::exists(elsewhere.filePath(QStringLiteral("aA.loc"))));
        QCOMPARE(Files(), Strings({"two.loc"}));
        // Remembered for that master file; the next one chosen keeps its own folder.
        Reopen();
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        Run(QStringLiteral("button"), master);
        QVERIFY(LastConfirmation().contains(QStringLiteral("\nOutput folder: ") + Native(elsewhere.path()) + u'\n'));
        Run(QStringLiteral("button"), Master(QStringLiteral("z.loc"), "name = pop-z\r\nnind = 1\r\npopt = CP\r\n"));
        QVERIFY(Files().contains(QStringLiteral("zA.loc")));
    }

    // The confirmation's "Change folder..." sends the run elsewhere: the confirmation asks again with the new
    // folder and what would be replaced there, and the folder is remembered for the master file (for each file
    // of a queue).
    void theConfirmationChangesTheFolder_data() {
        QTest::addColumn<bool>("queue");
        QTest::newRow("one master file") << false;
        QTest::newRow("a queue") << true;
    }
    void theConfirmationChangesTheFolder() {
        QFETCH(bool, queue);
        QTemporaryDir elsewhere;
        const QString master = Master(QStringLiteral("two.loc"), kTwoPopulations);
        const QString other = Master(QStringLiteral("z.loc"), "name = pop-z\r\nnind = 1\r\npopt = CP\r\n");
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        Run(QStringLiteral("button"), master);
        QVERIFY(Files().contains(QStringLiteral("aA.loc")));
        QFile::copy(m_dir->filePath(QStringLiteral("aA.loc")), elsewhere.filePath(QStringLiteral("aA.loc")));
        using Answer = quillmar::Dialogs::Answer;
        m_dialogs->confirmOrAnswers = {Answer::Other, Answer::Other, Answer::Ok};
        m_dialogs->folderAnswers = {QString(), elsewhere.path()};
        StartRun(QStringLiteral("button"), queue ? master + u'\n' + other : master);
        FinishRun();
        const auto confirms = m_dialogs->CallsOf(QStringLiteral("confirm"));
        QCOMPARE(confirms.size(), std::size_t{4});
        QCOMPARE(confirms[1].filters, QStringList{QStringLiteral("Change &folder...")});
        QCOMPARE(m_dialogs->CallsOf(QStringLiteral("folder")).back().caption,
                 queue ? QStringLiteral("Output folder for the 2 master files")
                       : QStringLiteral("Output folder for two.loc"));
        // Cancelled in the folder dialog: asked again as it was. Changed: the new folder, its one file there.
        QCOMPARE(confirms[2].text, confirms[1].text);
        QVERIFY(confirms[1].text.contains(queue ? QStringLiteral("files of the same names are there already")
                                                : QStringLiteral("6 files of the same names are there already")));
        QVERIFY(confirms[3].text.contains(Native(elsewhere.path())));
        QVERIFY(confirms[3].text.endsWith(QStringLiteral("1 file of the same name is there already and will be "
                                                         "replaced.")));
        QCOMPARE(
            QDir(elsewhere.path()).entryList(QDir::Files, QDir::Name),
            queue ? Strings({"aA.loc", "aF.loc", "aM.loc", "bA.loc", "bF.loc", "bM.loc", "zA.loc", "zF.loc", "zM.loc"})
                  : Strings({"aA.loc", "aF.loc", "aM.loc", "bA.loc", "bF.loc", "bM.loc"}));
        Reopen();
        StartRun(QStringLiteral("button"), master, false);
        QVERIFY(LastConfirmation().contains(QStringLiteral("\nOutput folder: ") + Native(elsewhere.path()) + u'\n'));
    }

    // The log says, under each run's first line, the day, the folder it writes into, the format and the
    // options, so that a queue writing into two folders reads apart; a format or an option changed at a pause
    // is logged there.
    void theLogSaysWhereEachRunWritesAndWhatChanged() {
        QTemporaryDir elsewhere;
        const QString first = Master(QStringLiteral("first.loc"), kTwoPopulations);
        const QString second = Master(QStringLiteral("second.loc"), "name = pop-z\r\nnind = 1\r\npopt = CP\r\n");
        StartRun(QStringLiteral("button"), second, false);
        m_dialogs->folderAnswers.push_back(elsewhere.path());
        Find<QAction>("Outputfolder1")->trigger();
        StartRun(QStringLiteral("button"), first + u'\n' + second);
        FinishRun([&](const QString& message) {
            if (message == QLatin1String("a saved")) {
                ChooseFormat("crosslink");
                QTest::mouseClick(Find<QCheckBox>("CheckBox3"), Qt::LeftButton);
            }
        });
        const QString day = QDate::currentDate().toString(Qt::ISODate);
        const QStringList log = Shown(*m_form, "log");
        QVERIFY2(log.contains(QStringLiteral("  into %2, %1: output format joinmap; allow inspection on, split only "
                                             "off, new codes off")
                                  .arg(day, Native(m_dir->path()))),
                 qPrintable(log.join(u'\n')));
        QVERIFY(log.contains(QStringLiteral("from the next population on: output format crosslink")));
        QVERIFY(log.contains(QStringLiteral("from the next population on: new codes on")));
        // The second file starts with the options as they are now.
        QVERIFY2(log.contains(QStringLiteral("  into %2, %1: output format crosslink; allow inspection on, split "
                                             "only off, new codes on")
                                  .arg(day, Native(elsewhere.path()))),
                 qPrintable(log.join(u'\n')));
        QVERIFY(QFileInfo::exists(elsewhere.filePath(QStringLiteral("zA.loc"))));
    }

    // "Open output folder" on a desktop that starts no file manager says so, naming the folder.
    void openOutputFolderSaysWhenNothingOpensIt() {
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        Run(QStringLiteral("button"), Master(QStringLiteral("two.loc"), kTwoPopulations));
        m_urls.opens = false;
        Find<QAction>("Openoutputfolder1")->trigger();
        QCOMPARE(m_dialogs->Texts(QStringLiteral("information")),
                 QStringList{QStringLiteral("No file manager could be started to show the output folder:\n") +
                             Native(m_dir->path())});
    }

    // "Open recent" offers a file of bare loci with the name given for it last, so that its files keep their
    // names; it drops a file that was refused or left out at a question.
    void recentFilesKeepTheirNamesAndLoseTheFilesLeftOut() {
        const QString bare = Master(QStringLiteral("bare.loc"), "L1 <abxaa> ab aa ab\r\nL2 <aaxab> aa ab ab\r\n");
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        m_dialogs->textAnswers.push_back(QStringLiteral("pop-mine"));
        Run(QStringLiteral("button"), bare);
        QVERIFY(Files().contains(QStringLiteral("mineA.loc")));
        Reopen();
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        m_dialogs->textAnswers.push_back(QStringLiteral("pop-mine"));
        m_dialogs->confirmAnswers.push_back(false);
        Find<QAction>("Recent1")->trigger();
        QCOMPARE(m_dialogs->CallsOf(QStringLiteral("text")).back().startPath, QStringLiteral("pop-mine"));

        // Refused (compressed), or left out when asked for its name: gone from the recent files.
        const QString packed = Master(QStringLiteral("packed.loc"), QByteArray("\x1f\x8b\x08\x00", 4) + "more");
        StartRun(QStringLiteral("button"), packed, false);
        QVERIFY(!m_dialogs->Texts(QStringLiteral("error")).isEmpty());
        const QString other = Master(QStringLiteral("other.loc"), "L1 <abxaa> ab\r\n");
        m_dialogs->textAnswers.push_back(QString());
        StartRun(QStringLiteral("button"), other, false);
        QStringList recent;
        for (QAction* item : Find<QMenu>("Openrecent1")->actions())
            recent << item->text();
        QCOMPARE(recent, QStringList{QStringLiteral("&1 ") + Native(bare)});
    }

    // Two master files of a queue write one population into one folder only when they hold it there: a
    // population found anywhere in the later file (not only first) is asked another name, or the file is left
    // out; in another folder it is no question. Sent into one folder at the confirmation, the later run refuses
    // the population as the command line refuses it ("Duplicate population name"), the earlier one's files kept.
    void twoFilesOfOnePopulationAreNotWrittenOverEachOther_data() {
        QTest::addColumn<bool>("sameFolder");
        QTest::addColumn<QString>("name"); // given when asked; empty: cancelled
        QTest::addColumn<bool>("joined");  // sent into one folder at the confirmation
        QTest::newRow("renamed") << true << QStringLiteral("pop-apple2") << false;
        QTest::newRow("left out") << true << QString() << false;
        QTest::newRow("other folders") << false << QString() << false;
        QTest::newRow("other folders, then one") << false << QString() << true;
    }
    void twoFilesOfOnePopulationAreNotWrittenOverEachOther() {
        QFETCH(bool, sameFolder);
        QFETCH(QString, name);
        QFETCH(bool, joined);
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("b")));
        const QString first = Master(QStringLiteral("first.loc"), "name = pop-apple1\r\nnind = 1\r\npopt = CP\r\n"
                                                                  "L1 <abxaa> ab\r\n");
        const QString second = Master(sameFolder ? QStringLiteral("second.loc") : QStringLiteral("b/second.loc"),
                                      "name = pop-pear\r\nnind = 1\r\npopt = CP\r\nP1 <abxaa> aa\r\n"
                                      "name = pop-apple1\r\nnind = 1\r\npopt = CP\r\nL9 <aaxab> ab\r\n");
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        if (sameFolder)
            m_dialogs->textAnswers.push_back(name);
        if (joined) {
            using Answer = quillmar::Dialogs::Answer;
            m_dialogs->confirmOrAnswers = {Answer::Other, Answer::Ok};
            m_dialogs->folderAnswers.push_back(m_dir->path());
        }
        StartRun(QStringLiteral("button"), first + u'\n' + second);
        FinishRun();
        const QStringList asked = m_dialogs->Texts(QStringLiteral("text"));
        QCOMPARE(asked.size(), sameFolder ? 1 : 0);
        if (sameFolder)
            QVERIFY2(asked.front().startsWith(QStringLiteral("first.loc and second.loc both hold population apple1")),
                     qPrintable(asked.front()));
        // The first file's population stays its own.
        QCOMPARE(LociIn(m_dir->filePath(QStringLiteral("apple1A.loc"))), Strings({"L1 <ABXAA> AB"}));
        if (!name.isEmpty()) {
            QCOMPARE(LociIn(m_dir->filePath(QStringLiteral("apple2A.loc"))), Strings({"L9 <AAXAB> AB"}));
        } else if (sameFolder) {
            QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("pearA.loc"))));
            QVERIFY(!LastConfirmation().contains(QStringLiteral("second.loc")));
        } else if (joined) {
            QCOMPARE(m_dialogs->Texts(QStringLiteral("error")),
                     QStringList{QStringLiteral("Duplicate population name apple1.")});
            QVERIFY(QFileInfo::exists(m_dir->filePath(QStringLiteral("pearA.loc"))));
        } else {
            QVERIFY(m_dialogs->Texts(QStringLiteral("error")).isEmpty());
            QCOMPARE(LociIn(m_dir->filePath(QStringLiteral("b/apple1A.loc"))), Strings({"L9 <AAXAB> AB"}));
        }
    }

    // Several master files, chosen together in the file dialog or dropped together, are confirmed once, run
    // one after the other, and the log starts each with a line naming it. Stopping one stops the queue.
    void runsSeveralMasterFilesInTurn_data() {
        QTest::addColumn<QString>("via");
        QTest::newRow("file dialog") << "dialog";
        QTest::newRow("dropped") << "drop";
    }
    void runsSeveralMasterFilesInTurn() {
        QFETCH(QString, via);
        const QString first = Master(QStringLiteral("first.loc"), kTwoPopulations);
        const QString second = Master(QStringLiteral("second.loc"), "name = pop-z\r\nnind = 1\r\npopt = CP\r\n");
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        if (via == QLatin1String("drop")) {
            m_dialogs->confirmAnswers.push_back(true);
            const DropResult result = DropOn(m_form.get(), {QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
            QVERIFY(result.enterAccepted);
            QVERIFY(result.dropAccepted);
            QCoreApplication::processEvents();
        } else {
            StartRun(QStringLiteral("button"), first + u'\n' + second);
        }
        QTRY_VERIFY_WITH_TIMEOUT(Files().contains(QStringLiteral("zA.loc")) && !m_form->IsRunning(), 30000);
        QCOMPARE(m_dialogs->CallsOf(QStringLiteral("confirm")).size(), std::size_t{1});
        QCOMPARE(LastConfirmation(),
                 QStringLiteral("Proceeding with splitting of file..\n%1\n    output folder: %3\n%2\n    output "
                                "folder: %3\n\n2 master files, run one after the other.\nOptions: allow inspection "
                                "off, split only off, new codes off\nOutput format: joinmap")
                     .arg(Native(first), Native(second), Native(m_dir->path())));
        QCOMPARE(Files(), Strings({"aA.loc", "aF.loc", "aM.loc", "bA.loc", "bF.loc", "bM.loc", "first.loc",
                                   "second.loc", "zA.loc", "zF.loc", "zM.loc"}));
        QStringList log = Shown(*m_form, "log");
        QCOMPARE(log.size(), 2 + 2 + 6 + 2 + 3);
        QVERIFY2(log[2].startsWith(QStringLiteral("---- first.loc, ")), qPrintable(log[2]));
        QVERIFY2(log[10].startsWith(QStringLiteral("---- second.loc, ")), qPrintable(log[10]));
        QCOMPARE(log[12], QStringLiteral("zA.loc created"));
        QCOMPARE(m_form->windowTitle(), QStringLiteral("second.loc - split master locus file"));
        QCOMPARE(m_form->Reports().MasterName(), QStringLiteral("second.loc"));
    }

    void stoppingOneFileStopsTheQueue() {
        const QString big = Master(QStringLiteral("big.loc"), TwoPopulations(4000));
        const QString second = Master(QStringLiteral("second.loc"), "name = pop-z\r\nnind = 1\r\npopt = CP\r\n");
        StartRun(QStringLiteral("button"), big + u'\n' + second);
        QTRY_VERIFY_WITH_TIMEOUT(m_form->IsPaused(), 30000);
        QTest::mouseClick(m_form->findChild<quillmar::PauseBar*>()->StopButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!m_form->IsRunning(), 30000);
        QCoreApplication::processEvents();
        QVERIFY(!m_form->IsRunning());
        QVERIFY(!Files().contains(QStringLiteral("zA.loc")));
        QCOMPARE(Shown(*m_form, "log").mid(Shown(*m_form, "log").size() - 2),
                 Strings({"run stopped", "1 file not run"}));
    }

    // Two master files chosen together whose populations have one name (as two Stacks exports have) would write
    // the same files: the later one's population is asked another name, the confirmation says so, and the run
    // writes each under its name. Cancelling leaves the file out. File > "Split with population names..." asks
    // each population's name, and a name kept as it is renames nothing.
    void populationsOfOneNameAreKeptApart() {
        const QByteArray stacks = "# Stacks v2.64\r\nname = populations.20240502\r\nnind = 1\r\npopt = CP\r\n";
        const QString oak = Master(QStringLiteral("oak.loc"), stacks + "1_10 <lmxll> ll\r\n");
        const QString ash = Master(QStringLiteral("ash.loc.gz"), QByteArray());
        {
            QFile f(ash);
            f.open(QIODevice::WriteOnly);
            // gzip -n of the same export with the locus "2_20 <nnxnp> np".
            f.write(QByteArray::fromBase64("H4sIAAAAAAAC/"
                                           "1NWCC5JTM4uVigz0jMz4eXKS8xNVbBVKMgvKM1JLMnMzyvWMzIwMjEwNTACSmbmpQAlDXm5gPIl"
                                           "QJZzAC+XUbyRgYJNXl5FXoGdQl4BLxcAuOsUnVMAAAA="));
        }
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        m_dialogs->textAnswers.push_back(QStringLiteral("pop-ash"));
        Run(QStringLiteral("button"), oak + u'\n' + ash);
        const QStringList asked = m_dialogs->Texts(QStringLiteral("text"));
        QCOMPARE(asked, QStringList{QStringLiteral(
                            "oak.loc and ash.loc.gz both hold population populations.20240502: their files would "
                            "replace each other's.\nName the population of ash.loc.gz to keep them apart, or cancel "
                            "to leave the file out:")});
        QCOMPARE(m_dialogs->CallsOf(QStringLiteral("text")).back().startPath, QStringLiteral("pop-ash"));
        QVERIFY(LastConfirmation().contains(QStringLiteral("ash.loc.gz\n    population populations.20240502 split as "
                                                           "pop-ash\n")));
        QVERIFY(Files().contains(QStringLiteral("populations.20240502A.loc")));
        QVERIFY(Files().contains(QStringLiteral("ashA.loc")));
        QFile ashFile(m_dir->filePath(QStringLiteral("ashM.loc")));
        QVERIFY(ashFile.open(QIODevice::ReadOnly));
        QCOMPARE(ashFile.readAll(),
                 QByteArray("NAME = POP-ASH_M\r\nnloc=1\r\nNIND = 1\r\nPOPT = CP\r\n2_20 <NNXNP> NP\r\n"));
        QVERIFY(Shown(*m_form, "log")
                    .contains(QStringLiteral("ash.loc.gz: population populations.20240502 split as pop-ash")));

        // Cancelled: the later file is left out, the first still runs.
        m_dialogs->calls.clear();
        m_dialogs->textAnswers.push_back(QString());
        Run(QStringLiteral("button"), oak + u'\n' + ash);
        QVERIFY(!LastConfirmation().contains(QStringLiteral("ash.loc.gz")));

        // Every population asked for: one kept, the other renamed.
        m_dialogs->calls.clear();
        const QString two = Master(QStringLiteral("two.loc"), kTwoPopulations);
        m_dialogs->openAnswers.push_back(two);
        m_dialogs->textAnswers.push_back(QStringLiteral("a"));
        m_dialogs->textAnswers.push_back(QStringLiteral("pop-elm"));
        m_dialogs->confirmAnswers.push_back(true);
        Find<QAction>("SplitWithNames1")->trigger();
        FinishRun();
        QCOMPARE(m_dialogs->Texts(QStringLiteral("text")),
                 Strings({"Population a of two.loc:\nsplit it under this name or another, or cancel to leave the file "
                          "out:",
                          "Population b of two.loc:\nsplit it under this name or another, or cancel to leave the file "
                          "out:"}));
        QVERIFY(LastConfirmation().contains(QStringLiteral("two.loc\n    population b split as pop-elm\n\n")));
        QVERIFY(Files().contains(QStringLiteral("aA.loc")));
        QVERIFY(Files().contains(QStringLiteral("elmF.loc")));
        QVERIFY(!Files().contains(QStringLiteral("bA.loc")));
    }

    // "Phase tokens where none" (remembered) writes the token that claims no phase on every locus without one;
    // without it, R/qtl's refusal names the window's way to it.
    void phaseTokensWhereNone() {
        const QString master = Master(QStringLiteral("r.loc"),
                                      "name = pop-r\r\nnind = 1\r\npopt = CP\r\nL1 <lmxll> lm\r\nL2 <hkxhk> hk\r\n");
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        ChooseFormat("rqtl");
        Run(QStringLiteral("button"), master);
        QCOMPARE(m_dialogs->Texts(QStringLiteral("error")).size(), 1);
        QVERIFY(m_dialogs->Texts(QStringLiteral("error"))
                    .front()
                    .contains(QStringLiteral("R/qtl reads none of its 2 loci: 2 without a phase token; File > Output "
                                             "format > Phase tokens where none "
                                             "writes the token that claims no phase where a locus has none")));
        QVERIFY(!Files().contains(QStringLiteral("rA.loc")));
        Find<QAction>("PhaseTokens1")->trigger();
        Run(QStringLiteral("button"), master);
        QVERIFY(LastConfirmation().contains(QStringLiteral("Output format: rqtl, phase tokens where none")));
        QFile a(m_dir->filePath(QStringLiteral("rA.loc")));
        QVERIFY(a.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(),
                 QByteArray("name = pop-r\nnloc = 2\nnind = 1\npopt = CP\nL1 <lmxll> {0-} lm\nL2 <hkxhk> {00} hk\n"));
        Reopen();
        QVERIFY(Find<QAction>("PhaseTokens1")->isChecked());
    }

    // R/qtl's refusal of a master file without phase tokens names both ways out (the split's and the import's)
    // and offers the split's: accepted, the phase tokens are switched on and the file is split again.
    void aRefusalForWantOfPhaseTokensOffersThem() {
        const QString master = Master(QStringLiteral("r.loc"),
                                      "name = pop-r\r\nnind = 1\r\npopt = CP\r\nL1 <lmxll> lm\r\nL2 <hkxhk> hk\r\n");
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        ChooseFormat("rqtl");
        m_dialogs->confirmAnswers = {true, true, true};
        StartRun(QStringLiteral("button"), master);
        FinishRun();
        QTRY_VERIFY_WITH_TIMEOUT(Files().contains(QStringLiteral("rA.loc")) && !m_form->IsRunning(), 30000);
        const QStringList errors = m_dialogs->Texts(QStringLiteral("error"));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.front().contains(QStringLiteral("Phase tokens where none writes the token that claims no phase "
                                                        "where a locus has none, as Import VCF… does with its Phase "
                                                        "tokens ticked")),
                 qPrintable(errors.front()));
        const QStringList confirms = m_dialogs->Texts(QStringLiteral("confirm"));
        QCOMPARE(confirms.size(), 3);
        QCOMPARE(confirms[1], QStringLiteral("Split r.loc again with File > Output format > Phase tokens where none?"));
        QVERIFY(confirms[2].contains(QStringLiteral("Output format: rqtl, phase tokens where none")));
        QVERIFY(Find<QAction>("PhaseTokens1")->isChecked());
    }

    // A file that is no master file is named in the error box with what it is, and in the log, before anything
    // is asked or listed; text in UTF-16 is text, and a gzip file is read as the text it holds, the read failing
    // on a stream cut short.
    void refusesWhatIsNoMasterFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("gzip cut short")
            << QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8)
            << "Cannot read the compressed file: its gzip stream ends early, the file is cut short";
        QTest::newRow("bgzip cut short")
            << QByteArray("\x1f\x8b\x08\x04\x00\x00\x00\x00\x00\xff\x06\x00\x42\x43\x02\x00\x1b\x00", 18)
            << "Cannot read the compressed file: its gzip stream ends early, the file is cut short";
        // gzip -n of "name = pop-u", "nind = 1", "popt = CP".
        QTest::newRow("gzip text") << QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff\xcb\x4b\xcc\x4d\x55\xb0"
                                                 "\x55\x28\xc8\x2f\xd0\x2d\xe5\xe5\xca\xcb\xcc\x4b\x01\xf2\x0c\x79"
                                                 "\xb9\x80\x02\x25\x40\x96\x73\x00\x2f\x17\x00\x45\x6f\x36\x50\x23"
                                                 "\x00\x00\x00",
                                                 51)
                                   << "";
        QTest::newRow("VCF")
            << QByteArray("##fileformat=VCFv4.2\n#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\n")
            << "a VCF file, not a locus file: quillmar-vcf (in the window, File > Import VCF...) writes "
               "a master file from it";
        QTest::newRow("zip") << QByteArray("PK\x03\x04\x14\x00\x00\x00", 8)
                             << "a ZIP archive, not a locus file: unpack it and choose the locus file inside";
        QTest::newRow("xz") << QByteArray("\xfd\x37\x7a\x58\x5a\x00\x00\x04\xe6\xd6\xb4\x46", 12)
                            << "an xz-compressed file, not a locus file: unpack it and choose the locus file inside";
        QTest::newRow("program") << QByteArray("\x7f"
                                               "ELF\x02\x01\x01\x00\x00\x00\x00\x00",
                                               12)
                                 << "not a text file";
        QTest::newRow("a NUL among text") << QByteArray("name = pop-a\r\nnind\x00 = 1\r\n", 25) << "not a text file";
        QByteArray utf16("\xff\xfe", 2);
        for (const char c : QByteArray("name = pop-u\r\nnind = 1\r\npopt = CP\r\n"))
            utf16 += QByteArray(1, c) + QByteArray(1, '\0');
        QTest::newRow("UTF-16 text") << utf16 << "";
        QTest::newRow("UTF-16 text without a byte-order mark") << utf16.mid(2) << "";
    }
    void refusesWhatIsNoMasterFile() {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QString master = Master(QStringLiteral("data.loc"), content);
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        Run(QStringLiteral("button"), master);
        if (reason.isEmpty()) {
            QVERIFY(m_dialogs->CallsOf(QStringLiteral("error")).empty());
            QVERIFY(Files().contains(QStringLiteral("uA.loc")));
            return;
        }
        QVERIFY(m_dialogs->CallsOf(QStringLiteral("confirm")).empty());
        QCOMPARE(m_dialogs->Texts(QStringLiteral("error")),
                 QStringList{Native(master) + QStringLiteral(": ") + reason + u'.'});
        QCOMPARE(Shown(*m_form, "log").last(), QStringLiteral("failed: data.loc: ") + reason);
        QCOMPARE(Files(), Strings({"data.loc"}));
        QVERIFY(!m_form->IsRunning());
    }

    // One look at the master file answers every question the window asks before a run (whether it is a master
    // file, one of the tool's own outputs, a file of bare loci, how many files the run replaces): the file is
    // opened once, not once for each.
    void readsTheMasterFileOnceBeforeTheRun() {
#ifdef Q_OS_LINUX
        // Loci before its NAME line, and named as its population's integrated file: every question is asked.
        const QString master = Master(QStringLiteral("orchardA.loc"),
                                      "L0 <abxaa> ab\r\nname = pop-orchard\r\nnind = 1\r\nL1 <abxaa> ab\r\n");
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(watch >= 0);
        // Each open is followed by its close: consecutive events differ, so none is merged into the one before.
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(master).constData(), IN_OPEN | IN_CLOSE_NOWRITE) >= 0);
        m_dialogs->confirmAnswers.push_back(true); // split it all the same
        m_dialogs->textAnswers.push_back(QStringLiteral("pop-bare"));
        StartRun(QStringLiteral("button"), master, false);
        std::size_t opens = 0;
        alignas(inotify_event) char events[4096];
        for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;)
            for (const char* at = events; at < events + n;
                 at += sizeof(inotify_event) + reinterpret_cast<const inotify_event*>(at)->len)
                opens += (reinterpret_cast<const inotify_event*>(at)->mask & IN_OPEN) != 0 ? 1 : 0;
        close(watch);
        QCOMPARE(m_dialogs->Texts(QStringLiteral("confirm")).size(), 2);
        QVERIFY(
            m_dialogs->Texts(QStringLiteral("confirm")).front().startsWith(QStringLiteral("orchardA.loc looks like")));
        QCOMPARE(m_dialogs->CallsOf(QStringLiteral("text")).size(), std::size_t{1});
        QVERIFY(LastConfirmation().contains(QStringLiteral("split as population pop-bare")));
        QVERIFY(LastConfirmation().endsWith(
            QStringLiteral("1 file of the same name is there already and will be replaced.")));
        QCOMPARE(opens, std::size_t{1});
#else
        QSKIP("counts the opens through inotify");
#endif
    }

    // A FIFO chosen as a master file is not read before its run, which alone can read it, and the confirmation
    // names the folder that run writes into: the current folder, never the FIFO's own.
    void aFifoIsLeftToItsRun() {
#ifdef Q_OS_LINUX
        const QString fifo = m_dir->filePath(QStringLiteral("pipe.loc"));
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // Opened now, without a writer, it would hold the window here.
        StartRun(QStringLiteral("button"), fifo, false);
        QVERIFY(m_dialogs->CallsOf(QStringLiteral("error")).empty());
        QVERIFY(LastConfirmation().startsWith(
            QStringLiteral("Proceeding with splitting of file..\n%1\n\nOutput folder: %2\n")
                .arg(Native(fifo), Native(QDir::currentPath()))));
        QVERIFY(LastConfirmation().endsWith(QStringLiteral("(not counted for a file that can be read only once).")));
        QVERIFY(!m_form->IsRunning());
#else
        QSKIP("makes a FIFO");
#endif
    }

    // One of the tool's own output files, chosen as a master file, is split only when the user says so.
    void asksBeforeSplittingItsOwnOutput_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("question"); // empty: none
        QTest::newRow("female file")
            << "apple1F.loc"
            << QByteArray("NAME = POP-APPLE1_F\r\nnloc=1\r\nNIND = 1\r\nPOPT = CP\r\nL1 <ABXAA> AB\r\n")
            << "apple1F.loc looks like a file Quillmar wrote: the female file of population apple1.\nSplit it as a "
               "master file all the same?";
        QTest::newRow("integrated file")
            << "apple1A.loc" << QByteArray("NAME = POP-APPLE1\r\nnloc=1\r\nNIND = 1\r\nPOPT = CP\r\nL1 <ABXAA> AB\r\n")
            << "apple1A.loc looks like a file Quillmar wrote: the integrated file of population apple1.\nSplit it as "
               "a master file all the same?";
        QTest::newRow("a master named like one")
            << "orchardA.loc" << QByteArray("name = pop-apple1\r\nnind = 1\r\npopt = CP\r\nL1 <abxaa> ab\r\n") << "";
        // Names outside ASCII, in UTF-8 and in the Windows code page a master file may come in.
        QTest::newRow("integrated file, UTF-8 name")
            << QStringLiteral("äpfelA.loc")
            << QByteArray("NAME = POP-\xc3\x84PFEL\r\nnloc=1\r\nNIND = 1\r\nPOPT = CP\r\nL1 <ABXAA> AB\r\n")
            << QStringLiteral("äpfelA.loc looks like a file Quillmar wrote: the integrated file of population äpfel.\n"
                              "Split it as a master file all the same?");
        QTest::newRow("male file, Windows-1252 name")
            << QStringLiteral("äpfelM.loc")
            << QByteArray("NAME = POP-\xc4PFEL_M\r\nnloc=1\r\nNIND = 1\r\nPOPT = CP\r\nL1 <AAXAB> AB\r\n")
            << QStringLiteral("äpfelM.loc looks like a file Quillmar wrote: the male file of population äpfel.\n"
                              "Split it as a master file all the same?");
    }
    void asksBeforeSplittingItsOwnOutput() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, question);
        const QString master = Master(name, content);
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        if (question.isEmpty()) {
            Run(QStringLiteral("button"), master);
            QCOMPARE(m_dialogs->CallsOf(QStringLiteral("confirm")).size(), std::size_t{1});
            QVERIFY(Files().contains(QStringLiteral("apple1A.loc")));
            return;
        }
        // No: nothing is asked further and nothing is written.
        m_dialogs->confirmAnswers.push_back(false);
        StartRun(QStringLiteral("button"), master);
        QCOMPARE(m_dialogs->Texts(QStringLiteral("confirm")), QStringList{question});
        QCOMPARE(Files(), QStringList{name});
        QVERIFY(!m_form->IsRunning());
        // Yes: the usual confirmation follows, and the run.
        m_dialogs->confirmAnswers.push_back(true);
        Run(QStringLiteral("button"), master);
        QCOMPARE(m_dialogs->Texts(QStringLiteral("confirm")).size(), 3);
        QVERIFY(m_dialogs->Texts(QStringLiteral("confirm"))
                    .last()
                    .startsWith(QStringLiteral("Proceeding with splitting of file..")));
        // Split again, the integrated file would overwrite itself: the run refuses that as it always has.
        if (name.endsWith(QLatin1String("A.loc")))
            QCOMPARE(m_dialogs->Texts(QStringLiteral("error")),
                     QStringList{QStringLiteral("Cannot create file %1: it is the master file.").arg(name)});
        else
            QCOMPARE(Files().size(), 4);
    }

    // A file of bare loci is split only under a population name the user gives when the window asks for one
    // (its NIND from the first locus, POPT CP); cancelling leaves the file out, with nothing written.
    void aFileWithoutNameLinesIsSplitUnderTheNameGiven_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("named") << QStringLiteral("pop-bare")
                               << Strings({"bare.loc", "bareA.loc", "bareF.loc", "bareM.loc"});
        QTest::newRow("cancelled") << QString() << Strings({"bare.loc"});
    }
    void aFileWithoutNameLinesIsSplitUnderTheNameGiven() {
        QFETCH(QString, answer);
        QFETCH(QStringList, files);
        const QString master = Master(QStringLiteral("bare.loc"), "L1 <abxaa> ab aa ab\r\nL2 <aaxab> aa ab ab\r\n");
        m_dialogs->textAnswers.push_back(answer);
        m_dialogs->openAnswers.push_back(master);
        m_dialogs->confirmAnswers.push_back(true);
        QTest::mouseClick(Find<QPushButton>("Button1"), Qt::LeftButton);
        const auto asked = m_dialogs->CallsOf(QStringLiteral("text"));
        QCOMPARE(asked.size(), 1u);
        QVERIFY(asked.front().text.startsWith(QStringLiteral("bare.loc has loci but no NAME line.")));
        QCOMPARE(asked.front().startPath, QStringLiteral("pop-bare"));
        if (answer.isEmpty()) {
            QVERIFY(m_dialogs->CallsOf(QStringLiteral("confirm")).empty());
            QVERIFY(!m_form->IsRunning());
        } else {
            QVERIFY(LastConfirmation().contains(
                QStringLiteral("split as population pop-bare (the file has no NAME line)")));
            FinishRun();
            QVERIFY(Shown(*m_form, "log")
                        .contains(QStringLiteral(
                            "bare.loc: no NAME line: split as population pop-bare (NIND 3 from its first "
                            "locus, POPT CP)")));
            QCOMPARE(ReadFile(m_dir->filePath(QStringLiteral("bareF.loc"))),
                     QByteArray("NAME = POP-BARE_F\r\nnloc=1\r\nNIND = 3\r\nPOPT = CP\r\nL1 <ABXAA> AB AA AB\r\n"));
            // Again under the same name: the files the first run wrote are counted as replaced.
            m_dialogs->textAnswers.push_back(answer);
            m_dialogs->openAnswers.push_back(master);
            m_dialogs->confirmAnswers.push_back(false);
            QTest::mouseClick(Find<QPushButton>("Button1"), Qt::LeftButton);
            QVERIFY(LastConfirmation().endsWith(
                QStringLiteral("3 files of the same names are there already and will be replaced.")));
        }
        QCOMPARE(Files(), files);
    }

    // Bare loci whose types are written without their angle brackets (a spreadsheet export) are bare loci:
    // the window asks for their population's name.
    void aFileOfTypesWithoutBracketsIsSplitUnderTheNameGiven() {
        const QString master =
            Master(QStringLiteral("grape.loc"), "locus\ttype\tg1\tg2\r\nm1\tnnxnp\tnn\tnp\r\nm2\tlmxll\tll\tlm\r\n");
        m_dialogs->textAnswers.push_back(QStringLiteral("grape"));
        m_dialogs->openAnswers.push_back(master);
        m_dialogs->confirmAnswers.push_back(true);
        QTest::mouseClick(Find<QPushButton>("Button1"), Qt::LeftButton);
        const auto asked = m_dialogs->CallsOf(QStringLiteral("text"));
        QCOMPARE(asked.size(), 1u);
        QVERIFY(asked.front().text.startsWith(QStringLiteral("grape.loc has loci but no NAME line.")));
        FinishRun();
        QCOMPARE(ReadFile(m_dir->filePath(QStringLiteral("grapeM.loc"))),
                 QByteArray("NAME = GRAPE_M\r\nnloc=1\r\nNIND = 2\r\nPOPT = CP\r\nM1 <NNXNP> NN\tNP\r\n"));
    }

    // "Save table as...", "Save report as..." and "Save log as..." start beside the master file of the run,
    // not in the folder of the master run before it.
    void saveDialogsOpenBesideTheCurrentMaster() {
        QTemporaryDir before;
        QFile old(before.filePath(QStringLiteral("old.loc")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(kTwoPopulations);
        old.close();
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        Run(QStringLiteral("button"), old.fileName());
        const QString master = Master(QStringLiteral("current.loc"), kTwoPopulations);
        Run(QStringLiteral("button"), master);

        m_form->showPopulationReport();
        auto* report = m_form->findChild<quillmar::ReportWindow*>();
        QVERIFY(report != nullptr);
        QTest::mouseClick(report->findChild<QPushButton*>(QStringLiteral("SaveTableButton")), Qt::LeftButton);
        QTest::mouseClick(report->findChild<QPushButton*>(QStringLiteral("SaveReportButton")), Qt::LeftButton);
        report->close();
        Find<ListBox>("log")->findChild<QAction*>(QStringLiteral("SaveLog"))->trigger();
        QStringList starts;
        for (const auto& call : m_dialogs->CallsOf(QStringLiteral("save")))
            starts << call.startPath;
        QCOMPARE(starts, QStringList({m_dir->filePath(QStringLiteral("current-loci.tsv")),
                                      m_dir->filePath(QStringLiteral("current-report.html")),
                                      m_dir->filePath(QStringLiteral("quillmar-log.txt"))}));
    }
};

QTEST_MAIN(TestRunConfirmation)
#include "tst_runconfirmation.moc"
