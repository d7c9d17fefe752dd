// SPDX-License-Identifier: GPL-2.0-or-later
// The process's standard input taken from a file for a while, for the tests of "-" as an input.
#pragma once

#include <cstdio>
#include <filesystem>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quillmar::test {

// The process's standard input read from a file while it lives, as a shell's "< FILE" gives it.
class StandardInputFrom {
public:
    explicit StandardInputFrom(const std::filesystem::path& file) {
        std::fflush(stdin);
#if defined(_WIN32)
        m_saved = _dup(0);
        const int fd = _wopen(file.c_str(), _O_RDONLY | _O_BINARY);
        _dup2(fd, 0);
        _close(fd);
#else
        m_saved = dup(0);
        const int fd = open(file.c_str(), O_RDONLY);
        dup2(fd, 0);
        close(fd);
#endif
    }
    ~StandardInputFrom() {
#if defined(_WIN32)
        _dup2(m_saved, 0);
        _close(m_saved);
#else
        dup2(m_saved, 0);
        close(m_saved);
#endif
    }
    StandardInputFrom(const StandardInputFrom&) = delete;
    StandardInputFrom& operator=(const StandardInputFrom&) = delete;

private:
    int m_saved = -1;
};

} // namespace quillmar::test
