// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#include "LocusSplit.h"

#include "Text.h"

#include <cstring>

namespace quillmar {

namespace {

enum class SegType { ABxAA, AAxAB, ABxAB, ABxAC, ABxCD, Unknown };

SegType Classify(std::string_view t) {
    if (t == "<ABXAA>")
        return SegType::ABxAA;
    if (t == "<AAXAB>")
        return SegType::AAxAB;
    if (t == "<ABXAB>")
        return SegType::ABxAB;
    if (t == "<ABXAC>")
        return SegType::ABxAC;
    if (t == "<ABXCD>")
        return SegType::ABxCD;
    return SegType::Unknown;
}

constexpr unsigned Key(char a, char b) {
    return (static_cast<unsigned>(static_cast<unsigned char>(a)) << 8) | static_cast<unsigned char>(b);
}

// The recoding tables, for two-byte tokens. Every right side holds a lower-case letter and every left side is
// upper case, so at most one row can apply to a token; codes outside a table pass unchanged.
constexpr std::string_view RecodeFemaleAC(std::string_view g) {
    switch (Key(g[0], g[1])) {
    case Key('A', 'C'):
    case Key('A', 'U'):
        return "Aa";
    case Key('B', 'C'):
    case Key('B', 'U'):
        return "Ba";
    default:
        return g;
    }
}

constexpr std::string_view RecodeFemaleCD(std::string_view g) {
    switch (Key(g[0], g[1])) {
    case Key('A', 'C'):
    case Key('A', 'D'):
    case Key('A', 'U'):
        return "Aa";
    case Key('B', 'C'):
    case Key('B', 'D'):
    case Key('B', 'U'):
        return "Ba";
    default:
        return g;
    }
}

constexpr std::string_view RecodeMaleAC(std::string_view g) {
    switch (Key(g[0], g[1])) {
    case Key('A', 'C'):
        return "Ab";
    case Key('B', 'A'):
    case Key('U', 'A'):
        return "aA";
    case Key('B', 'C'):
    case Key('U', 'C'):
        return "ab";
    default:
        return g;
    }
}

constexpr std::string_view RecodeMaleCD(std::string_view g) {
    switch (Key(g[0], g[1])) {
    case Key('A', 'C'):
        return "Aa";
    case Key('A', 'D'):
        return "Ab";
    case Key('B', 'C'):
    case Key('U', 'C'):
        return "aa";
    case Key('B', 'D'):
    case Key('U', 'D'):
        return "ab";
    default:
        return g;
    }
}

// The three passes' results for every two-letter token of upper-case letters, looked up without branches
// (genotype codes alternate at random, so a branch per code would mostly be mispredicted).
// Index: (first letter & 31) * 32 + (second letter & 31).
struct PairTables {
    char integrated[1024][2]{};
    char femaleAC[1024][2]{};
    char femaleCD[1024][2]{};
    char maleAC[1024][2]{};
    char maleCD[1024][2]{};
};

constexpr void Store(char (&slot)[2], std::string_view code) {
    slot[0] = code[0];
    slot[1] = code[1];
}

constexpr PairTables MakePairTables() {
    PairTables t;
    for (char a = 'A'; a <= 'Z'; ++a) {
        for (char b = 'A'; b <= 'Z'; ++b) {
            const char gs[2] = {a, b};
            const std::string_view g(gs, 2);
            const unsigned k = (static_cast<unsigned>(a) & 31u) * 32u + (static_cast<unsigned>(b) & 31u);
            Store(t.integrated[k], (a == 'U' || b == 'U') ? std::string_view("--") : g);
            const std::string_view fac = RecodeFemaleAC(g), fcd = RecodeFemaleCD(g);
            Store(t.femaleAC[k], fac[0] == 'U' ? std::string_view("--") : fac);
            Store(t.femaleCD[k], fcd[0] == 'U' ? std::string_view("--") : fcd);
            const std::string_view mac = RecodeMaleAC(g), mcd = RecodeMaleCD(g);
            Store(t.maleAC[k], mac[1] == 'U' ? std::string_view("--") : mac);
            Store(t.maleCD[k], mcd[1] == 'U' ? std::string_view("--") : mcd);
        }
    }
    return t;
}

constexpr PairTables kPairs = MakePairTables();

inline bool IsUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }

inline char* PutSlot(char* out, const char (&slot)[2]) {
    out[0] = ' ';
    out[1] = slot[0];
    out[2] = slot[1];
    return out + 3;
}

// Write a blank and a code at `out`, returning the position after them.
inline char* PutPair(char* out, std::string_view code) {
    out[0] = ' ';
    out[1] = code[0];
    out[2] = code[1];
    return out + 3;
}

inline char* Put(char* out, std::string_view code) {
    *out++ = ' ';
    std::memcpy(out, code.data(), code.size());
    return out + code.size();
}

void StartLine(std::string& out, std::string_view name, std::string_view type) {
    out.clear();
    out.append(name);
    out.push_back(' ');
    out.append(type);
    out.push_back(' ');
}

} // namespace

