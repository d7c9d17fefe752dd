// SPDX-License-Identifier: GPL-2.0-or-later
// The "Import VCF…" dialog driven as a user would: the real VCF's samples ticked, a preview, the import in the
// background, and the master file split from the main window as if it had been chosen.
#include "VcfCommand.h"
#include "WindowTestBase.h"
#include "ui/base/FileSystemPath.h"
#include "ui/vcf/VcfImportDialog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <sstream>
#include <string>
#include <vector>

using namespace quillmar;
using namespace quillmar::test;

namespace {

// QUILLMAR_REALDATA has to be defined by the build as a string literal, since it is joined to the
// file name by literal concatenation. init() skips the tests when the file is not there.
const QString kRealVcf = QStringLiteral(QUILLMAR_REALDATA "/reads2map_ptremula_gatk_subset.vcf.gz");

// Opened without QIODevice::Text, so line ends reach the comparisons exactly as they stand on
// disk. That is what makes a QCOMPARE of two results a byte-for-byte one.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The master file the command line writes for the real VCF, population `name`.
QByteArray CommandLineMaster(const QString& folder, const QString& name) {
    // These strings are named locals because argv below only points into them: a temporary's
    // c_str() would dangle before RunVcfCommand reads it.
    const std::string output = (folder + QStringLiteral("/cli.loc")).toStdString(), vcf = kRealVcf.toStdString(),
                      population = name.toStdString();
    // Ten entries, the program name included. The 10 passed to RunVcfCommand is this count, so an
    // option added here has to change both.
    const char* argv[] = {"quillmar-vcf", "--female",         "PT_F",     "--male",       "PT_M",
                          "--name",       population.c_str(), "--output", output.c_str(), vcf.c_str()};
    std::ostringstream out, err;
    // QVERIFY cannot be used here, as it leaves the function with a bare return and this one
    // returns a value. A failed command is therefore only warned about, with its error text, and
    // the caller's comparison decides the test.
    if (RunVcfCommand(10, argv, out, err) != 0)
        qWarning("%s", err.str().c_str());
    return ReadAll(QString::fromStdString(output));
}

// The command line's import of the real VCF with `arguments` after the parents; its master file, and the
// table of dropped sites when `dropped` is given.
QByteArray CommandLineImport(const QString& folder, const QStringList& arguments, const QString& dropped = QString()) {
    // The words are put in the order the command is given them: program name, --output, the
    // caller's arguments, --dropped with its path if wanted, and the VCF last. The output goes to
    // cli.loc, as in CommandLineMaster, so tests call their own master file something else.
    std::vector<std::string> words{"quillmar-vcf", "--output", (folder + QStringLiteral("/cli.loc")).toStdString()};
    for (const QString& a : arguments)
        words.push_back(a.toStdString());
    if (!dropped.isEmpty()) {
        words.emplace_back("--dropped");
        words.push_back(dropped.toStdString());
    }
    words.push_back(kRealVcf.toStdString());
    // The pointers are taken in a second pass, once `words` is complete. Taken while it still
    // grew, they could dangle: a reallocation moves the strings, and a short string keeps its
    // characters inside the object.
    std::vector<const char*> argv;
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    std::ostringstream out, err;
    if (RunVcfCommand(static_cast<int>(argv.size()), argv.data(), out, err) != 0)
        qWarning("%s", err.str().c_str());
    return ReadAll(folder + QStringLiteral("/cli.loc"));
}

// Types `text` into a spin box as the user does: a click, the old value selected, the new one typed.
void TypeInto(QAbstractSpinBox* spin, const QString& text) {
    // The click lands on the middle of the spin box and gives it the focus. Without selectAll()
    // the keys would be inserted into the old text instead of replacing it, and the closing Tab
    // moves the focus on, so that the box takes the typed text as its value.
    QTest::mouseClick(spin, Qt::LeftButton);
    spin->selectAll();
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Tab);
}

// A VCF of `sites` sites of two parents and two progeny, long enough that an import of it can be stopped half-way.
QByteArray LongVcf(int sites) {
    // At each site F is 0/1 and M is 0/0, so with F as the female parent it is an <lmxll> marker,
    // P1 being lm and P2 ll. The positions run from 1 to `sites` without a repeat, which lets a
    // test expect exactly one marker for each site: 200,000 sites, 200,000 times "<lmxll>".
    QByteArray out = "##fileformat=VCFv4.2\n##contig=<ID=chr1>\n"
                     "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
                     "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tF\tM\tP1\tP2\n";
    for (int pos = 1; pos <= sites; ++pos)
        out += "chr1\t" + QByteArray::number(pos) + "\t.\tA\tT\t50\tPASS\t.\tGT\t0/1\t0/0\t0/1\t0/0\n";
    return out;
}

} // namespace

