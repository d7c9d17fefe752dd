// SPDX-License-Identifier: GPL-2.0-or-later
// Head lines of one field per individual, made a piece at a time.
#include "core/formats/IndividualFieldsLine.h"

namespace quillmar {

namespace {
// Make gathers the fields in one buffer and hands it over each time it reaches 256 KiB, so a line
// for very many individuals is never held whole; Same compares what two lines are made from,
// without making either.
constexpr std::size_t kPiece = std::size_t{256} << 10;
} // namespace

void IndividualFieldsLine::Make(const std::function<void(std::string_view)>& piece) const {
    std::string line = m_start;
    line.reserve(kPiece + 256);
    // Kept apart from the buffer, which is empty again after a piece is handed over: the next
    // field still needs its separator.
    bool any = !line.empty();
    const auto add = [&](std::string_view field) {
        if (any)
            line.append(m_separator);
        line.append(field);
        any = any || !line.empty();
        if (line.size() >= kPiece) {
            piece(line);
            line.clear();
        }
    };
    if (m_sameField) {
        for (std::size_t i = 0; i < m_names.size(); ++i)
            add(m_field);
    } else {
        m_names.ForEach(add);
    }
    // A line without a single byte still gives one call, with an empty piece.
    if (!line.empty() || !any)
        piece(line);
}

bool IndividualFieldsLine::Same(const LineMaker& other) const {
    const auto* o = dynamic_cast<const IndividualFieldsLine*>(&other);
    return o != nullptr && m_start == o->m_start && m_separator == o->m_separator && m_sameField == o->m_sameField &&
           m_field == o->m_field && m_names == o->m_names;
}

} // namespace quillmar
