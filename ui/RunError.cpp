// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#include "RunError.h"

#include "Ansi.h"
#include "Application.h"
#include "Dialogs.h"
#include "Text.h"

#include <new>

namespace quillmar {

void ShowRunError(Dialogs& dialogs, const std::exception& failure) {
    // A failed allocation carries the library's internal name; the user is told what happened instead.
    const char* message = dynamic_cast<const std::bad_alloc*>(&failure) != nullptr ? "Out of memory" : failure.what();
    dialogs.Error(ApplicationTitle(), FromAnsi(WithFullStop(message)));
}

} // namespace quillmar
