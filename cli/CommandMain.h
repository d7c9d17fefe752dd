// SPDX-License-Identifier: GPL-2.0-or-later
// The main of every command: its arguments in UTF-8 on every system, a UTF-8 console on Windows, the
// interruption handlers, and the command's exit status.
#pragma once

#include "Interrupts.h"

#include <iostream>

#if defined(_WIN32)
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include <string>
#include <vector>

namespace {

// The arguments as typed, in UTF-8. Windows hands main its arguments converted to the ANSI code page, where
// every character outside that page becomes "?": a folder named in Chinese, or with a dash outside the page,
// could not be named at all. The wide command line holds them whole. Empty when it cannot be read.
std::vector<std::string> Utf8Arguments() {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return arguments;
    for (int i = 0; i < count; ++i) {
        const int length = static_cast<int>(wcslen(wide[i]));
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], length, nullptr, 0, nullptr, nullptr);
        std::string argument(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
        if (size > 0)
            WideCharToMultiByte(CP_UTF8, 0, wide[i], length, argument.data(), size, nullptr, nullptr);
        arguments.push_back(std::move(argument));
    }
    LocalFree(wide);
    return arguments;
}

// The log names files in UTF-8; a console shows them as such only while its output code page is UTF-8. The
// console's own page is given back at the end, so the shell it belongs to is left as it was.
class Utf8Console {
public:
    Utf8Console() : m_old(GetConsoleOutputCP()) {
        if (m_old != 0)
            SetConsoleOutputCP(CP_UTF8);
    }
    ~Utf8Console() {
        if (m_old != 0)
            SetConsoleOutputCP(m_old);
    }
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    UINT m_old;
};

} // namespace

namespace quillmar {

// Runs `command(argc, argv, out, err)` as a program's main.
template <typename Command> int RunMain(int argc, char** argv, Command command) {
    std::ios::sync_with_stdio(false);
    quillmar::InstallInterruptHandlers();
    const std::vector<std::string> arguments = Utf8Arguments();
    std::vector<const char*> utf8;
    for (const std::string& a : arguments)
        utf8.push_back(a.c_str());
    utf8.push_back(nullptr);
    const Utf8Console console;
    const int status = arguments.empty()
                           ? command(argc, argv, std::cout, std::cerr)
                           : command(static_cast<int>(arguments.size()), utf8.data(), std::cout, std::cerr);
    std::cout.flush();
    std::cerr.flush();
    return status;
}

} // namespace quillmar

#else

namespace quillmar {

template <typename Command> int RunMain(int argc, char** argv, Command command) {
    std::ios::sync_with_stdio(false);
    quillmar::InstallInterruptHandlers();
    return command(argc, argv, std::cout, std::cerr);
}

} // namespace quillmar

#endif
