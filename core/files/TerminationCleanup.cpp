// SPDX-License-Identifier: GPL-2.0-or-later
// Removing the run's temporary files when the system ends the window.
#include "core/files/TerminationCleanup.h"

#include "core/files/TemporaryFile.h"
#include "core/platform/Platform.h"

namespace quillmar {

void RemoveTemporaryFilesOnTermination() {
    CleanUpOnTerminationSignals(&RemoveTemporaryFiles);
}

} // namespace quillmar
