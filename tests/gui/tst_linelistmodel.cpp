// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the list models, the shared line lists and the text they show.
#include "core/base/SplitError.h"
#include "core/lists/SharedLineList.h"
#include "ui/base/Ansi.h"
#include "ui/lists/LineListModel.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using quillmar::LineList;
using quillmar::LineListModel;
using quillmar::MemoryLineList;
using quillmar::SharedLineList;

namespace {

QStringList Steps(std::initializer_list<const char*> steps) {
    QStringList out;
    for (const char* step : steps)
        out << QString::fromUtf8(step);
    return out;
}

QStringList Shown(const LineListModel& model) {
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r)
        rows << model.index(r).data().toString();
    return rows;
}

QStringList LinesOf(const MemoryLineList& list) {
    QStringList out;
    for (std::size_t i = 0; i < list.Count(); ++i)
        out << QString::fromStdString(std::string(list.Line(i)));
    return out;
}

// One change of a list: "a TEXT" appends, "i N TEXT" inserts at N, "c" clears, "f" announces (Flush).
void Apply(const QString& step, LineList& list) {
    const QStringList parts = step.split(u' ');
    if (parts[0] == QLatin1String("a"))
        list.Append(parts.mid(1).join(u' ').toStdString());
    else if (parts[0] == QLatin1String("i"))
        list.Insert(parts[1].toULongLong(), parts.mid(2).join(u' ').toStdString());
    else if (parts[0] == QLatin1String("c"))
        list.Clear();
}

