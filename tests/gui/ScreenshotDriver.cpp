// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
//
// Shows the main window, runs one split of the master file given as the only argument with every dialog
// answered "OK", prints "ready" once the result is painted, and then waits to be ended (scripts/screenshot).
#include "About.h"
#include "Application.h"
#include "HelpSystem.h"
#include "ScriptedDialogs.h"
#include "Split1.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s MASTERFILE\n", argv[0]);
        return 2;
    }
    quillmar::SetApplicationTitle(QStringLiteral("Quillmar"));
    quillmar::SetApplicationHelpFile(QStringLiteral("QUILLMAR.HLP"));

    quillmar::test::ScriptedDialogs dialogs;
    dialogs.openAnswers.push_back(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    dialogs.confirmAnswers.push_back(true);
    quillmar::HelpSystem help(dialogs);
    quillmar::TForm1 Form1(dialogs, help);
    quillmar::TAboutBox AboutBox;
    Form1.SetAboutBox(&AboutBox);
    Form1.show();

    QTimer::singleShot(0, &Form1, [&] {
        Form1.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        for (const auto& call : dialogs.CallsOf(QStringLiteral("error")))
            std::fprintf(stderr, "%s\n", qPrintable(call.text));
        Form1.repaint();
        QTimer::singleShot(0, &Form1, [] {
            std::printf("ready\n");
            std::fflush(stdout);
        });
    });
    return QApplication::exec();
}
