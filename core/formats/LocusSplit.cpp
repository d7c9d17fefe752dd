// SPDX-License-Identifier: GPL-2.0-or-later
// The joinmap split of a locus line: the recoding tables of the multi-allelic types and the line writer
// that fills a parent's genotype part token by token (the run's hot path).
#include "core/formats/LocusSplit.h"

#include "core/base/Text.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace quillmar {

namespace {

// The number of code tables: one per recoding pass the table uses.
constexpr int PassCount() {
    int n = static_cast<int>(Pass::Integrated) + 1;
    for (const SegTypeRow& r : kTypeTable)
        for (const Pass p : {r.femalePass, r.malePass, r.femaleNewPass, r.maleNewPass})
            if (IsRecodingPass(p) && static_cast<int>(p) + 1 > n)
                n = static_cast<int>(p) + 1;
    return n;
}
constexpr int kPasses = PassCount();

constexpr unsigned Key(char a, char b) {
    return (static_cast<unsigned>(static_cast<unsigned char>(a)) << 8) | static_cast<unsigned char>(b);
}

// The original recoding tables: exact codes, tested on two-byte tokens. Every right side holds a lower-case
// letter and every left side is upper case, so at most one row can apply to a token.
constexpr std::string_view OldTable(Pass pass, std::string_view g) {
    if (g.size() != 2)
        return g;
    const unsigned k = Key(g[0], g[1]);
    switch (pass) {
    case Pass::FemaleAC:
        if (k == Key('A', 'C') || k == Key('A', 'U'))
            return "Aa";
        if (k == Key('B', 'C') || k == Key('B', 'U'))
            return "Ba";
        return g;
    case Pass::FemaleCD:
        if (k == Key('A', 'C') || k == Key('A', 'D') || k == Key('A', 'U'))
            return "Aa";
        if (k == Key('B', 'C') || k == Key('B', 'D') || k == Key('B', 'U'))
            return "Ba";
        return g;
    case Pass::MaleAC:
        if (k == Key('A', 'C'))
            return "Ab";
        if (k == Key('B', 'A') || k == Key('U', 'A'))
            return "aA";
        if (k == Key('B', 'C') || k == Key('U', 'C'))
            return "ab";
        return g;
    case Pass::MaleCD:
        if (k == Key('A', 'C'))
            return "Aa";
        if (k == Key('A', 'D'))
            return "Ab";
        if (k == Key('B', 'C') || k == Key('U', 'C'))
            return "aa";
        if (k == Key('B', 'D') || k == Key('U', 'D'))
            return "ab";
        return g;
    default:
        return g;
    }
}

// The new-style tables, by the allele from the parent; the order of the two letters is free.
constexpr std::string_view NewTable(Pass pass, std::string_view g) {
    if (g.size() != 2)
        return {};
    const auto is = [&](char a, char b) { return (g[0] == a && g[1] == b) || (g[0] == b && g[1] == a); };
    switch (pass) {
    case Pass::FemaleCDNew:
        if (is('A', 'C') || is('A', 'D') || is('A', 'U'))
            return "ll";
        if (is('B', 'C') || is('B', 'D') || is('B', 'U'))
            return "lm";
        return {};
    case Pass::MaleCDNew:
        if (is('A', 'C') || is('B', 'C') || is('U', 'C'))
            return "nn";
        if (is('A', 'D') || is('B', 'D') || is('U', 'D'))
            return "np";
        return {};
    case Pass::FemaleEG:
        if (is('E', 'E') || is('E', 'G'))
            return "ll";
        if (is('E', 'F') || is('F', 'G') || is('F', 'U'))
            return "lm";
        return {};
    case Pass::MaleEG:
        if (is('E', 'E') || is('E', 'F'))
            return "nn";
        if (is('E', 'G') || is('F', 'G') || is('G', 'U'))
            return "np";
        return {};
    default:
        return {};
    }
}

constexpr bool Holds(std::string_view g, char c) {
    for (const char x : g)
        if (x == c)
            return true;
    return false;
}

// One genotype token through one pass (phase and classification tokens are handled by the caller).
constexpr std::string_view Transform(Pass pass, std::string_view g) {
    switch (pass) {
    case Pass::Integrated:
        return Holds(g, 'U') ? std::string_view("--") : g;
    case Pass::FemaleAC:
    case Pass::FemaleCD: {
        const std::string_view f = OldTable(pass, g);
        return !f.empty() && f[0] == 'U' ? std::string_view("--") : f;
    }
    case Pass::MaleAC:
    case Pass::MaleCD: {
        const std::string_view m = OldTable(pass, g);
        return m.size() >= 2 && m[1] == 'U' ? std::string_view("--") : m;
    }
    default: {
        const std::string_view r = NewTable(pass, g);
        if (!r.empty())
            return r;
        return Holds(g, 'U') || Holds(g, '-') ? std::string_view("--") : g;
    }
    }
}

// Every pass's result for every two-letter token of upper-case letters, looked up without branches
// (genotype codes alternate at random, so a branch per code would mostly be mispredicted).
// Index: (first letter & 31) * 32 + (second letter & 31).
struct PairTables {
    char code[kPasses][1024][2]{};
};

constexpr PairTables MakePairTables() {
    PairTables t;
    for (int p = 0; p < kPasses; ++p) {
        for (char a = 'A'; a <= 'Z'; ++a) {
            for (char b = 'A'; b <= 'Z'; ++b) {
                const char gs[2] = {a, b};
                const std::string_view r = Transform(static_cast<Pass>(p), std::string_view(gs, 2));
                const std::size_t k = PairIndex(std::string_view(gs, 2));
                t.code[p][k][0] = r[0];
                t.code[p][k][1] = r[1];
            }
        }
    }
    return t;
}

constexpr PairTables kPairs = MakePairTables();

// One genotype part being written: a cursor into room made ahead in its string.
class Part {
public:
    Part(std::string& s, std::size_t room) : m_s(s), m_base(s.size()) {
        m_s.resize(m_base + room);
        m_p = m_s.data() + m_base;
        m_end = m_s.data() + m_s.size();
    }
    void Ensure(std::size_t n) {
        if (static_cast<std::size_t>(m_end - m_p) < n) {
            const std::size_t used = static_cast<std::size_t>(m_p - m_s.data());
            m_s.resize(std::max(m_s.size() * 2, used + n));
            m_p = m_s.data() + used;
            m_end = m_s.data() + m_s.size();
        }
    }
    void Put(char c) { *m_p++ = c; }
    // A blank and a token (a code, or a phase or classification token as read).
    void PutToken(std::string_view token) {
        *m_p++ = ' ';
        std::memcpy(m_p, token.data(), token.size());
        m_p += token.size();
    }
    void PutSlot(const char (&slot)[2]) {
        m_p[0] = ' ';
        m_p[1] = slot[0];
        m_p[2] = slot[1];
        m_p += 3;
    }
    // A phase token in a parent's line keeps only that parent's phase: "{x-}" for the female, "{-y}" for
    // the male.
    void PutPhase(std::string_view g, bool female) {
        const char x = g.size() > 1 ? g[1] : '-';
        const char y = g.size() > 2 ? g[2] : '-';
        m_p[0] = ' ';
        m_p[1] = '{';
        m_p[2] = female ? x : '-';
        m_p[3] = female ? '-' : y;
        m_p[4] = '}';
        m_p += 5;
    }
    void Finish() { m_s.resize(static_cast<std::size_t>(m_p - m_s.data())); }

private:
    std::string& m_s;
    std::size_t m_base;
    char* m_p;
    char* m_end;
};

void StartLine(std::string& out, std::string_view name, std::string_view type) {
    out.clear();
    out.append(name);
    out.push_back(' ');
    out.append(type);
    out.push_back(' ');
}

void CopiedLine(std::optional<std::string>& out, bool present, std::string_view name, std::string_view t,
                std::string_view data) {
    if (!present || data.empty()) {
        out.reset();
        return;
    }
    if (!out)
        out.emplace();
    StartLine(*out, name, t);
    out->append(data);
}

} // namespace