void DivideLocusLine(std::string_view line, LocusSplit& out) {
    std::string_view t;
    const std::size_t p = line.find('<');
    const std::size_t q = line.find('>');
    if (p != std::string_view::npos && q != std::string_view::npos && q >= p)
        t = line.substr(p, q - p + 1);

    std::string_view data = line;
    const std::string_view name = CutToken(data);
    CutToken(data); // the type token; the type itself was found above

    const SegType type = Classify(t);
    out.unknownType = type == SegType::Unknown;
    StartLine(out.integrated, name, t);

    const bool female = type == SegType::ABxAA || type == SegType::ABxAB;
    const bool male = type == SegType::AAxAB || type == SegType::ABxAB;
    if (type != SegType::ABxAC && type != SegType::ABxCD) {
        // Copied whole and unexamined, leading blanks and all. An unrecognised type keeps its genotypes in
        // the integrated line too, so no data is lost; it gets no parental line.
        out.integrated.append(data);
        if (female && !data.empty()) {
            if (!out.female)
                out.female.emplace();
            StartLine(*out.female, name, t);
            out.female->append(data);
        } else {
            out.female.reset();
        }
        if (male && !data.empty()) {
            if (!out.male)
                out.male.emplace();
            StartLine(*out.male, name, t);
            out.male->append(data);
        } else {
            out.male.reset();
        }
        return;
    }

    // The multi-allelic types: three passes over the genotype tokens, re-joined with single spaces, each
    // genotype part starting with one space of its own. The passes are independent, so one walk over the
    // tokens feeds all three parts.
    if (!out.female)
        out.female.emplace();
    if (!out.male)
        out.male.emplace();
    std::string& I = out.integrated;
    std::string& F = *out.female;
    std::string& M = *out.male;
    StartLine(F, name, "<ABxAA>");
    StartLine(M, name, "<AAxAB>");
    // A token of k bytes and its blank give at most max(k, 2) + 1 bytes in each part, so each part is sized
    // once for the worst case, written through a pointer, and cut to what was written.
    const std::size_t most = 2 * data.size() + 4;
    const std::size_t i0 = I.size(), f0 = F.size(), m0 = M.size();
    I.resize(i0 + most);
    F.resize(f0 + most);
    M.resize(m0 + most);
    char* ip = I.data() + i0;
    char* fp = F.data() + f0;
    char* mp = M.data() + m0;
    *ip++ = ' ';
    *fp++ = ' ';
    *mp++ = ' ';
    const bool cd = type == SegType::ABxCD;
    const char* c = data.data();
    const char* const e = c + data.size();
    // The same cuts as CutToken: blanks before a token are dropped, the token runs to the next blank, and
    // exactly one blank after it is consumed; blanks at the very end give one empty token.
    while (c != e) {
        while (c != e && IsBlank(*c))
            ++c;
        const char* const ts = c;
        while (c != e && !IsBlank(*c))
            ++c;
        const std::string_view g(ts, static_cast<std::size_t>(c - ts));
        if (c != e)
            ++c;
        if (g.size() == 2 && IsUpperLetter(g[0]) && IsUpperLetter(g[1])) {
            const unsigned k = (static_cast<unsigned>(g[0]) & 31u) * 32u + (static_cast<unsigned>(g[1]) & 31u);
            ip = PutSlot(ip, kPairs.integrated[k]);
            fp = PutSlot(fp, cd ? kPairs.femaleCD[k] : kPairs.femaleAC[k]);
            mp = PutSlot(mp, cd ? kPairs.maleCD[k] : kPairs.maleAC[k]);
            continue;
        }
        if (g.size() == 2) {
            ip = PutPair(ip, (g[0] == 'U' || g[1] == 'U') ? std::string_view("--") : g);
            const std::string_view f = cd ? RecodeFemaleCD(g) : RecodeFemaleAC(g);
            fp = PutPair(fp, f[0] == 'U' ? std::string_view("--") : f);
            const std::string_view m = cd ? RecodeMaleCD(g) : RecodeMaleAC(g);
            mp = PutPair(mp, m[1] == 'U' ? std::string_view("--") : m);
            continue;
        }
        // Other lengths match no table row.
        ip = Put(ip, Contains(g, "U") ? std::string_view("--") : g);
        fp = Put(fp, !g.empty() && g[0] == 'U' ? std::string_view("--") : g);
        mp = Put(mp, g.size() >= 2 && g[1] == 'U' ? std::string_view("--") : g);
    }
    I.resize(static_cast<std::size_t>(ip - I.data()));
    F.resize(static_cast<std::size_t>(fp - F.data()));
    M.resize(static_cast<std::size_t>(mp - M.data()));
}

LocusSplit DivideLocusLine(std::string_view line) {
    LocusSplit out;
    DivideLocusLine(line, out);
    return out;
}

} // namespace quillmar
