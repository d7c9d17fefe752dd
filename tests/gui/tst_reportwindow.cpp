// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the population report window: its table, plots and saved table.
#include "PlantedPopulation.h"
#include "ScriptedDialogs.h"
#include "SplitCommand.h"
#include "ui/base/Application.h"
#include "ui/base/Dialogs.h"
#include "ui/help/HelpSystem.h"
#include "ui/lists/LineListModel.h"
#include "ui/lists/ListBox.h"
#include "ui/report/PlotPicture.h"
#include "ui/report/ReportWindow.h"
#include "ui/report/SeriesPlot.h"
#include "ui/window/MainWindow.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>

using quillmar::MainWindow;
using quillmar::PopulationReport;
using quillmar::ReportBuilder;
using quillmar::ReportModel;
using quillmar::ReportWindow;
using quillmar::SeriesPlot;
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

// The header texts of a model's columns, on one line (long headers take two).
QStringList Headers(const QAbstractItemModel& model) {
    QStringList out;
    for (int c = 0; c < model.columnCount(); ++c)
        out << model.headerData(c, Qt::Horizontal).toString().replace(u'\n', u' ');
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

// Two populations for the plots: "plot" has a balanced locus, a distorted one (10:0, p 0.0016), one with three
// missing genotypes, one of an unknown type (no test) and a names section; "two" has one locus.
const QByteArray kPlotMaster = "name = pop-plot\r\nnind = 10\r\npopt = CP\r\n"
                               "P1 <lmxll> ll lm ll lm ll lm ll lm ll lm\r\n"
                               "P2 <lmxll> ll ll ll ll ll ll ll ll ll ll\r\n"
                               "P3 <abxab> aa ab ab bb -- -- -- ab ab aa\r\n"
                               "P4 <zzxzz> a b c d e f g h i j\r\n"
                               "P5 <nnxnp> nn np nn np nn np nn np nn np\r\n"
                               "individual names:\r\nR01\r\nR02\r\nR03\r\nR04\r\nR05\r\nR06\r\nR07\r\n"
                               "R08\r\nR09\r\nR10\r\n"
                               "name = pop-two\r\nnind = 2\r\npopt = CP\r\nQ1 <nnxnp> nn np\r\n";

// A report of `loci` loci of 20 genotypes, every 1000th of them distorted (20:0), built by the core's checks.
PopulationReport ManyLoci(std::size_t loci) {
    ReportBuilder builder;
    builder.KeepDetails(true);
    builder.Reset("many");
    const std::string balanced = " LL LM LL LM LL LM LL LM LL LM LL LM LL LM LL LM LL LM LL LM";
    const std::string distorted = " LL LL LL LL LL LL LL LL LL LL LL LL LL LL LL LL LL LL LL LL";
    std::string line;
    for (std::size_t i = 0; i < loci; ++i) {
        char number[24];
        char* const end = std::to_chars(number, number + sizeof number, i + 1).ptr;
        line.clear();
        line.push_back('L');
        line.append(number, end);
        line.append(" <LMXLL>");
        line.append(i % 1000 == 500 ? distorted : balanced);
        builder.Locus(line, "<LMXLL>", quillmar::SegType::LMxLL, true, false);
    }
    return builder.Finish();
}

// A report of `loci` loci of 20 genotypes with p-values of every form the table writes: locus i has i % 11
// of its genotypes LL, so that p runs from 1 down to 7.7e-06; every 50th locus, of a type the report does not
// know, is not tested.
PopulationReport VariedLoci(std::size_t loci) {
    ReportBuilder builder;
    builder.KeepDetails(true);
    builder.Reset("varied");
    std::string line;
    for (std::size_t i = 0; i < loci; ++i) {
        line.assign(1, 'V');
        line.append(std::to_string(i + 1));
        line.append(i % 50 == 49 ? " <ZZXZZ>" : " <LMXLL>");
        const std::size_t ll = 10 + i % 11;
        for (std::size_t g = 0; g < 20; ++g)
            line += g < ll ? " LL" : " LM";
        if (i % 50 == 49)
            builder.Locus(line, "<ZZXZZ>", quillmar::SegType::Unknown, false, false);
        else
            builder.Locus(line, "<LMXLL>", quillmar::SegType::LMxLL, true, false);
    }
    return builder.Finish();
}

// The marked red, or a shade of it where an edge is smoothed.
bool Reddish(const QColor& c) {
    return c.red() > 150 && c.green() < 90 && c.blue() < 90;
}

// Runs `inspect` on the modal dialog once it is up (from within its own event loop).
void WhenModal(std::function<void(QWidget*)> inspect) {
    QTimer::singleShot(0, qApp, [inspect = std::move(inspect)] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal != nullptr);
        // A failed check must not leave the dialog waiting for an answer that never comes.
        const auto closeAnyway = qScopeGuard([modal] {
            if (modal->isVisible())
                QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        });
        inspect(modal);
    });
}

} // namespace

class TestReportWindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<quillmar::HelpSystem> m_help;
    std::unique_ptr<MainWindow> m_form;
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
        WaitForTheRun();
        QVERIFY(m_dialogs->CallsOf(QStringLiteral("error")).empty());
    }

    // The run goes on in the background; its reports reach the model before it is seen to end.
    void WaitForTheRun() { QTRY_VERIFY_WITH_TIMEOUT(!m_form->IsRunning(), 30000); }

    ReportWindow* OpenReport() {
        auto* action = m_form->findChild<QAction*>(QStringLiteral("Populationreport1"));
        if (action == nullptr)
            return nullptr;
        action->trigger();
        return m_form->findChild<ReportWindow*>(QStringLiteral("ReportForm"));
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
        m_form = std::make_unique<MainWindow>(*m_dialogs, *m_help);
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
                                    << Strings({"cp1", "3", "2", "1", "3", "3", "1", "4", "0", "0", "0", "3", "0"}) +
                                           kNoFindings + Strings({"0"});

        PopulationReport counts = Clean("cp2");
        counts.wrongGenotypeCount = 2;
        counts.firstWrongGenotypeCount = "L5";
        QTest::newRow("genotype count") << counts << cleanHeaders
                                        << Strings({"!cp2", "3", "2", "1", "3", "3", "1", "4", "!2 (first L5)", "0",
                                                    "0", "3", "0"}) +
                                               kNoFindings + Strings({"!2"});

        PopulationReport codes = Clean("cp3");
        codes.invalidCodes = 1;
        codes.firstInvalidLocus = "L2";
        codes.firstInvalidCode = "ZZ";
        QTest::newRow("invalid code") << codes << cleanHeaders
                                      << Strings({"!cp3", "3", "2", "1", "3", "3", "1", "4", "0", "!1 (first L2 ZZ)",
                                                  "0", "3", "0"}) +
                                             kNoFindings + Strings({"!1"});

        PopulationReport dup = Clean("cp4");
        dup.duplicateNames = 3;
        dup.firstDuplicateName = "L1";
        QTest::newRow("duplicate names") << dup << cleanHeaders
                                         << Strings({"!cp4", "3", "2", "1", "3", "3", "1", "4", "0", "0",
                                                     "!3 (first L1)", "3", "0"}) +
                                                kNoFindings + Strings({"!3"});

        PopulationReport nloc = Clean("cp5");
        nloc.declaredNloc = 120;
        QTest::newRow("NLOC differs") << nloc << cleanHeaders
                                      << Strings(
                                             {"!cp5", "3", "2", "1", "3", "3", "1", "4", "0", "0", "0", "!120", "0"}) +
                                             kNoFindings + Strings({"!1"});

        // A NIND value that is no count is shown as written, a problem; the genotype counts are not checked.
        PopulationReport badNind = Clean("cp11");
        badNind.nind.reset();
        badNind.badNind = "SIX";
        QTest::newRow("NIND that is no count")
            << badNind << cleanHeaders
            << Strings({"!cp11", "3", "2", "1", "3", "3", "1", "!SIX", "not checked", "0", "0", "3", "0"}) +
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
        QTest::newRow("nothing distorted") << balanced
                                           << Strings({"cp9", "3", "2", "1", "3", "3", "1", "4", "0", "0", "0", "3",
                                                       "0", "0", "0", "B2 (p = 0.074)", "0", "0", "0"});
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
            const Qt::Alignment side =
                f == Figure::Population || c == model.ColumnOfCheck("most_distorted") ? Qt::AlignLeft : Qt::AlignRight;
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
        QVERIFY(m_form->findChild<ReportWindow*>() == nullptr);
        Run(Master(QStringLiteral("problems.loc"), kProblemMaster));
        const QStringList log = Log();
        QVERIFY2(log.value(2).startsWith(QLatin1String("---- problems.loc, ")), qPrintable(log.value(2)));
        QCOMPARE(log.mid(0, 2) + log.mid(4),
                 Strings({"Log of splitting:", "", "goodA.loc created", "goodM.loc created", "goodF.loc created",
                          "badA.loc created", "badM.loc created", "badF.loc created", "bad: 1 loci of unknown type",
                          "bad: 1 genotype codes not valid for their type written as -- in the female and male "
                          "files (first B2 ZZ)",
                          "bad: 5 problems, see report"}));

        ReportWindow* window = OpenReport();
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());
        QVERIFY(window->isWindow());
        QVERIFY(!window->isModal());
        QCOMPARE(window->windowModality(), Qt::NonModal);
        QCOMPARE(window->windowTitle(), QStringLiteral("Population report"));
        QCOMPARE(window->Summary(), QStringLiteral("Last run: problems.loc, 2 populations, 1 with problems"));
        const QAbstractItemModel& model = *window->Table()->model();
        // The report model, through the sorting the table's headers offer.
        QVERIFY(qobject_cast<const QSortFilterProxyModel*>(&model) != nullptr);
        QVERIFY(qobject_cast<const QSortFilterProxyModel*>(&model)->sourceModel() == &m_form->Reports());
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(Headers(model),
                 kFixedHeadersBefore + Strings({"<ABXAA>", "<ABXCD>", "<AAXAB>", "<XYZ>"}) + kFixedHeadersAfter);
        QCOMPARE(Row(model, 0), Strings({"good", "1", "1", "0", "0", "0", "1",          "1", "0", "2", "0",
                                         "0",    "0", "1", "0", "0", "0", "G1 (p = 1)", "0", "0", "0"}));
        QCOMPARE(Row(model, 1), Strings({"!bad",
                                         "4",
                                         "1",
                                         "1",
                                         "1",
                                         "!1",
                                         "4",
                                         "2",
                                         "2",
                                         "3",
                                         "!1 (first B1)",
                                         "!1 (first B2 ZZ)",
                                         "!1 (first B1)",
                                         "!9",
                                         "!1",
                                         "0",
                                         "0",
                                         "B1 (p = 0.56)",
                                         "0",
                                         "0",
                                         "!5"}));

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
        ReportWindow* window = OpenReport();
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
        WaitForTheRun();
        QCOMPARE(m_dialogs->Texts(QStringLiteral("error")), Strings({"Duplicate population name a."}));
        QCOMPARE(m_form->Reports().rowCount(), 1);
        QCOMPARE(m_form->Reports().MasterName(), QStringLiteral("dup.loc"));
        QCOMPARE(window->Summary(), QStringLiteral("Last run: dup.loc, 1 population, 0 with problems"));
    }

    // A run of a file whose NIND is no count: the window's report shows the value as written and counts it as
    // a problem, as the command line's report does.
    void reportShowsANindThatIsNoCount() {
        Run(Master(QStringLiteral("six.loc"), "name = pop-six\r\nnind = six\r\npopt = CP\r\nL1 <lmxll> ll lm\r\n"));
        const ReportModel& model = m_form->Reports();
        QCOMPARE(model.rowCount(), 1);
        const QModelIndex nind = model.index(0, model.ColumnOfCheck("nind"));
        QCOMPARE(model.headerData(nind.column(), Qt::Horizontal).toString(), QStringLiteral("NIND"));
        QCOMPARE(nind.data().toString(), QStringLiteral("SIX"));
        QCOMPARE(nind.data(Qt::BackgroundRole).value<QColor>(), ReportModel::ProblemColor());
        QCOMPARE(model.index(0, model.ColumnOfCheck("genotype_count")).data().toString(),
                 QStringLiteral("not checked"));
        QCOMPARE(model.index(0, model.ColumnOf(Figure::Problems)).data().toString(), QStringLiteral("1"));
        QCOMPARE(Log().last(), QStringLiteral("six: 1 problem, see report"));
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

    // The plots show the population chosen in the table, the first one until another is chosen: one point per
    // locus at -log10 p, the distorted locus red, the untested one left out, the locus name on hover; and the
    // missing share of each individual, by the names of its names section.
    void plotsShowTheSelectedPopulation() {
        Run(Master(QStringLiteral("plot.loc"), kPlotMaster));
        ReportWindow window(m_form->Reports(), nullptr, m_dialogs.get());
        window.ShowReport();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.PlottedRow(), 0);
        SeriesPlot* loci = window.DistortionPlot();
        SeriesPlot* individuals = window.MissingPlot();
        QCOMPARE(loci->Count(), std::size_t{5});
        QCOMPARE(individuals->Count(), std::size_t{10});
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("DistortionTitle"))->text(),
                 QStringLiteral("plot: segregation test of each locus (4 of 5 tested); red: distorted at p < 0.01"));
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("MissingTitle"))->text(),
                 QStringLiteral("plot: missing genotypes of each individual (10); red: more than 20%"));

        // Each locus is found where it is drawn; P2 stands higher than P1, and the unknown P4 is not drawn.
        for (const std::size_t i : {0u, 1u, 2u, 4u})
            QCOMPARE(loci->ItemAt(loci->PointOf(i)), static_cast<long long>(i));
        QVERIFY(loci->PointOf(1).y() < loci->PointOf(0).y());
        QVERIFY(loci->ItemAt(loci->PointOf(3)) != 3);
        const QImage image = loci->grab().toImage();
        QCOMPARE(image.pixelColor(loci->PointOf(1)), QColor(210, 20, 20));
        QCOMPARE(image.pixelColor(loci->PointOf(0)), QColor(40, 70, 140));

        // Hovering a point shows its locus.
        QHelpEvent help(QEvent::ToolTip, loci->PointOf(1), loci->mapToGlobal(loci->PointOf(1)));
        QApplication::sendEvent(loci, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("P2 (locus 2): p = 0.0016"));
        QHelpEvent helpIndividual(QEvent::ToolTip, individuals->PointOf(4),
                                  individuals->mapToGlobal(individuals->PointOf(4)));
        QApplication::sendEvent(individuals, &helpIndividual);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("R05: 25% missing"));
        QToolTip::hideText();
        const QImage missing = individuals->grab().toImage();
        QCOMPARE(missing.pixelColor(individuals->PointOf(4)), QColor(210, 20, 20)); // 1 of 4 loci followed
        QCOMPARE(missing.pixelColor(individuals->PointOf(3)), QColor(40, 70, 140));

        // Choosing the second population plots it.
        window.Table()->setCurrentIndex(window.Table()->model()->index(1, 0));
        QCOMPARE(window.PlottedRow(), 1);
        QCOMPARE(loci->Count(), std::size_t{1});
        QCOMPARE(individuals->Count(), std::size_t{2});

        // A new run empties the plots, then shows its first population.
        Run(Master(QStringLiteral("clean.loc"), "name = pop-c\r\nnind = 2\r\npopt = CP\r\nC1 <abxab> aa bb\r\n"));
        QCOMPARE(window.PlottedRow(), 0);
        QCOMPARE(loci->Count(), std::size_t{1});
    }

    // A hundred thousand loci: drawn by pixel columns, each column from its lowest to its highest value, the
    // columns of the distorted loci in red; hovering finds a locus of the column under the pointer.
    void plotsAHundredThousandLoci() {
        ReportModel model;
        model.Clear(QStringLiteral("many.loc"));
        model.Append(ManyLoci(100000));
        ReportWindow window(model, nullptr, m_dialogs.get());
        window.ShowReport();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SeriesPlot* plot = window.DistortionPlot();
        QCOMPARE(plot->Count(), std::size_t{100000});
        const QImage image = plot->grab().toImage();
        const QColor red(210, 20, 20), blue(40, 70, 140);
        for (std::size_t i = 500; i < 100000; i += 1000) {
            const QPoint p = plot->PointOf(i);
            QCOMPARE(image.pixelColor(p), red);
            const long long found = plot->ItemAt(p);
            QVERIFY(found >= 0 && found % 1000 == 500);
            QCOMPARE(image.pixelColor(plot->PointOf(i - 250)), blue);
        }
        // Each distorted locus a red dot larger than a stroke (red beside its column, on both sides), and
        // nothing red anywhere else.
        const QRect area = plot->PlotArea();
        const int radius = static_cast<int>(std::ceil(SeriesPlot::kMarkedRadius));
        std::vector<int> dots;
        for (std::size_t i = 500; i < 100000; i += 1000) {
            const QPoint p = plot->PointOf(i);
            dots.push_back(p.x());
            // (Its right side may lie under the next dot's ring, on a narrow plot.)
            for (const QPoint beside : {QPoint(-2, 0), QPoint(0, 2), QPoint(0, -2)})
                QVERIFY2(Reddish(image.pixelColor(p + beside)), qPrintable(QStringLiteral("%1 beside %2,%3")
                                                                               .arg(image.pixelColor(p + beside).name())
                                                                               .arg(p.x())
                                                                               .arg(p.y())));
        }
        int redColumns = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            bool isRed = false;
            for (int y = area.top() - radius; y <= area.bottom() + radius && !isRed; ++y)
                isRed = Reddish(image.pixelColor(x, y));
            if (!isRed)
                continue;
            ++redColumns;
            QVERIFY2(std::any_of(dots.begin(), dots.end(), [&](int dot) { return std::abs(dot - x) <= radius; }),
                     qPrintable(QString::number(x)));
        }
        QVERIFY(redColumns >= 300);
        QVERIFY(plot->Top() >= 4);
        // Hovering a dot's edge, where a plain locus's stroke is nearer, names the distorted locus.
        const QPoint edge = plot->PointOf(50500) + QPoint(radius - 1, 1);
        QCOMPARE(plot->ItemAt(edge), 50500);
        QHelpEvent help(QEvent::ToolTip, edge, plot->mapToGlobal(edge));
        QApplication::sendEvent(plot, &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY2(QToolTip::text().startsWith(QLatin1String("L50501 (locus 50,501)")) ||
                     QToolTip::text().startsWith(QLatin1String("L50501 (locus 50501)")),
                 qPrintable(QToolTip::text()));
        QToolTip::hideText();
    }

    // A click on a point of the segregation plot selects its locus in the table of the population's loci and
    // scrolls it into view; a click where no point is drawn changes nothing.
    void clickingAPointSelectsItsLocus_data() {
        QTest::addColumn<int>("loci");
        QTest::addColumn<QList<int>>("clicked");
        QTest::newRow("a few loci, drawn as points") << 0 << QList<int>{1, 4, 0};
        QTest::newRow("a hundred thousand, drawn by columns") << 100000 << QList<int>{50500, 99500, 500};
    }
    void clickingAPointSelectsItsLocus() {
        QFETCH(int, loci);
        QFETCH(QList<int>, clicked);
        if (loci == 0) {
            Run(Master(QStringLiteral("plot.loc"), kPlotMaster));
        } else {
            m_form->Reports().Clear(QStringLiteral("many.loc"));
            m_form->Reports().Append(ManyLoci(static_cast<std::size_t>(loci)));
        }
        ReportWindow window(m_form->Reports(), nullptr, m_dialogs.get());
        window.ShowReport();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SeriesPlot* plot = window.DistortionPlot();
        QTableView* table = window.LocusTable();
        QAbstractItemModelTester tester(table->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(table->model()->rowCount(), loci == 0 ? 5 : loci);
        for (const int item : clicked) {
            const QPoint at = plot->PointOf(static_cast<std::size_t>(item));
            const long long expected = plot->ItemAt(at);
            QVERIFY(expected >= 0);
            QTest::mouseClick(plot, Qt::LeftButton, {}, at);
            const QModelIndex current = table->currentIndex();
            QCOMPARE(current.row(), static_cast<int>(expected));
            QVERIFY(table->selectionModel()->isRowSelected(current.row(), QModelIndex()));
            QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
            QVERIFY(table->viewport()->rect().contains(table->visualRect(current)));
            // The row is the locus the point's tool tip names.
            QHelpEvent help(QEvent::ToolTip, at, plot->mapToGlobal(at));
            QApplication::sendEvent(plot, &help);
            QTRY_VERIFY(QToolTip::isVisible());
            QVERIFY2(QToolTip::text().startsWith(current.siblingAtColumn(0).data().toString() + QStringLiteral(" (")),
                     qPrintable(QToolTip::text()));
            QToolTip::hideText();
        }
        if (loci == 0) {
            QCOMPARE(table->currentIndex().siblingAtColumn(0).data().toString(), QStringLiteral("P1"));
            QCOMPARE(table->model()->index(1, 2).data().toString(), QStringLiteral("p = 0.0016"));
            QCOMPARE(table->model()->index(1, 3).data().toString(), QStringLiteral("distorted"));
            QCOMPARE(table->model()->index(3, 2).data().toString(), QStringLiteral("not tested"));
        }
        // Outside the plotted values nothing is chosen.
        const int before = table->currentIndex().row();
        QTest::mouseClick(plot, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(table->currentIndex().row(), before);
    }

    // The table of loci beside the plot: a click on a column's header sorts by it (p from the smallest, the
    // untested loci last either way; "No." back to file order), "Distorted only" lists the distorted loci
    // alone and a click on a point the filter leaves out lists every locus again to show it; every cell of
    // every row is shown whole, the places of an 11,587-locus population included.
    void theLocusTableSortsFiltersAndShowsEveryCellWhole() {
        m_form->Reports().Clear(QStringLiteral("varied.loc"));
        m_form->Reports().Append(VariedLoci(11587));
        ReportWindow window(m_form->Reports(), nullptr, m_dialogs.get());
        window.ShowReport();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableView* table = window.LocusTable();
        QAbstractItemModelTester tester(table->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModel& model = *table->model();
        const auto cell = [&](int row, int column) { return model.index(row, column).data().toString(); };
        const auto pOf = [&](int row) {
            const QString text = cell(row, 2);
            return text == QLatin1String("not tested") ? -1.0 : text.mid(4).toDouble();
        };
        QCOMPARE(model.rowCount(), 11587);
        QCOMPARE(cell(0, 0), QStringLiteral("V1"));

        // Every cell whole: as wide as its delegate wants it, the place of the last locus among them.
        const auto everyCellWhole = [&] {
            QStyleOptionViewItem option;
            option.initFrom(table);
            for (int c = 0; c < model.columnCount(); ++c) {
                int widest = 0;
                QString widestText;
                for (int r = 0; r < model.rowCount(); ++r) {
                    const int w = table->itemDelegate()->sizeHint(option, model.index(r, c)).width();
                    if (w > widest) {
                        widest = w;
                        widestText = model.index(r, c).data().toString();
                    }
                }
                QVERIFY2(table->columnWidth(c) >= widest, qPrintable(QStringLiteral("column %1: %2 for %3 (%4)")
                                                                         .arg(c)
                                                                         .arg(table->columnWidth(c))
                                                                         .arg(widest)
                                                                         .arg(widestText)));
            }
            QHeaderView* header = table->horizontalHeader();
            for (int c = 0; c < model.columnCount(); ++c)
                QVERIFY(header->sectionSize(c) >= header->sectionSizeHint(c));
        };
        everyCellWhole();

        QHeaderView* header = table->horizontalHeader();
        const auto clickHeader = [&](int column) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 5));
        };
        clickHeader(2);
        QCOMPARE(cell(0, 2), QStringLiteral("p = 7.7e-06"));
        for (int r = 1; r < model.rowCount(); ++r)
            QVERIFY2(pOf(r) < 0 ? pOf(r - 1) != 0 : pOf(r - 1) >= 0 && pOf(r - 1) <= pOf(r), qPrintable(cell(r, 2)));
        QCOMPARE(cell(model.rowCount() - 1, 2), QStringLiteral("not tested"));
        clickHeader(2);
        QCOMPARE(cell(0, 2), QStringLiteral("p = 1"));
        QCOMPARE(cell(model.rowCount() - 1, 2), QStringLiteral("not tested"));
        clickHeader(0);
        const QString first = cell(0, 0), second = cell(1, 0);
        QVERIFY2(first.toLatin1() <= second.toLatin1() || first.toLatin1() >= second.toLatin1(), "sorted");
        clickHeader(1);
        if (cell(0, 1) != QLatin1String("1"))
            clickHeader(1);
        QCOMPARE(cell(0, 1), QStringLiteral("1"));
        QCOMPARE(cell(11586, 1), QStringLiteral("11587"));
        everyCellWhole();

        // The distorted loci alone: i % 11 of 6 to 10 (16 to 20 LL of 20) are below 0.01.
        auto* only = window.findChild<QCheckBox*>(QStringLiteral("DistortedOnly"));
        QVERIFY(only != nullptr);
        std::size_t expected = 0;
        for (std::size_t i = 0; i < 11587; ++i)
            expected += i % 50 != 49 && i % 11 >= 6 ? 1 : 0;
        QVERIFY2(only->text().remove(u'&').endsWith(QStringLiteral("(%1)").arg(expected)), qPrintable(only->text()));
        QTest::mouseClick(only, Qt::LeftButton, {}, QPoint(8, only->height() / 2));
        QVERIFY(only->isChecked());
        QCOMPARE(model.rowCount(), static_cast<int>(expected));
        for (int r = 0; r < model.rowCount(); ++r)
            QCOMPARE(cell(r, 3), QStringLiteral("distorted"));
        everyCellWhole();
        // A distorted point chosen in the plot is chosen in the list; a point the list leaves out brings every
        // locus back, that one chosen.
        SeriesPlot* plot = window.DistortionPlot();
        QTest::mouseClick(plot, Qt::LeftButton, {}, plot->PointOf(9));
        QCOMPARE(cell(table->currentIndex().row(), 0), QStringLiteral("V10"));
        QVERIFY(only->isChecked());
        const QPoint balanced = plot->PointOf(110); // 10 LL of 20, at the bottom, in a column of its own
        const long long under = plot->ItemAt(balanced);
        QVERIFY(under >= 0);
        QTest::mouseClick(plot, Qt::LeftButton, {}, balanced);
        QVERIFY(!only->isChecked());
        QCOMPARE(model.rowCount(), 11587);
        QCOMPARE(cell(table->currentIndex().row(), 0), QStringLiteral("V%1").arg(under + 1));
        QVERIFY(table->viewport()->rect().contains(table->visualRect(table->currentIndex())));
    }

    // The table of individuals beside their plot: the names of the names section, each one's missing share,
    // the flagged one (over the report's 20%) marked and listed alone on request; a click on a column's header
    // sorts (missing from the most), a click on a point of the plot chooses its individual, and every cell is
    // shown whole.
    void theIndividualTableSortsMarksAndListsTheFlagged() {
        Run(Master(QStringLiteral("plot.loc"), kPlotMaster));
        ReportWindow window(m_form->Reports(), nullptr, m_dialogs.get());
        window.ShowReport();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTableView* table = window.IndividualTable();
        QVERIFY(table != nullptr);
        QAbstractItemModelTester tester(table->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModel& model = *table->model();
        const auto cell = [&](int row, int column) { return model.index(row, column).data().toString(); };
        QCOMPARE(model.rowCount(), 10);
        QCOMPARE(Headers(model), Strings({"Individual", "No.", "Missing", "Invalid", "Het. female", "Het. male",
                                          "Most alike", "Alike", "Finding"}));
        // Too few loci for the checks of individuals to judge any: their columns stay empty.
        QCOMPARE(Row(model, 4), Strings({"?R05", "5", "25%", "", "", "", "", "", "?over 20% missing"}));
        QCOMPARE(Row(model, 3), Strings({"R04", "4", "0%", "", "", "", "", "", ""}));

        QHeaderView* header = table->horizontalHeader();
        const auto clickHeader = [&](int column) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, 5));
        };
        clickHeader(2);
        QStringList missing;
        for (int r = 0; r < model.rowCount(); ++r)
            missing << cell(r, 2);
        QCOMPARE(missing, Strings({"25%", "25%", "25%", "0%", "0%", "0%", "0%", "0%", "0%", "0%"}));
        QCOMPARE(cell(0, 0), QStringLiteral("R05"));

        auto* only = window.findChild<QCheckBox*>(QStringLiteral("FlaggedOnly"));
        QVERIFY(only != nullptr);
        QCOMPARE(only->text().remove(u'&'), QStringLiteral("Flagged only (3)"));
        QTest::mouseClick(only, Qt::LeftButton, {}, QPoint(8, only->height() / 2));
        QCOMPARE(model.rowCount(), 3);
        QStringList flagged;
        for (int r = 0; r < model.rowCount(); ++r)
            flagged << cell(r, 0);
        QCOMPARE(flagged, Strings({"R05", "R06", "R07"}));

        // Every cell whole.
        QStyleOptionViewItem option;
        option.initFrom(table);
        for (int c = 0; c < model.columnCount(); ++c)
            for (int r = 0; r < model.rowCount(); ++r)
                QVERIFY2(table->columnWidth(c) >= table->itemDelegate()->sizeHint(option, model.index(r, c)).width(),
                         qPrintable(cell(r, c)));

        // A click on a point chooses its individual; one the list leaves out brings every individual back.
        SeriesPlot* plot = window.MissingPlot();
        QTest::mouseClick(plot, Qt::LeftButton, {}, plot->PointOf(5));
        QCOMPARE(cell(table->currentIndex().row(), 0), QStringLiteral("R06"));
        QVERIFY(only->isChecked());
        QTest::mouseClick(plot, Qt::LeftButton, {}, plot->PointOf(0));
        QVERIFY(!only->isChecked());
        QCOMPARE(model.rowCount(), 10);
        QCOMPARE(cell(table->currentIndex().row(), 0), QStringLiteral("R01"));
    }

    // With enough loci the checks judge each individual: the self and the duplicate are named in the table,
    // marked, listed alone and red in the plot; the heterozygote shares show the self (none at the male's loci)
    // and the agreement the duplicate. "Save individuals as..." writes the command line's --individual-table,
    // byte for byte. The bins: a line of counts per file and, for each locus in a bin, the locus it keeps.
    void theChecksOfIndividualsAndBinsAreShown() {
        const QString master = Master(QStringLiteral("plant.loc"), quillmar::test::PlantedPopulation());
        Run(master);
        ReportWindow window(m_form->Reports(), nullptr, m_dialogs.get());
        window.ShowReport();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAbstractItemModel& individuals = *window.IndividualTable()->model();
        QCOMPARE(individuals.rowCount(), 14);
        QCOMPARE(Row(individuals, 12).value(0), QStringLiteral("?individual 13"));
        QCOMPARE(Row(individuals, 12).value(5), QStringLiteral("0%")); // heterozygous at none of the male's loci
        QCOMPARE(Row(individuals, 12).last(), QStringLiteral("?self of the female"));
        QCOMPARE(Row(individuals, 13).value(6), QStringLiteral("individual 2"));
        QCOMPARE(Row(individuals, 13).value(7), QStringLiteral("100%"));
        QCOMPARE(Row(individuals, 13).last(), QStringLiteral("?duplicate of individual 2"));
        for (int r = 0; r < 12; ++r)
            QVERIFY2(!Row(individuals, r).first().startsWith(u'?') || r == 1,
                     qPrintable(Row(individuals, r).join(u' ')));
        auto* only = window.findChild<QCheckBox*>(QStringLiteral("FlaggedOnly"));
        QCOMPARE(only->text().remove(u'&'), QStringLiteral("Flagged only (2)"));
        QTest::mouseClick(only, Qt::LeftButton, {}, QPoint(8, only->height() / 2));
        QCOMPARE(individuals.rowCount(), 2);
        const QImage plot = window.MissingPlot()->grab().toImage();
        QVERIFY(Reddish(plot.pixelColor(window.MissingPlot()->PointOf(12))));
        QVERIFY(Reddish(plot.pixelColor(window.MissingPlot()->PointOf(13))));
        QVERIFY(!Reddish(plot.pixelColor(window.MissingPlot()->PointOf(3))));

        // The table the command line writes.
        const QString saved = m_dir->filePath(QStringLiteral("individuals.tsv"));
        m_dialogs->saveAnswers.push_back(saved);
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("SaveIndividualsButton")), Qt::LeftButton);
        QCOMPARE(m_dialogs->CallsOf(QStringLiteral("save")).back().startPath,
                 m_dir->filePath(QStringLiteral("plant-individuals.tsv")));
        const QString cli = m_dir->filePath(QStringLiteral("cli-individuals.tsv"));
        const std::string masterPath = master.toStdString(), cliPath = cli.toStdString();
        const char* argv[] = {"quillmar-split", "--check", "--individual-table", cliPath.c_str(), masterPath.c_str()};
        std::ostringstream out, err;
        quillmar::RunSplitCommand(5, argv, out, err);
        QVERIFY(FromFile(cli).contains(QLatin1String("self of the female")));
        QCOMPARE(FromFile(saved), FromFile(cli));
        QVERIFY(m_dialogs->CallsOf(QStringLiteral("error")).empty());

        // Each file's bin of two.
        auto* bins = window.findChild<QLabel*>(QStringLiteral("BinsSummary"));
        QVERIFY(bins->isVisible());
        QCOMPARE(bins->text(), QStringLiteral("Identical loci: 4 in 2 bins of plantA.loc, 2 in 1 bins of plantF.loc, "
                                              "2 in 1 bins of plantM.loc; the table's Bin names the locus each bin "
                                              "keeps"));
        QAbstractItemModel& loci = *window.LocusTable()->model();
        QCOMPARE(loci.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Bin"));
        QCOMPARE(loci.index(0, 4).data().toString(), QStringLiteral("A, F: L1"));
        QCOMPARE(loci.index(1, 4).data().toString(), QStringLiteral("A, F: L1"));
        QCOMPARE(loci.index(2, 4).data().toString(), QString());
        QCOMPARE(loci.index(41, 4).data().toString(), QStringLiteral("A, M: N1"));
        // Sorted by it, each bin's loci come together, the loci in none last.
        QHeaderView* header = window.LocusTable()->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(4) + header->sectionSize(4) / 2, 5));
        QStringList first;
        for (int r = 0; r < 4; ++r)
            first << loci.index(r, 0).data().toString();
        QCOMPARE(first, Strings({"L1", "L2", "N1", "N2"}));
        QCOMPARE(loci.index(79, 4).data().toString(), QString());
    }

    // On a laptop's screen the table is wider than the window: the problems stay in view, beside the
    // population's name; copies and saved tables keep the report's order.
    void theProblemsStayInViewOfANarrowWindow() {
        QByteArray master = "name = pop-many-types-and-a-long-name\r\nnind = 4\r\npopt = CP\r\n";
        for (const char* type : {"abxaa", "aaxab", "abxab", "abxac", "abxcd", "lmxll", "nnxnp", "hkxhk", "efxeg"})
            master += QByteArray("a-locus-of-type-") + type + " <" + type + "> -- -- -- --\r\n";
        master += "B1 <abxaa> aa ab zz\r\n";
        Run(Master(QStringLiteral("types.loc"), master));
        ReportWindow* window = OpenReport();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->resize(1000, 600);
        QTableView* table = window->Table();
        QTRY_VERIFY(table->horizontalScrollBar()->maximum() > 0); // wider than the window
        table->horizontalScrollBar()->setValue(0);
        const ReportModel& model = m_form->Reports();
        const int problems = model.ColumnOf(Figure::Problems);
        QHeaderView* header = table->horizontalHeader();
        QCOMPARE(header->visualIndex(0), 0);
        QCOMPARE(header->visualIndex(problems), 1);
        const int right = header->sectionViewportPosition(problems) + header->sectionSize(problems);
        QVERIFY2(right <= table->viewport()->width(), qPrintable(QString::number(right)));
        QCOMPARE(table->model()->index(0, problems).data().toString(), QStringLiteral("2"));
        QCOMPARE(model.AsTabSeparated().split(u'\n').first().split(u'\t').last(), QStringLiteral("Problems"));
        // Sorting keeps it there.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(problems) + header->sectionSize(problems) / 2, 5));
        QCOMPARE(header->visualIndex(problems), 1);
        window->close();
    }

    // The labels of reference lines never overlap, however close the lines, and stay whole inside the plot,
    // each as near its line as the others let it be (run again on scaled screens, whose fonts are larger).
    void referenceLabelsNeverOverlap_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("top");
        QTest::newRow("the report's own") << QList<double>{2, 3} << QSize(600, 180) << 4.0;
        QTest::newRow("the report's own, the axis up to 50") << QList<double>{2, 3} << QSize(600, 180) << 50.0;
        QTest::newRow("the report's own, the axis up to 330") << QList<double>{2, 3} << QSize(600, 180) << 330.0;
        QTest::newRow("two almost equal") << QList<double>{2, 2.02} << QSize(600, 180) << 4.0;
        QTest::newRow("three close") << QList<double>{2, 2.05, 2.1} << QSize(400, 120) << 4.0;
        QTest::newRow("close at the top") << QList<double>{3.9, 3.95, 4} << QSize(400, 120) << 4.0;
        QTest::newRow("close at the bottom") << QList<double>{0, 0.01, 0.02} << QSize(400, 120) << 4.0;
        QTest::newRow("in a small plot") << QList<double>{1, 1.1, 1.2, 1.3} << QSize(200, 90) << 4.0;
    }
    void referenceLabelsNeverOverlap() {
        QFETCH(QList<double>, values);
        QFETCH(QSize, size);
        QFETCH(double, top);
        SeriesPlot plot;
        std::vector<SeriesPlot::Reference> references;
        for (const double v : values)
            references.push_back({v, QStringLiteral("p = %1").arg(std::pow(10.0, -v), 0, 'g', 3)});
        plot.SetAxes(QStringLiteral("loci"), QStringLiteral("-log10 p"), references, top, top);
        plot.resize(size);
        plot.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plot));
        const auto labels = plot.LabelPlaces();
        QCOMPARE(labels.size(), static_cast<std::size_t>(values.size()));
        const QFontMetrics metrics(plot.font());
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const QRect r = labels[i].rect;
            QVERIFY2(plot.rect().contains(r), qPrintable(labels[i].text));
            QVERIFY2(r.width() >= metrics.horizontalAdvance(labels[i].text), qPrintable(labels[i].text));
            QVERIFY(r.left() > plot.PlotArea().right());
            // As near its line as it can be: on it, or a gap away from the label that pushed it off.
            const int gap = SeriesPlot::kLabelGap;
            const bool onLine = r.top() <= labels[i].lineY && labels[i].lineY <= r.bottom();
            const bool againstAnother = (i > 0 && r.top() == labels[i - 1].rect.bottom() + 1 + gap) ||
                                        (i + 1 < labels.size() && r.bottom() + 1 + gap == labels[i + 1].rect.top()) ||
                                        r.top() == 0 || r.bottom() == plot.height() - 1;
            QVERIFY2(onLine || againstAnother, qPrintable(labels[i].text));
            // Apart by the gap at least, so that two labels never read as one.
            for (std::size_t j = i + 1; j < labels.size(); ++j)
                QVERIFY2(!r.adjusted(0, -gap, 0, gap).intersects(labels[j].rect),
                         qPrintable(labels[i].text + QStringLiteral(" / ") + labels[j].text));
        }
    }

    // A plot saves from its context menu as PNG, the picture on screen, or as SVG, the same drawing as XML a
    // browser draws; a name without an extension gets ".png"; a file that cannot be written is reported.
    void plotsSaveAsPngAndSvg() {
        Run(Master(QStringLiteral("plot.loc"), kPlotMaster));
        ReportWindow window(m_form->Reports(), nullptr, m_dialogs.get());
        window.ShowReport();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SeriesPlot* loci = window.DistortionPlot();
        QCOMPARE(loci->contextMenuPolicy(), Qt::ActionsContextMenu);
        auto* save = loci->findChild<QAction*>(QStringLiteral("SavePlot"));
        QVERIFY(save != nullptr);
        QCOMPARE(save->text(), QStringLiteral("&Save plot as..."));

        m_dialogs->saveAnswers.push_back(m_dir->filePath(QStringLiteral("loci")));
        save->trigger();
        const auto calls = m_dialogs->CallsOf(QStringLiteral("save"));
        QCOMPARE(calls.size(), std::size_t{1});
        QCOMPARE(calls[0].caption, QStringLiteral("Save plot as"));
        QCOMPARE(calls[0].filters, Strings({"PNG image (*.png)", "SVG image (*.svg)"}));
        QCOMPARE(calls[0].startPath, m_dir->filePath(QStringLiteral("plot-segregation.png")));
        // The picture is the plot under its title, as the window shows it above the plot.
        const QString title = window.findChild<QLabel*>(QStringLiteral("DistortionTitle"))->text();
        const int band = quillmar::PlotPicture(*loci, title).TitleHeight();
        QVERIFY(band > loci->fontMetrics().height());
        const QPoint below(0, band);
        const QImage png(m_dir->filePath(QStringLiteral("loci.png")), "PNG");
        QCOMPARE(png.size(), loci->size() + QSize(0, band));
        QCOMPARE(png.pixelColor(loci->PointOf(1) + below), QColor(210, 20, 20));
        QCOMPARE(png.pixelColor(loci->PointOf(0) + below), QColor(40, 70, 140));
        bool inked = false; // the title's letters, in the band
        for (int x = 0; x < png.width() && !inked; ++x)
            for (int y = 0; y < band && !inked; ++y)
                inked = png.pixelColor(x, y) != QColor(Qt::white);
        QVERIFY(inked);

        const QString svgPath = m_dir->filePath(QStringLiteral("loci.svg"));
        m_dialogs->saveAnswers.push_back(svgPath);
        save->trigger();
        const QByteArray svg = FromFile(svgPath).toUtf8();
        QXmlStreamReader xml(svg);
        QStringList texts;
        int points = 0, lines = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("svg")) {
                QCOMPARE(xml.namespaceUri().toString(), QStringLiteral("http://www.w3.org/2000/svg"));
                QCOMPARE(xml.attributes().value(QLatin1String("width")).toInt(), loci->width());
            } else if (xml.name() == QLatin1String("text")) {
                texts << xml.readElementText();
            } else if (xml.name() == QLatin1String("ellipse")) {
                ++points;
            } else if (xml.name() == QLatin1String("line")) {
                ++lines;
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(points, 4); // the tested loci
        QVERIFY(lines >= 4); // two axes, two reference lines
        for (const char* text : {"p = 0.01", "p = 0.001", "loci in file order", "0", "2"})
            QVERIFY2(texts.contains(QLatin1String(text)), qPrintable(texts.join(u'|')));
        QVERIFY2(texts.join(u' ').contains(QStringLiteral("plot: segregation test of each locus")),
                 qPrintable(texts.join(u'|')));
        QVERIFY(svg.contains("fill=\"#d21414\""));
        // As a browser's parser reads it, where one is installed.
        if (!QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
            QCOMPARE(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), svgPath}), 0);
        // And drawn by a real SVG renderer, where one is installed: the points in their colours where the plot
        // draws them.
        if (!QStandardPaths::findExecutable(QStringLiteral("rsvg-convert")).isEmpty()) {
            const QString drawn = m_dir->filePath(QStringLiteral("drawn.png"));
            QCOMPARE(QProcess::execute(QStringLiteral("rsvg-convert"), {QStringLiteral("-o"), drawn, svgPath}), 0);
            const QImage image(drawn, "PNG");
            QCOMPARE(image.size(), loci->size() + QSize(0, band));
            QCOMPARE(image.pixelColor(loci->PointOf(1) + below), QColor(210, 20, 20));
            QCOMPARE(image.pixelColor(loci->PointOf(0) + below), QColor(40, 70, 140));
        }

        m_dialogs->saveAnswers.push_back(m_dir->filePath(QStringLiteral("no/such/folder/loci.svg")));
        window.MissingPlot()->findChild<QAction*>(QStringLiteral("SavePlot"))->trigger();
        QCOMPARE(m_dialogs->CallsOf(QStringLiteral("save")).back().startPath,
                 m_dir->filePath(QStringLiteral("plot-missing.png")));
        QCOMPARE(m_dialogs->Texts(QStringLiteral("error")),
                 Strings({"Cannot create file loci.svg: the folder does not exist."}));
    }

    // "Save report as..." writes what the window shows, as one HTML file: the run's line, the table with its
    // highlights, and the plotted population's two plots under their titles as PNG images inside it. Each plot
    // saves from the button beside its title. Every save says in the window what it saved where.
    void theReportSavesWhatItShows() {
        Run(Master(QStringLiteral("plot.loc"), kPlotMaster));
        ReportWindow window(m_form->Reports(), nullptr, m_dialogs.get());
        window.ShowReport();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* status = window.findChild<QLabel*>(QStringLiteral("ReportStatus"));
        QVERIFY(status->text().isEmpty());

        const QString html = m_dir->filePath(QStringLiteral("shown"));
        m_dialogs->saveAnswers.push_back(html);
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("SaveReportButton")), Qt::LeftButton);
        const auto call = m_dialogs->CallsOf(QStringLiteral("save")).back();
        QCOMPARE(call.startPath, m_dir->filePath(QStringLiteral("plot-report.html")));
        QCOMPARE(call.filters.first(), QStringLiteral("HTML report with its plots (*.html)"));
        const QString text = FromFile(html + QStringLiteral(".html"));
        QCOMPARE(status->text(), QStringLiteral("Saved shown.html in ") + QDir::toNativeSeparators(m_dir->path()));
        QVERIFY(text.startsWith(QStringLiteral("<!DOCTYPE html>")));
        QVERIFY(text.contains(QStringLiteral("<p>") + window.Summary().toHtmlEscaped() + QStringLiteral("</p>")));
        // Each header as the table shows it, its two lines kept.
        QString headers;
        for (int c = 0; c < m_form->Reports().columnCount(); ++c)
            headers += QStringLiteral("<th>") +
                       m_form->Reports()
                           .headerData(c, Qt::Horizontal)
                           .toString()
                           .toHtmlEscaped()
                           .replace(u'\n', QStringLiteral("<br>")) +
                       QStringLiteral("</th>");
        QVERIFY(text.contains(QStringLiteral("<tr>") + headers + QStringLiteral("</tr>")));
        const QString title = window.findChild<QLabel*>(QStringLiteral("DistortionTitle"))->text();
        QVERIFY(text.contains(QStringLiteral("<h2>") + title.toHtmlEscaped() + QStringLiteral("</h2>")));
        QVERIFY(text.contains(QStringLiteral("<h2>") +
                              window.findChild<QLabel*>(QStringLiteral("MissingTitle"))->text().toHtmlEscaped()));
        // The images are the plots with their titles.
        QStringList images;
        for (qsizetype at = 0; (at = text.indexOf(QStringLiteral("data:image/png;base64,"), at)) >= 0;) {
            at += 22;
            images << text.mid(at, text.indexOf(u'"', at) - at);
        }
        QCOMPARE(images.size(), 2);
        const QImage first = QImage::fromData(QByteArray::fromBase64(images.front().toLatin1()), "PNG");
        const int band = quillmar::PlotPicture(*window.DistortionPlot(), title).TitleHeight();
        QCOMPARE(first.size(), window.DistortionPlot()->size() + QSize(0, band));

        // A plot's own button, the table, each said in the window.
        m_dialogs->saveAnswers.push_back(m_dir->filePath(QStringLiteral("missing.png")));
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("SaveMissingPlot")), Qt::LeftButton);
        QCOMPARE(m_dialogs->CallsOf(QStringLiteral("save")).back().startPath,
                 m_dir->filePath(QStringLiteral("plot-missing.png")));
        QVERIFY(QImage(m_dir->filePath(QStringLiteral("missing.png")), "PNG").height() >
                window.MissingPlot()->height());
        QCOMPARE(status->text(), QStringLiteral("Saved missing.png in ") + QDir::toNativeSeparators(m_dir->path()));
        m_dialogs->saveAnswers.push_back(m_dir->filePath(QStringLiteral("loci.tsv")));
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("SaveTableButton")), Qt::LeftButton);
        QCOMPARE(status->text(), QStringLiteral("Saved loci.tsv in ") + QDir::toNativeSeparators(m_dir->path()));
    }

    // "Save table as..." writes the per-locus table of every population, the same bytes as the command line's
    // --report-table; "Save report as..." writes the table as shown; a file that cannot be written is
    // reported, and cancelling writes nothing.
    void savesTheTables() {
        const QString data = QStringLiteral(QUILLMAR_TEST_DATA "/../../data/");
        QFile::copy(data + QStringLiteral("report-table.loc"), m_dir->filePath(QStringLiteral("report-table.loc")));
        Run(m_dir->filePath(QStringLiteral("report-table.loc")));
        ReportWindow window(m_form->Reports(), nullptr, m_dialogs.get());
        window.ShowReport();

        const QString table = m_dir->filePath(QStringLiteral("loci.tsv"));
        m_dialogs->saveAnswers.push_back(table);
        auto* saveTable = window.findChild<QPushButton*>(QStringLiteral("SaveTableButton"));
        QCOMPARE(saveTable->text().remove(u'&'), QStringLiteral("Save table as..."));
        QTest::mouseClick(saveTable, Qt::LeftButton);
        const auto save = m_dialogs->CallsOf(QStringLiteral("save"));
        QCOMPARE(save.size(), std::size_t{1});
        QCOMPARE(save[0].caption, QStringLiteral("Save table as"));
        QCOMPARE(save[0].startPath, m_dir->filePath(QStringLiteral("report-table-loci.tsv")));
        QCOMPARE(save[0].filters.first(), QStringLiteral("tab-separated values (*.tsv)"));
        QCOMPARE(FromFile(table), FromFile(data + QStringLiteral("report-table.tsv")));

        const QString report = m_dir->filePath(QStringLiteral("report.tsv"));
        m_dialogs->saveAnswers.push_back(report);
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("SaveReportButton")), Qt::LeftButton);
        const QStringList lines = FromFile(report).split(u'\n');
        QCOMPARE(lines.size(), 4); // header, two populations, and the empty text after the last line end
        QCOMPARE(lines[0].split(u'\t'), Headers(m_form->Reports()));
        QCOMPARE(lines[1].split(u'\t').first(), QStringLiteral("first"));
        QCOMPARE(lines[2].split(u'\t').last(), QStringLiteral("0"));

        m_dialogs->saveAnswers.push_back(m_dir->filePath(QStringLiteral("no/such/folder/loci.tsv")));
        QTest::mouseClick(saveTable, Qt::LeftButton);
        QCOMPARE(m_dialogs->Texts(QStringLiteral("error")),
                 Strings({"Cannot create file loci.tsv: the folder does not exist."}));

        const QStringList before = QDir(m_dir->path()).entryList(QDir::Files);
        m_dialogs->saveAnswers.push_back(QString());
        QTest::mouseClick(saveTable, Qt::LeftButton);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), before);
        QCOMPARE(m_dialogs->CallsOf(QStringLiteral("save")).size(), std::size_t{4});
    }

    // The table copies as tab-separated text with its headers: the selected rows with Ctrl+C or "Copy", every
    // row with "Copy all".
    // The table has room for ten rows, and a click on a column's header sorts it by that column, counts as
    // numbers; the plots follow the population chosen in the sorted table.
    void theTableSortsByAnyColumnAndShowsTenRows() {
        QByteArray master;
        for (const auto& [name, loci] : {std::pair{"a", 10}, std::pair{"b", 9}, std::pair{"c", 2}}) {
            master += QByteArray("name = pop-") + name + "\r\nnind = 2\r\npopt = CP\r\n";
            for (int i = 0; i < loci; ++i)
                master += QByteArray(name) + QByteArray::number(i) + " <abxaa> ab aa\r\n";
        }
        Run(Master(QStringLiteral("three.loc"), master));
        ReportWindow* window = OpenReport();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTableView* table = window->Table();
        QVERIFY(table->viewport()->height() >= 10 * table->verticalHeader()->defaultSectionSize());
        auto column = [&](int c) {
            QStringList cells;
            for (int r = 0; r < table->model()->rowCount(); ++r)
                cells << table->model()->index(r, c).data().toString();
            return cells;
        };
        QCOMPARE(column(1), Strings({"10", "9", "2"}));
        QHeaderView* header = table->horizontalHeader();
        const int loci = 1;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(loci) + header->sectionSize(loci) / 2, 5));
        const QStringList once = column(1);
        QVERIFY2(once == Strings({"2", "9", "10"}) || once == Strings({"10", "9", "2"}), qPrintable(once.join(u' ')));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(loci) + header->sectionSize(loci) / 2, 5));
        QStringList reversed = once;
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(column(1), reversed);
        QCOMPARE(column(0).first(), reversed.first() == QLatin1String("2") ? QStringLiteral("c") : QStringLiteral("a"));
        table->setCurrentIndex(table->model()->index(0, 0));
        QCOMPARE(window->PlottedRow(), reversed.first() == QLatin1String("2") ? 2 : 0);
        window->close();
    }

    void copiesTheTable() {
        Run(Master(QStringLiteral("problems.loc"), kProblemMaster));
        ReportWindow window(m_form->Reports(), nullptr, m_dialogs.get());
        window.ShowReport();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const ReportModel& model = m_form->Reports();
        // A shortcut acts in the active window (Wine does not always make a new one active).
        QApplication::setActiveWindow(&window);
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        window.Table()->selectRow(1);
        window.Table()->setFocus();
        QTest::keyClick(window.Table(), Qt::Key_C, Qt::ControlModifier);
        const QString header = Headers(model).join(u'\t');
        QCOMPARE(QApplication::clipboard()->text(), header + u'\n' + Row(model, 1).join(u'\t').remove(u'!') + u'\n');
        window.findChild<QAction*>(QStringLiteral("CopyAllRows"))->trigger();
        QCOMPARE(QApplication::clipboard()->text(), model.AsTabSeparated());
        QCOMPARE(model.AsTabSeparated().count(u'\n'), 3);
        QCOMPARE(window.Table()->actions().size(), 3);
    }

    // The window opens wide enough for its whole table (on a screen wide enough), and Esc or Ctrl+W closes it.
    void windowFitsItsTableAndClosesWithEsc() {
        Run(Master(QStringLiteral("problems.loc"), kProblemMaster));
        ReportWindow window(m_form->Reports(), nullptr, m_dialogs.get());
        window.ShowReport();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.screen()->availableGeometry().width() >= 2000);
        QTRY_COMPARE(window.Table()->horizontalScrollBar()->maximum(), 0);
        QVERIFY(window.width() < window.screen()->availableGeometry().width());
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        window.ShowReport();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!window.isVisible());
    }

    // The help topic explains every column of the report, every command of its window, and the command line's
    // options for it.
    void helpExplainsTheReport() {
        const QString html = FromFile(QStringLiteral(QUILLMAR_HELP_SOURCE "/quillmar-help.html"));
        ReportModel model;
        model.Clear(QStringLiteral("m.loc"));
        QStringList terms = Headers(model);
        terms << Strings({"Save table as...", "Save report as...", "Copy all", "Ctrl+C", "Esc", "--report-table",
                          "--max-missing", "--min-p", "chisq.test", "individual names:"});
        for (QString term : terms) {
            term.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;"));
            term.replace(u'>', QStringLiteral("&gt;"));
            QVERIFY2(html.contains(term), qPrintable(term));
        }
        QVERIFY(html.contains(QLatin1String("&minus;log<sub>10</sub> p")));
    }

    // The real save dialog: its caption, its filters, the suggested name, and the chosen path.
    void realSaveDialog() {
        quillmar::QtDialogs dialogs;
        const QString target = m_dir->filePath(QStringLiteral("chosen.tsv"));
        WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Save table as"));
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            QCOMPARE(dialog->nameFilters(), Strings({"tab-separated values (*.tsv)", "any (*.*)"}));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name != nullptr);
            QCOMPARE(name->text(), QStringLiteral("m-loci.tsv"));
            // Type a name as the user does, then Enter.
            name->setText(QStringLiteral("chosen.tsv"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        const QString chosen = dialogs.SaveFile(nullptr, QStringLiteral("Save table as"),
                                                Strings({"tab-separated values (*.tsv)", "any (*.*)"}),
                                                m_dir->filePath(QStringLiteral("m-loci.tsv")));
        QCOMPARE(chosen, target);
    }
};

// The tests run on an offscreen screen as wide as a desktop's, so that the report window can show its whole
// table.
int main(int argc, char* argv[]) {
    QTemporaryDir dir;
    if (qgetenv("QT_QPA_PLATFORM").startsWith("offscreen")) {
        const QString config = dir.filePath(QStringLiteral("screen.json"));
        QFile file(config);
        file.open(QIODevice::WriteOnly);
        file.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 2560, "height": 1440,
                      "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        file.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    }
    QApplication app(argc, argv);
    TestReportWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reportwindow.moc"
