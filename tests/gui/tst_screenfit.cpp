// SPDX-License-Identifier: GPL-2.0-or-later
// The window on small and high-DPI screens and in fonts wider than designed: it opens wholly on the screen, at
// its first start and at every later one, and every caption of its button row shows whole. Run on a plain
// screen and on screens scaled to 125 %, 150 % and 200 % (the offscreen platform's screen configurations).
#include "WindowTestBase.h"
#include "ui/base/CaptionFit.h"
#include "ui/base/ScreenFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFont>
#include <QScreen>
#include <QSettings>

using quillmar::FitOnScreen;
using quillmar::WidenToCaptions;
using namespace quillmar::test;

class TestScreenFit : public WindowTestBase {
    Q_OBJECT

private:
    std::unique_ptr<QSettings> m_settings;

    // The whole window, its frame included, lies on the screen it is on.
    void VerifyOnScreen() {
        QCoreApplication::processEvents();
        const QRect available = m_form->screen()->availableGeometry();
        const QRect outer = m_form->frameGeometry();
        QVERIFY2(available.contains(outer), qPrintable(QStringLiteral("window %1,%2 %3x%4 on screen %5x%6")
                                                           .arg(outer.x())
                                                           .arg(outer.y())
                                                           .arg(outer.width())
                                                           .arg(outer.height())
                                                           .arg(available.width())
                                                           .arg(available.height())));
        // The button row, the part a cut-off window loses first, is there whole.
        auto* row = Find<QWidget>("Panel4");
        QVERIFY(
            QRect(QPoint(0, 0), m_form->size()).contains(QRect(row->mapTo(m_form.get(), QPoint(0, 0)), row->size())));
    }

    // Every button and check box in `row` is as wide as its caption needs, inside its parent, and clear of
    // its neighbours.
    static void VerifyCaptionsWhole(QWidget* row) {
        const QList<QAbstractButton*> buttons = row->findChildren<QAbstractButton*>();
        QVERIFY(!buttons.isEmpty());
        for (QAbstractButton* button : buttons) {
            const QString name = button->text();
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(name));
            QVERIFY2(QRect(QPoint(0, 0), button->parentWidget()->size()).contains(button->geometry()),
                     qPrintable(name));
            for (QAbstractButton* other : buttons)
                if (other != button && other->parentWidget() == button->parentWidget())
                    QVERIFY2(!other->geometry().intersects(button->geometry()),
                             qPrintable(name + QStringLiteral(" / ") + other->text()));
        }
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_settings = std::make_unique<QSettings>(m_dir->filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    }
    void cleanup() {
        DropWindow();
        m_settings.reset();
        CleanUp();
    }

    void fitsWindowsOnScreens_data() {
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QRect>("expected");
        const QSize minimum(585, 313);
        // A window of 585 x 420 inside (the designed place), framed by 8 pixels and a 23-pixel caption.
        const QRect designed(103, 111, 585, 420);
        QTest::newRow("fits as it is") << designed << QRect(0, 0, 1920, 1040) << minimum << designed;
        QTest::newRow("1366x768 at 150 %: moved up")
            << designed << QRect(0, 0, 911, 485) << minimum << QRect(103, 57, 585, 420);
        QTest::newRow("remembered right of a smaller screen")
            << QRect(1500, 40, 585, 420) << QRect(0, 0, 1280, 690) << minimum << QRect(687, 40, 585, 420);
        QTest::newRow("larger than the screen: smaller, at its corner")
            << QRect(-50, -20, 1200, 900) << QRect(0, 0, 960, 510) << minimum << QRect(8, 31, 944, 471);
        QTest::newRow("task bar at the top, second screen to the right")
            << QRect(1930, 0, 585, 420) << QRect(1920, 40, 1280, 984) << minimum << QRect(1930, 71, 585, 420);
        QTest::newRow("smaller than its minimum: the minimum, caption on the screen")
            << designed << QRect(0, 0, 400, 280) << minimum << QRect(8, 31, 585, 313);
    }
    void fitsWindowsOnScreens() {
        QFETCH(QRect, geometry);
        QFETCH(QRect, available);
        QFETCH(QSize, minimum);
        QFETCH(QRect, expected);
        QCOMPARE(FitOnScreen(geometry, QMargins(8, 31, 8, 8), available, minimum), expected);
    }

    // The first start, and a later one that remembers a place on a larger screen, open wholly on this one.
    void opensOnTheScreenAtEveryStart() {
        MakeWindow(m_settings.get());
        VerifyOnScreen();
        const QRect screen = m_form->screen()->geometry();
        m_form->setGeometry(screen.right() - 100, screen.bottom() - 100, 1600, 1200);
        m_form->close();
        DropWindow();
        m_settings->sync();
        MakeWindow(m_settings.get());
        VerifyOnScreen();
    }

    // A check box whose caption needs more than its designed width grows, the controls right of it move as
    // much, and a control spanning the row is left alone.
    void widensControlsToTheirCaptions() {
        QWidget row;
        row.resize(400, 60);
        auto* spanning = new QWidget(&row);
        spanning->setGeometry(0, 0, 400, 20);
        auto* box = new QCheckBox(QStringLiteral("allow inspection of every population"), &row);
        box->setGeometry(4, 30, 40, 20);
        auto* right = new QPushButton(QStringLiteral("E&xit"), &row);
        right->setGeometry(60, 30, 83, 23);
        const int growth = box->sizeHint().width() - 40;
        QVERIFY(growth > 0);
        QCOMPARE(WidenToCaptions(&row), std::max(0, 60 + growth + 83 - 400));
        QCOMPARE(box->geometry(), QRect(4, 30, 40 + growth, 20));
        QCOMPARE(right->geometry(), QRect(60 + growth, 30, 83, 23));
        QCOMPARE(spanning->geometry(), QRect(0, 0, 400, 20));
        QCOMPARE(WidenToCaptions(&row), 0);
    }

    // In the designed font, and in a wider one standing in for a font the system lacks (as Wine has no Arial),
    // every caption of the button row shows whole and the window still opens on the screen.
    void showsEveryCaptionWhole_data() {
        QTest::addColumn<QString>("arial");
        QTest::newRow("the system's Arial") << QString();
        QTest::newRow("a wider stand-in") << QStringLiteral("DejaVu Sans");
    }
    void showsEveryCaptionWhole() {
        QFETCH(QString, arial);
        if (!arial.isEmpty())
            QFont::insertSubstitution(QStringLiteral("Arial"), arial);
        MakeWindow(m_settings.get());
        QFont::removeSubstitutions(QStringLiteral("Arial"));
        VerifyCaptionsWhole(Find<QWidget>("Panel4"));
        VerifyOnScreen();
    }
};

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
