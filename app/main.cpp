// SPDX-License-Identifier: GPL-2.0-or-later
// The window's start-up: the application's values, the main window and the About box, then the event loop.
#include "core/files/TerminationCleanup.h"
#include "core/platform/Platform.h"
#include "ui/base/Application.h"
#include "ui/base/Dialogs.h"
#include "ui/help/AboutBox.h"
#include "ui/help/HelpSystem.h"
#include "ui/window/MainWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSettings>

int main(int argc, char* argv[]) {
    quillmar::ReturnLargeBlocksToTheSystem();
    // A logout ends the window with SIGTERM: the temporary files that have names go with it.
    quillmar::RemoveTemporaryFilesOnTermination();
    QApplication app(argc, argv);
    // Lets the desktop match the window to quillmar.desktop (its name and icon on the task bar).
    QGuiApplication::setDesktopFileName(QStringLiteral("quillmar"));

    quillmar::SetApplicationTitle(QStringLiteral("Quillmar"));
    quillmar::SetApplicationHelpFile(QStringLiteral("QUILLMAR.HLP"));

    quillmar::QtDialogs dialogs;
    quillmar::HelpSystem help(dialogs);

    // The options, the recent files and the window's place, from one session to the next.
    QSettings settings(QStringLiteral("Quillmar"), QStringLiteral("Quillmar"));

    // Created first, the main window is the one whose closing ends the tool.
    quillmar::MainWindow mainWindow(dialogs, help, &settings);
    quillmar::AboutBox aboutBox;
    mainWindow.SetAboutBox(&aboutBox);

    mainWindow.show();
    return QApplication::exec();
}
