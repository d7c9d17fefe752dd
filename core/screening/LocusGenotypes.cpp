// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a locus's genotypes into slots: codes of the usual layout (two bytes and a blank) by one look-up each.
#include "core/screening/LocusGenotypes.h"

#include "core/base/Text.h"
#include "core/report/Segregation.h"

namespace quillmar {

void LocusGenotypes::Read(std::string_view part, SegType type, bool missingFormsAreValid) {
    m_slots.clear();
    m_phase = {};
    bool phased = false;
    const TwoByteSlots& table = TwoByteSlotsOf(type);
    const char* c = part.data();
    const char* const e = c + part.size();
    m_slots.reserve(part.size() / 3 + 1);
    while (c != e) {
        // The bulk: a code of two bytes and its blank.
        while (e - c >= 3 && IsBlank(c[2])) {
            const std::uint8_t slot = table[TwoByteIndex(c)];
            if (slot == kNoToken || (slot == kInvalidSlot && missingFormsAreValid))
                break;
            m_slots.push_back(slot);
            c += 3;
        }
        if (c == e)
            break;
        const std::string_view g = NextToken(c, e);
        if (g.empty() || IsClassificationToken(g))
            continue;
        if (IsPhaseToken(g)) {
            if (!phased)
                m_phase = PhaseOf(g);
            phased = true;
            continue;
        }
        std::uint8_t slot = SlotOf(type, g);
        if (slot == kInvalidSlot && missingFormsAreValid && IsMissingGenotype(g))
            slot = kMissingSlot;
        m_slots.push_back(slot);
    }
}

} // namespace quillmar
