// SPDX-License-Identifier: GPL-2.0-or-later
// The application-wide values that start-up sets before any window exists.
#pragma once

#include <QString>

namespace quillmar {

// The application-wide values that start-up sets before any window exists.
//
// The title is the caption of the error box (and names the tool to the desktop); it is deliberately not
// Qt's applicationDisplayName, which the X11 and Wayland platforms append to every window caption, so that
// "Confirm" and "Information" boxes keep their own captions.
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

// The help file is a bare name; the help layer (HelpSystem) maps it to the file it really reads.
void SetApplicationHelpFile(const QString& helpFile);
QString ApplicationHelpFile();

} // namespace quillmar
