// SPDX-License-Identifier: GPL-2.0-or-later
// Tests that every check of the population report reaches the command line's report, the window's and a check.
//
// One master file a check: `quillmar-split --check` prints the check's line, fails exactly when it prints
// problems, and the window's report model shows the check's cell, highlighted as a problem or a finding, from the
// report of the same run. Every row of the table of checks has its case here.
#include "MemoryHost.h"
#include "SplitCommand.h"
#include "core/report/ReportChecks.h"
#include "core/run/SplitRun.h"
#include "ui/report/ReportModel.h"

#include <QFile>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <sstream>
#include <string>
#include <vector>

using quillmar::PopulationReport;
using quillmar::ReportCheck;
using quillmar::ReportModel;

namespace {

// The run the window would make of a master file, with the limits the command line sets: a check's.
class CheckingHost : public quillmar::test::MemoryHost {
public:
    explicit CheckingHost(const quillmar::ReportLimits& checkLimits) {
        report = true;
        checkOnly = true;
        allowInspection = false;
        limits = checkLimits;
        keepDetails = true;
        screening.enabled = true;
    }
};

// Twenty loci of each parent's two patterns, of three individuals: each heterozygous at half of each parent's
// loci (individual 3 as `third` has it), ten loci alike in each pattern.
QByteArray ThreeIndividuals(const char* third1 = "lm", const char* third2 = "ll", const char* third3 = "np",
                            const char* third4 = "nn") {
    QByteArray out = "name = pop-c\r\nnind = 3\r\npopt = CP\r\n";
    for (int l = 0; l < 20; ++l)
        out += "F" + QByteArray::number(l) + " <lmxll> " +
               (l % 2 ? "ll lm " + QByteArray(third1) : "lm ll " + QByteArray(third2)) + "\r\n";
    for (int l = 0; l < 20; ++l)
        out += "M" + QByteArray::number(l) + " <nnxnp> " +
               (l % 2 ? "np nn " + QByteArray(third3) : "nn np " + QByteArray(third4)) + "\r\n";
    return out;
}

// A cell as shown: its text, after "!" when it is highlighted as a problem and "?" as a finding.
QString Shown(const QModelIndex& cell) {
    const QVariant background = cell.data(Qt::BackgroundRole);
    QString text = cell.data().toString();
    if (background.isValid())
        text.prepend(background.value<QColor>() == ReportModel::ProblemColor() ? u'!' : u'?');
    return text;
}

// The number of a printed "  problems    N" line.
int PrintedProblems(const std::string& out) {
    const std::size_t at = out.rfind("\n  problems ");
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + 12));
}

// One case: a master file, the options of --check, what it prints and what the window shows.
struct Case {
    const char* name;
    const char* key; // of the check
    QByteArray master;
    std::vector<std::string> options;
    std::string line; // as --check prints it; empty: not printed
    std::string cell; // as the window shows it (UTF-8); empty: the window has no column for the check
    int status;       // of --check
};

