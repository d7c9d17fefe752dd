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
    m_first.fill({});
    m_firstPhase = {};
    m_classification = false;
    // No more genotypes than every other byte; a long line's are counted first, so that no more room is taken
    // than they need.
    const std::size_t most = data.size() > (std::size_t{1} << 20) ? CountIn(data) : data.size() / 2 + 1;
    if (m_meanings.size() < most)
        m_meanings.resize(most);
    // The counts are kept in locals: the meanings' stores could otherwise be taken to change them.
    std::array<std::uint32_t, kMeanings> counts{};
    Meaning* const meanings = m_meanings.data();
    std::size_t count = 0;
    const auto note = [&](Meaning m, const char* at, std::size_t size) {
        if (counts[m]++ == 0)
            m_first[m] = std::string_view(at, size);
        meanings[count++] = m;
    };
    const std::uint8_t* const pairs = PairTableOf(row.type);
    const char* c = data.data();
    const char* const e = c + data.size();
    while (c != e) {
        // The bulk: codes of two bytes each followed by one blank.
        for (; e - c >= 3 && c[2] == ' '; c += 3) {
            const std::uint8_t v = pairs[PairAt(c)];
            if (v == 0)
                break;
            note(static_cast<Meaning>(v - 1), c, 2);
        }
        if (c == e)
            break;
        if (e - c == 2) {
            if (const std::uint8_t v = pairs[PairAt(c)]; v != 0) {
                note(static_cast<Meaning>(v - 1), c, 2);
                break;
            }
        }
        const std::string_view g = NextToken(c, e);
        if (g.empty())
            continue;
        if (IsPhaseToken(g)) {
            if (m_firstPhase.empty())
                m_firstPhase = g;
            continue;
        }
        if (IsClassificationToken(g)) {
            m_classification = true;
            continue;
        }
        note(MeaningOf(row, g), g.data(), g.size());
    }
    m_count = count;
    m_counts = counts;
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
