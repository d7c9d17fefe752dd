// SPDX-License-Identifier: GPL-2.0-or-later
// A piece of a test run in a forked child under limits the test process must not take on.
//
// Runs a piece of a test in a forked child under limits the test process itself must not take on: another
// user (permission bits do not stop root), a file-size limit, an open-file limit. The child runs no test
// assertions; it sends the run's message back through a pipe, and the parent also learns the child's peak
// memory. This is the one POSIX-only part of the tests: on Windows the types are there so that the tests
// compile, and every test that needs a child starts with QUILLMAR_NEEDS_CHILD_PROCESS(), which skips it there.
#pragma once

#include "core/base/SplitError.h"

#if defined(_WIN32)

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#define QUILLMAR_NEEDS_CHILD_PROCESS()                                                                           \
    GTEST_SKIP() << "needs a forked child under another user or a resource limit (POSIX)"

namespace quillmar::test {
using rlim_t = std::uint64_t;
struct ChildLimits {
    bool asNobody = false;
    std::optional<rlim_t> fileSizeLimit;
    bool noFreeFileDescriptors = false;
    static ChildLimits None() { return {}; }
    static ChildLimits AsNobody() { return {true, {}, false}; }
    static ChildLimits FileSize(rlim_t bytes) { return {false, bytes, false}; }
    static ChildLimits NoFreeFileDescriptors() { return {false, {}, true}; }
};
struct ChildResult {
    bool finished = false;
    std::string message;
    long peakMemoryKb = 0;
};
inline bool RunningAsRoot() { return false; }
inline ChildResult RunInChild(const std::function<std::string()>&, const ChildLimits& = {}) {
    return {false, "no forked children on this system", 0};
}
} // namespace quillmar::test

#else

#define QUILLMAR_NEEDS_CHILD_PROCESS() (void)0

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>

namespace quillmar::test {

using rlim_t = ::rlim_t;


struct ChildLimits {
    bool asNobody = false;               // when root: run as user and group 65534
    std::optional<rlim_t> fileSizeLimit; // RLIMIT_FSIZE; SIGXFSZ ignored, so writes fail with EFBIG
    bool noFreeFileDescriptors = false;  // every descriptor the process may have is in use

    static ChildLimits None() { return {}; }
    static ChildLimits AsNobody() {
        ChildLimits l;
        l.asNobody = true;
        return l;
    }
    static ChildLimits FileSize(rlim_t bytes) {
        ChildLimits l;
        l.fileSizeLimit = bytes;
        return l;
    }
    static ChildLimits NoFreeFileDescriptors() {
        ChildLimits l;
        l.noFreeFileDescriptors = true;
        return l;
    }
};

struct ChildResult {
    bool finished = false;     // the child ended normally and reported back
    std::string message;       // what the body returned: the run's failure message, "" for success
    long peakMemoryKb = 0;     // the child's ru_maxrss
};

// Nobody's ids, for files the child must be able to reach (or not) when the tests run as root.
constexpr uid_t kNobody = 65534;

inline bool RunningAsRoot() { return geteuid() == 0; }

namespace detail {
inline void WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

inline std::string ChildBody(const std::function<std::string()>& body, const ChildLimits& limits) {
    if (limits.fileSizeLimit) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit r{*limits.fileSizeLimit, *limits.fileSizeLimit};
        if (setrlimit(RLIMIT_FSIZE, &r) != 0)
            return "child: cannot set the file-size limit";
    }
    if (limits.asNobody && RunningAsRoot()) {
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
            return "child: cannot become nobody";
    }
    if (limits.noFreeFileDescriptors) {
        const rlimit r{64, 64};
        if (setrlimit(RLIMIT_NOFILE, &r) != 0)
            return "child: cannot set the open-file limit";
        while (open("/dev/null", O_RDONLY) >= 0) {
        }
        if (errno != EMFILE)
            return "child: cannot use up the descriptors";
    }
    try {
        return body();
    } catch (const SplitError& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("child: unexpected exception: ") + e.what();
    }
}
} // namespace detail

// Runs `body` in a forked child under `limits`; `body` returns the message to report ("" for success).
// A SplitError thrown by `body` is reported as its message.
inline ChildResult RunInChild(const std::function<std::string()>& body, const ChildLimits& limits = {}) {
    ChildResult result;
    int fds[2];
    if (pipe(fds) != 0)
        return result;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return result;
    }
    if (pid == 0) {
        close(fds[0]);
        detail::WriteAll(fds[1], detail::ChildBody(body, limits));
        close(fds[1]);
        _exit(0); // no test framework, no leak check, no atexit handlers of the parent in the child
    }
    close(fds[1]);
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        result.message.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    result.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.peakMemoryKb = usage.ru_maxrss;
    return result;
}

} // namespace quillmar::test

#endif
