// SPDX-License-Identifier: GPL-2.0-or-later
// The program that takes the main window's pictures for the README.
//
// Shows the main window and runs one split of the master file given as the first argument with every dialog
// answered "OK"; prints "ready" once the picture is painted, and then waits to be ended (scripts/screenshot).
// The picture is the window after the run ("done", the default: every pause is continued) or the window at
// the run's first pause, its bar showing ("paused").
#include "AboutBox.h"
#include "Application.h"
#include "HelpSystem.h"
#include "ScriptedDialogs.h"
#include "MainWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QString mode = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("done");
    if ((argc != 2 && argc != 3) || (mode != QLatin1String("done") && mode != QLatin1String("paused"))) {
        std::fprintf(stderr, "usage: %s MASTERFILE [done|paused]\n", argv[0]);
        return 2;
    }
    quillmar::SetApplicationTitle(QStringLiteral("Quillmar"));
    quillmar::SetApplicationHelpFile(QStringLiteral("QUILLMAR.HLP"));

    quillmar::test::ScriptedDialogs dialogs;
    dialogs.openAnswers.push_back(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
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
    QObject::connect(&Form1, &quillmar::MainWindow::RunPaused, &Form1, [&] {
        if (mode == QLatin1String("paused"))
            ready();
        else
            QTimer::singleShot(0, &Form1, &quillmar::MainWindow::continueRun);
    });
    QObject::connect(&Form1, &quillmar::MainWindow::RunFinished, &Form1, [&] {
        for (const auto& call : dialogs.CallsOf(QStringLiteral("error")))
            std::fprintf(stderr, "%s\n", qPrintable(call.text));
        ready();
    });
    QTimer::singleShot(0, &Form1, [&] { Form1.findChild<QPushButton*>(QStringLiteral("Button1"))->click(); });
    return QApplication::exec();
}
