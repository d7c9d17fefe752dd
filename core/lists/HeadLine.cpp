// SPDX-License-Identifier: GPL-2.0-or-later
// Head lines: written, compared and shown from their text or their maker.
#include "core/lists/HeadLine.h"

namespace quillmar {

namespace {
// Stops a maker once enough of its line is known.
struct Enough {};
} // namespace

void HeadLine::WriteTo(const std::function<void(std::string_view)>& piece) const {
    if (m_maker)
        m_maker->Make(piece);
    else
        piece(m_text);
}

std::string HeadLine::Whole() const {
    if (!m_maker)
        return m_text;
    std::string whole;
    m_maker->Make([&](std::string_view bytes) { whole.append(bytes); });
    return whole;
}

std::string HeadLine::Start(std::size_t most, bool& cut) const {
    cut = false;
    if (!m_maker) {
        cut = m_text.size() > most;
        return m_text.substr(0, most);
    }
    std::string start;
    try {
        m_maker->Make([&](std::string_view bytes) {
            if (start.size() + bytes.size() > most) {
                start.append(bytes.substr(0, most - start.size()));
                cut = true;
                throw Enough{};
            }
            start.append(bytes);
        });
    } catch (const Enough&) {
    }
    return start;
}

bool operator==(const HeadLine& a, const HeadLine& b) {
    if (a.m_maker && b.m_maker)
        return a.m_maker->Same(*b.m_maker);
    if (!a.m_maker && !b.m_maker)
        return a.m_text == b.m_text;
    return a.Whole() == b.Whole();
}

} // namespace quillmar
