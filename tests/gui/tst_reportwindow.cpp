// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#include "Application.h"
#include "Dialogs.h"
#include "HelpSystem.h"
#include "LineListModel.h"
#include "ListBox.h"
#include "Report.h"
#include "ScriptedDialogs.h"
#include "SeriesPlot.h"
#include "Split1.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

using quillmar::PopulationReport;
using quillmar::ReportBuilder;
using quillmar::ReportModel;
using quillmar::SeriesPlot;
using quillmar::TForm1;
using quillmar::TReportForm;
using quillmar::test::ScriptedDialogs;
using Figure = quillmar::ReportModel::Figure;

Q_DECLARE_METATYPE(quillmar::PopulationReport)

namespace {

QStringList Strings(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* i : items)
        out << QString::fromLatin1(i);
    return out;
}

// The header texts of a model's columns.
QStringList Headers(const QAbstractItemModel& model) {
    QStringList out;
    for (int c = 0; c < model.columnCount(); ++c)
        out << model.headerData(c, Qt::Horizontal).toString();
    return out;
}

// One row as shown: each cell's text, with "!" before it when the cell is highlighted as a problem and "?"
// when it is highlighted as a finding.
QStringList Row(const QAbstractItemModel& model, int row) {
    QStringList out;
    for (int c = 0; c < model.columnCount(); ++c) {
        const QModelIndex i = model.index(row, c);
        const QVariant background = i.data(Qt::BackgroundRole);
        QString text = i.data().toString();
        if (background.isValid()) {
            if (background.value<QColor>() == ReportModel::ProblemColor())
                text.prepend(u'!');
            else if (background.value<QColor>() == ReportModel::FindingColor())
                text.prepend(u'?');
            else
                return {QStringLiteral("unexpected background")};
        }
        out << text;
    }
    return out;
}

QString FromFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("(cannot read %1)").arg(path);
    return QString::fromUtf8(f.readAll());
}

const QStringList kFixedHeadersBefore = Strings({"Population", "Loci"});
const QStringList kFixedHeadersAfter =
    Strings({"Integrated", "Female", "Male", "NIND", "Genotypes not NIND", "Invalid codes", "Duplicate names",
             "NLOC in file", "Unknown type", "Distorted p < 0.01", "Distorted p < 0.001", "Most distorted",
             "Loci > 20% missing", "Individuals > 20% missing", "Problems"});
// The five figures on segregation and missing data of a report that has none.
const QStringList kNoFindings = Strings({"0", "0", "", "0", "0"});

PopulationReport Clean(const char* name) {
    PopulationReport r;
    r.baseName = name;
    r.lociByType = {{"<ABXAA>", 2}, {"<ABXCD>", 1}};
    r.loci = r.integratedLoci = 3;
    r.femaleLoci = 3;
    r.maleLoci = 1;
    r.nind = 4;
    r.declaredNloc = 3;
    return r;
}

// A master file of two populations: "good" has no problem; "bad" has one of every kind (the genotype count of
// B1, the invalid code of B2, the second B1, the unknown type of B3 and its NLOC of 9).
const QByteArray kProblemMaster = "name = pop-good\r\nnind = 2\r\npopt = CP\r\nnloc = 1\r\n"
                                  "G1 <abxaa> aa ab\r\n"
                                  "name = pop-bad\r\nnind = 3\r\npopt = CP\r\nnloc = 9\r\n"
                                  "B1 <abxaa> aa ab ; two genotypes only\r\n"
                                  "B2 <abxcd> ac zz bd\r\n"
                                  "B1 <aaxab> aa ab ab\r\n"
                                  "B3 <xyz> 1 2 3\r\n";

} // namespace

class TestReportWindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<quillmar::HelpSystem> m_help;
    std::unique_ptr<TForm1> m_form;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QAbstractItemModelTester> m_tester;

    QString Master(const QString& name, const QByteArray& content) {
        const QString path = m_dir->filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }

    void Run(const QString& path, bool confirm = true) {
        m_dialogs->openAnswers.push_back(path);
        m_dialogs->confirmAnswers.push_back(confirm);
        QTest::mouseClick(m_form->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        QVERIFY(m_dialogs->CallsOf(QStringLiteral("error")).empty());
    }

    TReportForm* OpenReport() {
        auto* action = m_form->findChild<QAction*>(QStringLiteral("Populationreport1"));
        if (action == nullptr)
            return nullptr;
        action->trigger();
        return m_form->findChild<TReportForm*>(QStringLiteral("ReportForm"));
    }

    QStringList Log() const {
        QStringList rows;
        for (int r = 0; r < m_form->LogModel().rowCount(); ++r)
            rows << m_form->LogModel().index(r, 0).data().toString();
        return rows;
    }

private slots:
    void initTestCase() { quillmar::SetApplicationTitle(QStringLiteral("Quillmar")); }

    void init() {
        m_dialogs = std::make_unique<ScriptedDialogs>();
        m_help = std::make_unique<quillmar::HelpSystem>(*m_dialogs, QStringList());
        m_form = std::make_unique<TForm1>(*m_dialogs, *m_help);
        m_tester = std::make_unique<QAbstractItemModelTester>(&m_form->Reports(),
                                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
        m_form->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(false);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_dir = std::make_unique<QTemporaryDir>();
    }

    void cleanup() {
        m_tester.reset();
        m_form.reset();
        m_help.reset();
        m_dialogs.reset();
        m_dir.reset();
    }

    // The model on its own: a column per figure, a column per type met in the run, problem cells marked.
    void modelShowsEachFigure_data() {
        QTest::addColumn<PopulationReport>("report");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("row");
        const QStringList cleanHeaders = kFixedHeadersBefore + Strings({"<ABXAA>", "<ABXCD>"}) + kFixedHeadersAfter;
        QTest::newRow("no problem") << Clean("cp1") << cleanHeaders
                                    << Strings({"cp1", "3", "2", "1", "3", "3", "1", "4", "0", "0", "0", "3", "0"}) + kNoFindings +
                                           Strings({"0"});

        PopulationReport counts = Clean("cp2");
        counts.wrongGenotypeCount = 2;
        counts.firstWrongGenotypeCount = "L5";
        QTest::newRow("genotype count")
            << counts << cleanHeaders
            << Strings({"!cp2", "3", "2", "1", "3", "3", "1", "4", "!2 (first L5)", "0", "0", "3", "0"}) + kNoFindings +
                   Strings({"!2"});

        PopulationReport codes = Clean("cp3");
        codes.invalidCodes = 1;
        codes.firstInvalidLocus = "L2";
        codes.firstInvalidCode = "ZZ";
        QTest::newRow("invalid code")
            << codes << cleanHeaders
            << Strings({"!cp3", "3", "2", "1", "3", "3", "1", "4", "0", "!1 (first L2 ZZ)", "0", "3", "0"}) + kNoFindings +
                   Strings({"!1"});

        PopulationReport dup = Clean("cp4");
        dup.duplicateNames = 3;
        dup.firstDuplicateName = "L1";
        QTest::newRow("duplicate names")
            << dup << cleanHeaders
            << Strings({"!cp4", "3", "2", "1", "3", "3", "1", "4", "0", "0", "!3 (first L1)", "3", "0"}) + kNoFindings +
                   Strings({"!3"});

        PopulationReport nloc = Clean("cp5");
        nloc.declaredNloc = 120;
        QTest::newRow("NLOC differs") << nloc << cleanHeaders
                                      << Strings({"!cp5", "3", "2", "1", "3", "3", "1", "4", "0", "0", "0", "!120", "0"}) +
                                             kNoFindings + Strings({"!1"});

        PopulationReport unknown = Clean("cp6");
        unknown.lociByType.push_back({"<HKXHH>", 2});
        unknown.loci = unknown.integratedLoci = 5;
        unknown.unknownTypes = 2;
        unknown.declaredNloc = 5;
        QTest::newRow("unknown type")
            << unknown << kFixedHeadersBefore + Strings({"<ABXAA>", "<ABXCD>", "<HKXHH>"}) + kFixedHeadersAfter
            << Strings({"!cp6", "5", "2", "1", "!2", "5", "3", "1", "4", "0", "0", "0", "5", "!2"}) + kNoFindings +
                   Strings({"!2"});

        PopulationReport bare;
        bare.baseName = "empty";
        QTest::newRow("no loci, no NIND, no NLOC")
            << bare << kFixedHeadersBefore + kFixedHeadersAfter
            << Strings({"empty", "0", "0", "0", "0", "none", "not checked", "0", "0", "", "0"}) + kNoFindings +
                   Strings({"0"});

        PopulationReport longName = Clean("cp7");
        longName.duplicateNames = 1;
        longName.firstDuplicateName = std::string(100000, 'L');
        QTest::newRow("a very long locus name is cut")
            << longName << cleanHeaders
            << Strings({"!cp7", "3", "2", "1", "3", "3", "1", "4", "0", "0"}) +
                   QStringList{QStringLiteral("!1 (first ") + QString(64, u'L') + QChar(0x2026) + u')'} +
                   Strings({"3", "0"}) + kNoFindings + Strings({"!1"});
    }
    // Distortion and missing data are findings, highlighted apart from problems; limits (as the command line
    // sets them) make them problems.
    void modelShowsFindings_data() {
        QTest::addColumn<PopulationReport>("report");
        QTest::addColumn<QStringList>("row");
        PopulationReport findings = Clean("cp8");
        findings.testedLoci = 3;
        findings.distorted01 = 3;
        findings.distorted001 = 1;
        findings.mostDistorted = "D7";
        findings.mostDistortedFit = {true, 18.1, 1, 2.2e-5};
        findings.lociMissing = 2;
        findings.firstLocusMissing = "M3";
        findings.individualsMissing = 4;
        findings.firstIndividualMissing = "I05";
        QTest::newRow("findings") << findings
                                  << Strings({"cp8", "3", "2", "1", "3", "3", "1", "4", "0", "0", "0", "3", "0", "?3",
                                              "?1", "?D7 (p = 2.2e-05)", "?2 (first M3)", "?4 (first I05)", "0"});
        PopulationReport balanced = Clean("cp9");
        balanced.testedLoci = 3;
        balanced.mostDistorted = "B2";
        balanced.mostDistortedFit = {true, 3.2, 1, 0.074};
        QTest::newRow("nothing distorted")
            << balanced
            << Strings({"cp9", "3", "2", "1", "3", "3", "1", "4", "0", "0", "0", "3", "0", "0", "0", "B2 (p = 0.074)",
                        "0", "0", "0"});
        PopulationReport limited = findings;
        limited.baseName = "cp10";
        limited.missingIsProblem = true;
        limited.individualsMissing = 0;
        limited.minP = 0.001;
        limited.lociBelowMinP = 1;
        QTest::newRow("limits") << limited
                                << Strings({"!cp10", "3", "2", "1", "3", "3", "1", "4", "0", "0", "0", "3", "0", "!3",
                                            "!1", "!D7 (p = 2.2e-05)", "!2 (first M3)", "0", "!3"});
    }
    void modelShowsFindings() {
        QFETCH(PopulationReport, report);
        QFETCH(QStringList, row);
        ReportModel model;
        model.Clear(QStringLiteral("m.loc"));
        model.Append(report);
        QCOMPARE(Row(model, 0), row);
    }

    // Figures are right-aligned, headers and all, so that their digits line up; the names read from the left.
    void numbersAreRightAligned() {
        ReportModel model;
        model.Clear(QStringLiteral("m.loc"));
        model.Append(Clean("cp1"));
        for (int c = 0; c < model.columnCount(); ++c) {
            const Figure f = model.FigureAt(c);
            const Qt::Alignment side = f == Figure::Population || f == Figure::MostDistorted ? Qt::AlignLeft
                                                                                              : Qt::AlignRight;
            const auto cell = model.index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
            const auto header = model.headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
            QCOMPARE(cell & Qt::AlignHorizontal_Mask, side);
            QCOMPARE(header & Qt::AlignHorizontal_Mask, side);
        }
    }

    void modelShowsEachFigure() {
        QFETCH(PopulationReport, report);
        QFETCH(QStringList, headers);
        QFETCH(QStringList, row);
        ReportModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.Clear(QStringLiteral("m.loc"));
        model.Append(report);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(Headers(model), headers);
        QCOMPARE(Row(model, 0), row);
        QCOMPARE(model.PopulationsWithProblems(), report.Problems() > 0 ? 1 : 0);
        for (int c = 0; c < model.columnCount(); ++c)
            QVERIFY(!model.headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty());
    }

    // Types met by later populations add columns; earlier rows show 0 there. Clearing forgets rows and types.
    void modelGrowsTypeColumnsAndClears() {
        ReportModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.Clear(QStringLiteral("m.loc"));
        model.Append(Clean("a"));
        PopulationReport b = Clean("b");
        b.lociByType = {{"<LMXLL>", 1}, {"<ABXAA>", 2}};
        model.Append(b);
        QCOMPARE(Headers(model), kFixedHeadersBefore + Strings({"<ABXAA>", "<ABXCD>", "<LMXLL>"}) + kFixedHeadersAfter);
        const int lm = model.ColumnOf(Figure::Type) + 2;
        QCOMPARE(model.TypeAt(lm), QStringLiteral("<LMXLL>"));
        QCOMPARE(model.index(0, lm).data().toString(), QStringLiteral("0"));
        QCOMPARE(model.index(1, lm).data().toString(), QStringLiteral("1"));
        QCOMPARE(model.index(1, lm - 1).data().toString(), QStringLiteral("0"));
        QCOMPARE(model.FigureAt(model.columnCount() - 1), Figure::Problems);

        model.Clear(QStringLiteral("n.loc"));
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(Headers(model), kFixedHeadersBefore + kFixedHeadersAfter);
        QCOMPARE(model.MasterName(), QStringLiteral("n.loc"));
    }

    // A run of a master file with problems: the log points to the report, "Info > Population report" opens
    // a window that is not modal, with a row per population, the figures found, the problem cells highlighted.
    void reportWindowShowsTheLastRun() {
        QVERIFY(m_form->findChild<TReportForm*>() == nullptr);
        Run(Master(QStringLiteral("problems.loc"), kProblemMaster));
        QCOMPARE(Log(), Strings({"Log of splitting:", "", "goodA.loc created", "goodM.loc created",
                                 "goodF.loc created", "badA.loc created", "badM.loc created", "badF.loc created",
                                 "bad: 1 loci of unknown type", "bad: 5 problems, see report"}));

        TReportForm* window = OpenReport();
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());
        QVERIFY(window->isWindow());
        QVERIFY(!window->isModal());
        QCOMPARE(window->windowModality(), Qt::NonModal);
        QCOMPARE(window->windowTitle(), QStringLiteral("Population report"));
        QCOMPARE(window->Summary(), QStringLiteral("Last run: problems.loc, 2 populations, 1 with problems"));
        const QAbstractItemModel& model = *window->Table()->model();
        QVERIFY(&model == &m_form->Reports());
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(Headers(model),
                 kFixedHeadersBefore + Strings({"<ABXAA>", "<ABXCD>", "<AAXAB>", "<XYZ>"}) + kFixedHeadersAfter);
        QCOMPARE(Row(model, 0),
                 Strings({"good", "1", "1", "0", "0", "0", "1", "1", "0", "2", "0", "0", "0", "1", "0", "0", "0",
                          "G1 (p = 1)", "0", "0", "0"}));
        QCOMPARE(Row(model, 1), Strings({"!bad", "4", "1", "1", "1", "!1", "4", "2", "2", "3", "!1 (first B1)",
                                         "!1 (first B2 ZZ)", "!1 (first B1)", "!9", "!1", "0", "0",
                                         "B1 (p = 0.56)", "0", "0", "!5"}));

        // The main window stays usable: a second run while the report is open replaces its rows.
        Run(Master(QStringLiteral("clean.loc"), "name = pop-c\r\nnind = 2\r\npopt = CP\r\nC1 <abxab> aa bb\r\n"));
        QVERIFY(window->isVisible());
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(Headers(model), kFixedHeadersBefore + Strings({"<ABXAB>"}) + kFixedHeadersAfter);
        QCOMPARE(Row(model, 0), Strings({"c", "1", "1", "1", "1", "1", "2", "0", "0", "0", "", "0", "0", "0",
                                         "C1 (p = 0.37)", "0", "0", "0"}));
        QCOMPARE(window->Summary(), QStringLiteral("Last run: clean.loc, 1 population, 0 with problems"));
        QVERIFY(!Log().last().endsWith(QLatin1String("see report")));

        // Choosing it again brings the same window back after it was closed.
        window->close();
        QCOMPARE(OpenReport(), window);
        QVERIFY(window->isVisible());
    }

    // The report is cleared when a run starts, that is after the confirmation: cancelling it keeps the last
    // run's report. A run stopped by an error keeps the populations reported before the error.
    void reportIsReplacedOnlyByARunThatStarts() {
        TReportForm* window = OpenReport();
        QVERIFY(window != nullptr);
        QCOMPARE(window->Summary(), QStringLiteral("No run yet."));
        QCOMPARE(window->Table()->model()->rowCount(), 0);

        Run(Master(QStringLiteral("problems.loc"), kProblemMaster));
        QCOMPARE(m_form->Reports().rowCount(), 2);
        Run(Master(QStringLiteral("other.loc"), "name = pop-z\r\nnind = 1\r\npopt = CP\r\n"), false);
        QCOMPARE(m_form->Reports().rowCount(), 2);
        QCOMPARE(m_form->Reports().MasterName(), QStringLiteral("problems.loc"));

        m_dialogs->openAnswers.push_back(Master(QStringLiteral("dup.loc"), "name = pop-a\r\nnind = 1\r\npopt = CP\r\n"
                                                                           "A1 <abxaa> aa\r\n"
                                                                           "name = pop-a\r\nnind = 1\r\n"));
        m_dialogs->confirmAnswers.push_back(true);
        QTest::mouseClick(m_form->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        QCOMPARE(m_dialogs->Texts(QStringLiteral("error")), Strings({"Duplicate population name a."}));
        QCOMPARE(m_form->Reports().rowCount(), 1);
        QCOMPARE(m_form->Reports().MasterName(), QStringLiteral("dup.loc"));
        QCOMPARE(window->Summary(), QStringLiteral("Last run: dup.loc, 1 population, 0 with problems"));
    }

    // Split only still reports each population: every locus goes to the integrated file only.
    void reportsSplitOnlyRuns() {
        m_form->findChild<QCheckBox*>(QStringLiteral("CheckBox2"))->setChecked(true);
        Run(Master(QStringLiteral("problems.loc"), kProblemMaster));
        const ReportModel& model = m_form->Reports();
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(1, model.ColumnOf(Figure::Integrated)).data().toString(), QStringLiteral("4"));
        QCOMPARE(model.index(1, model.ColumnOf(Figure::Female)).data().toString(), QStringLiteral("0"));
        QCOMPARE(model.index(1, model.ColumnOf(Figure::Male)).data().toString(), QStringLiteral("0"));
        QCOMPARE(model.index(1, model.ColumnOf(Figure::Problems)).data().toString(), QStringLiteral("5"));
        QCOMPARE(Log().last(), QStringLiteral("bad: 5 problems, see report"));
    }
};

QTEST_MAIN(TestReportWindow)
#include "tst_reportwindow.moc"
