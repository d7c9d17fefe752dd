// SPDX-License-Identifier: GPL-2.0-or-later
// The command line's interrupt handlers; on Windows a console event arrives on a thread of the system's.
#include "Interrupts.h"

#include "core/files/TemporaryFile.h"
#include "core/platform/Platform.h"

#include <atomic>
#include <csignal>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace quillmar {

namespace {

std::atomic<int> g_signal{0};

#if defined(_WIN32)
// Runs on a thread of its own while the run goes on.
BOOL WINAPI ConsoleHandler(DWORD event) {
    return detail::OnConsoleEvent(event) ? TRUE : FALSE;
}
#endif

} // namespace

void InstallInterruptHandlers() {
#if defined(_WIN32)
    SetConsoleCtrlHandler(ConsoleHandler, TRUE);
#else
    // The core's handlers, which wait for the end of a population's files being put in place.
    CleanUpOnTerminationSignals(&RemoveTemporaryFiles, true);
#endif
}

int InterruptSignal() {
    return g_signal;
}

namespace detail {

void RequestInterrupt(int signal) {
    g_signal = signal;
}

#if defined(_WIN32)
bool OnConsoleEvent(unsigned long event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        g_signal = SIGINT;
        return true;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        g_signal = SIGTERM;
        // The system ends the process as soon as the handler returns: give the run the moments it needs to
        // stop and clean up; it ends the process itself, this thread with it.
        Sleep(4000);
        return true;
    default:
        return false;
    }
}
#endif

} // namespace detail

} // namespace quillmar
