// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the About box and its hyperlink label.
#include "AboutBox.h"
#include "HelpSystem.h"
#include "ProjectInfo.h"
#include "ScriptedDialogs.h"
#include "MainWindow.h"
#include "UrlLabel.h"
#include "UrlOpener.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

using quillmar::AboutBox;
using quillmar::UrlLabel;

namespace {

class RecordingOpener : public quillmar::UrlOpener {
public:
    QList<QUrl> opened;
    void Open(const QUrl& url) override { opened << url; }
};

QString ColorName(const QColor& c) {
    if (c == QColor(Qt::red))
        return QStringLiteral("red");
    if (c == QColor(Qt::blue))
        return QStringLiteral("blue");
    return c.name();
}

} // namespace

class TestAboutBox : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<quillmar::test::ScriptedDialogs> m_dialogs;
    std::unique_ptr<quillmar::HelpSystem> m_help;
    std::unique_ptr<quillmar::MainWindow> m_form;
    std::unique_ptr<AboutBox> m_box;

    // Info > About, clicked as the user does.
    void ClickAbout() {
        QMenuBar* bar = m_form->menuBar();
        auto* infoMenu = m_form->findChild<QMenu*>(QStringLiteral("Info1"));
        QVERIFY(infoMenu != nullptr);
        QAction* info = infoMenu->menuAction();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(info).center());
        QMenu* menu = info->menu();
        QTRY_VERIFY(menu->isVisible());
        QAction* about = menu->findChild<QAction*>(QStringLiteral("About1"));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(about).center());
        QTRY_VERIFY(!menu->isVisible());
    }

