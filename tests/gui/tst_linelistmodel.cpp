// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#include "Ansi.h"
#include "LineListModel.h"
#include "SplitError.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>

using quillmar::LineListModel;

class TestLineListModel : public QObject {
    Q_OBJECT

private:
    static QStringList Shown(const LineListModel& model) {
        QStringList rows;
        for (int r = 0; r < model.rowCount(); ++r)
            rows << model.index(r).data().toString();
        return rows;
    }

private slots:
    // Appends are collected and announced as one ranged insertion; inserts and clears are announced at once;
    // the tester checks every announcement against what the model reports.
    void announcesEveryChangeConsistently() {
        LineListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

        for (int i = 0; i < 1000; ++i)
            model.Append("line " + std::to_string(i));
        QCOMPARE(model.Count(), std::size_t{1000});
        QCOMPARE(model.rowCount(), 0); // not yet announced
        model.Flush();
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 0);
        QCOMPARE(inserted.at(0).at(2).toInt(), 999);
        QCOMPARE(model.rowCount(), 1000);

        // An insert flushes pending appends first, so the rows it shifts are the ones views already have.
        model.Append("tail");
        model.Insert(1, "second");
        QCOMPARE(model.rowCount(), 1002);
        QCOMPARE(model.index(1).data().toString(), QStringLiteral("second"));
        QCOMPARE(model.index(1001).data().toString(), QStringLiteral("tail"));

        model.Insert(model.Count(), "at the end");
        QCOMPARE(model.index(1002).data().toString(), QStringLiteral("at the end"));

        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.Clear();
        QCOMPARE(reset.count(), 1);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.Count(), std::size_t{0});
    }

    // Without an explicit flush, appended lines reach the views at the next turn of the event loop.
    void appendedLinesShowAtTheNextTurnOfTheEventLoop() {
        LineListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.Append("a");
        model.Append("b");
        QTRY_COMPARE(model.rowCount(), 2);
        QCOMPARE(Shown(model), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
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
            model.Append("x");
        model.Flush();
        QSignalSpy aboutToInsert(&model, &QAbstractItemModel::rowsAboutToBeInserted);
        try {
            model.Insert(static_cast<std::size_t>(position), "y");
            QFAIL("the insert did not fail");
        } catch (const quillmar::SplitError& e) {
            QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("Unable to insert a line"));
        }
        QCOMPARE(aboutToInsert.count(), 0);
        QCOMPARE(model.rowCount(), lines);
        QCOMPARE(model.Count(), static_cast<std::size_t>(lines));
    }

    // The lines are bytes of the Windows ANSI code page; what is saved is the bytes, what is shown is text.
    void keepsBytesAndShowsThemAsAnsiText() {
        const std::string line = std::string("L\x80 \xe9\x9f") + std::string(1, '\0') + "z";
        LineListModel model;
        model.Append(line);
        model.Append("");
        model.Flush();
        QCOMPARE(model.index(0).data().toString(),
                 QStringView(u"L\u20AC \u00E9\u0178").toString() + QChar(u'\0') + QStringLiteral("z"));
        QCOMPARE(model.index(1).data().toString(), QString());
        QVERIFY(!model.index(0).data(Qt::EditRole).isValid());

        QTemporaryDir dir;
        const std::string file = QFile::encodeName(dir.filePath(QStringLiteral("out.loc"))).toStdString();
        model.SaveToFile(file, "out.loc");
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        QCOMPARE(bytes.str(), line + "\r\n\r\n");
    }

    void mapsEveryByteOfTheCodePage_data() {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("unicode");
        QTest::newRow("ASCII") << 0x41 << 0x41;
        QTest::newRow("euro") << 0x80 << 0x20AC;
        QTest::newRow("undefined 0x81 stays") << 0x81 << 0x81;
        QTest::newRow("en dash") << 0x96 << 0x2013;
        QTest::newRow("Y diaeresis") << 0x9F << 0x178;
        QTest::newRow("nbsp") << 0xA0 << 0xA0;
        QTest::newRow("y diaeresis") << 0xFF << 0xFF;
    }
    void mapsEveryByteOfTheCodePage() {
        QFETCH(int, byte);
        QFETCH(int, unicode);
        const char c = static_cast<char>(byte);
        const QString text = quillmar::FromAnsi(std::string_view(&c, 1));
        QCOMPARE(text.size(), 1);
        QCOMPARE(static_cast<int>(text.at(0).unicode()), unicode);
    }
};

QTEST_MAIN(TestLineListModel)
#include "tst_linelistmodel.moc"
