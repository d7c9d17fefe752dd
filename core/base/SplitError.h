// SPDX-License-Identifier: GPL-2.0-or-later
// The failures of a run: the message the user sees, the master file's line, and the reason.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace quillmar {

// Every failure of a run is one of these; what() is the message the user sees (before the full-stop rule).
// A failure caused by a line of the master file carries that line's number (from 1; 0 when none), and may
// carry a short reason that the command line adds to the message; the window shows the message alone.
class SplitError : public std::runtime_error {
public:
    explicit SplitError(const std::string& message, std::size_t line = 0, std::string reason = {})
        : std::runtime_error(message), m_line(line), m_reason(std::move(reason)) {}
    std::size_t Line() const { return m_line; }
    const std::string& Reason() const { return m_reason; }

private:
    std::size_t m_line;
    std::string m_reason;
};

// A run ended because the user asked it to stop. What was written stays written; the file being written when
// the stop came is not written.
class RunStopped : public SplitError {
public:
    RunStopped() : SplitError("run stopped") {}
};

// The message for a system error met when opening or reading the master file.
std::string IoErrorMessage(int errorNumber);

} // namespace quillmar
