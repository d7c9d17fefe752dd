// SPDX-License-Identifier: GPL-2.0-or-later
// Tests that the usage help says what the program does: the messages it quotes, the menu items and options it
// names, and the topic F1 opens in each window.
#include "PlantedPopulation.h"
#include "SplitCommand.h"
#include "VcfCommand.h"
#include "WindowTestBase.h"
#include "core/files/FileFault.h"
#include "core/lists/LineList.h"
#include "core/reading/LineReader.h"
#include "ui/base/Application.h"
#include "ui/report/ReportWindow.h"
#include "ui/vcf/VcfImportDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QDirIterator>
#include <QMenuBar>
#include <QTableView>
#include <QTextBrowser>
#include <QTimer>

#include <cerrno>
#include <sstream>

using quillmar::test::WindowTestBase;

namespace {

QString HelpText() {
    QFile file(QStringLiteral(QUILLMAR_HELP_SOURCE "/quillmar-help.html"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The text of a piece of the help's HTML: tags dropped, the entities it uses written out, each run of blanks
// and line ends one space.
QString PlainText(QString html) {
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    html.remove(tag);
    const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"},    {"&gt;", ">"},    {"&quot;", "\""},
                                                            {"&nbsp;", " "},  {"&times;", "×"}, {"&hellip;", "…"},
                                                            {"&ndash;", "–"}, {"&amp;", "&"}};
    for (const auto& [entity, text] : entities)
        html.replace(QString::fromUtf8(entity), QString::fromUtf8(text));
    return html.replace(blanks, QStringLiteral(" "));
}

// A message the help quotes: its words, and where it names something of the case at hand (<var>), anything.
struct Quoted {
    QString shown; // as the help shows it, each variable part in brackets
    QRegularExpression pattern;
};

std::vector<Quoted> QuotedMessages(const QString& html) {
    static const QRegularExpression samp(QStringLiteral("<samp>(.*?)</samp>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression var(QStringLiteral("<var>(.*?)</var>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    std::vector<Quoted> out;
    for (auto it = samp.globalMatch(html); it.hasNext();) {
        const QString inner = it.next().captured(1);
        QString shown, pattern;
        qsizetype from = 0;
        for (auto v = var.globalMatch(inner); v.hasNext();) {
            const QRegularExpressionMatch m = v.next();
            const QString words = PlainText(inner.mid(from, m.capturedStart() - from));
            shown += words + u'[' + PlainText(m.captured(1)) + u']';
            pattern += QRegularExpression::escape(words) + QStringLiteral(".+?");
            from = m.capturedEnd();
        }
        const QString tail = PlainText(inner.mid(from));
        shown += tail;
        pattern += QRegularExpression::escape(tail);
        // One blank in the help stands for any run of blanks the program writes.
        pattern.replace(QStringLiteral("\\ "), QStringLiteral("\\s+"));
        out.push_back({shown.simplified(), QRegularExpression(pattern)});
    }
    return out;
}

// A command line run in-process: what it printed, both streams.
QStringList CommandSaid(int (*command)(int, const char* const*, std::ostream&, std::ostream&), const char* program,
                        const std::vector<std::string>& args) {
    std::vector<const char*> argv{program};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out, err;
    command(static_cast<int>(argv.size()), argv.data(), out, err);
    return QString::fromStdString(out.str() + err.str()).split(u'\n', Qt::SkipEmptyParts);
}

// Messages the program gives for what a test cannot bring about on every system (a disk that fills, a device
// that fails, a file another program holds), in the program's own words, from the functions that word them.
QStringList WordsForTheSystem() {
    QStringList said;
    for (const int e : {ENOENT, EINVAL, EMFILE, EACCES, EBUSY, EIO})
        said << QString::fromStdString(quillmar::IoErrorMessage(e));
    for (const int e : {EACCES, ENOSPC, EFBIG, ENAMETOOLONG, EISDIR, EBUSY, EIO}) {
        said << QString::fromStdString(quillmar::CannotCreateFile("cp1A.loc", quillmar::FileFaultReason(e)).what());
        said << QString::fromStdString(quillmar::StreamWriteError("cp1A.loc", quillmar::FileFaultReason(e)).what());
    }
    said << QString::fromStdString(quillmar::CannotCreateFile("cp1A.loc", quillmar::kReadOnlyReason).what());
    quillmar::StringByteSource bytes(std::string(300, 'x'));
    quillmar::LineReader reader(bytes);
    reader.SetLongestLine(100);
    said << QString::fromStdString(reader.LineTooLong(1).what());
    try {
        quillmar::MemoryLineList lines;
        lines.Insert(2, "NIND = 2");
    } catch (const std::exception& e) {
        said << QString::fromStdString(e.what());
    }
    return said;
}

// Words of a message that needs two programs at once (one writing the master file while it is split), found
// among the program's own sources.
bool InTheSources(const QString& words) {
    for (const char* folder : {"core", "ui", "cli"}) {
        QDirIterator it(QStringLiteral(QUILLMAR_SOURCE "/") + QLatin1String(folder), {QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly) && QString::fromUtf8(f.readAll()).contains(u'"' + words + u'"'))
                return true;
        }
    }
    return false;
}

QString MenuText(QString text) {
    text.remove(u'&');
    text.replace(QStringLiteral("…"), QStringLiteral("..."));
    return text.section(u'\t', 0, 0).trimmed();
}

} // namespace

class TestHelpTopics : public WindowTestBase {
    Q_OBJECT

private:
    // Everything the window said: its log, its messages and questions, its pauses.
    QStringList WindowSaid() const {
        QStringList said = quillmar::test::Shown(*m_form, "log");
        for (const auto& call : m_dialogs->calls)
            said << call.text.split(u'\n');
        said << m_pauses;
        return said;
    }

    // A run of `path` as the user starts it, the answers given, each pause continued.
    void RunWith(const QString& path, std::initializer_list<bool> confirms = {true}, const QString& name = {}) {
        m_dialogs->confirmAnswers.clear();
        m_dialogs->textAnswers.clear();
        for (const bool c : confirms)
            m_dialogs->confirmAnswers.push_back(c);
        if (!name.isEmpty())
            m_dialogs->textAnswers.push_back(name);
        m_dialogs->openAnswers.push_back(path);
        QTest::mouseClick(Find<QPushButton>("Button1"), Qt::LeftButton);
        FinishRun();
    }

    void ChooseFormat(const char* name) {
        auto* item = m_form->findChild<QAction*>(QStringLiteral("Format_") + QLatin1String(name));
        QVERIFY(item != nullptr);
        item->trigger();
        QVERIFY(item->isChecked());
    }

private slots:
    void initTestCase() {
        quillmar::SetApplicationTitle(QStringLiteral("Quillmar"));
        quillmar::SetApplicationHelpFile(QStringLiteral("QUILLMAR.HLP"));
    }
    void cleanup() { CleanUp(); }

    // Every message the help quotes (each <samp> of it) is one the program gives: the window says it in one
    // of the runs below (a master file of each kind of fault, refused files, a stopped queue, the formats,
    // a folder gone), or the function that words a system's failure returns it. A message the
    // program no longer gives, or gives in other words, fails here with the words the help still quotes.
    void everyMessageQuotedIsTheProgramsOwn() {
        MakeWindow();
        QCheckBox* inspection = Find<QCheckBox>("CheckBox1");
        inspection->setChecked(true);
        const QByteArray examples = quillmar::test::ReadFile(QStringLiteral(QUILLMAR_EXAMPLES "/twopops.loc"));
        const QString twopops = Master(QStringLiteral("twopops.loc"), examples);
        RunWith(twopops);
        inspection->setChecked(false);
        // One of its own files chosen again: asked about, not split.
        RunWith(m_dir->filePath(QStringLiteral("apple1F.loc")), {false});

        const std::pair<const char*, QByteArray> masters[] = {
            {"problems.loc", "name = pop-bad\r\nnind = 3\r\npopt = CP\r\nB1 <abxaa> aa ab\r\nB2 <abxcd> ac ab bd\r\n"
                             "B3 <lmxll> ll mm lm\r\nB4 <xyz> 1 2 3\r\nB1 <aaxab> aa ab ab\r\n"},
            {"odd.loc", "; made by hand\r\na note before the loci\r\nname = pop-odd\r\nnind = 2\r\npopt = F2\r\n"
                        "locus type ind1 ind2\r\n\"Q1\" \"<abxaa>\" \"ab\" \"aa\"\r\nm1 nnxnp nn np\r\n"
                        "name = pop-\r\nL9 <abxaa> ab aa\r\n\x1a"
                        "text after the mark\r\n"},
            {"twice.loc", "name = pop-twice\r\nnind = 2\r\nnind = 2\r\npopt = CP\r\nL1 <abxaa> ab aa\r\n"},
            {"late.loc", "name = pop-late\r\nnind = 2\r\nL1 <abxaa> ab aa\r\npopt = CP\r\n"},
            {"same.loc", "name = pop-a\r\nnind = 1\r\nA1 <abxaa> aa\r\nname = pop-a\r\nnind = 1\r\nA2 <abxaa> ab\r\n"},
            {"selfA.loc", "name = pop-self\r\nnind = 1\r\nS1 <abxaa> aa\r\n"},
            {"colon.loc", "name = pop-a:b\r\nnind = 1\r\nS1 <abxaa> aa\r\n"},
            {"device.loc", "name = pop-con.x\r\nnind = 1\r\nS1 <abxaa> aa\r\n"},
            {"outside.loc", "name = pop-../x\r\nnind = 1\r\nS1 <abxaa> aa\r\n"},
            {"comma.loc", "name = pop-c,,,\r\nnind = 2\r\nL1,<abxaa>,ab,aa\r\n"},
            {"big.loc", "; nothing but a comment\r\n"},
            {"damaged.loc.gz", QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + QByteArray(40, 'x')},
            // A master's gzip stream, its last six bytes cut off.
            {"cut.loc.gz",
             QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xcb\x4b\xcc\x4d\x55\xb0\x55\x28\xc8\x2f\xd0\xad"
                        "\xe2\xe5\xca\xcb\xcc\x4b\x01\xf2\x0c\x79\xb9\xa2\x0c\x15\x6c\x12\x93\x2a\x12\x13\xed\x14"
                        "\x12\x13\x79\xb9\x00\x13\xdc",
                        51)},
            {"m.zip", QByteArray("PK\x03\x04\x14\x00\x00\x00", 8) + QByteArray(40, 'x')},
            {"x.vcf", "##fileformat=VCFv4.2\n#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\n"},
            {"binary.loc", QByteArray("name = pop-b\r\n\0\0\0\x01\x02", 19)},
        };
        // (A master named as a file of its own population's is asked about first.)
        for (const auto& [name, content] : masters)
            RunWith(Master(QLatin1String(name), content), {true, true});
        RunWith(Master(QStringLiteral("strawberry.loc"), "PHR1 <nnxnp> {-0} nn np\nPHR2 <lmxll> {0-} ll lm\n"), {true},
                QStringLiteral("pop-strawberry"));
        RunWith(QStringLiteral("/no/such/folder/gone.loc"));
        // Two exports whose populations have one name, chosen together: the later one is asked another.
        const QByteArray stacks = "name = populations.20240502\r\nnind = 1\r\nS1 <abxaa> aa\r\n";
        RunWith(Master(QStringLiteral("oak.loc"), stacks) + u'\n' + Master(QStringLiteral("ash.loc"), stacks), {true},
                QStringLiteral("pop-ash"));

        // The formats that leave loci out: R/qtl without phase tokens.
        ChooseFormat("rqtl");
        RunWith(Master(
            QStringLiteral("unphased.loc"),
            "name = pop-u\r\nnind = 2\r\npopt = CP\r\nU1 <abxaa> ab aa\r\nU2 <aaxab> ab aa\r\nU3 <zzxzz> a b\r\n"));
        RunWith(Master(QStringLiteral("halfphased.loc"),
                       "name = pop-h\r\nnind = 2\r\npopt = CP\r\nH1 <abxaa> {0-} ab aa\r\nH2 <abxaa> ab aa\r\n"));
        ChooseFormat("joinmap");

        // An output folder chosen for a master file, then removed.
        const QString away = Master(QStringLiteral("away.loc"), "name = pop-away\r\nnind = 1\r\nW1 <abxaa> aa\r\n");
        RunWith(away);
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("out")));
        m_dialogs->folderAnswers.push_back(m_dir->filePath(QStringLiteral("out")));
        m_form->findChild<QAction*>(QStringLiteral("Outputfolder1"))->trigger();
        QVERIFY(QDir(m_dir->path()).rmdir(QStringLiteral("out")));
        RunWith(away);

