// SPDX-License-Identifier: GPL-2.0-or-later
// What makes a line too long to hold, in pieces, whenever it is written.
#pragma once

#include <functional>
#include <string_view>

namespace quillmar {

// Makes one line in pieces each time it is asked, so that a line far longer than any other (the names of a
// population's millions of individuals in a marker table's head) is never held whole.
class LineMaker {
public:
    virtual ~LineMaker() = default;
    // Hands the line's bytes to `piece` in order, a few hundred kilobytes at a time.
    virtual void Make(const std::function<void(std::string_view)>& piece) const = 0;
    // Whether `other` makes the same line, told from what the two are made of.
    virtual bool Same(const LineMaker& other) const = 0;
};

} // namespace quillmar
