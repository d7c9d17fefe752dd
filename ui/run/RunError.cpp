// SPDX-License-Identifier: GPL-2.0-or-later
// The message a failed run shows.
#include "ui/run/RunError.h"

#include "core/base/Text.h"
#include "ui/base/Ansi.h"
#include "ui/base/Application.h"
#include "ui/base/Dialogs.h"

#include <new>

namespace quillmar {

std::string RunErrorMessage(const std::exception& failure) {
    return dynamic_cast<const std::bad_alloc*>(&failure) != nullptr ? "Out of memory" : failure.what();
}

void ShowRunError(Dialogs& dialogs, const std::string& message) {
    dialogs.Error(ApplicationTitle(), FromAnsi(WithFullStop(message)));
}

} // namespace quillmar
