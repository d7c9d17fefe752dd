// SPDX-License-Identifier: GPL-2.0-or-later
// The command line's handling of interrupting signals.
#pragma once

namespace quillmar {

// Makes an interruption end quillmar-split without leaving anything behind: every output file is then the
// complete new one or the older one, and no temporary file is left.
//
// POSIX: SIGINT, SIGTERM, SIGHUP and SIGPIPE remove the temporary files that have names and end the process
// with exit status 128 + the signal, as shells expect (files without a name vanish with the process); one that
// comes while a population's files are being put in place waits until they all are, or are all put back. A
// signal ignored when the command started (as under nohup) stays ignored.
// Windows: Ctrl+C, Ctrl+Break and closing the console ask the run to stop before its next line or file; the
// run removes its own temporary files and the command ends with 128 + SIGINT (SIGTERM when the console closes).
void InstallInterruptHandlers();

// The signal that asked the command to stop, 0 when none. (The POSIX handlers end the process themselves.)
int InterruptSignal();

namespace detail {
// Records a request to stop, as the Windows handler does; 0 withdraws it. For tests.
void RequestInterrupt(int signal);
#if defined(_WIN32)
// What the Windows console handler does with one console event (CTRL_C_EVENT, ...): true when it is one that
// stops the run.
bool OnConsoleEvent(unsigned long event);
#endif
} // namespace detail

} // namespace quillmar