std::vector<Case> Cases() {
    const QByteArray head = "name = pop-c\r\nnind = 10\r\npopt = CP\r\n";
    const QByteArray balanced = "B1 <lmxll> ll lm ll lm ll lm ll lm ll lm\r\n";
    const QByteArray distorted = "D1 <lmxll> ll ll ll ll ll ll ll ll ll ll\r\n"; // p 0.0016
    const QByteArray moreDistorted = "name = pop-c\r\nnind = 12\r\nD1 <lmxll> ll ll ll ll ll ll ll ll ll ll ll ll\r\n";
    const QByteArray missing = "M1 <nnxnp> nn np nn np -- -- -- nn np nn\r\n"; // 30 % missing
    const std::vector<std::string> none;
    // clang-format off
    return {
        {"NIND that is no count", "nind", "name = pop-c\r\nnind = six\r\nL1 <lmxll> ll lm\r\n", none,
         "  NIND value                        \"SIX\" is not a positive whole number", "!SIX", 1},
        {"genotype count", "genotype_count", head + "L1 <lmxll> ll lm\r\n", none,
         "  genotype count not 10             1 (first L1)", "!1 (first L1)", 1},
        {"no NIND", "genotype_count", "name = pop-c\r\nL1 <lmxll> ll lm\r\n", none,
         "  genotype count                    not checked (no NIND value)", "not checked", 0},
        {"invalid code", "invalid_codes", head + "L1 <lmxll> ll lm ll lm ll zz ll lm ll lm\r\n", none,
         "  loci with invalid genotype codes  1 (first L1 ZZ)", "!1 (first L1 ZZ)", 1},
        {"duplicate name", "duplicate_names", head + balanced + balanced, none,
         "  duplicate locus names             1 (first B1)", "!1 (first B1)", 1},
        {"unknown type", "unknown_types", head + "U1 <> a b c d e f g h i j\r\n", none,
         "  loci of unknown type              1", "!1", 1},
        {"NLOC differs", "nloc", head + "nloc = 5\r\n" + balanced, none,
         "  NLOC in the file                  5 (differs)", "!5", 1},
        {"NLOC agrees", "nloc", head + "nloc = 1\r\n" + balanced, none,
         "  NLOC in the file                  1", "1", 0},
        {"tested loci", "tested_loci", head + balanced, none,
         "  loci tested for distortion        1", "", 0},
        {"distorted at 0.01", "distorted_01", head + distorted, none,
         "  distorted at p < 0.01             1", "?1", 0},
        {"distorted at 0.001", "distorted_001", moreDistorted, none,
         "  distorted at p < 0.001            1", "?1", 0},
        {"most distorted", "most_distorted", moreDistorted, none,
         "  most distorted locus              D1 (chi-square 12, df 1, p = 0.00053)", "?D1 (p = 0.00053)", 0},
        {"distortion under --min-p", "distorted_01", head + distorted, {"--min-p", "0.01"},
         "  distorted at p < 0.01             1", "!1", 1},
        {"below --min-p", "below_min_p", head + distorted, {"--min-p", "0.01"},
         "  below --min-p 0.01                1 (first D1)", "", 1},
        {"loci missing", "loci_missing", head + missing, none,
         "  loci over 20% missing             1 (first M1)", "?1 (first M1)", 0},
        {"loci missing under --max-missing", "loci_missing", head + missing, {"--max-missing", "0.25"},
         "  loci over 25% missing             1 (first M1)", "!1 (first M1)", 1},
        {"individuals", "individuals", head + balanced, none,
         "  individuals                       10", "", 0},
        {"individuals missing", "individuals_missing", head + missing, none,
         "  individuals over 20% missing      3 (first individual 5)", "?3 (first individual 5)", 0},
        {"a warning", "warnings", head + "\"B1\" <lmxll> ll lm ll lm ll lm ll lm ll lm\r\n", none,
         "  warnings on standard error        1", "", 1},
        {"no warning", "warnings", head + balanced, none, "", "", 0},
        {"a self", "selfs", ThreeIndividuals("lm", "ll", "nn", "nn"), none,
         "  selfs (at most 10% heterozygous)  1 (individual 3, of the female: 0% heterozygous at the male's loci)",
         "", 1},
        {"an off-type", "off_types", ThreeIndividuals("mm", "ll"), none,
         "  off-types (over 5% invalid)       1 (individual 3, 25% invalid codes)", "", 1},
        {"a duplicate", "duplicates", ThreeIndividuals("ll", "lm", "np", "nn"), none,
         "  duplicates (90% alike or more)    1 (individual 3, of individual 1: 100% alike)", "", 1},
        {"bins of the integrated file", "bins_integrated", ThreeIndividuals(), none,
         "  binned loci, integrated file      40 in 4 bins", "", 0},
        {"bins of the female file", "bins_female", ThreeIndividuals(), none,
         "  binned loci, female file          20 in 2 bins", "", 0},
        {"bins of the male file", "bins_male", ThreeIndividuals(), none,
         "  binned loci, male file            20 in 2 bins", "", 0},
        {"individuals dropped", "dropped_individuals", head + balanced, {"--drop-individuals", "individual 2"},
         "  individuals dropped               1 (individual 2)", "", 0},
        {"loci dropped from the integrated file", "dropped_integrated", head + missing, {"--drop-missing", "0.25"},
         "  loci dropped, integrated file     1", "", 0},
        {"loci dropped from the female file", "dropped_female",
         head + "F1 <lmxll> ll lm ll -- -- -- lm ll lm ll\r\n", {"--drop-missing", "0.25"},
         "  loci dropped, female file         1", "", 0},
        {"loci dropped from the male file", "dropped_male", head + missing, {"--drop-missing", "0.25"},
         "  loci dropped, male file           1", "", 0},
    };
    // clang-format on
}

} // namespace

