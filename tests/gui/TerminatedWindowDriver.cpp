// SPDX-License-Identifier: GPL-2.0-or-later
// The window ended by a termination signal in the middle of a run, for tst_windowtermination.
//
// Starts as the program does (the termination handlers first), on a file system made to lack unnamed
// temporary files, so that the run's files have names; splits MASTERFILE with every dialog answered "OK",
// and as soon as a file of the run appears in OUTPUT_FOLDER (beside the names given as KEEP...), sends
// itself SIGNAL while the run goes on. Exits 3 when the run ends first.
#include "ScriptedDialogs.h"
#include "core/files/TerminationCleanup.h"
#include "core/platform/Platform.h"
#include "ui/base/Application.h"
#include "ui/help/AboutBox.h"
#include "ui/help/HelpSystem.h"
#include "ui/window/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#if !defined(_WIN32)
#include <signal.h>
#include <unistd.h>
#endif

int main(int argc, char* argv[]) {
#if defined(_WIN32)
    (void)argc;
    (void)argv;
    std::fprintf(stderr, "no termination signals on Windows\n");
    return 2;
#else
    quillmar::RemoveTemporaryFilesOnTermination();
    quillmar::detail::RefuseUnnamedFiles(true);
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SIGNAL MASTERFILE OUTPUT_FOLDER [KEEP...]\n", argv[0]);
        return 2;
    }
    const int signal = std::atoi(argv[1]);
    const QString master = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    const QDir folder(QString::fromLocal8Bit(argv[3]));
    QStringList kept;
    for (int i = 4; i < argc; ++i)
        kept << QString::fromLocal8Bit(argv[i]);
    quillmar::SetApplicationTitle(QStringLiteral("Quillmar"));

    quillmar::test::ScriptedDialogs dialogs;
    dialogs.openAnswers.push_back(master);
    dialogs.confirmAnswers.push_back(true);
    quillmar::HelpSystem help(dialogs);
    quillmar::MainWindow window(dialogs, help);
    window.show();

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &window, [&] {
        const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : names)
            if (!kept.contains(name)) {
                std::printf("%s\n", qPrintable(name));
                std::fflush(stdout);
                kill(getpid(), signal);
                return;
            }
    });
    watch.start(1);
    QObject::connect(&window, &quillmar::MainWindow::RunPaused, &window, &quillmar::MainWindow::continueRun);
    QObject::connect(&window, &quillmar::MainWindow::RunFinished, &window, [] {
        std::fprintf(stderr, "the run ended before a file of it was seen\n");
        std::exit(3);
    });
    QTimer::singleShot(0, &window, [&] { window.findChild<QPushButton*>(QStringLiteral("Button1"))->click(); });
    return QApplication::exec();
#endif
}
