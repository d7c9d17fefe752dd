// SPDX-License-Identifier: GPL-2.0-or-later
// The "Import VCF…" dialog driven as a user would: the real VCF's samples ticked, a preview, the import in the
// background, and the master file split from the main window as if it had been chosen.
#include "VcfCommand.h"
#include "WindowTestBase.h"
#include "ui/vcf/VcfImportDialog.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <sstream>

using namespace quillmar;
using namespace quillmar::test;

namespace {

const QString kRealVcf = QStringLiteral(QUILLMAR_REALDATA "/reads2map_ptremula_gatk_subset.vcf.gz");

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The master file the command line writes for the real VCF, population `name`.
QByteArray CommandLineMaster(const QString& folder, const QString& name) {
    const std::string output = (folder + QStringLiteral("/cli.loc")).toStdString(), vcf = kRealVcf.toStdString(),
                      population = name.toStdString();
    const char* argv[] = {"quillmar-vcf", "--female",         "PT_F",     "--male",       "PT_M",
                          "--name",       population.c_str(), "--output", output.c_str(), vcf.c_str()};
    std::ostringstream out, err;
    if (RunVcfCommand(10, argv, out, err) != 0)
        qWarning("%s", err.str().c_str());
    return ReadAll(QString::fromStdString(output));
}

// A VCF of `sites` sites of two parents and two progeny, long enough that an import of it can be stopped half-way.
QByteArray LongVcf(int sites) {
    QByteArray out = "##fileformat=VCFv4.2\n##contig=<ID=chr1>\n"
                     "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
                     "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tF\tM\tP1\tP2\n";
    for (int pos = 1; pos <= sites; ++pos)
        out += "chr1\t" + QByteArray::number(pos) + "\t.\tA\tT\t50\tPASS\t.\tGT\t0/1\t0/0\t0/1\t0/0\n";
    return out;
}

} // namespace

