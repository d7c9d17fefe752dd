// SPDX-License-Identifier: GPL-2.0-or-later
// quillmar-split's main: the wide command line on Windows, the signal handlers, and the command.
#include "Interrupts.h"
#include "SplitCommand.h"

#include <iostream>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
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

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    quillmar::InstallInterruptHandlers();
    const std::vector<std::string> arguments = Utf8Arguments();
    std::vector<const char*> utf8;
    for (const std::string& a : arguments)
        utf8.push_back(a.c_str());
    utf8.push_back(nullptr);
    const Utf8Console console;
    const int status = arguments.empty()
                           ? quillmar::RunSplitCommand(argc, argv, std::cout, std::cerr)
                           : quillmar::RunSplitCommand(static_cast<int>(arguments.size()), utf8.data(), std::cout,
                                                       std::cerr);
    std::cout.flush();
    std::cerr.flush();
    return status;
}

#else

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    quillmar::InstallInterruptHandlers();
    return quillmar::RunSplitCommand(argc, argv, std::cout, std::cerr);
}

#endif
