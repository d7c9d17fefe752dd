// SPDX-License-Identifier: GPL-2.0-or-later
// The program that takes the main window's pictures for the README.
//
// Shows the main window and runs one split of the master file given as the first argument with every dialog
// answered "OK"; prints "ready" once the picture is painted, and then waits to be ended (scripts/screenshot).
// The picture is the window after the run ("done", the default: every pause is continued), the window at
// the run's first pause, its bar showing ("paused"), the real confirmation of a second run of the same file
// over the files of the first ("confirm"), a queue of the master file and SECOND_MASTER at the second
// file's first pause ("queue"), File > "Import VCF…" of the VCF given second, its parents PT_F and PT_M
// ticked, a depth filter set and the preview shown ("vcf"; the master file is not run), the same VCF imported
// and its master file split, the import's summary in the log ("imported"), or the dialog of map-ready files,
// before any run ("drops").
#include "ScriptedDialogs.h"
#include "ui/base/Application.h"
#include "ui/base/Dialogs.h"
#include "ui/help/AboutBox.h"
#include "ui/help/HelpSystem.h"
#include "ui/vcf/VcfImportDialog.h"
#include "ui/window/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>

#include <functional>

#include <cstdio>

namespace {

// The scripted answers, except that the confirmation, once `real` is set, is the real message box, and
// `shown` runs while it is up.
class ShowingDialogs : public quillmar::test::ScriptedDialogs {
public:
    bool real = false;
    std::function<void()> shown;
    bool Confirm(const QString& caption, const QString& text) override {
        if (!real)
            return ScriptedDialogs::Confirm(caption, text);
        QTimer::singleShot(300, [this] { shown(); });
        return quillmar::QtDialogs().Confirm(caption, text);
    }
    Answer ConfirmOr(const QString& caption, const QString& text, const QString& other) override {
        if (!real)
            return ScriptedDialogs::ConfirmOr(caption, text, other);
        QTimer::singleShot(300, [this] { shown(); });
        return quillmar::QtDialogs().ConfirmOr(caption, text, other);
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString mode = argc >= 3 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("done");
    const QStringList modes{QStringLiteral("done"),    QStringLiteral("paused"), QStringLiteral("confirm"),
                            QStringLiteral("queue"),   QStringLiteral("vcf"),    QStringLiteral("drops"),
                            QStringLiteral("imported")};
    const bool imports = mode == QLatin1String("vcf") || mode == QLatin1String("imported");
    const bool second = mode == QLatin1String("queue") || imports;
    if (argc < 2 || argc > 4 || !modes.contains(mode) || second != (argc == 4)) {
        std::fprintf(stderr,
                     "usage: %s MASTERFILE [done|paused|confirm|drops|queue SECOND_MASTER|vcf VCF|imported VCF]\n",
                     argv[0]);
        return 2;
    }
    quillmar::SetApplicationTitle(QStringLiteral("Quillmar"));
    quillmar::SetApplicationHelpFile(QStringLiteral("QUILLMAR.HLP"));

    ShowingDialogs dialogs;
    QString chosen = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    if (imports)
        chosen = QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath();
    else if (mode == QLatin1String("queue"))
        chosen += u'\n' + QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath();
    dialogs.openAnswers.push_back(chosen);
    dialogs.confirmAnswers.push_back(true);
    quillmar::HelpSystem help(dialogs);
    quillmar::MainWindow Form1(dialogs, help);
    quillmar::AboutBox AboutBox;
    Form1.SetAboutBox(&AboutBox);
    Form1.show();

    bool announced = false;
    const auto ready = [&] {
        if (announced)
            return;
        announced = true;
        Form1.repaint();
        QTimer::singleShot(0, &Form1, [] {
            std::printf("ready\n");
            std::fflush(stdout);
        });
    };
    dialogs.shown = ready;
    int pauses = 0;
    QObject::connect(&Form1, &quillmar::MainWindow::RunPaused, &Form1, [&] {
        ++pauses;
        // The queue is photographed at the second file's first pause: the first file (two populations)
        // pauses twice.
        if (mode == QLatin1String("paused") || (mode == QLatin1String("queue") && pauses == 3))
            ready();
        else
            QTimer::singleShot(0, &Form1, &quillmar::MainWindow::continueRun);
    });
    QObject::connect(&Form1, &quillmar::MainWindow::RunFinished, &Form1, [&] {
        for (const auto& call : dialogs.CallsOf(QStringLiteral("error")))
            std::fprintf(stderr, "%s\n", qPrintable(call.text));
        if (mode == QLatin1String("queue"))
            return;
        if (mode == QLatin1String("imported")) {
            // The log from the import's summary on, its counts in view.
            auto* log = Form1.findChild<QListView*>(QStringLiteral("log"));
            const QModelIndexList summary = log->model()->match(log->model()->index(0, 0), Qt::DisplayRole,
                                                                QStringLiteral("summary of"), 1, Qt::MatchStartsWith);
            if (!summary.isEmpty())
                log->scrollTo(summary.front(), QAbstractItemView::PositionAtTop);
        }
        if (mode == QLatin1String("confirm") && !dialogs.real) {
            // The same file again: its files are there now, and the confirmation says they will be replaced.
            dialogs.real = true;
            dialogs.openAnswers.push_back(chosen);
            QTimer::singleShot(0, &Form1, [&] { Form1.findChild<QPushButton*>(QStringLiteral("Button1"))->click(); });
            return;
        }
        ready();
    });
    if (mode == QLatin1String("drops")) {
        // The dialog as File > Map-ready files... opens it; "ready" once it is up.
        QTimer::singleShot(0, &Form1, [&] {
            QTimer::singleShot(300, &Form1, ready);
            Form1.chooseDrops();
        });
        return QApplication::exec();
    }
    if (imports) {
        QTimer::singleShot(0, &Form1, [&] {
            // Filled in once the dialog is up; the picture is taken while it is.
            QTimer::singleShot(300, &Form1, [&] {
                auto* dialog = qobject_cast<quillmar::VcfImportDialog*>(QApplication::activeModalWidget());
                if (dialog == nullptr) {
                    std::fprintf(stderr, "no import dialog\n");
                    QApplication::exit(1);
                    return;
                }
                dialog->TickSample(QStringLiteral("PT_F"), true);
                dialog->TickSample(QStringLiteral("PT_M"), false);
                dialog->findChild<QSpinBox*>(QStringLiteral("min-dp"))->setValue(10);
                // The ticked parents in sight.
                auto* samples = dialog->findChild<QTableView*>(QStringLiteral("samples"));
                const QModelIndexList female =
                    samples->model()->match(samples->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("PT_F"));
                if (!female.isEmpty())
                    samples->scrollTo(female.front(), QAbstractItemView::PositionAtCenter);
                samples->setFocus();
                if (mode == QLatin1String("imported")) {
                    // The master beside the first argument's copy; the run that splits it ends in "ready".
                    dialogs.saveAnswers.push_back(QFileInfo(QString::fromLocal8Bit(argv[1])).absolutePath() +
                                                  QStringLiteral("/ptremula.loc"));
                    dialog->findChild<QPushButton*>(QStringLiteral("import"))->click();
                    return;
                }
                dialog->preview();
                dialog->repaint();
                QTimer::singleShot(200, dialog, [] {
                    std::printf("ready\n");
                    std::fflush(stdout);
                });
            });
            Form1.importVcf();
        });
        return QApplication::exec();
    }
    QTimer::singleShot(0, &Form1, [&] { Form1.findChild<QPushButton*>(QStringLiteral("Button1"))->click(); });
    return QApplication::exec();
}
