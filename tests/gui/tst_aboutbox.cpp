// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the About box.
#include "ScriptedDialogs.h"
#include "ui/base/ProjectInfo.h"
#include "ui/help/AboutBox.h"
#include "ui/help/HelpSystem.h"
#include "ui/window/MainWindow.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextDocument>

#include <memory>

using quillmar::AboutBox;

// Checks the About box both on its own and as opened from the main window's Info menu. Before each
// test function, and each row of a data-driven one, init() builds scripted dialogs, the help
// system, a window and a box, then lends the box to the window by plain pointer. The tests then
// read the hidden box's widgets, or show it through the menu or ShowAbout() and dismiss it again.
// cleanup() takes the set down and fails the test if a top-level window is still visible, so a
// test that shows the box has to hide it.
class TestAboutBox : public QObject {
    Q_OBJECT

private:
    // The window is built from references to the dialogs and the help system, so both have to
    // exist before it and go after it.
    std::unique_ptr<quillmar::test::ScriptedDialogs> m_dialogs;
    std::unique_ptr<quillmar::HelpSystem> m_help;
    std::unique_ptr<quillmar::MainWindow> m_form;
    std::unique_ptr<AboutBox> m_box;

    // Info > About, clicked as the user does.
    void ClickAbout() {
        // A menu bar paints its titles itself and has no child widget for each, so the click is
        // aimed at the centre of the rectangle actionGeometry() gives.
        QMenuBar* bar = m_form->menuBar();
        auto* infoMenu = m_form->findChild<QMenu*>(QStringLiteral("Info1"));
        // A failed check here leaves ClickAbout() only; the caller runs on to its own wait for the
        // box.
        QVERIFY(infoMenu != nullptr);
        QAction* info = infoMenu->menuAction();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(info).center());
        QMenu* menu = info->menu();
        QTRY_VERIFY(menu->isVisible());
        QAction* about = menu->findChild<QAction*>(QStringLiteral("About1"));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(about).center());
        // An open menu is a popup that would take the next click, so the caller gets control back
        // only once it has closed.
        QTRY_VERIFY(!menu->isVisible());
    }

