// SPDX-License-Identifier: GPL-2.0-or-later
// The View menu's choices (fixed-pitch lists, lists that scroll together, zoom, the log one line per row and
// taller), remembered between sessions, and the lists that say when no file is written for them.
#include "WindowTestBase.h"
#include "ui/base/Application.h"
#include "ui/base/BevelPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QFontInfo>
#include <QScrollBar>
#include <QSettings>
#include <QToolTip>

using quillmar::BevelPanel;
using quillmar::ListBox;
using namespace quillmar::test;

class TestWindowView : public WindowTestBase {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_settingsDir;
    std::unique_ptr<QSettings> m_settings;

    void Reopen() {
        m_form->close();
        DropWindow();
        m_settings->sync();
        m_settings = std::make_unique<QSettings>(m_settings->fileName(), QSettings::IniFormat);
        MakeWindow(m_settings.get());
    }

    void Activate() {
        QApplication::setActiveWindow(m_form.get());
        QTRY_COMPARE(QApplication::activeWindow(), m_form.get());
    }

    QList<ListBox*> Columns() const {
        return {Find<ListBox>("FListBox"), Find<ListBox>("AListBox"), Find<ListBox>("MListBox")};
    }

private slots:
    void initTestCase() { quillmar::SetApplicationTitle(QStringLiteral("Quillmar")); }
    void init() {
        m_settingsDir = std::make_unique<QTemporaryDir>();
        m_settings =
            std::make_unique<QSettings>(m_settingsDir->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        MakeWindow(m_settings.get());
    }
    void cleanup() {
        CleanUp();
        m_settings.reset();
        m_settingsDir.reset();
    }

    // Fixed pitch and zoom change the three column lists only (their rows grow with the font), and are there
    // again in the next session; Ctrl+0 goes back to the designed size.
    void fixedPitchAndZoomAreRemembered() {
        for (ListBox* list : Columns()) {
            QVERIFY(!QFontInfo(list->font()).fixedPitch());
            QCOMPARE(list->font().pixelSize(), 9);
        }
        Find<QAction>("Fixedpitchlists1")->trigger();
        Activate();
        QTest::keyClick(m_form.get(), Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(m_form.get(), Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(m_form.get(), Qt::Key_Minus, Qt::ControlModifier);
        Reopen();
        for (ListBox* list : Columns()) {
            QVERIFY(QFontInfo(list->font()).fixedPitch());
            QCOMPARE(list->font().pixelSize(), 10);
            QCOMPARE(list->ItemHeight(), 13);
        }
        QCOMPARE(Find<ListBox>("log")->font().pixelSize(), 12);
        QVERIFY(Find<QAction>("Fixedpitchlists1")->isChecked());
        Activate();
        QTest::keyClick(m_form.get(), Qt::Key_0, Qt::ControlModifier);
        for (ListBox* list : Columns())
            QCOMPARE(list->ItemHeight(), 12);
    }

    // Scrolling one column list scrolls the others to the same row when the lists scroll together.
    void listsScrollTogetherWhenAsked_data() {
        QTest::addColumn<bool>("together");
        QTest::newRow("apart (as designed)") << false;
        QTest::newRow("together") << true;
    }
    void listsScrollTogetherWhenAsked() {
        QFETCH(bool, together);
        if (together)
            Find<QAction>("Scrollliststogether1")->trigger();
        Find<QCheckBox>("CheckBox1")->setChecked(false);
        Run(QStringLiteral("button"), Master(QStringLiteral("big.loc"), TwoPopulations(300)));
        auto* female = Find<ListBox>("FListBox");
        auto* integrated = Find<ListBox>("AListBox");
        QVERIFY(integrated->verticalScrollBar()->maximum() > 100);
        QTest::mouseClick(integrated->viewport(), Qt::LeftButton, {},
                          integrated->visualRect(integrated->model()->index(1, 0)).center());
        QTest::keyClick(integrated, Qt::Key_PageDown);
        QTest::keyClick(integrated, Qt::Key_PageDown);
        const int value = integrated->verticalScrollBar()->value();
        QVERIFY(value > 0);
        QCOMPARE(female->verticalScrollBar()->value(), together ? value : 0);
    }

    // The log one line per row, and taller: the columns give up the room, the controls under the log move
    // down with it, and both are remembered.
    void theLogCanBeOneLinePerRowAndTaller() {
        auto* log = Find<ListBox>("log");
        QCOMPARE(log->Columns(), 3);
        Find<QAction>("Logonelineperrow1")->trigger();
        Find<QAction>("Tallerlog1")->trigger();
        Reopen();
        log = Find<ListBox>("log");
        QCOMPARE(log->Columns(), 0);
        const QRect first = log->visualRect(log->model()->index(0, 0));
        const QRect second = log->visualRect(log->model()->index(1, 0));
        QCOMPARE(second.left(), first.left());
        QVERIFY(second.top() > first.top());
        QCOMPARE(log->height(), 68 + 120);
        auto* panel = Find<BevelPanel>("Panel4");
        QCOMPARE(panel->height(), 121 + 120);
        QCOMPARE(panel->geometry().bottom(), m_form->centralWidget()->height() - 1);
        QCOMPARE(Find<QWidget>("femalepanel")->height(), m_form->centralWidget()->height() - panel->height());
        for (const char* name : {"Button1", "Panel5", "BitBtn1"}) {
            QWidget* w = Find<QWidget>(name);
            QVERIFY2(w->geometry().top() > log->geometry().bottom(), name);
            QVERIFY2(panel->rect().contains(w->geometry()), name);
        }
    }

    // In the log's three columns a line wider than its column ends in an ellipsis and shows whole in its
    // tooltip, a line that fits has none, and counts after a tab (the import's summary) end at the column's
    // right edge, one under another; copied, a row keeps its tab.
    void theLogsColumnsShowLongLinesWholeOnHoverAndCountsLinedUp() {
        auto* log = Find<ListBox>("log");
        quillmar::LineListModel& model = m_form->LogModel();
        const std::string longLine = "  individuals with the most impossible genotypes: " + std::string(20, 'x') +
                                     " 5878 (12.0 %), PT_P12 5000 (10.2 %)";
        for (const char* line : {"sites read\t721", "  sites dropped\t5", "  markers written\t5878", "short"})
            model.Lines().Append(line);
        model.Lines().Append(longLine);
        model.Flush();
        QCoreApplication::processEvents();
        const int rows = model.rowCount({});
        const auto tooltipOf = [&](int row) -> QString {
            const QRect rect = log->visualRect(model.index(row, 0));
            QHelpEvent help(QEvent::ToolTip, rect.center(), log->viewport()->mapToGlobal(rect.center()));
            QCoreApplication::sendEvent(log->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        log->scrollTo(model.index(rows - 1, 0));
        QCOMPARE(tooltipOf(rows - 2), QString());
        QCOMPARE(tooltipOf(rows - 1), QString::fromStdString(longLine));
        // The two counts end at one place, near the column's right edge.
        log->scrollTo(model.index(rows - 4, 0));
        const QImage image = log->viewport()->grab().toImage();
        const auto rightmostInk = [&](int row) {
            const QRect rect = log->visualRect(model.index(row, 0));
            int right = -1;
            for (int x = rect.left(); x <= rect.right() && x < image.width(); ++x)
                for (int y = rect.top(); y <= rect.bottom() && y < image.height(); ++y)
                    if (qGray(image.pixel(x, y)) < 128)
                        right = x;
            return std::pair{right, rect.right()};
        };
        const auto [five, columnEnd] = rightmostInk(rows - 4);
        const auto [many, sameEnd] = rightmostInk(rows - 3);
        QCOMPARE(sameEnd, columnEnd);
        QVERIFY2(std::abs(five - many) <= 1, qPrintable(QStringLiteral("%1 %2").arg(five).arg(many)));
        QVERIFY2(columnEnd - five < 12, qPrintable(QStringLiteral("%1 %2").arg(five).arg(columnEnd)));
        log->selectionModel()->select(model.index(rows - 3, 0), QItemSelectionModel::ClearAndSelect);
        QCOMPARE(log->SelectedText().value(), QStringLiteral("  markers written\t5878\n"));
    }

    // With "Split only" the female and male lists say that no file is written for them.
    void splitOnlyListsSayNoFileIsWritten() {
        QCOMPARE(Find<ListBox>("FListBox")->Note(), QString());
        Find<QCheckBox>("CheckBox2")->setChecked(true);
        QCOMPARE(Find<ListBox>("FListBox")->Note(), QStringLiteral("Split only: no female file is written."));
        QCOMPARE(Find<ListBox>("MListBox")->Note(), QStringLiteral("Split only: no male file is written."));
        QCOMPARE(Find<ListBox>("AListBox")->Note(), QString());
        const QImage noted = Find<ListBox>("FListBox")->grab().toImage();
        Find<QCheckBox>("CheckBox2")->setChecked(false);
        QCOMPARE(Find<ListBox>("MListBox")->Note(), QString());
        QVERIFY(Find<ListBox>("FListBox")->grab().toImage() != noted);
        // So does Lep-MAP3's format, one file per population, until another format is chosen.
        Find<QAction>("Format_lepmap3")->trigger();
        QCOMPARE(Find<ListBox>("FListBox")->Note(),
                 QStringLiteral("lepmap3: one file per population, no female file is written."));
        QCOMPARE(Find<ListBox>("MListBox")->Note(),
                 QStringLiteral("lepmap3: one file per population, no male file is written."));
        Find<QAction>("Format_onemap")->trigger();
        QCOMPARE(Find<ListBox>("FListBox")->Note(), QString());
    }
};

QTEST_MAIN(TestWindowView)
#include "tst_windowview.moc"
