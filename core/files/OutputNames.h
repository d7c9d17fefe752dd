// SPDX-License-Identifier: GPL-2.0-or-later
// Whether a population's output file name can be made in the output folder, and if not, why.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace quillmar {

// Why the output file `fileName` (a base name's bytes and its suffix, "A.loc" ...) cannot be made in `folder`,
// in the words a message ends with: "holds ':'", "holds a control character", "leads outside the output
// folder", "CON is a device name on Windows", "name too long"; empty when it can. Names Windows refuses are
// refused on every system, so that a master file gives the same files everywhere.
std::string OutputNameFault(std::string_view fileName, const std::filesystem::path& folder);
// The same where the longest name the folder takes (see LongestNameIn) is known already: `longestName` bytes.
std::string OutputNameFault(std::string_view fileName, std::size_t longestName);

} // namespace quillmar
