// SPDX-License-Identifier: GPL-2.0-or-later
// `quillmar-vcf`: a VCF of CP families to their master locus file, and on to its split.
#pragma once

#include <iosfwd>

namespace quillmar {

// The whole of `quillmar-vcf`: parses the arguments, writes the master file, prints its log line to `out` and
// the summary, warnings and failures to `err`; with --split goes on to split the master file as
// `quillmar-split` would. Returns the exit status: 0 done, 1 failed, 2 bad usage.
int RunVcfCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace quillmar