private slots:
    void init() {
        m_dialogs = std::make_unique<quillmar::test::ScriptedDialogs>();
        m_help = std::make_unique<quillmar::HelpSystem>(*m_dialogs, QStringList());
        m_form = std::make_unique<quillmar::MainWindow>(*m_dialogs, *m_help);
        m_box = std::make_unique<AboutBox>();
        // Ownership stays with m_box; the window can open the box from its menu only after this
        // call.
        m_form->SetAboutBox(m_box.get());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanup() {
        // The window goes first: it was given the box's pointer and references to the two objects
        // released last.
        m_form.reset();
        m_box.reset();
        m_help.reset();
        m_dialogs.reset();
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }

    // Rectangles are x, y, width, height within the parent widget. The string after << is the
    // object name looked up; the row's own tag, such as "year", only labels the output.
    void isCreatedHiddenWithTheDesignedLabels_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        // Eight pixels stay free on both sides of the panel: 279 - 8 - 263 = 8. The empty text
        // here and in the next row means that no text is compared.
        QTest::newRow("Panel1") << "Panel1" << QRect(8, 8, 263, 150) << "" << 12 << true;
        QTest::newRow("ProgramIcon") << "ProgramIcon" << QRect(8, 8, 60, 53) << "" << 12 << true;
        QTest::newRow("ProductName") << "ProductName" << QRect(83, 15, 101, 18) << "Quillmar" << 15 << true;
        // The real version and width of the build, as the project and the compiler say them.
        QTest::newRow("Version") << "Version" << QRect(83, 38, 170, 14)
                                 << QStringLiteral("Version %1, %2-bit")
                                        .arg(QStringLiteral(QUILLMAR_VERSION))
                                        .arg(sizeof(void*) == 8 ? 64 : 32)
                                 << 11 << true;
        QTest::newRow("year") << "YearLabel" << QRect(8, 75, 81, 14) << quillmar::project::kYear << 11 << true;
        QTest::newRow("maker") << "MakerLabel" << QRect(8, 98, 241, 28) << quillmar::project::kMaker << 11 << true;
        QTest::newRow("authors") << "AuthorsLabel" << QRect(8, 120, 218, 14) << quillmar::project::kAuthors << 11
                                 << false;
        QTest::newRow("department") << "DepartmentLabel" << QRect(100, 75, 134, 13) << quillmar::project::kDepartment
                                    << 11 << false;
        // The button sits in the middle of the box: 104 to its left, 279 - 104 - 72 = 103 to its
        // right, and 200 - 167 - 25 = 8 below it.
        QTest::newRow("OKButton") << "OKButton" << QRect(104, 167, 72, 25) << "OK" << 11 << true;
    }
    void isCreatedHiddenWithTheDesignedLabels() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(int, pixelSize);
        QFETCH(bool, bold);
        QVERIFY(!m_box->isVisible());
        QCOMPARE(m_box->windowTitle(), QStringLiteral("About"));
        QCOMPARE(m_box->size(), QSize(279, 200));
        auto* w = m_box->findChild<QWidget*>(name);
        QVERIFY(w != nullptr);
        QCOMPARE(w->geometry(), geometry);
        QCOMPARE(w->font().pixelSize(), pixelSize);
        QCOMPARE(w->font().bold(), bold);
        // Only labels with an expected text are compared; the icon's label shows a picture, and a
        // widget that is neither label nor button is checked for place and font alone.
        if (auto* label = qobject_cast<QLabel*>(w); label && !text.isEmpty())
            QCOMPARE(label->text(), text);
        if (auto* button = qobject_cast<QPushButton*>(w))
            QCOMPARE(button->text(), text);
    }

    // The project has no web page: the box names no address and nothing in it is a link, for the mouse or
    // the keyboard.
    void showsTheIconAndNoAddress() {
        auto* icon = m_box->findChild<QLabel*>(QStringLiteral("ProgramIcon"));
        QVERIFY(!icon->pixmap().isNull());
        // With scaled contents the picture fills its label of 60 x 53, whatever size the pixmap
        // has.
        QVERIFY(icon->hasScaledContents());
        auto* name = m_box->findChild<QLabel*>(QStringLiteral("ProductName"));
        QCOMPARE(name->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        const QList<QLabel*> labels = m_box->findChildren<QLabel*>();
        // The seven are the icon, product name, version, year, maker, authors and department. A
        // label added to the box fails here until it is counted, and then goes through the checks
        // below as well.
        QCOMPARE(labels.size(), 7);
        for (const QLabel* label : labels) {
            for (const QString& text : {label->text(), label->toolTip(), label->statusTip(), label->whatsThis()}) {
                QVERIFY2(!text.contains(QLatin1String("http"), Qt::CaseInsensitive), qPrintable(text));
                QVERIFY2(!text.contains(QLatin1String("www"), Qt::CaseInsensitive), qPrintable(text));
                QVERIFY2(!text.contains(QLatin1String(".org"), Qt::CaseInsensitive), qPrintable(text));
            }
            QVERIFY(!label->font().underline());
            QVERIFY(!label->openExternalLinks());
            // A QLabel left to detect its format renders text that looks like markup as rich text,
            // which could carry a link.
            QVERIFY(!Qt::mightBeRichText(label->text()));
            // This attribute is set once a widget is given a cursor of its own, such as a pointing
            // hand.
            QVERIFY(!label->testAttribute(Qt::WA_SetCursor));
        }
    }

    void showsWithoutBlockingTheMainWindow() {
        ClickAbout();
        QTRY_VERIFY(m_box->isVisible());
        QVERIFY(!m_box->isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QTRY_COMPARE(m_box->focusWidget(), m_box->findChild<QWidget*>(QStringLiteral("OKButton")));
        // The box is centred on the whole screen, not on the area free of task bars. A frame 279
        // wide on a screen 1366 wide starts at (1366 - 279) / 2 = 543; a frame larger than the
        // screen starts at its edge, through the max with 0.
        const QRect screen = m_box->screen()->geometry();
        const QSize size = m_box->frameGeometry().size();
        QCOMPARE(m_box->frameGeometry().topLeft(),
                 screen.topLeft() + QPoint(std::max(0, (screen.width() - size.width()) / 2),
                                           std::max(0, (screen.height() - size.height()) / 2)));

        // The main window still takes input while the box is up.
        m_dialogs->openAnswers.push_back(QString());
        // The empty path queued above is what a cancelled dialog gives, so the click asks for a
        // file and gets none.
        QTest::mouseClick(m_form->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        QCOMPARE(m_dialogs->CallsOf(QStringLiteral("open")).size(), std::size_t{1});

        // A place away from the centre shows that reopening keeps where the user left the box
        // instead of centring it again.
        m_box->move(20, 30);
        QTest::mouseClick(m_box->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
        QTRY_VERIFY(!m_box->isVisible());
        ClickAbout();
        QTRY_VERIFY(m_box->isVisible());
        QCOMPARE(m_box->pos(), QPoint(20, 30));
        m_box->close();
    }

    void hidesOnOkEnterEscAndClose_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("hides");
        QTest::newRow("OK") << "ok" << true;
        QTest::newRow("Enter") << "enter" << true;
        QTest::newRow("Return") << "return" << true;
        QTest::newRow("close box") << "close" << true;
        QTest::newRow("Esc") << "esc" << true;
    }
    void hidesOnOkEnterEscAndClose() {
        QFETCH(QString, action);
        QFETCH(bool, hides);
        m_box->ShowAbout();
        QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));
        if (action == QLatin1String("ok"))
            QTest::mouseClick(m_box->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
        else if (action == QLatin1String("enter"))
            QTest::keyClick(m_box.get(), Qt::Key_Enter);
        else if (action == QLatin1String("return"))
            QTest::keyClick(m_box.get(), Qt::Key_Return);
        else if (action == QLatin1String("esc"))
            QTest::keyClick(m_box.get(), Qt::Key_Escape);
        else
            m_box->close();
        // Lets anything the action queued run before the one-time check that follows.
        QCoreApplication::processEvents();
        QCOMPARE(m_box->isVisible(), !hides);
        // Hidden, not destroyed: it can be shown again.
        m_box->ShowAbout();
        // m_box still owns the box after a close; if closing deleted it, this pointer would
        // dangle.
        QTRY_VERIFY(m_box->isVisible());
        m_box->hide();
    }
};

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
