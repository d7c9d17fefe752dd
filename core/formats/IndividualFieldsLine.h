// SPDX-License-Identifier: GPL-2.0-or-later
// A head line with one field per individual, made in pieces.
#pragma once

#include "core/formats/IndividualNames.h"
#include "core/lists/LineMaker.h"

#include <string>

namespace quillmar {

// A marker table's head line of one field per individual after a start of its own: "CHR\tPOS\t...\tind1\tind2",
// "marker,...,P1,P2,ind1,ind2", "ind1 ind2". Each field is the individual's name, or one text for every
// individual; a separator goes before each field once the line holds a byte.
class IndividualFieldsLine final : public LineMaker {
public:
    // Every individual's field its name.
    IndividualFieldsLine(std::string start, std::string separator, IndividualNames names)
        : m_start(std::move(start)), m_separator(std::move(separator)), m_names(std::move(names)) {}
    // Every individual's field `field`.
    IndividualFieldsLine(std::string start, std::string separator, IndividualNames names, std::string field)
        : m_start(std::move(start)), m_separator(std::move(separator)), m_names(std::move(names)),
          m_field(std::move(field)), m_sameField(true) {}

    void Make(const std::function<void(std::string_view)>& piece) const override;
    bool Same(const LineMaker& other) const override;

private:
    std::string m_start;
    std::string m_separator;
    IndividualNames m_names;
    std::string m_field;
    bool m_sameField = false; // every field is m_field, not the individual's name
};

} // namespace quillmar