private slots:
    void init() {
        m_dialogs = std::make_unique<quillmar::test::ScriptedDialogs>();
        m_help = std::make_unique<quillmar::HelpSystem>(*m_dialogs, QStringList());
        m_form = std::make_unique<quillmar::MainWindow>(*m_dialogs, *m_help);
        m_box = std::make_unique<AboutBox>();
        m_form->SetAboutBox(m_box.get());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanup() {
        m_form.reset();
        m_box.reset();
        m_help.reset();
        m_dialogs.reset();
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }

    void isCreatedHiddenWithTheDesignedLabels_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<bool>("bold");
        QTest::newRow("Panel1") << "Panel1" << QRect(8, 8, 263, 150) << "" << 12 << true;
        QTest::newRow("ProgramIcon") << "ProgramIcon" << QRect(8, 8, 60, 53) << "" << 12 << true;
        QTest::newRow("ProductName") << "ProductName" << QRect(83, 15, 101, 18) << "Quillmar" << 15 << true;
        QTest::newRow("Version") << "Version" << QRect(83, 38, 94, 14) << "32 bit Version 1.0" << 11 << true;
        QTest::newRow("year") << "YearLabel" << QRect(8, 75, 81, 14) << quillmar::project::kYear << 11 << true;
        QTest::newRow("maker") << "MakerLabel" << QRect(8, 98, 241, 28) << quillmar::project::kMaker << 11 << true;
        QTest::newRow("authors") << "AuthorsLabel" << QRect(8, 120, 218, 14) << quillmar::project::kAuthors << 11
                                 << false;
        QTest::newRow("URLLabel1") << "URLLabel1" << QRect(100, 75, 134, 13) << quillmar::project::kDepartment << 11
                                   << false;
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
        if (auto* label = qobject_cast<QLabel*>(w); label && !text.isEmpty())
            QCOMPARE(label->text(), text);
        if (auto* button = qobject_cast<QPushButton*>(w))
            QCOMPARE(button->text(), text);
    }

    void showsTheIconAndTheLink() {
        auto* icon = m_box->findChild<QLabel*>(QStringLiteral("ProgramIcon"));
        QVERIFY(!icon->pixmap().isNull());
        QVERIFY(icon->hasScaledContents());
        auto* name = m_box->findChild<QLabel*>(QStringLiteral("ProductName"));
        QCOMPARE(name->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        UrlLabel* link = m_box->URLLabel1();
        QCOMPARE(ColorName(link->TextColor()), QStringLiteral("blue"));
        QVERIFY(link->font().underline());
        QCOMPARE(link->toolTip(), QStringLiteral("Click to visit website"));
        QCOMPARE(link->Url(), QUrl(QLatin1String(quillmar::project::kWebsite)));
    }

    // Shown from the menu without being modal, centred the first time, where the user left it afterwards.
    void showsWithoutBlockingTheMainWindow() {
        ClickAbout();
        QTRY_VERIFY(m_box->isVisible());
        QVERIFY(!m_box->isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QTRY_COMPARE(m_box->focusWidget(), m_box->findChild<QWidget*>(QStringLiteral("OKButton")));
        const QRect screen = m_box->screen()->geometry();
        const QSize size = m_box->frameGeometry().size();
        QCOMPARE(m_box->frameGeometry().topLeft(),
                 screen.topLeft() + QPoint(std::max(0, (screen.width() - size.width()) / 2),
                                           std::max(0, (screen.height() - size.height()) / 2)));

        // The main window still takes input while the box is up.
        m_dialogs->openAnswers.push_back(QString());
        QTest::mouseClick(m_form->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        QCOMPARE(m_dialogs->CallsOf(QStringLiteral("open")).size(), std::size_t{1});

        m_box->move(20, 30);
        QTest::mouseClick(m_box->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
        QTRY_VERIFY(!m_box->isVisible());
        ClickAbout();
        QTRY_VERIFY(m_box->isVisible());
        QCOMPARE(m_box->pos(), QPoint(20, 30));
        m_box->close();
    }

    void hidesOnOkEnterAndCloseButNotOnEsc_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("hides");
        QTest::newRow("OK") << "ok" << true;
        QTest::newRow("Enter") << "enter" << true;
        QTest::newRow("Return") << "return" << true;
        QTest::newRow("close box") << "close" << true;
        QTest::newRow("Esc") << "esc" << false;
    }
    void hidesOnOkEnterAndCloseButNotOnEsc() {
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
        QCoreApplication::processEvents();
        QCOMPARE(m_box->isVisible(), !hides);
        // Hidden, not destroyed: it can be shown again.
        m_box->ShowAbout();
        QTRY_VERIFY(m_box->isVisible());
        m_box->hide();
    }

    // Each step is an event and the colour it leaves; the last column is how often the address was opened.
    void hyperlinkFollowsTheMouse_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("colours");
        QTest::addColumn<int>("opened");
        QTest::newRow("click") << "press 10,5; release 10,5"
                               << "red blue" << 1;
        QTest::newRow("release outside") << "press 10,5; move 200,5; release 200,5"
                                         << "red blue blue" << 0;
        QTest::newRow("leave and come back") << "press 10,5; move 10,-3; move 10,6; release 10,6"
                                             << "red blue red blue" << 1;
        QTest::newRow("release on the far edges") << "press 10,5; release W,H"
                                                  << "red blue" << 1;
        QTest::newRow("release on the left and bottom edges") << "press 10,5; release 0,H"
                                                              << "red blue" << 1;
        QTest::newRow("release just past the width") << "press 10,5; release W+1,5"
                                                     << "red blue" << 0;
        QTest::newRow("release just above") << "press 10,5; release 5,-1"
                                            << "red blue" << 0;
        QTest::newRow("right button") << "rpress 10,5; rrelease 10,5"
                                      << "red blue" << 1;
        QTest::newRow("pointer leaves, no button") << "enter; leave"
                                                   << "blue blue" << 0;
        QTest::newRow("pointer moves, no button") << "move 10,5"
                                                  << "blue" << 0;
    }
    void hyperlinkFollowsTheMouse() {
        QFETCH(QString, steps);
        QFETCH(QString, colours);
        QFETCH(int, opened);
        RecordingOpener recorder;
        UrlLabel* link = m_box->URLLabel1();
        link->SetOpener(recorder);
        m_box->ShowAbout();
        QVERIFY(QTest::qWaitForWindowExposed(m_box.get()));
        const auto coordinate = [link](QString text) {
            text.replace(QLatin1String("W"), QString::number(link->width()));
            text.replace(QLatin1String("H"), QString::number(link->height()));
            int value = 0;
            for (const QString& part : text.split(u'+'))
                value += part.toInt();
            return value;
        };
        QStringList seen;
        for (const QString& step : steps.split(QLatin1String("; "))) {
            const QStringList parts = step.split(u' ');
            QPoint at;
            if (parts.size() > 1) {
                const QStringList xy = parts[1].split(u',');
                at = QPoint(coordinate(xy[0]), coordinate(xy[1]));
            }
            const QString& what = parts[0];
            if (what == QLatin1String("press"))
                QTest::mousePress(link, Qt::LeftButton, {}, at);
            else if (what == QLatin1String("rpress"))
                QTest::mousePress(link, Qt::RightButton, {}, at);
            else if (what == QLatin1String("release"))
                QTest::mouseRelease(link, Qt::LeftButton, {}, at);
            else if (what == QLatin1String("rrelease"))
                QTest::mouseRelease(link, Qt::RightButton, {}, at);
            else if (what == QLatin1String("move"))
                QTest::mouseMove(link, at);
            else if (what == QLatin1String("enter")) {
                QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), link->mapToGlobal(QPointF(5, 5)));
                QApplication::sendEvent(link, &enter);
            } else {
                QEvent leave(QEvent::Leave);
                QApplication::sendEvent(link, &leave);
            }
            seen << ColorName(link->TextColor());
        }
        QCOMPARE(seen.join(u' '), colours);
        QCOMPARE(recorder.opened.size(), opened);
        for (const QUrl& url : recorder.opened)
            QCOMPARE(url, QUrl(QLatin1String(quillmar::project::kWebsite)));
        m_box->hide();
    }
};

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
