// SPDX-License-Identifier: GPL-2.0-or-later
// quillmar-split run in-process for the tests, with its exit status and what it printed.
#pragma once

#include "SplitCommand.h"

#include <sstream>
#include <string>
#include <vector>

namespace quillmar::test {

// `quillmar-split` run in-process, with its exit status and what it printed.
struct CommandResult {
    int status;
    std::string out, err;
};

inline CommandResult Command(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"quillmar-split"};
    for (const auto& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int status = RunSplitCommand(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}

} // namespace quillmar::test