class TestReportChecks : public QObject {
    Q_OBJECT

private slots:
    void everyCheckReachesEveryReader_data() {
        QTest::addColumn<int>("index");
        const std::vector<Case> cases = Cases();
        for (std::size_t i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name) << static_cast<int>(i);
    }

    void everyCheckReachesEveryReader() {
        QFETCH(int, index);
        const Case c = Cases()[static_cast<std::size_t>(index)];
        const ReportCheck* check = quillmar::ReportCheckOf(c.key);
        QVERIFY(check != nullptr);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("m.loc"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(c.master);
        file.close();

        // The command line's check: the line, and a status that agrees with the problems printed.
        std::vector<std::string> args{"quillmar-split", "--check"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(path.toStdString());
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        std::ostringstream out, err;
        QCOMPARE(quillmar::RunSplitCommand(static_cast<int>(argv.size()), argv.data(), out, err), c.status);
        const std::string printed = out.str();
        QCOMPARE(PrintedProblems(printed) > 0, c.status == 1);
        if (!c.line.empty())
            QVERIFY2(printed.find(c.line + "\n") != std::string::npos, printed.c_str());

        // The window's report of the same run, with the limits the command line sets.
        quillmar::ReportLimits limits;
        quillmar::DropOptions drops;
        for (std::size_t i = 0; i + 1 < c.options.size(); i += 2) {
            const std::string& option = c.options[i];
            if (option == "--drop-missing")
                drops.missing = std::stod(c.options[i + 1]);
            else if (option == "--drop-individuals")
                drops.individuals = {c.options[i + 1]};
            else
                (option == "--min-p" ? limits.minP : limits.maxMissing) = std::stod(c.options[i + 1]);
        }
        limits.warningsAreProblems = true;
        CheckingHost host(limits);
        host.drops = drops;
        quillmar::RunSplit(path.toStdString(), host);
        QCOMPARE(host.reports.size(), std::size_t{1});
        const PopulationReport& report = host.reports.front();
        QCOMPARE(static_cast<int>(report.Problems()), PrintedProblems(printed));
        QCOMPARE(check->printed(report), !c.line.empty());
        ReportModel model;
        model.Clear(path);
        model.Append(report);
        const int column = model.ColumnOfCheck(c.key);
        QCOMPARE(column == -1, check->column == ReportCheck::kNoColumn);
        if (c.cell.empty()) {
            QCOMPARE(column, -1);
        } else {
            QVERIFY(column >= 0);
            QCOMPARE(Shown(model.index(0, column)), QString::fromStdString(c.cell));
            QVERIFY(!model.headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty());
        }
    }

    // No check of the table is left without a case above.
    void everyCheckHasACase() {
        QSet<QString> keys, tested;
        for (const ReportCheck& check : quillmar::ReportChecks())
            keys.insert(QString::fromUtf8(check.key.data(), static_cast<qsizetype>(check.key.size())));
        for (const Case& c : Cases())
            tested.insert(QString::fromUtf8(c.key));
        QCOMPARE(tested, keys);
    }
};

QTEST_MAIN(TestReportChecks)
#include "tst_reportchecks.moc"