        // Map-ready files: the flagged individuals and the loci over 20% missing left out.
        QTimer::singleShot(0, m_form.get(), [] {
            QWidget* modal = QApplication::activeModalWidget();
            QVERIFY(modal != nullptr);
            for (const char* box : {"DropFlagged", "DropMissing"})
                modal->findChild<QCheckBox*>(QLatin1String(box))->setChecked(true);
            QMetaObject::invokeMethod(modal, "accept", Qt::QueuedConnection);
        });
        m_form->findChild<QAction*>(QStringLiteral("Mapreadyfiles1"))->trigger();
        RunWith(Master(QStringLiteral("plant.loc"), quillmar::test::PlantedPopulation()));
        QTimer::singleShot(0, m_form.get(), [] {
            QWidget* modal = QApplication::activeModalWidget();
            QVERIFY(modal != nullptr);
            for (const char* box : {"DropFlagged", "DropMissing"})
                modal->findChild<QCheckBox*>(QLatin1String(box))->setChecked(false);
            QMetaObject::invokeMethod(modal, "accept", Qt::QueuedConnection);
        });
        m_form->findChild<QAction*>(QStringLiteral("Mapreadyfiles1"))->trigger();

        // A VCF imported (its master file then left unsplit).
        QByteArray vcf = "##fileformat=VCFv4.2\n##contig=<ID=chr1>\n"
                         "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
                         "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tF\tM\tP1\tP2\n";
        for (int pos = 1; pos <= 30; ++pos)
            vcf += "chr1\t" + QByteArray::number(pos) + "\t.\tA\tT\t50\tPASS\t.\tGT\t0/1\t0/0\t0/1\t0/0\n";
        m_dialogs->openAnswers.push_back(Master(QStringLiteral("pt.vcf"), vcf));
        m_dialogs->saveAnswers.push_back(m_dir->filePath(QStringLiteral("pt.loc")));
        m_dialogs->confirmAnswers = {false};
        QTimer::singleShot(0, m_form.get(), [] {
            auto* dialog = qobject_cast<quillmar::VcfImportDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            QVERIFY(dialog->TickSample(QStringLiteral("F"), true));
            QVERIFY(dialog->TickSample(QStringLiteral("M"), false));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("import")), Qt::LeftButton);
        });
        m_form->findChild<QAction*>(QStringLiteral("ImportVCF1"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, 30000);

        // A queue stopped at its first pause, where the format is changed, and the window closed at a pause.
        inspection->setChecked(true);
        m_dialogs->confirmAnswers = {true, false};
        m_dialogs->openAnswers.push_back(twopops + u'\n' + m_dir->filePath(QStringLiteral("problems.loc")) + u'\n' +
                                         m_dir->filePath(QStringLiteral("odd.loc")));
        QTest::mouseClick(Find<QPushButton>("Button1"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(m_form->IsPaused(), 30000);
        m_pauses << PauseMessage();
        ChooseFormat("rqtl");
        QVERIFY(!m_form->close()); // "Stop the run and quit?" answered Cancel
        QTest::mouseClick(m_form->findChild<quillmar::PauseBar*>()->StopButton(), Qt::LeftButton);
        QTRY_VERIFY(!m_form->IsRunning());
        ChooseFormat("joinmap");

        QStringList said = WindowSaid();
        said << WordsForTheSystem();
        for (QString& line : said)
            line = line.simplified();

        const QStringList twoProgramsAtOnce{QStringLiteral("the master file changed while it was read")};
        QStringList unknown;
        const std::vector<Quoted> quoted = QuotedMessages(HelpText());
        QVERIFY(quoted.size() >= 50);
        for (const Quoted& q : quoted) {
            const bool given = std::any_of(said.cbegin(), said.cend(),
                                           [&](const QString& line) { return q.pattern.match(line).hasMatch(); });
            if (!given && !(twoProgramsAtOnce.contains(q.shown) && InTheSources(q.shown)))
                unknown << q.shown;
        }
        if (!unknown.isEmpty())
            qInfo("What the program said:\n  %s", qPrintable(said.join(QStringLiteral("\n  "))));
        QVERIFY2(unknown.isEmpty(), qPrintable(QStringLiteral("the help quotes what the program does not say:\n  ") +
                                               unknown.join(QStringLiteral("\n  "))));
    }

    // Every menu item the help names ("File > Output folder...", "File > Output format > Phase tokens where
    // none") is in the window's menus, under the menus named before it.
    void everyMenuItemNamedIsInTheMenus() {
        MakeWindow();
        static const QRegularExpression item(QStringLiteral("<b>(\\w+ &gt; [^<]+)</b>"));
        QStringList missing;
        int named = 0;
        for (auto it = item.globalMatch(HelpText()); it.hasNext();) {
            const QStringList path = PlainText(it.next().captured(1)).split(QStringLiteral(" > "));
            ++named;
            QList<QAction*> level = m_form->menuBar()->actions();
            bool found = true;
            for (const QString& step : path) {
                const auto at = std::find_if(level.cbegin(), level.cend(),
                                             [&](const QAction* a) { return MenuText(a->text()) == MenuText(step); });
                if (at == level.cend()) {
                    found = false;
                    break;
                }
                level = (*at)->menu() != nullptr ? (*at)->menu()->actions() : QList<QAction*>();
            }
            if (!found)
                missing << path.join(QStringLiteral(" > "));
        }
        QVERIFY(named >= 10);
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }

    // Every command-line option the help names is an option of quillmar-split or quillmar-vcf, as their usage
    // help lists them.
    void everyOptionNamedIsAnOption() {
        const QString usage = CommandSaid(quillmar::RunSplitCommand, "quillmar-split", {"--help"}).join(u'\n') +
                              CommandSaid(quillmar::RunVcfCommand, "quillmar-vcf", {"--help"}).join(u'\n');
        static const QRegularExpression code(QStringLiteral("<code>([^<]*)</code>"));
        static const QRegularExpression option(QStringLiteral("(?<![\\w-])--[a-z][a-z-]*[a-z]"));
        QStringList unknown;
        int named = 0;
        for (auto c = code.globalMatch(HelpText()); c.hasNext();) {
            // An option on its own or in a command of ours; other programs' commands have options of their own.
            const QString text = c.next().captured(1);
            if (!text.startsWith(QLatin1String("--")) && !text.startsWith(QLatin1String("quillmar-")))
                continue;
            for (auto o = option.globalMatch(text); o.hasNext();) {
                const QString name = o.next().captured(0);
                ++named;
                static const QRegularExpression inUsage(QStringLiteral("(?<![\\w-])%1(?![\\w-])"));
                if (!QRegularExpression(inUsage.pattern().arg(QRegularExpression::escape(name)))
                         .match(usage)
                         .hasMatch())
                    unknown << name;
            }
        }
        QVERIFY(named >= 10);
        unknown.removeDuplicates();
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(QStringLiteral(", "))));
    }

    // F1 opens the help at the topic of the window it is pressed in: the usage in the main window, the report's
    // in the report window, the import's in the VCF import, where the help takes input over the modal dialog
    // until Esc closes it. Each topic is an anchor of the help file.
    void f1OpensTheTopicOfItsWindow() {
        m_dialogs = std::make_unique<quillmar::test::ScriptedDialogs>();
        m_help = std::make_unique<quillmar::HelpSystem>(*m_dialogs, QStringList{QStringLiteral(QUILLMAR_HELP_SOURCE)});
        m_form = std::make_unique<quillmar::MainWindow>(*m_dialogs, *m_help);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        const QString html = HelpText();
        for (const char* topic : {"Scribble10", "report", "vcf"})
            QVERIFY2(html.contains(QStringLiteral("name=\"%1\"").arg(QLatin1String(topic))), topic);

        QApplication::setActiveWindow(m_form.get());
        QTRY_COMPARE(QApplication::activeWindow(), m_form.get());
        QTest::keyClick(m_form.get(), Qt::Key_F1);
        QTextBrowser* help = m_help->Window();
        QVERIFY(help != nullptr);
        QTRY_VERIFY(help->isVisible());
        QCOMPARE(help->source().fragment(), QStringLiteral("Scribble10"));
        help->close();

        m_form->findChild<QAction*>(QStringLiteral("Populationreport1"))->trigger();
        auto* report = m_form->findChild<quillmar::ReportWindow*>(QStringLiteral("ReportForm"));
        QVERIFY(report != nullptr);
        QApplication::setActiveWindow(report);
        QTRY_COMPARE(QApplication::activeWindow(), report);
        report->LocusTable()->setFocus();
        QTest::keyClick(report->LocusTable(), Qt::Key_F1);
        QTRY_VERIFY(help->isVisible());
        QCOMPARE(help->source().fragment(), QStringLiteral("report"));
        QCOMPARE(help->windowModality(), Qt::NonModal);
        help->close();
        report->close();

        quillmar::VcfImportDialog dialog(*m_dialogs, m_form.get());
        bool inspected = false;
        QTimer::singleShot(0, &dialog, [&] {
            QVERIFY(QApplication::activeModalWidget() == &dialog);
            QWidget* samples = dialog.findChild<QWidget*>(QStringLiteral("samples"));
            samples->setFocus();
            QTest::keyClick(samples, Qt::Key_F1);
            QTRY_VERIFY(help->isVisible());
            QCOMPARE(help->source().fragment(), QStringLiteral("vcf"));
            // Over the modal dialog, the help takes the input until it is closed.
            QCOMPARE(help->windowModality(), Qt::ApplicationModal);
            QCOMPARE(QApplication::activeModalWidget(), help);
            QApplication::setActiveWindow(help);
            QTRY_COMPARE(QApplication::activeWindow(), help);
            QTest::keyClick(help, Qt::Key_Escape);
            QTRY_VERIFY(!help->isVisible());
            QCOMPARE(QApplication::activeModalWidget(), &dialog);
            inspected = true;
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("close")), Qt::LeftButton);
        });
        dialog.exec();
        QVERIFY(inspected);
        QVERIFY(m_dialogs->CallsOf(QStringLiteral("help")).empty());
    }
};

QTEST_MAIN(TestHelpTopics)
#include "tst_helptopics.moc"
