// SPDX-License-Identifier: GPL-2.0-or-later
// What the window does when the system ends it (a logout's SIGTERM): the run's temporary files go with it.
#pragma once

namespace quillmar {

// Installs the handlers that remove the run's named temporary files when a termination signal ends the
// window, as the command line's do; to be called at start-up before any run. Where the file system has no
// unnamed temporary files (FUSE, network shares) those files have names and would otherwise stay behind.
void RemoveTemporaryFilesOnTermination();

} // namespace quillmar
