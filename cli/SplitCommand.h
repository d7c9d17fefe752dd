// SPDX-License-Identifier: GPL-2.0-or-later
// The command line's entry point, callable in-process with its own output streams.
#pragma once

#include <iosfwd>

namespace quillmar {

// The whole of `quillmar-split`: parses the arguments, runs one split per master file, prints the log lines
// to `out` and failures to `err`. Returns the exit status: 0 all runs succeeded, 1 some run failed, 2 bad usage.
int RunSplitCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace quillmar
