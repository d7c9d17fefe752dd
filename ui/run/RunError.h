// SPDX-License-Identifier: GPL-2.0-or-later
// The message a failure of a run shows, and the error box that shows it.
#pragma once

#include <exception>
#include <string>

namespace quillmar {

class Dialogs;

// The message a failure of a run (a split, a look at a master file, a VCF import, a saved report) shows: its
// own; for a failure in a named file of a VCF import "FILE[:LINE]: reason"; for a failed allocation, which
// carries the library's internal name, "Out of memory".
std::string RunErrorMessage(const std::exception& failure);
// The same for whatever a run threw (not null); "Unknown error" for anything that is no std::exception.
std::string RunErrorMessage(const std::exception_ptr& failure);

// The top-level error handler: every failure of a run ends here. It shows the failure's message, with a
// full stop added by the usual rule, in the error box captioned with the application title; the caller then
// simply returns to waiting for input.
void ShowRunError(Dialogs& dialogs, const std::string& message);

} // namespace quillmar
