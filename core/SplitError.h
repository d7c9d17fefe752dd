// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace quillmar {

// Every failure of a run is one of these; what() is the message the user sees (before the full-stop rule).
class SplitError : public std::runtime_error {
public:
    explicit SplitError(const std::string& message) : std::runtime_error(message) {}
};

// The message for a system error met when opening or reading the master file.
std::string IoErrorMessage(int errorNumber);

} // namespace quillmar