// "L<number><rest>", built by appending (GCC 12 warns wrongly about prepending to a temporary string).
std::string Numbered(const char* prefix, int number, const char* rest = "") {
    std::string line = prefix;
    line += std::to_string(number);
    line += rest;
    return line;
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace

class TestLineListModel : public QObject {
    Q_OBJECT

private slots:
    // Appends are announced as one ranged insertion at the next flush, inserts one row each, a clearing as a
    // reset; the tester checks every announcement against what the model reports.
    void announcesEveryChangeConsistently() {
        LineListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

        for (int i = 0; i < 1000; ++i)
            model.Lines().Append(Numbered("line ", i));
        QCOMPARE(model.Lines().Count(), std::size_t{1000});
        QCOMPARE(model.rowCount(), 0); // not yet announced
        model.Flush();
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 0);
        QCOMPARE(inserted.at(0).at(2).toInt(), 999);
        QCOMPARE(model.rowCount(), 1000);

        // Until the next flush the shown rows read as announced: the inserted line shifts nothing yet.
        model.Lines().Append("tail");
        model.Lines().Insert(1, "second");
        QCOMPARE(model.rowCount(), 1000);
        QCOMPARE(model.index(1).data().toString(), QStringLiteral("line 1"));
        QCOMPARE(model.index(999).data().toString(), QStringLiteral("line 999"));
        inserted.clear();
        model.Flush();
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(inserted.at(0).at(1).toInt(), 1);
        QCOMPARE(inserted.at(0).at(2).toInt(), 1);
        QCOMPARE(inserted.at(1).at(1).toInt(), 1001);
        QCOMPARE(model.rowCount(), 1002);
        QCOMPARE(model.index(1).data().toString(), QStringLiteral("second"));
        QCOMPARE(model.index(1001).data().toString(), QStringLiteral("tail"));

        // A clearing leaves the shown rows empty until it is announced as a reset.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.Lines().Clear();
        QCOMPARE(model.rowCount(), 1002);
        QCOMPARE(model.index(5).data(), QVariant());
        model.Flush();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.Lines().Count(), std::size_t{0});
    }

    // Whatever happens between two flushes, the model ends up showing exactly the list, and every step on the
    // way is consistent (the tester checks each). Steps are separated by "f" (a flush).
    void followsEverySequenceOfChanges_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("kind"); // how the last flush announces the changes: "rows" or "reset"
        QTest::newRow("a population's header after a clearing")
            << Steps({"a old 1", "a old 2", "f", "c", "i 0 NAME", "i 1 NIND", "i 2 POPT", "a L1", "a L2"}) << "reset";
        QTest::newRow("count line inserted at 1 after appends")
            << Steps({"a NAME", "a NIND", "f", "a L1", "a L2", "i 1 NLOC=2"}) << "rows";
        QTest::newRow("inserts above the shown rows in any order")
            << Steps({"a r0", "a r1", "a r2", "f", "i 2 x", "i 0 y", "i 4 z", "i 1 w"}) << "rows";
        QTest::newRow("insert right after the shown rows") << Steps({"a r0", "f", "i 1 x", "a tail"}) << "rows";
        QTest::newRow("insert among appended rows") << Steps({"a r0", "f", "a a1", "a a2", "i 2 x"}) << "reset";
        QTest::newRow("insert into an empty list") << Steps({"i 0 only"}) << "rows";
        QTest::newRow("nothing changed") << Steps({"a r0", "f"}) << "none";
        QStringList many = Steps({"a r0", "f"});
        for (int i = 0; i < 70; ++i)
            many << QStringLiteral("i 0 h%1").arg(i);
        QTest::newRow("more inserts than are followed row by row") << many << "reset";
    }
    void followsEverySequenceOfChanges() {
        QFETCH(QStringList, steps);
        QFETCH(QString, kind);
        LineListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        MemoryLineList reference;
        for (const QString& step : steps) {
            if (step == QLatin1String("f"))
                model.Flush();
            Apply(step, model.Lines());
            Apply(step, reference);
        }
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        model.Flush();
        QCOMPARE(Shown(model), LinesOf(reference));
        QCOMPARE(reset.count(), kind == QLatin1String("reset") ? 1 : 0);
        QCOMPARE(inserted.count() > 0, kind == QLatin1String("rows"));
    }

    // The run fills the lists on its own thread while the window flushes and paints: a population's clearing,
    // header inserts, appends and count line, over and over. The window never sees a torn row, and after the
    // last flush it shows exactly what the run made.
    void fillsFromAnotherThread() {
        LineListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        MemoryLineList reference;
        std::atomic<bool> done{false};
        std::thread run([&] {
            for (int population = 0; population < 40; ++population) {
                for (LineList* list : {static_cast<LineList*>(&model.Lines()), static_cast<LineList*>(&reference)}) {
                    list->Clear();
                    list->Insert(0, Numbered("NAME = POP-", population));
                    list->Insert(1, "NIND = 3");
                    list->Insert(2, "POPT = CP");
                    for (int locus = 0; locus < 2000; ++locus)
                        list->Append(Numbered("L", locus, " <ABXAA> AB AA AB"));
                    list->Insert(1, "NLOC=2000");
                }
            }
            done = true;
        });
        while (!done) {
            model.Flush();
            // What a view paints: the rows it shows, each a whole line of the list.
            for (int r = 0; r < std::min(model.rowCount(), 40); ++r) {
                const QString row = model.index(r).data().toString();
                QVERIFY2(row.isEmpty() || row.startsWith(QLatin1String("NAME")) || row.startsWith(QLatin1String("N")) ||
                             row.startsWith(QLatin1String("POPT")) || row.endsWith(QLatin1String("AB AA AB")),
                         qPrintable(row));
            }
            QCoreApplication::processEvents();
        }
        run.join();
        model.Flush();
        QCOMPARE(Shown(model), LinesOf(reference));
    }

    // Without an explicit flush, changed lines reach the views soon after: at the next turn of the event loop
    // when the list was quiet, and at most every kFlushInterval milliseconds while it keeps changing.
    void changesShowWithoutAnExplicitFlush() {
        LineListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.Lines().Append("a");
        model.Lines().Append("b");
        QTRY_COMPARE(model.rowCount(), 2);
        QCOMPARE(Shown(model), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        model.Lines().Insert(0, "first");
        QTRY_COMPARE(Shown(model), (QStringList{QStringLiteral("first"), QStringLiteral("a"), QStringLiteral("b")}));
    }

    void insertBeyondTheEndFailsAndChangesNothing_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("position");
        QTest::newRow("empty list, position 1") << 0 << 1;
        QTest::newRow("one line, position 2") << 1 << 2;
        QTest::newRow("far beyond") << 3 << 100;
    }
    void insertBeyondTheEndFailsAndChangesNothing() {
        QFETCH(int, lines);
        QFETCH(int, position);
        LineListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (int i = 0; i < lines; ++i)
            model.Lines().Append("x");
        model.Flush();
        QSignalSpy aboutToInsert(&model, &QAbstractItemModel::rowsAboutToBeInserted);
        try {
            model.Lines().Insert(static_cast<std::size_t>(position), "y");
            QFAIL("the insert did not fail");
        } catch (const quillmar::SplitError& e) {
            QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("Unable to insert a line"));
        }
        model.Flush();
        QCOMPARE(aboutToInsert.count(), 0);
        QCOMPARE(model.rowCount(), lines);
        QCOMPARE(model.Lines().Count(), static_cast<std::size_t>(lines));
    }

    // What is saved is the bytes, what is shown is text; a copied row is the whole line, a shown one is cut
    // after kShownBytes with an ellipsis.
    void keepsBytesAndShowsThemAsText() {
        const std::string line = std::string("L\x80 \xe9\x9f M\xc3\xbcller") + std::string(1, '\0') + "z";
        const std::string longLine(LineListModel::kShownBytes + 10, 'G');
        LineListModel model;
        model.Lines().Append(line);
        model.Lines().Append("");
        model.Lines().Append(longLine);
        model.Flush();
        QCOMPARE(model.index(0).data().toString(),
                 QStringView(u"L\u20AC \u00E9\u0178 M\u00FCller").toString() + QChar(u'\0') + QStringLiteral("z"));
        QCOMPARE(model.index(1).data().toString(), QString());
        QVERIFY(!model.index(0).data(Qt::EditRole).isValid());
        QCOMPARE(model.index(2).data().toString(),
                 QString(static_cast<qsizetype>(LineListModel::kShownBytes), u'G') + QChar(0x2026));
        QCOMPARE(model.index(2).data(LineListModel::FullTextRole).toString(), QString::fromStdString(longLine));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.loc"));
        model.Lines().SaveToFile(QFile::encodeName(file).toStdString(), "out.loc");
        QCOMPARE(ReadFile(file), QByteArray::fromStdString(line + "\r\n\r\n" + longLine + "\r\n"));
        QCOMPARE(model.Lines().FilesSaved(), std::size_t{1});
    }

    // A stop asked for while a file is written: that file is not written, an older file of its name stays,
    // and no temporary file is left.
    void aStopWhileSavingWritesNothing() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("popA.loc"));
        QFile older(file);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older\r\n");
        older.close();
        SharedLineList list;
        for (int i = 0; i < 5000; ++i)
            list.Append(Numbered("L", i, " <ABXAA> AB AA"));
        std::atomic<bool> stop{true};
        list.SetStopFlag(&stop);
        try {
            list.SaveToFile(QFile::encodeName(file).toStdString(), "popA.loc");
            QFAIL("the save was not stopped");
        } catch (const quillmar::RunStopped& e) {
            QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("run stopped"));
        }
        QCOMPARE(ReadFile(file), QByteArray("older\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("popA.loc")});
        QCOMPARE(list.FilesSaved(), std::size_t{0});
        stop = false;
        list.SaveToFile(QFile::encodeName(file).toStdString(), "popA.loc");
        QVERIFY(ReadFile(file).startsWith("L0 <ABXAA> AB AA\r\nL1 "));
        QCOMPARE(list.FilesSaved(), std::size_t{1});
    }

    // The find box's search: letters in either case, from a row on, wrapping around, either way; only rows
    // the window shows, as it shows them.
    void findsRowsHoldingAText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("found"); // -1: none
        QTest::newRow("first from the top") << "<abxac>" << 0 << true << 2;
        QTest::newRow("next after a match") << "<ABXAC>" << 3 << true << 4;
        QTest::newRow("wraps around") << "<abxac>" << 5 << true << 2;
        QTest::newRow("backwards") << "<abxac>" << 3 << false << 2;
        QTest::newRow("backwards wraps") << "<abxac>" << 1 << false << 4;
        QTest::newRow("UTF-8 text") << "Müller" << 0 << true << 5;
        QTest::newRow("single-byte text") << "Köln" << 0 << true << 6;
        QTest::newRow("not there") << "<nnxnp>" << 0 << true << -1;
        QTest::newRow("not yet announced") << "L9" << 0 << true << -1;
    }
    void findsRowsHoldingAText() {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(bool, forward);
        QFETCH(int, found);
        LineListModel model;
        for (const char* line : {"NAME = POP-A", "NIND = 2", "L1 <ABXAC> AA AC", "L2 <ABXAA> AB AA", "L3 <ABXAC> BC AC",
                                 "; M\xc3\xbcller", "; K\xf6ln"})
            model.Lines().Append(line);
        model.Flush();
        model.Lines().Append("L9 <ABXAA> AB AB");
        const std::optional<int> row = model.FindRow(text, from, forward);
        QCOMPARE(row.value_or(-1), found);
    }

    // The widest line is announced as it grows, so a view can make room for it, and forgotten on a clearing.
    void announcesTheWidestLine() {
        LineListModel model;
        QSignalSpy widest(&model, &LineListModel::WidestLineChanged);
        model.Lines().Append("short");
        model.Lines().Append("the longest line");
        model.Lines().Append("medium line");
        model.Flush();
        QCOMPARE(widest.count(), 1);
        QCOMPARE(widest.at(0).at(0).toString(), QStringLiteral("the longest line"));
        model.Lines().Append("tiny");
        model.Flush();
        QCOMPARE(widest.count(), 1);
        model.Lines().Clear();
        model.Flush();
        QCOMPARE(widest.count(), 2);
        QCOMPARE(widest.at(1).at(0).toString(), QString());
    }

    // Bytes to text: well-formed UTF-8 as its characters, every other byte as code page 1252 (0x80-0x9F) or
    // Latin-1.
    void showsUtf8AndSingleByteText_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QByteArray("POP-A1") << QStringLiteral("POP-A1");
        QTest::newRow("euro") << QByteArray("\x80") << QStringLiteral("\u20AC");
        QTest::newRow("undefined 0x81 stays") << QByteArray("\x81") << QStringLiteral("\u0081");
        QTest::newRow("en dash") << QByteArray("\x96") << QStringLiteral("\u2013");
        QTest::newRow("Y diaeresis") << QByteArray("\x9F") << QStringLiteral("\u0178");
        QTest::newRow("nbsp") << QByteArray("\xA0") << QStringLiteral("\u00A0");
        QTest::newRow("y diaeresis") << QByteArray("\xFF") << QStringLiteral("\u00FF");
        QTest::newRow("single-byte o umlaut") << QByteArray("K\xF6ln") << QStringLiteral("K\u00F6ln");
        QTest::newRow("UTF-8 u umlaut") << QByteArray("POP-M\xC3\xBCLLER2") << QStringLiteral("POP-M\u00FCLLER2");
        QTest::newRow("UTF-8 three bytes") << QByteArray("\xE2\x80\x93") << QStringLiteral("\u2013");
        QTest::newRow("UTF-8 four bytes") << QByteArray("\xF0\x9F\x8C\xBE") << QString::fromUcs4(U"\U0001F33E", 1);
        QTest::newRow("UTF-8 and single byte mixed")
            << QByteArray("M\xC3\xBC K\xF6") << QStringLiteral("M\u00FC K\u00F6");
        QTest::newRow("overlong form") << QByteArray("\xC0\xAF") << QStringLiteral("\u00C0\u00AF");
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QStringLiteral("\u00ED\u00A0\u20AC");
        QTest::newRow("cut short at the end") << QByteArray("A\xC3") << QStringLiteral("A\u00C3");
        QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << QStringLiteral("\u00F4\u0090\u20AC\u20AC");
    }
    void showsUtf8AndSingleByteText() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(quillmar::FromAnsi(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))), text);
    }
};

QTEST_MAIN(TestLineListModel)
#include "tst_linelistmodel.moc"
