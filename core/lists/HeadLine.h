// SPDX-License-Identifier: GPL-2.0-or-later
// One of the first lines of an output file: its text, or what makes it.
#pragma once

#include "core/lists/LineMaker.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quillmar {

// A first line of an output file, as a run inserts it (header, count and the lines a format puts first):
// its text, or, for a line too long to hold, the LineMaker that makes it whenever it is written.
class HeadLine {
public:
    HeadLine() = default;
    HeadLine(std::string text) : m_text(std::move(text)) {} // NOLINT: a text is a head line
    HeadLine(const char* text) : m_text(text) {}            // NOLINT
    explicit HeadLine(std::shared_ptr<const LineMaker> maker) : m_maker(std::move(maker)) {}

    // Hands the line's bytes to `piece` in order: its text in one, a made line in pieces.
    void WriteTo(const std::function<void(std::string_view)>& piece) const;
    // The whole line, made where it is made.
    std::string Whole() const;
    // At most the first `most` bytes of the line; `cut`: the line is longer.
    std::string Start(std::size_t most, bool& cut) const;

    friend bool operator==(const HeadLine& a, const HeadLine& b);
    friend bool operator==(const HeadLine& a, std::string_view text) { return a.Whole() == text; }

private:
    std::string m_text;
    std::shared_ptr<const LineMaker> m_maker; // null: the line is its text
};

} // namespace quillmar
