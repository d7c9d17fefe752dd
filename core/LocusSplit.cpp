// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#include "LocusSplit.h"

#include "Text.h"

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

struct Row {
    std::string_view from;
    std::string_view to;
};

constexpr Row kFemaleAC[] = {{"AC", "Aa"}, {"BC", "Ba"}, {"AU", "Aa"}, {"BU", "Ba"}};
constexpr Row kFemaleCD[] = {{"AC", "Aa"}, {"BC", "Ba"}, {"AD", "Aa"}, {"BD", "Ba"}, {"AU", "Aa"}, {"BU", "Ba"}};
constexpr Row kMaleAC[] = {{"AC", "Ab"}, {"BA", "aA"}, {"BC", "ab"}, {"UA", "aA"}, {"UC", "ab"}};
constexpr Row kMaleCD[] = {{"AC", "Aa"}, {"AD", "Ab"}, {"BC", "aa"}, {"BD", "ab"}, {"UC", "aa"}, {"UD", "ab"}};

template <std::size_t N> std::string_view Recode(std::string_view g, const Row (&table)[N]) {
    // Every right side holds a lower-case letter and every left side is upper case, so at most one row
    // can apply: the first exact match is the result.
    for (const Row& r : table)
        if (g == r.from)
            return r.to;
    return g;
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
    // genotype part starting with one space of its own.
    if (!out.female)
        out.female.emplace();
    if (!out.male)
        out.male.emplace();
    std::string& I = out.integrated;
    std::string& F = *out.female;
    std::string& M = *out.male;
    StartLine(F, name, "<ABxAA>");
    StartLine(M, name, "<AAxAB>");
    I.push_back(' ');
    F.push_back(' ');
    M.push_back(' ');
    const bool cd = type == SegType::ABxCD;
    std::string_view rest = data;
    while (!rest.empty()) {
        const std::string_view g = CutToken(rest);
        I.push_back(' ');
        I.append(Contains(g, "U") ? std::string_view("--") : g);

        std::string_view f = cd ? Recode(g, kFemaleCD) : Recode(g, kFemaleAC);
        if (!f.empty() && f[0] == 'U')
            f = "--";
        F.push_back(' ');
        F.append(f);

        std::string_view m = cd ? Recode(g, kMaleCD) : Recode(g, kMaleAC);
        if (m.size() >= 2 && m[1] == 'U')
            m = "--";
        M.push_back(' ');
        M.append(m);
    }
}

LocusSplit DivideLocusLine(std::string_view line) {
    LocusSplit out;
    DivideLocusLine(line, out);
    return out;
}

} // namespace quillmar
