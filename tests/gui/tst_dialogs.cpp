// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the dialog seam's real dialogs and message boxes.
#include "ui/base/Dialogs.h"
#include "ui/base/MessageBox.h"
#include "ui/base/MessageText.h"
#include "ui/run/RunConfirmation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

using quillmar::QtDialogs;

// The real dialogs, driven through QApplication::activeModalWidget() while they run.
class TestDialogs : public QObject {
    Q_OBJECT

private:
    // Runs `inspect` on the modal dialog once it is up (from within its own event loop).
    static void WhenModal(std::function<void(QWidget*)> inspect) {
        // The zero timer fires only when an event loop runs, and the first to run is the dialog's
        // own, so WhenModal() is called before the call that opens the dialog. That call blocks
        // until the dialog is answered, which keeps locals captured by reference alive. The
        // callback itself is moved in because the timer outlives this function.
        QTimer::singleShot(0, qApp, [inspect = std::move(inspect)] {
            QWidget* modal = QApplication::activeModalWidget();
            QVERIFY(modal != nullptr);
            // A failed check must not leave the dialog waiting for an answer that never comes.
            const auto closeAnyway = qScopeGuard([modal] {
                // If the dialog was answered it is hidden by now and nothing is sent. Otherwise
                // the rejection is queued, so the dialog's loop takes it after this callback has
                // returned. It is called by name because the pointer is a plain QWidget.
                if (modal->isVisible())
                    QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
            });
            // A failed QVERIFY in here returns from the callback only, not from the test, which is
            // why the tests keep a flag or a value to look at once the dialog call is back.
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
        // "enter", "esc" and "close" are actions; another value is the text of the button to
        // click.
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
        // Only a confirmation gives an answer. For the other kinds the result is true because the
        // test's variable starts out true and is not assigned.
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
            QCOMPARE(box->windowTitle(), QStringLiteral("Caption - Quillmar"));
            QCOMPARE(box->text(), QStringLiteral("Some text."));
            QCOMPARE(int(box->icon()), icon);
            QStringList texts;
            for (QAbstractButton* b : box->buttons())
                texts << b->text();
            // The order of the buttons depends on the platform's style, so both lists are sorted
            // and only the set of texts counts.
            texts.sort();
            QStringList sortedButtons = buttons;
            sortedButtons.sort();
            QCOMPARE(texts, sortedButtons);
            // With OK as the default button, Enter confirms, as the first row expects.
            QCOMPARE(box->defaultButton()->text(), QStringLiteral("OK"));
            // Centred on the screen, not on a window.
            const QRect screen = box->screen()->availableGeometry();
            // Whole-pixel centres are rounded, so an odd and an even width can differ by one
            // although the box is centred.
            QVERIFY(qAbs(box->frameGeometry().center().x() - screen.center().x()) <= 1);
            QVERIFY(qAbs(box->frameGeometry().center().y() - screen.center().y()) <= 1);
            // Set after the last check and before the answer: a check that fails leaves it false.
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
        // Also catches a call that came back without opening a modal dialog, in which case the
        // callback had no chance to run.
        QVERIFY(inspected);
        QCOMPARE(answered, result);
    }

    // Every box's title names the program, after its own caption or alone where the caption is the name.
    void everyTitleNamesTheProgram_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("title");
        QTest::newRow("confirm") << "confirm"
                                 << "Confirm"
                                 << "Confirm - Quillmar";
        QTest::newRow("information") << "information"
                                     << "Information"
                                     << "Information - Quillmar";
        // The caption is already the program's name, so the title must not become "Quillmar -
        // Quillmar".
        QTest::newRow("a run's error") << "error"
                                       << "Quillmar"
                                       << "Quillmar";
        QTest::newRow("an import's error") << "error"
                                           << "Import VCF"
                                           << "Import VCF - Quillmar";
        QTest::newRow("help missing") << "help"
                                      << "Help"
                                      << "Help - Quillmar";
        // This kind goes through AskText(), whose dialog is an input dialog and not a message box,
        // yet follows the same rule for its title.
        QTest::newRow("a name asked for") << "text"
                                          << "Population name"
                                          << "Population name - Quillmar";
    }
    void everyTitleNamesTheProgram() {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QString, title);
        QString seen;
        // Only the title is read, which any widget has, so no cast to a dialog type is needed; Esc
        // then ends each kind.
        WhenModal([&](QWidget* modal) {
            seen = modal->windowTitle();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QtDialogs dialogs;
        if (kind == QLatin1String("confirm"))
            dialogs.Confirm(caption, QStringLiteral("Some text."));
        else if (kind == QLatin1String("information"))
            dialogs.Information(caption, QStringLiteral("Some text."));
        else if (kind == QLatin1String("error"))
            dialogs.Error(caption, QStringLiteral("Some text."));
        else if (kind == QLatin1String("help"))
            dialogs.HelpMissing(caption, QStringLiteral("Some text."));
        else
            dialogs.AskText(nullptr, caption, QStringLiteral("Some text."), QString());
        // No row expects an empty title, so a callback that did not run fails here too.
        QCOMPARE(seen, title);
    }

    // A word too long for a box (a population's name of thousands of letters, a path deep in folders) is shown
    // by its start and its end; the box stays well inside the screen; what is short is shown as it is.
    void longWordsAreShortenedInsideTheScreen_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString name(10000, u'n');
        // A shortened word keeps its first 46 units, an ellipsis and its last 49, which makes 96.
        // The head is the same for the two rows whose word starts with the name itself.
        const QString head = QString(46, u'n') + QChar(0x2026);
        QTest::newRow("a long population name")
            << "error" << QStringLiteral("Duplicate population name a") + name + QStringLiteral("z.")
            << QStringLiteral("Duplicate population name a") + QString(45, u'n') + QChar(0x2026) + QString(47, u'n') +
                   QStringLiteral("z.");
        // Punctuation counts as part of the word: the last 49 units are 48 letters and the
        // question mark. The line break ends the word, and the second line is left alone.
        QTest::newRow("in a question") << "confirm" << QStringLiteral("Split %1?\nReally?").arg(name)
                                       << QStringLiteral("Split %1%2?\nReally?").arg(head, QString(48, u'n'));
        QTest::newRow("asked for") << "text" << QStringLiteral("%1 has loci but no NAME line.").arg(name)
                                   << QStringLiteral("%1%2 has loci but no NAME line.").arg(head, QString(49, u'n'));
        // Each folder is named by the length so far: "/data" has 5 units and gets "/folder5",
        // which makes 13, then "/folder13". With no blank in it, the whole path is one word.
        QString deep = QStringLiteral("/data");
        while (deep.size() < 400)
            deep += QStringLiteral("/folder") + QString::number(deep.size());
        const QString path = deep + QStringLiteral("/popA.loc");
        // The colon after the path belongs to the word, so 48 units of the path and the colon make
        // up the tail of 49.
        QTest::newRow("a long path") << "error" << QStringLiteral("Cannot create file %1: name too long.").arg(path)
                                     << QStringLiteral("Cannot create file %1%2%3: name too long.")
                                            .arg(path.left(46), QString(QChar(0x2026)), path.right(48));
        // Letters outside the first plane are pairs of UTF-16 units: a cut never falls between the two.
        QString wide;
        for (int i = 0; i < 200; ++i)
            wide += QString::fromUcs4(U"\U0001F331");
        // The leading x shifts the pairs to odd positions, so both usual cuts would split one. A
        // head of 46 units would end inside a pair and becomes x and 44 units; a tail of 49 would
        // start inside one and becomes 48.
        QTest::newRow("letters of two units") << "information" << QStringLiteral("x") + wide
                                              << QStringLiteral("x") + wide.left(44) + QChar(0x2026) + wide.right(48);
        QTest::newRow("short words") << "information" << QStringLiteral("aA.loc created in /data/x.")
                                     << QStringLiteral("aA.loc created in /data/x.");
    }
    void longWordsAreShortenedInsideTheScreen() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QString seen;
        QRect frame;
        QRect screen;
        // A message box and an input dialog keep their text under different names. The frame and
        // the screen are read here as well, since the dialog is gone once its call returns.
        WhenModal([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                seen = box->text();
            else if (auto* ask = qobject_cast<QInputDialog*>(modal))
                seen = ask->labelText();
            frame = modal->frameGeometry();
            screen = modal->screen()->availableGeometry();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QtDialogs dialogs;
        if (kind == QLatin1String("confirm"))
            dialogs.Confirm(QStringLiteral("Confirm"), text);
        else if (kind == QLatin1String("information"))
            dialogs.Information(QStringLiteral("Information"), text);
        else if (kind == QLatin1String("text"))
            dialogs.AskText(nullptr, QStringLiteral("Population name"), text, QString());
        else
            dialogs.Error(QStringLiteral("Quillmar"), text);
        QCOMPARE(seen, shown);
        // Shortening works word by word, so the limit is checked between blanks and line breaks,
        // apart from the exact text expected above.
        for (const QString& word : seen.split(QRegularExpression(QStringLiteral("\\s"))))
            QVERIFY2(word.size() <= quillmar::kLongestWordShown + 1, qPrintable(word));
        // On a screen 1366 wide the frame may take up to 1366 * 3 / 4 = 1024 pixels.
        QVERIFY2(frame.width() <= screen.width() * 3 / 4,
                 qPrintable(QStringLiteral("%1 of %2").arg(frame.width()).arg(screen.width())));
    }

    // No box cuts its text, whatever its lines: each line is shown whole, wrapped or not, inside the box and the
    // screen; a confirmation's lines are not broken while the box can be wide enough for them (run again on
    // scaled screens, whose fonts are larger).
    void boxesShowTheirTextWhole_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        const QString deep = QStringLiteral("/home/geneticist/projects/strawberry-rgxha-2024/genotyping/array");
        // The options keep their defaults. The confirmation rows that use them take their text
        // from ConfirmationText() itself, so they follow its wording when it changes.
        quillmar::RunOptions options;
        QTest::newRow("a bare master's confirmation")
            << "confirm"
            << quillmar::ConfirmationText({{deep + QStringLiteral("/crosslink_rgxha_strawberry_RGxHA.loc"), deep, 3,
                                            QStringLiteral("pop-crosslink_rgxha_strawberry_RGxHA")}},
                                          options);
        // Three masters that share one output folder give a text of several long lines; the last
        // field, which carries a name for the bare master above, is empty for them.
        std::vector<quillmar::MasterPlan> queue;
        for (const char* name : {"orchard1.loc", "orchard2-with-a-longer-name.loc", "cp-2023-field-trial.loc"})
            queue.push_back({deep + u'/' + QLatin1String(name), deep + QStringLiteral("/out"), 6, QString()});
        QTest::newRow("a queue's confirmation") << "confirm" << quillmar::ConfirmationText(queue, options);
        QTest::newRow("an own output file chosen")
            << "confirm"
            << QStringLiteral("strawberryF.loc looks like a file Quillmar wrote: the female file of population "
                              "strawberry.\nSplit it as a master file all the same?");
        // With no line break in the text, its full length is the width the box needs to show it
        // unbroken.
        QTest::newRow("a long question of one line")
            << "confirm"
            << QStringLiteral("Drop 1234 loci (over 20% missing, below p = 0.001, with invalid codes) "
                              "and 29 individuals from every file of the 3 populations?");
        QTest::newRow("an error")
            << "error"
            << QStringLiteral("Cannot create file crosslink_rgxha_strawberry_RGxHAF.loc: the output folder %1/out "
                              "does not exist.")
                   .arg(deep);
        QTest::newRow("information") << "information"
                                     << QStringLiteral("No population found in big.loc: nothing was written. A master "
                                                       "file starts each population with a \"name = ...\" line.");
    }
    void boxesShowTheirTextWhole() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        bool inspected = false;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            // This is the object name Qt's own QMessageBox gives the label with its text; a box
            // built in another way would fail the check below.
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            QVERIFY(label != nullptr);
            // Qt may size the box again as it settles.
            QTest::qWait(50);
            // The label's geometry is in the box's coordinates, so it can be compared with the
            // box's own rectangle.
            QVERIFY2(box->rect().contains(label->geometry()), qPrintable(QStringLiteral("label %1+%2 in a box %3 wide")
                                                                             .arg(label->x())
                                                                             .arg(label->width())
                                                                             .arg(box->width())));
            // Lines are measured as the label holds them, in its own font, because a scaled screen
            // changes the widths.
            const QFontMetrics metrics(label->font());
            int longest = 0;
            for (const QString& line : label->text().split(u'\n'))
                longest = std::max(longest, metrics.horizontalAdvance(line));
            // A wrapping label may be narrower than its lines but must be high enough for the rows
            // they break into. One that does not wrap must be as wide as its longest line.
            if (label->wordWrap())
                QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                         qPrintable(QStringLiteral("%1 high, needs %2")
                                        .arg(label->height())
                                        .arg(label->heightForWidth(label->width()))));
            else
                QVERIFY2(label->width() >= longest,
                         qPrintable(QStringLiteral("%1 wide, needs %2").arg(label->width()).arg(longest)));
            const QRect screen = box->screen()->availableGeometry();
            QVERIFY(screen.contains(box->frameGeometry()));
            // What the box needs beside its text, such as the icon and margins. With 90 beside and
            // a longest line of 600, the box would need 600 + 90 + 8 = 698 pixels; if that is
            // within kWidestShare of the screen, the label must be at least 600 wide. The 8 is
            // slack for a line that only just reaches the limit.
            const int beside = box->width() - label->width();
            if (kind == QLatin1String("confirm") &&
                longest + beside + 8 <= static_cast<int>(screen.width() * quillmar::MessageBox::kWidestShare))
                QVERIFY2(label->width() >= longest,
                         qPrintable(QStringLiteral("lines broken: %1 wide for %2").arg(label->width()).arg(longest)));
            inspected = true;
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QtDialogs dialogs;
        if (kind == QLatin1String("confirm"))
            dialogs.Confirm(QStringLiteral("Confirm"), text);
        else if (kind == QLatin1String("error"))
            dialogs.Error(QStringLiteral("Quillmar"), text);
        else
            dialogs.Information(QStringLiteral("Information"), text);
        QVERIFY(inspected);
    }

    // The name asked for is shown whole in its field, all of it chosen so that typing replaces it; a name too
    // long for the screen shows its start.
    void aNameAskedForIsShownWhole_data() {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<bool>("whole");
        QTest::newRow("a file's name") << "pop-crosslink_rgxha_strawberry_RGxHA" << true;
        // The false only drops the check of the field's width; the selection, the cursor and the
        // dialog's place on the screen are checked for this name as well.
        QTest::newRow("a name wider than the screen") << QStringLiteral("pop-") + QString(400, u'w') << false;
    }
    void aNameAskedForIsShownWhole() {
        QFETCH(QString, initial);
        QFETCH(bool, whole);
        bool inspected = false;
        WhenModal([&](QWidget* modal) {
            auto* field = modal->findChild<QLineEdit*>();
            QVERIFY(field != nullptr);
            // A cursor at 0 with the whole text selected means that the selection runs from the
            // end to the start. A line edit scrolls to keep its cursor in sight, so the start of a
            // long name shows.
            QTRY_COMPARE(field->cursorPosition(), 0);
            QCOMPARE(field->selectedText(), initial);
            // The name's width in the field's font is set against the room left for text, not
            // against the field's outer width.
            const int needed = field->fontMetrics().horizontalAdvance(initial);
            // The room for text inside the field's frame and margins.
            const int room = field->width() - field->textMargins().left() - field->textMargins().right() -
                             2 * field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field) - 4;
            if (whole)
                QVERIFY2(room >= needed, qPrintable(QStringLiteral("%1 of %2").arg(room).arg(needed)));
            // This holds for both rows: a name wider than the screen must not push the dialog past
            // its edges.
            QVERIFY(modal->screen()->availableGeometry().contains(modal->frameGeometry()));
            inspected = true;
            // Typing replaces the whole name.
            QTest::keyClicks(field, QStringLiteral("pop-x"));
            // Return accepts the dialog. Had the name not been selected, the answer would be the
            // typed letters joined to it instead of "pop-x" alone.
            QTest::keyClick(field, Qt::Key_Return);
        });
        QtDialogs dialogs;
        const QString answer =
            dialogs.AskText(nullptr, QStringLiteral("Population name"),
                            QStringLiteral("crosslink_rgxha_strawberry_RGxHA.loc has loci but no NAME line.\nName its "
                                           "population to split it as one population (NIND from its first locus, "
                                           "POPT CP), or cancel to leave the file out:"),
                            initial);
        QVERIFY(inspected);
        QCOMPARE(answer, QStringLiteral("pop-x"));
    }

    // The file dialog offers the locus files first; "any (*.*)" shows every file, names without an
    // extension included, as it does on Windows.
    void fileDialogOffersLocusFilesThenEveryFile() {
        QTemporaryDir dir;
        // One file fits the locus filter, one has another extension and one has none; opening them
        // for writing creates them empty.
        for (const char* name : {"a.loc", "b.txt", "README"}) {
            QFile f(dir.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Reads the rows below the view's root, which is the folder being shown; the model itself
        // is a tree of the file system. "listView" is a widget of Qt's own file dialog, so a
        // native dialog would not have it.
        const auto shownNames = [](QFileDialog* dialog) {
            auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
            QStringList names;
            for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
                names << view->model()->index(r, 0, view->rootIndex()).data().toString();
            // Sorting is by character code, so capitals come first: README stands before a.loc in
            // the list expected below.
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
            // The file system model fills in from a thread of its own, so the names may arrive
            // after the dialog is up.
            QTRY_COMPARE(shownNames(dialog), QStringList{QStringLiteral("a.loc")});
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            types->setFocus();
            QTest::keyClick(types, Qt::Key_Down);
            // Read as a plain wildcard, *.* asks for a dot in the name, which README does not
            // have; the next check wants it listed all the same.
            QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("any (*.*)"));
            QTRY_COMPARE(shownNames(dialog),
                         (QStringList{QStringLiteral("README"), QStringLiteral("a.loc"), QStringLiteral("b.txt")}));
            // Pick README as the user does: click it in the list, then Enter.
            auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
            // The row is looked up by its name, since the view's order need not be the sorted
            // order used above.
            QModelIndex readme;
            for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
                if (view->model()->index(r, 0, view->rootIndex()).data().toString() == QLatin1String("README"))
                    readme = view->model()->index(r, 0, view->rootIndex());
            QVERIFY(readme.isValid());
            // An item view takes its mouse events on the viewport, and visualRect() gives
            // coordinates within it.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(readme).center());
            QTest::keyClick(view, Qt::Key_Return);
            inspected = true;
        });
        QtDialogs dialogs;
        const QString chosen =
            dialogs.OpenFile(nullptr, {QStringLiteral("joinmap style locus (*.loc)"), QStringLiteral("any (*.*)")},
                             dir.filePath(QStringLiteral("a.loc")));
        QVERIFY(inspected);
        // The dialog was started from a.loc, so getting README back shows that the user's pick
        // counts and not the path handed in.
        QCOMPARE(chosen, QDir(dir.path()).absoluteFilePath(QStringLiteral("README")));

        // Esc cancels with no path.
        WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        // A null and an empty QString compare equal, so this asks only for an empty path.
        QCOMPARE(dialogs.OpenFile(nullptr, {QStringLiteral("any (*.*)")}, QString()), QString());
    }

    // An open dialog starts in the folder of the file it is given, its name box empty: a name typed there is
    // the whole name, and a file of another kind (the last master file in the VCF's dialog) is not offered.
    void anOpenDialogStartsInAFolderWithNoNameFilledIn() {
        // last.loc is the path handed in, and pt.vcf is the one typed.
        QTemporaryDir dir;
        for (const char* name : {"last.loc", "pt.vcf"}) {
            QFile f(dir.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        bool inspected = false;
        WhenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name != nullptr);
            // A name left in the box would join with what is typed, for example to
            // "last.locpt.vcf".
            QCOMPARE(name->text(), QString());
            QTest::keyClicks(name, QStringLiteral("pt.vcf"));
            QTest::keyClick(name, Qt::Key_Return);
            inspected = true;
        });
        QtDialogs dialogs;
        // The path handed in does not fit the VCF filter; it serves only to name the folder to
        // start in.
        const QString chosen = dialogs.OpenFile(
            nullptr, {QStringLiteral("VCF (*.vcf *.vcf.gz *.vcf.bgz *.bcf)"), QStringLiteral("any (*.*)")},
            dir.filePath(QStringLiteral("last.loc")));
        QVERIFY(inspected);
        // Only the bare name was typed, so the full path shows that it was taken relative to the
        // starting folder.
        QCOMPARE(chosen, QDir(dir.path()).absoluteFilePath(QStringLiteral("pt.vcf")));
    }
};

// On Qt's offscreen platform the boxes open on a laptop's screen of 1366 x 768, where Qt sizes a message box
// by its wider limits; the scaled runs bring screens of their own.
int main(int argc, char* argv[]) {
    // Declared first in main() so that the folder, and the configuration in it, lasts until the
    // application object is gone.
    QTemporaryDir dir;
    // Only the bare platform name matches. A value that already carries options, such as a
    // configuration of its own, is left as it is.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        const QString config = dir.filePath(QStringLiteral("screen.json"));
        QFile file(config);
        file.open(QIODevice::WriteOnly);
        file.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,
                      "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        // Closing writes out what is buffered, so the file is complete when the platform plugin
        // reads it.
        file.close();
        // This has to come before the QApplication, which picks and loads its platform as it is
        // constructed; a ready-made test main would leave no place for it.
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    }
    QApplication app(argc, argv);
    TestDialogs test;
    // The exit code is the number of failed tests, so zero means that they passed.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_dialogs.moc"
