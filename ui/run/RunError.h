// SPDX-License-Identifier: GPL-2.0-or-later
// The message a failure of a run shows.
#pragma once

#include <exception>
#include <string>

namespace quillmar {

class Dialogs;

// The message a failure of a run shows: its own, except for a failed allocation, which carries the library's
// internal name and is told as "Out of memory".
std::string RunErrorMessage(const std::exception& failure);

// The top-level error handler: every failure of a run ends here. It shows the failure's message, with a
// full stop added by the usual rule, in the error box captioned with the application title; the caller then
// simply returns to waiting for input.
void ShowRunError(Dialogs& dialogs, const std::string& message);

} // namespace quillmar
