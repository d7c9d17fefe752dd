// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the dialog seam's real dialogs and message boxes.
#include "Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using quillmar::QtDialogs;

// The real dialogs, driven through QApplication::activeModalWidget() while they run.
class TestDialogs : public QObject {
    Q_OBJECT

private:
    // Runs `inspect` on the modal dialog once it is up (from within its own event loop).
    static void WhenModal(std::function<void(QWidget*)> inspect) {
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

private slots:
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }

    void messageBoxesLookAndAnswerAsDesigned_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("result");
        const QStringList okCancel{QStringLiteral("OK"), QStringLiteral("Cancel")};
        const QStringList ok{QStringLiteral("OK")};
        QTest::newRow("confirm, Enter") << "confirm"
                                        << "enter" << int(QMessageBox::Question) << okCancel << true;
        QTest::newRow("confirm, Esc") << "confirm"
                                      << "esc" << int(QMessageBox::Question) << okCancel << false;
        QTest::newRow("confirm, close box") << "confirm"
                                            << "close" << int(QMessageBox::Question) << okCancel << false;
        QTest::newRow("confirm, Cancel") << "confirm"
                                         << "Cancel" << int(QMessageBox::Question) << okCancel << false;
        QTest::newRow("confirm, OK") << "confirm"
                                     << "OK" << int(QMessageBox::Question) << okCancel << true;
        QTest::newRow("information") << "information"
                                     << "enter" << int(QMessageBox::Information) << ok << true;
        QTest::newRow("error") << "error"
                               << "OK" << int(QMessageBox::Critical) << ok << true;
        QTest::newRow("help missing") << "help"
                                      << "enter" << int(QMessageBox::Warning) << ok << true;
    }
    void messageBoxesLookAndAnswerAsDesigned() {
        QFETCH(QString, kind);
        QFETCH(QString, answer);
        QFETCH(int, icon);
        QFETCH(QStringList, buttons);
        QFETCH(bool, result);
        bool inspected = false;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            QCOMPARE(box->windowTitle(), QStringLiteral("Caption"));
            QCOMPARE(box->text(), QStringLiteral("Some text."));
            QCOMPARE(int(box->icon()), icon);
            QStringList texts;
            for (QAbstractButton* b : box->buttons())
                texts << b->text();
            texts.sort();
            QStringList sortedButtons = buttons;
            sortedButtons.sort();
            QCOMPARE(texts, sortedButtons);
            QCOMPARE(box->defaultButton()->text(), QStringLiteral("OK"));
            // Centred on the screen, not on a window.
            const QRect screen = box->screen()->availableGeometry();
            QVERIFY(qAbs(box->frameGeometry().center().x() - screen.center().x()) <= 1);
            QVERIFY(qAbs(box->frameGeometry().center().y() - screen.center().y()) <= 1);
            inspected = true;
            if (answer == QLatin1String("enter"))
                QTest::keyClick(box, Qt::Key_Return);
            else if (answer == QLatin1String("esc"))
                QTest::keyClick(box, Qt::Key_Escape);
            else if (answer == QLatin1String("close"))
                box->close();
            else
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == answer)
                        QTest::mouseClick(b, Qt::LeftButton);
        });
        QtDialogs dialogs;
        bool answered = true;
        if (kind == QLatin1String("confirm"))
            answered = dialogs.Confirm(QStringLiteral("Caption"), QStringLiteral("Some text."));
        else if (kind == QLatin1String("information"))
            dialogs.Information(QStringLiteral("Caption"), QStringLiteral("Some text."));
        else if (kind == QLatin1String("error"))
            dialogs.Error(QStringLiteral("Caption"), QStringLiteral("Some text."));
        else
            dialogs.HelpMissing(QStringLiteral("Caption"), QStringLiteral("Some text."));
        QVERIFY(inspected);
        QCOMPARE(answered, result);
    }

    // The file dialog offers the locus files first; "any (*.*)" shows every file, names without an
    // extension included, as it does on Windows.
    void fileDialogOffersLocusFilesThenEveryFile() {
        QTemporaryDir dir;
        for (const char* name : {"a.loc", "b.txt", "README"}) {
            QFile f(dir.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const auto shownNames = [](QFileDialog* dialog) {
            auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
            QStringList names;
            for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
                names << view->model()->index(r, 0, view->rootIndex()).data().toString();
            names.sort();
            return names;
        };
        bool inspected = false;
        WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->nameFilters(),
                     (QStringList{QStringLiteral("joinmap style locus (*.loc)"), QStringLiteral("any (*.*)")}));
            QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("joinmap style locus (*.loc)"));
            QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
            QCOMPARE(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());
            QTRY_COMPARE(shownNames(dialog), QStringList{QStringLiteral("a.loc")});
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            types->setFocus();
            QTest::keyClick(types, Qt::Key_Down);
            QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("any (*.*)"));
            QTRY_COMPARE(shownNames(dialog),
                         (QStringList{QStringLiteral("README"), QStringLiteral("a.loc"), QStringLiteral("b.txt")}));
            // Pick README as the user does: click it in the list, then Enter.
            auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
            QModelIndex readme;
            for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
                if (view->model()->index(r, 0, view->rootIndex()).data().toString() == QLatin1String("README"))
                    readme = view->model()->index(r, 0, view->rootIndex());
            QVERIFY(readme.isValid());
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(readme).center());
            QTest::keyClick(view, Qt::Key_Return);
            inspected = true;
        });
        QtDialogs dialogs;
        const QString chosen =
            dialogs.OpenFile(nullptr, {QStringLiteral("joinmap style locus (*.loc)"), QStringLiteral("any (*.*)")},
                             dir.filePath(QStringLiteral("a.loc")));
        QVERIFY(inspected);
        QCOMPARE(chosen, QDir(dir.path()).absoluteFilePath(QStringLiteral("README")));

        // Esc cancels with no path.
        WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        QCOMPARE(dialogs.OpenFile(nullptr, {QStringLiteral("any (*.*)")}, QString()), QString());
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
