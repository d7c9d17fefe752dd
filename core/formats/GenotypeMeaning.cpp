// SPDX-License-Identifier: GPL-2.0-or-later
// The reading of a genotype code for what it says of each parent.
#include "core/formats/GenotypeMeaning.h"

#include "core/base/Text.h"

namespace quillmar {

namespace {

constexpr bool Fits(char c, const char (&alleles)[2]) {
    return c == 'U' || c == alleles[0] || c == alleles[1];
}
constexpr unsigned char IndexIn(char c, const char (&alleles)[2]) {
    return c == 'U' ? kUnknownAllele : c == alleles[0] ? 0 : 1;
}

// A valid two-letter code: its first letter is the female's allele where both readings fit, otherwise the
// reading that fits.
constexpr Meaning Decode(const SegTypeRow& row, char x, char y) {
    if (Fits(x, row.femaleAlleles) && Fits(y, row.maleAlleles))
        return MeaningFrom(IndexIn(x, row.femaleAlleles), IndexIn(y, row.maleAlleles));
    if (Fits(y, row.femaleAlleles) && Fits(x, row.maleAlleles))
        return MeaningFrom(IndexIn(y, row.femaleAlleles), IndexIn(x, row.maleAlleles));
    return kInvalid;
}

} // namespace

Meaning MeaningOf(const SegTypeRow& row, std::string_view g) {
    if (HasCode(row, g)) {
        if (g[1] == '-')
            return g[0] == row.femaleAlleles[0] ? kDominantFirst : kDominantSecond;
        return Decode(row, g[0], g[1]);
    }
    if (IsMissingGenotype(g))
        return kMissing;
    return kInvalid;
}

const PairMeanings& PairMeaningsOf(SegType type) {
    static const auto tables = [] {
        std::array<PairMeanings, kTypeCount> t{};
        for (std::size_t ti = 0; ti < t.size(); ++ti) {
            t[ti].fill(kInvalid);
            for (char a = 'A'; a <= 'Z'; ++a)
                for (char b = 'A'; b <= 'Z'; ++b) {
                    const char code[2] = {a, b};
                    const std::string_view g(code, 2);
                    t[ti][PairIndex(g)] = MeaningOf(RowOf(static_cast<SegType>(ti)), g);
                }
        }
        return t;
    }();
    return tables[static_cast<std::size_t>(type)];
}

} // namespace quillmar