// File choices and confirmations are answered from queues in m_dialogs: a test pushes its answers
// before the click or trigger that asks for them, in the order the questions come, and reads back
// with CallsOf() and Texts() what was asked. Some tests build a VcfImportDialog themselves and
// show() it, which returns at once; others open it from the main window's menu and have to drive
// it from a timer.
class TestVcfImport : public WindowTestBase {
    Q_OBJECT

private slots:
    void init() {
        // This stands before MakeWindow(), so no window is built for a test that is skipped. It
        // holds for each test of the class, those that write their own small VCF included.
        if (!QFile::exists(kRealVcf))
            QSKIP("no real data beside the repository");
        MakeWindow();
    }
    void cleanup() { CleanUp(); }

    // Ticks, previews, imports: the file is the command line's, byte for byte.
    void importWritesTheCommandLinesMasterFile() {
        VcfImportDialog dialog(*m_dialogs);
        QVERIFY(dialog.OpenVcf(kRealVcf));
        dialog.show();
        auto* samples = dialog.findChild<QTableView*>(QStringLiteral("samples"));
        // 122 progeny and the two parents.
        QCOMPARE(samples->model()->rowCount(), 124);

        // No parent ticked: the preview says what is missing and does nothing.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("preview")), Qt::LeftButton);
        QCOMPARE(m_dialogs->CallsOf(QStringLiteral("information")).size(), 1u);
        QVERIFY(dialog.PreviewText().isEmpty());

        // The flag says which parent is ticked: true for the female, false for the male. Swapped,
        // the import would no longer match the command line's --female PT_F and --male PT_M.
        QVERIFY(dialog.TickSample(QStringLiteral("PT_F"), true));
        QVERIFY(dialog.TickSample(QStringLiteral("PT_M"), false));
        // The counts in the expected text add up: 307 + 289 + 125 = 721 markers, and 721 + 282
        // dropped = 1003 sites.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("preview")), Qt::LeftButton);
        // Of 721 x 122 genotypes 15,300 are missing (the summary's 17.4 %), 5,878 of them impossible: 38.4 % of
        // the missing ones, 6.7 % of all.
        QCOMPARE(dialog.PreviewText(),
                 QStringLiteral("First 1003 sites: 721 markers, <lmxll> 307, <nnxnp> 289, <hkxhk> 125, <efxeg> 0, "
                                "<abxcd> 0; 282 sites dropped; progeny genotypes missing 17.4 % (15300 of 87962), "
                                "impossible among them 38.4 % (6.7 % of all genotypes); 122 progeny."));

        // The name field is left alone, so the population takes its name from the master file:
        // ptremula.loc gives "ptremula". The command line writes to cli.loc, which is why
        // CommandLineMaster has to be told that name.
        const QString master = m_dir->filePath(QStringLiteral("ptremula.loc"));
        m_dialogs->saveAnswers.push_back(master);
        // The spy is set up before the click, so that an import that ends at once is still
        // recorded.
        QSignalSpy ended(&dialog, &VcfImportDialog::ImportEnded);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("import")), Qt::LeftButton);
        // The count is looked at first because wait() waits for a further signal: had ImportEnded
        // come already, wait() alone would sit out its 30 seconds and fail.
        QVERIFY(ended.count() == 1 || ended.wait(30000));
        QCOMPARE(ended.front().front().toBool(), true);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.MasterPath(), master);
        QCOMPARE(ReadAll(master), CommandLineMaster(m_dir->path(), QStringLiteral("ptremula")));
        QVERIFY(dialog.SummaryLines().join(u'\n').contains(QStringLiteral("  markers written\t721")));
    }

    // Parents named outside ASCII in bytes that are not UTF-8 (Latin-1 "M\xE8re") are listed as the command line
    // finds them, ticked and imported: the window's master file is the command line's, byte for byte.
    void parentsNamedOutsideAsciiAreImportedAsTheyAreListed() {
        // The file is written with the single byte E8 for the accented letter, which is not valid
        // UTF-8. Its one site has the female 0/1 and the male 0/0, with K1 0/0 and K2 0/1, hence
        // the line "c1_1 <lmxll> ll lm" looked for at the end.
        const QString vcf = Master(QStringLiteral("latin.vcf"),
                                   "##fileformat=VCFv4.2\n##contig=<ID=c1>\n"
                                   "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
                                   "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tM\xE8re\tP\xE8re\tK1\tK2\n"
                                   "c1\t1\t.\tA\tC\t50\t.\t.\tGT\t0/1\t0/0\t0/0\t0/1\n");
        VcfImportDialog dialog(*m_dialogs);
        QVERIFY(dialog.OpenVcf(vcf));
        // One name in three spellings: byte E8 in the file, the character U+00E8 in the dialog's
        // list, and the UTF-8 bytes C3 A8 in the command line's arguments below. The test holds
        // only if both ways in lead to the same sample.
        QVERIFY(dialog.TickSample(QStringLiteral("M\u00e8re"), true));
        QVERIFY(dialog.TickSample(QStringLiteral("P\u00e8re"), false));
        const QString master = m_dir->filePath(QStringLiteral("latin.loc"));
        m_dialogs->saveAnswers.push_back(master);
        QSignalSpy ended(&dialog, &VcfImportDialog::ImportEnded);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("import")), Qt::LeftButton);
        QVERIFY(ended.count() == 1 || ended.wait(30000));
        // The errors are looked at before the outcome, so that a failed import shows its own
        // message instead of just "false is not true". The inner test for empty() keeps front()
        // from being called on an empty list when there is no message.
        const auto errors = m_dialogs->CallsOf(QStringLiteral("error"));
        QVERIFY2(errors.empty(), errors.empty() ? "" : qPrintable(errors.front().text));
        QCOMPARE(ended.front().front().toBool(), true);
        const std::string cli = m_dir->filePath(QStringLiteral("cli.loc")).toStdString(), path = vcf.toStdString();
        const char* argv[] = {"quillmar-vcf", "--female", "M\xC3\xA8re", "--male",    "P\xC3\xA8re",
                              "--name",       "latin",    "--output",    cli.c_str(), path.c_str()};
        std::ostringstream out, err;
        QCOMPARE(RunVcfCommand(10, argv, out, err), 0);
        QCOMPARE(ReadAll(master), ReadAll(QString::fromStdString(cli)));
        QVERIFY(ReadAll(master).contains("c1_1 <lmxll> ll lm"));
    }

    // A file that is not a VCF: the error names it, and no dialog opens.
    void notAVcfIsAnError() {
        const QString path = Master(QStringLiteral("x.vcf"), "hello\n");
        VcfImportDialog dialog(*m_dialogs);
        QVERIFY(!dialog.OpenVcf(path));
        const auto errors = m_dialogs->CallsOf(QStringLiteral("error"));
        QCOMPARE(errors.size(), 1u);
        // Only the end of the message is compared, since it begins with the path of a temporary
        // folder that differs from run to run.
        QVERIFY2(errors.front().text.endsWith(QStringLiteral("x.vcf: not a VCF or BCF file")),
                 qPrintable(errors.front().text));
    }

    // The import goes on in the background: its progress bar moves, and Stop, or closing the dialog once the
    // user has said to stop, ends it with nothing written and no file left behind.
    void anImportShowsItsProgressAndStops_data() {
        // The column holds the object name of the button that ends the import, looked up with
        // findChild() below. Empty means that no button is clicked and the import runs to its end.
        QTest::addColumn<QString>("ending");
        QTest::newRow("written") << QString();
        QTest::newRow("Stop") << QStringLiteral("stop");
        QTest::newRow("Close") << QStringLiteral("close");
    }
    void anImportShowsItsProgressAndStops() {
        QFETCH(QString, ending);
        const QString vcf = Master(QStringLiteral("long.vcf"), LongVcf(200000));
        const QString master = m_dir->filePath(QStringLiteral("long.loc"));
        VcfImportDialog dialog(*m_dialogs);
        QVERIFY(dialog.OpenVcf(vcf));
        dialog.show();
        QVERIFY(dialog.TickSample(QStringLiteral("F"), true));
        QVERIFY(dialog.TickSample(QStringLiteral("M"), false));
        auto* progress = dialog.findChild<QProgressBar*>(QStringLiteral("progress"));
        QList<int> shown;
        // Each value the bar takes is collected, because its last value alone could not show that
        // it moved on the way.
        connect(progress, &QProgressBar::valueChanged, this, [&shown](int value) { shown << value; });
        m_dialogs->saveAnswers.push_back(master);
        QSignalSpy ended(&dialog, &VcfImportDialog::ImportEnded);
        auto* importButton = dialog.findChild<QPushButton*>(QStringLiteral("import"));
        auto* stopButton = dialog.findChild<QPushButton*>(QStringLiteral("stop"));
        QTest::mouseClick(importButton, Qt::LeftButton);
        // The click only starts the import and returns while it is running, so the buttons can be
        // checked here: Stop on, Import off. After ImportEnded they must have changed back.
        QVERIFY(stopButton->isEnabled() && !importButton->isEnabled());
        // Closing during an import asks the user first, so the "yes" has to be in the queue before
        // the click on Close.
        if (ending == QLatin1String("close"))
            m_dialogs->confirmAnswers.push_back(true);
        if (!ending.isEmpty())
            QTest::mouseClick(dialog.findChild<QPushButton*>(ending), Qt::LeftButton);
        QVERIFY(ended.count() == 1 || ended.wait(30000));
        // The signal's argument is true only for an import that was written; one that was stopped
        // or closed reports false.
        QCOMPARE(ended.front().front().toBool(), ending.isEmpty());
        QVERIFY(!stopButton->isEnabled() && importButton->isEnabled());
        if (ending.isEmpty()) {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            // At least one value strictly between 0 and 1000 must have been shown. A bar that
            // jumped from 0 straight to its maximum would pass the check of the last value but
            // fail here.
            QVERIFY2(std::any_of(shown.begin(), shown.end(), [](int v) { return v > 0 && v < 1000; }),
                     qPrintable(QString::number(shown.size())));
            QCOMPARE(progress->value(), progress->maximum());
            QCOMPARE(ReadAll(master).count("<lmxll>"), 200000);
            return;
        }
        // Rejected is 0, which is also a dialog's result before it has ended, so this holds after
        // Stop as well as after Close. It rules out that a stopped import was accepted.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        if (ending == QStringLiteral("stop"))
            QCOMPARE(dialog.PreviewText(), QStringLiteral("run stopped: nothing written"));
        // Hidden files are listed too, so that a temporary file under a dotted name would not go
        // unnoticed. The source VCF must be all that is left, with neither long.loc nor a partial
        // file beside it.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("long.vcf")});
    }

    // The import's choices are the command line's: each set in the dialog with keys and clicks writes the
    // master file (and the table of dropped sites) that quillmar-vcf writes with those options, and the log
    // names the parents and the options as quillmar-vcf takes them.
    void theChoicesWriteWhatTheCommandLineWrites_data() {
        QTest::addColumn<QStringList>("typed");   // "field=value": a spin box typed into, a box ticked
        QTest::addColumn<QStringList>("options"); // the command line's
        QTest::newRow("depth and quality")
            << QStringList{QStringLiteral("min-dp=10"), QStringLiteral("min-gq=20"), QStringLiteral("parent-min-dp=5")}
            << QStringList{QStringLiteral("--min-dp"),        QStringLiteral("10"),
                           QStringLiteral("--min-gq"),        QStringLiteral("20"),
                           QStringLiteral("--parent-min-dp"), QStringLiteral("5")};
        QTest::newRow("markers") << QStringList{QStringLiteral("max-missing=0.2"), QStringLiteral("max-impossible=0.1"),
                                                QStringLiteral("biallelic-only"), QStringLiteral("snps-only")}
                                 << QStringList{QStringLiteral("--max-missing"),    QStringLiteral("0.2"),
                                                QStringLiteral("--max-impossible"), QStringLiteral("0.1"),
                                                QStringLiteral("--biallelic-only"), QStringLiteral("--snps-only")};
        // "dropped" has no partner among the options, because the command line's --dropped needs a
        // path. The test passes that path to CommandLineImport separately.
        QTest::newRow("name, phase tokens and the dropped sites")
            << QStringList{QStringLiteral("name=poplar"), QStringLiteral("phase-tokens"), QStringLiteral("dropped")}
            << QStringList{QStringLiteral("--name"), QStringLiteral("poplar"), QStringLiteral("--phase-tokens")};
    }
    void theChoicesWriteWhatTheCommandLineWrites() {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, options);
        VcfImportDialog dialog(*m_dialogs);
        QVERIFY(dialog.OpenVcf(kRealVcf));
        dialog.show();
        // The fields are worked with real clicks and keys, so the dialog has to be on the screen
        // before the first of them is sent.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.TickSample(QStringLiteral("PT_F"), true));
        QVERIFY(dialog.TickSample(QStringLiteral("PT_M"), false));
        bool dropped = false;
        for (const QString& entry : typed) {
            // An entry without "=" gives an empty value: "max-missing=0.2" splits into
            // "max-missing" and "0.2", while "snps-only" is a field alone and ends up at the check
            // box branch.
            const QString field = entry.section(u'=', 0, 0), value = entry.section(u'=', 1);
            if (field == QLatin1String("name")) {
                auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("name"));
                QTest::mouseClick(name, Qt::LeftButton);
                QTest::keyClicks(name, value);
            } else if (auto* share = dialog.findChild<QCheckBox*>(field + QStringLiteral("-given"))) {
                // A share is made of two widgets, such as the check box "max-missing-given" and
                // the spin box "max-missing". This branch has to come before the one for plain
                // spin boxes, which would find "max-missing" as well and type the value without
                // ticking its box.
                QTest::mouseClick(share, Qt::LeftButton);
                TypeInto(dialog.findChild<QAbstractSpinBox*>(field), value);
            } else if (auto* spin = dialog.findChild<QAbstractSpinBox*>(field)) {
                TypeInto(spin, value);
            } else {
                auto* box = dialog.findChild<QCheckBox*>(field);
                QVERIFY2(box != nullptr, qPrintable(field));
                // The click goes 8 pixels from the left edge, at half height, to meet the box
                // itself. A check box answers only on its indicator and caption, and when the
                // layout stretches it, its middle may lie beyond both. The next line makes sure
                // that the click was taken.
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
                QVERIFY(box->isChecked());
                dropped = dropped || field == QLatin1String("dropped");
            }
        }
        const QString master = m_dir->filePath(QStringLiteral("window.loc"));
        // The import asks for the master file first and for the table of dropped sites second, so
        // the answers are queued in that order. The second is queued only when the box was ticked.
        m_dialogs->saveAnswers.push_back(master);
        const QString table = m_dir->filePath(QStringLiteral("window-dropped.tsv"));
        if (dropped)
            m_dialogs->saveAnswers.push_back(table);
        QSignalSpy ended(&dialog, &VcfImportDialog::ImportEnded);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("import")), Qt::LeftButton);
        QVERIFY(ended.count() == 1 || ended.wait(30000));
        QVERIFY2(ended.front().front().toBool(), qPrintable(m_dialogs->Texts(QStringLiteral("error")).join(u'\n')));
        QStringList arguments{QStringLiteral("--female"), QStringLiteral("PT_F"), QStringLiteral("--male"),
                              QStringLiteral("PT_M")};
        // With no name typed, the window names the population after window.loc. The command line
        // writes to cli.loc, so it is given "window" outright; otherwise the two files could
        // differ in the name alone.
        if (!options.contains(QStringLiteral("--name")))
            arguments << QStringLiteral("--name") << QStringLiteral("window");
        const QString cliTable = m_dir->filePath(QStringLiteral("cli-dropped.tsv"));
        QCOMPARE(ReadAll(master),
                 CommandLineImport(m_dir->path(), arguments + options, dropped ? cliTable : QString()));
        if (dropped) {
            QVERIFY(ReadAll(table).startsWith("population\tmarker\tchrom\tpos\treason\n"));
            QCOMPARE(ReadAll(table), ReadAll(cliTable));
            // The last path asked for must have been offered as the master file's name with
            // "-dropped.tsv" in place of its ending: window.loc gives window-dropped.tsv.
            QCOMPARE(m_dialogs->CallsOf(QStringLiteral("save")).back().startPath, table);
        }
        // The log's first line: the VCF, the master file, the parents, the options.
        QStringList given = options;
        // The log shows the name as the population and not among the options, so --name and its
        // value are taken out. The third row then leaves "; --phase-tokens", the first "; --min-dp
        // 10 --min-gq 20 --parent-min-dp 5".
        given.removeAll(QStringLiteral("--name"));
        given.removeAll(QStringLiteral("poplar"));
        const QString population =
            options.contains(QStringLiteral("--name")) ? QStringLiteral("poplar") : QStringLiteral("window");
        // The four texts go into one arg() call, which replaces the markers in a single pass. With
        // chained calls, a path holding something like "%3" would be filled in by a later one.
        QCOMPARE(dialog.LogLines().front(),
                 QStringLiteral("import of %1 into %2: population %3: female PT_F, male PT_M%4")
                     .arg(QDir::toNativeSeparators(kRealVcf), QDir::toNativeSeparators(master), population,
                          given.isEmpty() ? QString() : QStringLiteral("; ") + given.join(u' ')));
    }

    // Several families from a popmap, chosen with its button: the master file holds each, as the command
    // line's --popmap writes them.
    void aPopmapGivesEveryFamily() {
        // The names are read from the VCF itself, so the popmap covers each of its samples. The
        // progeny go to the two families in turn, 61 of the 122 to each, and both families name
        // the same two parents.
        const std::vector<std::string> samples = VcfSampleNames(FileSystemPath(kRealVcf), "pt");
        QByteArray popmap = "# two families of one cross\n";
        int progeny = 0;
        for (const std::string& sample : samples) {
            if (sample == "PT_F" || sample == "PT_M")
                continue;
            popmap += (progeny++ % 2 == 0 ? "east" : "west") + QByteArray("\tprogeny\t") + sample.c_str() + '\n';
        }
        for (const char* family : {"east", "west"})
            popmap += QByteArray(family) + "\tfemale\tPT_F\n" + family + "\tmale\tPT_M\n";
        const QString popmapPath = Master(QStringLiteral("families.txt"), popmap);
        VcfImportDialog dialog(*m_dialogs);
        QVERIFY(dialog.OpenVcf(kRealVcf));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        m_dialogs->openAnswers.push_back(popmapPath);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("choosePopmap")), Qt::LeftButton);
        // Choosing a popmap switches the dialog over to it by itself. The sample table is greyed
        // out with that, as the parents now come from the popmap, and so nothing is ticked in this
        // test.
        QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("popmapFamilies"))->isChecked());
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("popmapFile"))
                    ->text()
                    .endsWith(QStringLiteral(": 2 families (east, west)")));
        QVERIFY(!dialog.findChild<QTableView*>(QStringLiteral("samples"))->isEnabled());
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("preview")), Qt::LeftButton);
        // The line break before "west" shows that the second family has a line of its own in the
        // preview.
        QVERIFY2(dialog.PreviewText().contains(QStringLiteral("\nwest: ")), qPrintable(dialog.PreviewText()));
        const QString master = m_dir->filePath(QStringLiteral("window.loc"));
        m_dialogs->saveAnswers.push_back(master);
        QSignalSpy ended(&dialog, &VcfImportDialog::ImportEnded);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("import")), Qt::LeftButton);
        QVERIFY(ended.count() == 1 || ended.wait(30000));
        QVERIFY(ended.front().front().toBool());
        // No --female, --male or --name is passed: the popmap supplies the parents and the names
        // of the families.
        QCOMPARE(ReadAll(master), CommandLineImport(m_dir->path(), {QStringLiteral("--popmap"), popmapPath}));
        QVERIFY(ReadAll(master).contains("name = pop-west"));
    }

    // Esc, Close and the close box during an import ask first, as closing the window during a run does: kept
    // going, the import writes its master file; stopped, nothing is written and the log says so.
    void anImportIsStoppedOnlyWhenTheUserSaysSo_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("stop");
        QTest::newRow("Esc, kept going") << QStringLiteral("esc") << false;
        QTest::newRow("Esc, stopped") << QStringLiteral("esc") << true;
        QTest::newRow("close box, stopped") << QStringLiteral("close box") << true;
    }
    void anImportIsStoppedOnlyWhenTheUserSaysSo() {
        QFETCH(QString, how);
        QFETCH(bool, stop);
        const QString vcf = Master(QStringLiteral("long.vcf"), LongVcf(200000));
        const QString master = m_dir->filePath(QStringLiteral("long.loc"));
        m_dialogs->openAnswers.push_back(vcf);
        m_dialogs->saveAnswers.push_back(master);
        // Two confirmations may come, and this answers the first, whether to stop the import. The
        // second is reached only when the import goes on and its master file is written.
        m_dialogs->confirmAnswers.push_back(stop);
        m_dialogs->confirmAnswers.push_back(false); // the split of a master written: not now
        // A QVERIFY that fails inside the lambda returns from the lambda only. The flag is set on
        // its last line, so checking it after the trigger shows that the dialog was opened and
        // driven to the end.
        bool driven = false;
        // The timer has to be set before the action is triggered: it fires once events are
        // processed, which happens in the dialog's own loop while trigger() has not yet returned.
        // Fired any earlier, it would find no modal widget.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<VcfImportDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            QVERIFY(dialog->TickSample(QStringLiteral("F"), true));
            QVERIFY(dialog->TickSample(QStringLiteral("M"), false));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("import")), Qt::LeftButton);
            if (how == QLatin1String("esc"))
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                dialog->close();
            // value(0) gives an empty string when nothing was asked, so a missing question fails
            // the comparison instead of reading past the end of the list.
            QCOMPARE(m_dialogs->Texts(QStringLiteral("confirm")).value(0),
                     QStringLiteral("Stop the import? Nothing of it is written, and the master file is not split."));
            // Told to keep going, the dialog stays open while the import runs on; told to stop, it
            // is already gone here.
            QCOMPARE(dialog->isVisible(), !stop);
            driven = true;
        });
        m_form->findChild<QAction*>(QStringLiteral("ImportVCF1"))->trigger();
        QVERIFY(driven);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(QFileInfo::exists(master), !stop);
        const QStringList log = Shown(*m_form, "log");
        // The comparison with `stop` works both ways: the line must be in the log after a stop,
        // and must not be there when the import went on. The line naming the files and parents is
        // expected in either case.
        QVERIFY2(log.contains(QStringLiteral("import stopped: nothing written")) == stop, qPrintable(log.join(u'\n')));
        QVERIFY(log.contains(QStringLiteral("import of %1 into %2: population long: female F, male M")
                                 .arg(QDir::toNativeSeparators(vcf), QDir::toNativeSeparators(master))));
    }

    // At a pause the run still holds the window: "Import VCF…" is greyed out and its tip says why, and it
    // comes back when the run ends.
    void aRunLeavesTheImportForLater() {
        const QString master = Master(QStringLiteral("two.loc"), TwoPopulations(3));
        StartRun(QStringLiteral("button"), master);
        // The checks below are about a pause, not the run's busy time, so the test first waits
        // until the window reports one.
        QTRY_VERIFY_WITH_TIMEOUT(m_form->IsPaused(), 30000);
        QAction* item = m_form->findChild<QAction*>(QStringLiteral("ImportVCF1"));
        QVERIFY(!item->isEnabled());
        QCOMPARE(item->toolTip(), QStringLiteral("Not during a run, its pauses included: stop the run or let it end, "
                                                 "then import"));
        // Triggering a disabled action does nothing, so the number of "open" calls stays at the
        // one StartRun caused.
        item->trigger();
        QVERIFY(m_dialogs->CallsOf(QStringLiteral("open")).size() == 1); // the master file's alone
        // So are the other items that start a run.
        QVERIFY(!m_form->findChild<QAction*>(QStringLiteral("SplitWithNames1"))->isEnabled());
        QVERIFY(!m_form->findChild<QAction*>(QStringLiteral("Specifyfiletosplit1"))->isEnabled());
        FinishRun();
        QVERIFY(item->isEnabled());
    }

    // The dialog remembers its choices, and of each VCF its family and name; its file dialog starts with
    // VCFs: in the folder of the last master file before any VCF, then at the last VCF, never at a master file.
    void theChoicesAreRemembered() {
        // A copy in the test's own folder, so that the remembered path and the folder the file
        // dialog starts in can be compared with m_dir.
        QFile::copy(kRealVcf, m_dir->filePath(QStringLiteral("pt.vcf.gz")));
        const QString vcf = m_dir->filePath(QStringLiteral("pt.vcf.gz"));
        // A split comes first, so that there is a last master file whose folder the first VCF
        // dialog can start in. Its own file dialog is opens[0] in the checks at the end.
        Run(QStringLiteral("button"), Fixture("cp1.loc"));
        // Each round opens a new dialog on the same VCF. The first checks the defaults and changes
        // them, and the second must find the changes, which therefore cannot be mistaken for
        // defaults.
        for (int round = 0; round < 2; ++round) {
            m_dialogs->openAnswers.push_back(vcf);
            bool driven = false;
            QTimer::singleShot(0, this, [&] {
                auto* dialog = qobject_cast<VcfImportDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog != nullptr);
                auto* depth = dialog->findChild<QSpinBox*>(QStringLiteral("min-dp"));
                auto* missing = dialog->findChild<QCheckBox*>(QStringLiteral("max-missing-given"));
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("name"));
                if (round == 0) {
                    QCOMPARE(depth->text(), QStringLiteral("off"));
                    QVERIFY(!missing->isChecked());
                    TypeInto(depth, QStringLiteral("8"));
                    QTest::mouseClick(missing, Qt::LeftButton, {}, QPoint(8, missing->height() / 2));
                    QTest::mouseClick(name, Qt::LeftButton);
                    QTest::keyClicks(name, QStringLiteral("aspen"));
                    QVERIFY(dialog->TickSample(QStringLiteral("PT_F"), true));
                } else {
                    QCOMPARE(depth->value(), 8);
                    QVERIFY(missing->isChecked());
                    QCOMPARE(name->text(), QStringLiteral("aspen"));
                    QCOMPARE(dialog->Choices().value(QStringLiteral("female")).toStringList(),
                             QStringList{QStringLiteral("PT_F")});
                }
                // Both rounds leave with Esc and import nothing, so the choices have to be
                // remembered from a cancelled dialog too. With no import running, Esc asks nothing
                // and no answer is queued.
                QTest::keyClick(dialog, Qt::Key_Escape);
                driven = true;
            });
            m_form->findChild<QAction*>(QStringLiteral("ImportVCF1"))->trigger();
            QVERIFY(driven);
        }
        const auto opens = m_dialogs->CallsOf(QStringLiteral("open"));
        // One call for the master file and one for each round. The first VCF dialog, opens[1],
        // starts in the folder; the second, opens[2], at the VCF chosen in the round before.
        QCOMPARE(opens.size(), std::size_t{3});
        QCOMPARE(opens[1].startPath, m_dir->path());
        QCOMPARE(opens[2].startPath, vcf);
        QCOMPARE(opens[1].filters.front(), QStringLiteral("VCF (*.vcf *.vcf.gz *.vcf.bgz *.bcf)"));
    }

    // With R/qtl chosen, whose reader takes no locus without a phase token, the import writes the tokens
    // (ticked, and the dialog says why), and the split writes R/qtl's files.
    void theImportWritesThePhaseTokensAFormatNeeds() {
        QFile::copy(kRealVcf, m_dir->filePath(QStringLiteral("pt.vcf.gz")));
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        // The format is chosen before the import dialog is opened, and the test never touches the
        // phase-tokens box: that it is ticked, with its note showing, has to follow from the
        // format.
        Find<QAction>("Format_rqtl")->trigger();
        m_dialogs->openAnswers.push_back(m_dir->filePath(QStringLiteral("pt.vcf.gz")));
        m_dialogs->saveAnswers.push_back(m_dir->filePath(QStringLiteral("pt.loc")));
        m_dialogs->confirmAnswers.push_back(true);
        bool driven = false;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<VcfImportDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            QVERIFY(dialog->findChild<QCheckBox*>(QStringLiteral("phase-tokens"))->isChecked());
            auto* note = dialog->findChild<QLabel*>(QStringLiteral("phaseNote"));
            QVERIFY(note->isVisible());
            QVERIFY2(note->text().contains(QStringLiteral("rqtl")), qPrintable(note->text()));
            QVERIFY(dialog->TickSample(QStringLiteral("PT_F"), true));
            QVERIFY(dialog->TickSample(QStringLiteral("PT_M"), false));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("import")), Qt::LeftButton);
            driven = true;
        });
        Find<QAction>("ImportVCF1")->trigger();
        QVERIFY(driven);
        // The split has to be over before its files are looked for. A message among the errors
        // would mean that the import or the split had failed, so that is checked first and shown.
        FinishRun();
        QVERIFY2(m_dialogs->Texts(QStringLiteral("error")).isEmpty(),
                 qPrintable(m_dialogs->Texts(QStringLiteral("error")).join(u'\n')));
        // The first check finds a phase token in the master file the import wrote, the second a
        // file that the split made from it.
        QVERIFY(ReadAll(m_dir->filePath(QStringLiteral("pt.loc"))).contains("{0-}"));
        QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("ptA.loc"))));
    }

    // File > "Import VCF…": the written master file is split as if it had been chosen, the summary logged.
    void fromTheMenuTheMasterFileIsSplit() {
        QFile::copy(kRealVcf, m_dir->filePath(QStringLiteral("pt.vcf.gz")));
        m_dialogs->openAnswers.push_back(m_dir->filePath(QStringLiteral("pt.vcf.gz")));
        m_dialogs->saveAnswers.push_back(m_dir->filePath(QStringLiteral("pt.loc")));
        m_dialogs->confirmAnswers.push_back(true);
        QAction* item = m_form->findChild<QAction*>(QStringLiteral("ImportVCF1"));
        QVERIFY(item != nullptr);
        QCOMPARE(item->text(), QStringLiteral("Import &VCF…"));
        bool driven = false;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<VcfImportDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog != nullptr);
            QVERIFY(dialog->TickSample(QStringLiteral("PT_F"), true));
            QVERIFY(dialog->TickSample(QStringLiteral("PT_M"), false));
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("import")), Qt::LeftButton);
            driven = true;
        });
        item->trigger();
        QVERIFY(driven);
        const auto confirms = m_dialogs->CallsOf(QStringLiteral("confirm"));
        // Exactly one question is asked on this way, whether to split, and it names the master
        // file just written with the platform's own separators.
        QCOMPARE(confirms.size(), 1u);
        QVERIFY(confirms.front().text.startsWith(QStringLiteral("Proceeding with splitting of file..\n") +
                                                 QDir::toNativeSeparators(m_dir->filePath(QStringLiteral("pt.loc"))) +
                                                 u'\n'));
        FinishRun();
        // The split of pt.loc puts the letter before the ending: ptA.loc, ptF.loc and ptM.loc. The
        // letter is also the failure message, so the missing file can be told.
        for (const char* kind : {"A", "F", "M"})
            QVERIFY2(
                QFile::exists(m_dir->filePath(QStringLiteral("pt") + QLatin1String(kind) + QStringLiteral(".loc"))),
                kind);
        // The main window's log is read row by row from its model. It must hold both the import's
        // summary and the split's line about ptA.loc, which shows that the one followed the other
        // in the same window.
        QStringList log;
        for (int r = 0; r < m_form->LogModel().rowCount(); ++r)
            log << m_form->LogModel().index(r).data().toString();
        QVERIFY2(log.join(u'\n').contains(QStringLiteral("  markers written\t721")), qPrintable(log.join(u'\n')));
        QVERIFY(log.contains(QStringLiteral("ptA.loc created")));
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so moc's output for
// it is included below, after the class is complete. Without it the test slots could not be found
// and the program would not link.
QTEST_MAIN(TestVcfImport)
#include "tst_vcfimport.moc"
