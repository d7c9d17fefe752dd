// SPDX-License-Identifier: GPL-2.0-or-later
// The reading of a locus's genotypes for their meanings (the hot path of the formats that build on it).
#include "core/formats/LocusGenotypes.h"

#include "core/base/Text.h"

#include <vector>

namespace quillmar {

namespace {

constexpr std::size_t kPairs = 65536;

// The meaning plus one of every two bytes that stand alone as a code (letters, "-" and "."), per type, by the
// first byte plus 256 times the second; 0 for any other two bytes, which are read as a token. Made once, when
// first asked for; the few entries a file uses are all the memory that is touched.
const std::uint8_t* PairTableOf(SegType type) {
    static const std::vector<std::uint8_t> tables = [] {
        std::vector<std::uint8_t> t(kTypeCount * kPairs, 0);
        std::string_view bytes = "ABCDEFGHIJKLMNOPQRSTUVWXYZ-.";
        for (std::size_t ti = 0; ti < kTypeCount; ++ti)
            for (const char a : bytes)
                for (const char b : bytes) {
                    const char code[2] = {a, b};
                    const Meaning m = MeaningOf(RowOf(static_cast<SegType>(ti)), std::string_view(code, 2));
                    t[ti * kPairs + static_cast<unsigned char>(a) + 256u * static_cast<unsigned char>(b)] =
                        static_cast<std::uint8_t>(m + 1);
                }
        return t;
    }();
    return tables.data() + static_cast<std::size_t>(type) * kPairs;
}

inline std::size_t PairAt(const char* c) {
    return static_cast<unsigned char>(c[0]) + 256u * static_cast<unsigned char>(c[1]);
}

} // namespace

void LocusGenotypes::Read(const SegTypeRow& row, std::string_view data) {
    m_count = 0;
    m_counts.fill(0);
    m_first.fill({});
    m_phase = m_classification = false;
    // No more genotypes than every other byte.
    if (m_meanings.size() < data.size() / 2 + 1)
        m_meanings.resize(data.size() / 2 + 1);
    const std::uint8_t* const pairs = PairTableOf(row.type);
    const char* c = data.data();
    const char* const e = c + data.size();
    while (c != e) {
        const std::ptrdiff_t left = e - c;
        if (left >= 3 && c[2] == ' ') {
            if (const std::uint8_t v = pairs[PairAt(c)]; v != 0) {
                Note(static_cast<Meaning>(v - 1), c, 2);
                c += 3;
                continue;
            }
        } else if (left == 2) {
            if (const std::uint8_t v = pairs[PairAt(c)]; v != 0) {
                Note(static_cast<Meaning>(v - 1), c, 2);
                c = e;
                continue;
            }
        }
        const std::string_view g = NextToken(c, e);
        if (g.empty())
            continue;
        if (IsPhaseToken(g)) {
            m_phase = true;
            continue;
        }
        if (IsClassificationToken(g)) {
            m_classification = true;
            continue;
        }
        Note(MeaningOf(row, g), g.data(), g.size());
    }
}

std::size_t LocusGenotypes::CountIn(std::string_view data) {
    // Every token starts where a byte that is no blank follows a blank (or the start), and is a genotype unless
    // it opens a phase or classification token: counted over the bytes in one pass without branches, which the
    // compiler makes wide.
    const auto* const c = reinterpret_cast<const unsigned char*>(data.data());
    const auto blank = [](unsigned char b) {
        return static_cast<unsigned>(b == ' ') | static_cast<unsigned>(b == '\t');
    };
    const auto genotypeStart = [&](unsigned before, unsigned char b) {
        return before & (blank(b) ^ 1u) & static_cast<unsigned>(b != '{') & static_cast<unsigned>(b != '(');
    };
    if (data.empty())
        return 0;
    std::size_t n = genotypeStart(1u, c[0]);
    for (std::size_t i = 1; i < data.size(); ++i)
        n += genotypeStart(blank(c[i - 1]), c[i]);
    return n;
}

} // namespace quillmar
