// SPDX-License-Identifier: GPL-2.0-or-later
// What the reader tests share: running another program with its output captured, and its command line.
#pragma once

#include "TestSupport.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace quillmar::test {

// A program's exit status, standard output and standard error.
struct ToolResult {
    int status;
    std::string out, err;
};

// Runs `command` through the shell, its standard error kept in a file of `dir`.
inline ToolResult RunTool(const std::string& command, const TempDir& dir) {
    const std::filesystem::path err = dir / "tool.err";
    std::FILE* p = popen((command + " 2>'" + err.string() + "'").c_str(), "r");
    if (p == nullptr)
        return {-1, "", "cannot start " + command};
    std::string out;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    const int status = pclose(p);
    return {status, out, ReadBytes(err)};
}

inline std::string Quoted(const std::filesystem::path& path) {
    std::string quoted(1, '\'');
    quoted += path.string();
    quoted += '\'';
    return quoted;
}

// A command line: the program and its arguments, each quoted.
inline std::string CommandLine(const std::filesystem::path& program, const std::vector<std::filesystem::path>& args) {
    std::string line = Quoted(program);
    for (const auto& a : args) {
        line += ' ';
        line += Quoted(a);
    }
    return line;
}

} // namespace quillmar::test
