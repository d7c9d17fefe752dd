// SPDX-License-Identifier: GPL-2.0-or-later
// The application-wide values set at start-up.
#include "ui/base/Application.h"

#include <QCoreApplication>

namespace quillmar {

namespace {

// Keeps the application title and help file name in function-local statics, built on first use and
// shared by the setters and getters below.
QString& Title() {
    static QString title;
    return title;
}

QString& HelpFile() {
    static QString helpFile;
    return helpFile;
}

} // namespace

void SetApplicationTitle(const QString& title) {
    Title() = title;
    // A title set before the application object exists stays here and is not passed on later.
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::setApplicationName(title);
}

QString ApplicationTitle() {
    return Title();
}

void SetApplicationHelpFile(const QString& helpFile) {
    HelpFile() = helpFile;
}

QString ApplicationHelpFile() {
    return HelpFile();
}

} // namespace quillmar
