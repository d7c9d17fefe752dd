// SPDX-License-Identifier: GPL-2.0-or-later
// How the window's messages read in a message box: the caption with the program's name, long words shortened.
#pragma once

#include <QString>

#include <string>

namespace quillmar {

// A message box's title: its caption and the program's name ("Confirm - Quillmar"), or the name alone when
// that is the caption, so that a box always says which program it comes from.
QString MessageBoxTitle(const QString& caption);

// The longest run of characters without a blank that a message box shows whole.
inline constexpr int kLongestWordShown = 96;

// `text` with every run of characters without a blank longer than kLongestWordShown (a population's name of
// thousands of letters, a path deep in folders) cut to its start, "…" and its end, so that a message box
// never grows as wide as the screen. Lines are kept.
QString ShortenedForBox(const QString& text);

// A run's failure that blames an output file's name for being too long names the whole path instead, since
// on most systems it is the path that is too long: "Cannot create file NAME: name too long" becomes "Cannot
// create file FOLDER/NAME: name too long". Other messages are returned as they are.
// The message is the run's bytes (names as the master file spells them); the folder is added in UTF-8.
std::string WithTooLongPathNamed(const std::string& message, const QString& folder);

} // namespace quillmar