class TestVcfImport : public WindowTestBase {
    Q_OBJECT

private slots:
    void init() {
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
        QCOMPARE(samples->model()->rowCount(), 124);

        // No parent ticked: the preview says what is missing and does nothing.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("preview")), Qt::LeftButton);
        QCOMPARE(m_dialogs->CallsOf(QStringLiteral("information")).size(), 1u);
        QVERIFY(dialog.PreviewText().isEmpty());

        QVERIFY(dialog.TickSample(QStringLiteral("PT_F"), true));
        QVERIFY(dialog.TickSample(QStringLiteral("PT_M"), false));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("preview")), Qt::LeftButton);
        QCOMPARE(dialog.PreviewText(),
                 QStringLiteral("First 1003 sites: 721 markers, <lmxll> 307, <nnxnp> 289, <hkxhk> 125, <efxeg> 0, "
                                "<abxcd> 0; 282 sites dropped; progeny genotypes missing 17.4 %, of them impossible "
                                "6.7 %; 122 progeny."));

        const QString master = m_dir->filePath(QStringLiteral("ptremula.loc"));
        m_dialogs->saveAnswers.push_back(master);
        QSignalSpy ended(&dialog, &VcfImportDialog::ImportEnded);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("import")), Qt::LeftButton);
        QVERIFY(ended.count() == 1 || ended.wait(30000));
        QCOMPARE(ended.front().front().toBool(), true);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.MasterPath(), master);
        QCOMPARE(ReadAll(master), CommandLineMaster(m_dir->path(), QStringLiteral("ptremula")));
        QVERIFY(dialog.SummaryLines().join(u'\n').contains(
            QStringLiteral("markers written                           721")));
    }

    // Parents named outside ASCII in bytes that are not UTF-8 (Latin-1 "M\xE8re") are listed as the command line
    // finds them, ticked and imported: the window's master file is the command line's, byte for byte.
    void parentsNamedOutsideAsciiAreImportedAsTheyAreListed() {
        const QString vcf = Master(QStringLiteral("latin.vcf"),
                                   "##fileformat=VCFv4.2\n##contig=<ID=c1>\n"
                                   "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
                                   "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tM\xE8re\tP\xE8re\tK1\tK2\n"
                                   "c1\t1\t.\tA\tC\t50\t.\t.\tGT\t0/1\t0/0\t0/0\t0/1\n");
        VcfImportDialog dialog(*m_dialogs);
        QVERIFY(dialog.OpenVcf(vcf));
        QVERIFY(dialog.TickSample(QStringLiteral("M\u00e8re"), true));
        QVERIFY(dialog.TickSample(QStringLiteral("P\u00e8re"), false));
        const QString master = m_dir->filePath(QStringLiteral("latin.loc"));
        m_dialogs->saveAnswers.push_back(master);
        QSignalSpy ended(&dialog, &VcfImportDialog::ImportEnded);
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("import")), Qt::LeftButton);
        QVERIFY(ended.count() == 1 || ended.wait(30000));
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
        QVERIFY2(errors.front().text.endsWith(QStringLiteral("x.vcf: not a VCF or BCF file")),
                 qPrintable(errors.front().text));
    }

    // The import goes on in the background: its progress bar moves, and Stop, or closing the dialog, ends it
    // with nothing written and no file left behind.
    void anImportShowsItsProgressAndStops_data() {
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
        connect(progress, &QProgressBar::valueChanged, this, [&shown](int value) { shown << value; });
        m_dialogs->saveAnswers.push_back(master);
        QSignalSpy ended(&dialog, &VcfImportDialog::ImportEnded);
        auto* importButton = dialog.findChild<QPushButton*>(QStringLiteral("import"));
        auto* stopButton = dialog.findChild<QPushButton*>(QStringLiteral("stop"));
        QTest::mouseClick(importButton, Qt::LeftButton);
        QVERIFY(stopButton->isEnabled() && !importButton->isEnabled());
        if (!ending.isEmpty())
            QTest::mouseClick(dialog.findChild<QPushButton*>(ending), Qt::LeftButton);
        QVERIFY(ended.count() == 1 || ended.wait(30000));
        QCOMPARE(ended.front().front().toBool(), ending.isEmpty());
        QVERIFY(!stopButton->isEnabled() && importButton->isEnabled());
        if (ending.isEmpty()) {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY2(std::any_of(shown.begin(), shown.end(), [](int v) { return v > 0 && v < 1000; }),
                     qPrintable(QString::number(shown.size())));
            QCOMPARE(progress->value(), progress->maximum());
            QCOMPARE(ReadAll(master).count("<lmxll>"), 200000);
            return;
        }
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        if (ending == QStringLiteral("stop"))
            QCOMPARE(dialog.PreviewText(), QStringLiteral("run stopped: nothing written"));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("long.vcf")});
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
        QCOMPARE(confirms.size(), 1u);
        QVERIFY(confirms.front().text.startsWith(QStringLiteral("Proceeding with splitting of file..\n") +
                                                 QDir::toNativeSeparators(m_dir->filePath(QStringLiteral("pt.loc"))) +
                                                 u'\n'));
        FinishRun();
        for (const char* kind : {"A", "F", "M"})
            QVERIFY2(
                QFile::exists(m_dir->filePath(QStringLiteral("pt") + QLatin1String(kind) + QStringLiteral(".loc"))),
                kind);
        QStringList log;
        for (int r = 0; r < m_form->LogModel().rowCount(); ++r)
            log << m_form->LogModel().index(r).data().toString();
        QVERIFY2(log.join(u'\n').contains(QStringLiteral("  markers written                           721")),
                 qPrintable(log.join(u'\n')));
        QVERIFY(log.contains(QStringLiteral("ptA.loc created")));
    }
};

QTEST_MAIN(TestVcfImport)
#include "tst_vcfimport.moc"
