// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a locus's genotypes into slots: codes of the usual layout (two bytes and a blank) by one look-up each,
// eight at a time.
#include "core/screening/LocusSlots.h"

#include "core/base/Text.h"
#include "core/report/GenotypeBlocks.h"
#include "core/report/Segregation.h"

namespace quillmar {

void LocusSlots::Read(std::string_view part, SegType type, bool missingFormsAreValid) {
    m_phase = {};
    bool phased = false;
    // A genotype takes a byte and a blank at least.
    if (m_slots.size() < part.size() / 2 + 1)
        m_slots.resize(part.size() / 2 + 1);
    std::uint8_t* const out = m_slots.data();
    std::size_t n = 0;
    const TwoByteSlots& table = TwoByteSlotsOf(type);
    // A code that must be looked at as a token: no code of two bytes, or, where missing forms are valid, one
    // that may be such a form.
    // A token of two bytes that opens like a phase or classification token is one ("{0"), as the output formats
    // and the dropping of individuals take it.
    const auto usual = [missingFormsAreValid](const char* code, std::uint8_t slot) {
        return slot != kNoToken &&
               !(slot == kInvalidSlot && (missingFormsAreValid || code[0] == '{' || code[0] == '('));
    };
    const char* c = part.data();
    const char* const e = c + part.size();
    while (c != e) {
        // The bulk: codes of two bytes, each with its blank.
        for (; e - c >= 24 && EightUsualGenotypes(c); c += 24) {
            std::uint8_t s[8];
            bool all = true;
            for (int k = 0; k < 8; ++k) {
                s[k] = table[TwoByteIndex(c + 3 * k)];
                all = all && usual(c + 3 * k, s[k]);
            }
            if (!all)
                break;
            for (int k = 0; k < 8; ++k)
                out[n + static_cast<std::size_t>(k)] = s[k];
            n += 8;
        }
        for (; e - c >= 3 && IsBlank(c[2]); c += 3) {
            const std::uint8_t slot = table[TwoByteIndex(c)];
            if (!usual(c, slot))
                break;
            out[n++] = slot;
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
        out[n++] = slot;
    }
    m_count = n;
}

} // namespace quillmar