void DivideLocusLine(std::string_view line, LocusSplit& out, bool newCodes) {
    const std::string_view t = SegregationTypeOf(line);
    std::string_view data = line;
    const std::string_view name = CutToken(data);
    CutToken(data); // the type token; the type itself was found above

    const SegTypeRow& row = RowOf(Classify(t));
    out.unknownType = row.type == SegType::Unknown;
    StartLine(out.integrated, name, t);

    const Pass femalePass = newCodes ? row.femaleNewPass : row.femalePass;
    const Pass malePass = newCodes ? row.maleNewPass : row.malePass;
    if (!IsRecodingPass(femalePass)) {
        // Copied whole and unexamined, leading blanks and all. An unrecognised type keeps its genotypes in
        // the integrated line too, so no data is lost; it gets no parental line.
        out.integrated.append(data);
        CopiedLine(out.female, femalePass == Pass::Copy, name, t, data);
        CopiedLine(out.male, malePass == Pass::Copy, name, t, data);
        return;
    }
    const std::string_view femaleType = newCodes ? row.femaleNewType : row.femaleType;
    const std::string_view maleType = newCodes ? row.maleNewType : row.maleType;

    // The recoded types: three passes over the genotype tokens, re-joined with single spaces, each genotype
    // part starting with one space of its own. The passes are independent, so one walk over the tokens
    // feeds all three parts.
    if (!out.female)
        out.female.emplace();
    if (!out.male)
        out.male.emplace();
    std::string& I = out.integrated;
    std::string& F = *out.female;
    std::string& M = *out.male;
    StartLine(F, name, femaleType);
    StartLine(M, name, maleType);
    // Each part is written through a pointer into room made ahead: typically as long as the genotype part
    // itself (two-letter codes stay two letters), grown only when a token needs more.
    Part ip(I, data.size() + 16), fp(F, data.size() + 16), mp(M, data.size() + 16);
    ip.Put(' ');
    fp.Put(' ');
    mp.Put(' ');
    const auto& femaleCodes = kPairs.code[static_cast<int>(femalePass)];
    const auto& maleCodes = kPairs.code[static_cast<int>(malePass)];
    const auto& integratedCodes = kPairs.code[static_cast<int>(Pass::Integrated)];
    const char* c = data.data();
    const char* const e = c + data.size();
    while (c != e) {
        const std::string_view g = NextToken(c, e);
        // A token of k bytes gives at most max(k, 4) + 1 bytes in each part.
        const std::size_t need = std::max<std::size_t>(g.size(), 4) + 1;
        ip.Ensure(need);
        fp.Ensure(need);
        mp.Ensure(need);
        if (IsUpperPair(g)) {
            const std::size_t k = PairIndex(g);
            ip.PutSlot(integratedCodes[k]);
            fp.PutSlot(femaleCodes[k]);
            mp.PutSlot(maleCodes[k]);
        } else if (IsPhaseToken(g)) {
            ip.PutToken(g);
            fp.PutPhase(g, true);
            mp.PutPhase(g, false);
        } else if (IsClassificationToken(g)) {
            ip.PutToken(g);
            fp.PutToken(g);
            mp.PutToken(g);
        } else {
            ip.PutToken(Transform(Pass::Integrated, g));
            fp.PutToken(Transform(femalePass, g));
            mp.PutToken(Transform(malePass, g));
        }
    }
    ip.Finish();
    fp.Finish();
    mp.Finish();
}

ParentLines ParentLinesOf(std::string_view line, bool newCodes) {
    const SegTypeRow& row = RowOf(Classify(SegregationTypeOf(line)));
    const Pass femalePass = newCodes ? row.femaleNewPass : row.femalePass;
    const Pass malePass = newCodes ? row.maleNewPass : row.malePass;
    std::string_view data = line;
    CutToken(data);
    CutToken(data);
    const auto has = [&](Pass p) { return IsRecodingPass(p) || (p == Pass::Copy && !data.empty()); };
    return {has(femalePass), has(malePass)};
}

LocusSplit DivideLocusLine(std::string_view line, bool newCodes) {
    LocusSplit out;
    DivideLocusLine(line, out, newCodes);
    return out;
}

} // namespace quillmar
