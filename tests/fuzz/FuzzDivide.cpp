// SPDX-License-Identifier: GPL-2.0-or-later
// The fuzz target of the split of one locus line, in every format.
//
// Fuzzes DivideLocusLine with a line as the run hands it over (upper-cased, no line-end bytes), with and
// without the new-style codes, and once more with the raw bytes, which must not crash it either.
// Properties, for the upper-cased line:
// - every result line starts with the locus name and a blank;
// - a female line only for the types that segregate in the female, a male line only for those that
//   segregate in the male, none for any other type, and each carries its parent's type;
// - for the recoded types, the three genotype parts hold the same number of codes as the line; phase and
//   classification tokens keep their place; a parent's line holds only codes of its type and "--"; in the
//   two-allele recoding a code becomes "--" exactly when the allele from that parent is missing ("U") or
//   the type does not know the code, otherwise it is two letters, the female code keeping its first letter.
// And the writer of the other output formats (rqtl, crosslink), with the letters' case as read:
// - every line it writes is the name as read, a type, a four-byte phase token that fits the type, and one
//   two-letter code per genotype of the line, in the codes of that type;
// - a female (male) line only for the types that segregate in the female (male), none for an unknown type.
// And the writers of the marker tables (onemap, lepmap3, mappoly):
// - every line is the name as read and one field per genotype of the line after the fields the format leads
//   with; a female (male) line only for the types that segregate in the female (male), none for an unknown type;
// - the files it gives a locus a line in, told without making the lines (as a population read ahead is
//   counted), are those it writes.
#include "FuzzSupport.h"
#include "core/base/Text.h"
#include "core/formats/FileFormat.h"
#include "core/formats/LocusSplit.h"

#include <algorithm>
#include <cstdint>

using namespace quillmar;

namespace {

struct TypeRule {
    bool female; // a female line where the locus has genotypes (copied types) or always (recoded types)
    bool male;
    bool recoded;
};

TypeRule RuleOf(std::string_view type) {
    if (type == "<ABXAA>" || type == "<LMXLL>")
        return {true, false, false};
    if (type == "<AAXAB>" || type == "<NNXNP>")
        return {false, true, false};
    if (type == "<ABXAB>" || type == "<HKXHK>")
        return {true, true, false};
    if (type == "<ABXAC>" || type == "<ABXCD>" || type == "<EFXEG>")
        return {true, true, true};
    return {false, false, false};
}

// The segregation type: first "<" to first ">", both included; empty without such a pair.
std::string_view TypeOf(std::string_view line) {
    const std::size_t p = line.find('<');
    const std::size_t q = line.find('>');
    if (p == std::string_view::npos || q == std::string_view::npos || q < p)
        return {};
    return line.substr(p, q - p + 1);
}

// The codes of a recoded genotype part: one space, then a space before each code.
std::vector<std::string_view> CodesOf(std::string_view part, const std::string& line) {
    fuzz::Check(!part.empty() && part[0] == ' ', "a recoded genotype part starts with its own space", line);
    std::vector<std::string_view> codes;
    part.remove_prefix(1);
    while (!part.empty()) {
        fuzz::Check(part[0] == ' ', "codes are joined with single spaces", line);
        part.remove_prefix(1);
        const std::size_t next = part.find(' ');
        codes.push_back(part.substr(0, next));
        part.remove_prefix(next == std::string_view::npos ? part.size() : next);
    }
    return codes;
}

// Checks "name type rest" and returns rest.
std::string_view AfterPrefix(std::string_view result, std::string_view name, std::string_view type,
                             const std::string& line, const char* which) {
    const std::string prefix = std::string(name) + ' ' + std::string(type) + ' ';
    fuzz::Check(result.substr(0, prefix.size()) == prefix, which, line + " -> " + std::string(result));
    return result.substr(prefix.size());
}

bool OneOf(std::string_view code, std::initializer_list<std::string_view> codes) {
    for (const std::string_view c : codes)
        if (code == c)
            return true;
    return false;
}

void CheckSplit(const std::string& line, bool newCodes) {
    const LocusSplit split = DivideLocusLine(line, newCodes);

    std::string_view rest = line;
    const std::string_view name = CutToken(rest);
    CutToken(rest);
    const std::string_view data = rest;
    const std::string_view type = TypeOf(line);
    const TypeRule rule = RuleOf(type);
    const bool known = rule.female || rule.male;

    const std::string_view I =
        AfterPrefix(split.integrated, name, type, line, "the integrated line keeps name and type");
    fuzz::Check(split.unknownType == !known, "unknown exactly when the type is not recognised", line);
    if (!rule.female)
        fuzz::Check(!split.female, "no female line for a type that does not segregate in the female", line);
    if (!rule.male)
        fuzz::Check(!split.male, "no male line for a type that does not segregate in the male", line);

    if (!rule.recoded) {
        // Copied whole: the genotype part as read, and a parental line only when there are genotypes.
        fuzz::Check(I == data, "the genotype part is copied whole", line);
        if (rule.female) {
            fuzz::Check(split.female.has_value() == !data.empty(), "a female line exactly when there are genotypes",
                        line);
            if (split.female)
                fuzz::Check(AfterPrefix(*split.female, name, type, line, "the female line keeps name and type") == data,
                            "the female genotype part is copied whole", line);
        }
        if (rule.male) {
            fuzz::Check(split.male.has_value() == !data.empty(), "a male line exactly when there are genotypes", line);
            if (split.male)
                fuzz::Check(AfterPrefix(*split.male, name, type, line, "the male line keeps name and type") == data,
                            "the male genotype part is copied whole", line);
        }
        return;
    }

    const bool lm = type == "<EFXEG>" || (type == "<ABXCD>" && newCodes);
    fuzz::Check(split.female && split.male, "both parental lines for a recoded type", line);
    const std::string_view F =
        AfterPrefix(*split.female, name, lm ? "<lmxll>" : "<ABxAA>", line, "the female line keeps its name");
    const std::string_view M =
        AfterPrefix(*split.male, name, lm ? "<nnxnp>" : "<AAxAB>", line, "the male line keeps its name");

    std::vector<std::string_view> codes;
    for (std::string_view d = data; !d.empty();)
        codes.push_back(CutToken(d));
    const auto i = CodesOf(I, line);
    const auto f = CodesOf(F, line);
    const auto m = CodesOf(M, line);
    fuzz::Check(i.size() == codes.size() && f.size() == codes.size() && m.size() == codes.size(),
                "every genotype code appears once in each part", line);
    for (std::size_t k = 0; k < codes.size(); ++k) {
        const std::string_view g = codes[k];
        if (!g.empty() && g[0] == '{') {
            // A phase token: each parent keeps its own phase.
            fuzz::Check(i[k] == g, "a phase token stays whole in the integrated line", line);
            fuzz::Check(f[k].size() == 4 && f[k][0] == '{' && f[k][2] == '-' && f[k][3] == '}', "female phase {x-}",
                        line);
            fuzz::Check(m[k].size() == 4 && m[k][0] == '{' && m[k][1] == '-' && m[k][3] == '}', "male phase {-y}",
                        line);
            continue;
        }
        if (!g.empty() && g[0] == '(') {
            fuzz::Check(i[k] == g && f[k] == g && m[k] == g, "a classification token is copied to every line", line);
            continue;
        }
        fuzz::Check(Contains(g, "U") ? i[k] == "--" : i[k] == g,
                    "integrated code: as read, or -- when an allele is missing", line);
        if (g.empty()) {
            fuzz::Check(f[k].empty() && m[k].empty(), "an empty token stays empty", line);
            continue;
        }
        if (lm) {
            fuzz::Check(OneOf(f[k], {"ll", "lm", "--"}), "female code: ll, lm or --", line);
            fuzz::Check(OneOf(m[k], {"nn", "np", "--"}), "male code: nn, np or --", line);
            continue;
        }
        // The two-allele recoding: a code becomes "--" exactly when the allele from that parent is missing or
        // the type does not know the code; otherwise it is two letters, the female code keeping its first
        // letter (the female allele).
        const bool isCode = g != "--" && IsValidGenotype(Classify(type), g);
        const bool femaleMissing = !isCode || g[0] == 'U';
        const bool maleMissing = !isCode || g[1] == 'U';
        if (femaleMissing)
            fuzz::Check(f[k] == "--", "female code -- when the female allele is missing or unknown", line);
        else
            fuzz::Check(f[k].size() == 2 && f[k][0] == g[0] && f[k] != "--", "female code keeps the female allele",
                        line);
        if (maleMissing)
            fuzz::Check(m[k] == "--", "male code -- when the male allele is missing or unknown", line);
        else
            fuzz::Check(m[k].size() == 2 && m[k] != "--", "male code of two letters", line);
    }
}

// One line written by the format writer: "name type {xy} code code ...".
void CheckFormatLine(std::string_view written, std::string_view name, std::size_t genotypes, bool perParent,
                     OutputFormat format, const std::string& line) {
    const std::string shown = line + " -> " + std::string(written);
    fuzz::Check(written.substr(0, name.size() + 1) == std::string(name) + ' ',
                "a format line starts with the name as read", shown);
    std::string_view rest = written.substr(name.size() + 1);
    fuzz::Check(rest.size() >= 12 && rest[0] == '<' && rest[6] == '>' && rest[7] == ' ' && rest[8] == '{' &&
                    rest[11] == '}',
                "a type of seven bytes and a phase token of four", shown);
    const std::string_view type = rest.substr(0, 7);
    const char x = rest[9], y = rest[10];
    rest.remove_prefix(12);
    const bool lm = type == "<lmxll>" || type == "<abxaa>", np = type == "<nnxnp>" || type == "<aaxab>";
    fuzz::Check(lm   ? (x == '0' || x == '1') && y == '-'
                : np ? x == '-' && (y == '0' || y == '1')
                     : (x == '0' || x == '1') && (y == '0' || y == '1'),
                "the phase token fits the type", shown);
    if (perParent || format == OutputFormat::Crosslink)
        fuzz::Check(OneOf(type, {"<lmxll>", "<nnxnp>", "<hkxhk>"}), "a two-allele type", shown);
    std::size_t codes = 0;
    while (!rest.empty()) {
        fuzz::Check(rest.size() >= 3 && rest[0] == ' ' && (rest.size() == 3 || rest[3] == ' '),
                    "two-letter codes joined by single blanks", shown);
        const std::string_view c = rest.substr(1, 2);
        rest.remove_prefix(3);
        ++codes;
        if (c == "--")
            continue;
        if (type == "<lmxll>")
            fuzz::Check(OneOf(c, {"ll", "lm"}), "<lmxll> codes", shown);
        else if (type == "<nnxnp>")
            fuzz::Check(OneOf(c, {"nn", "np"}), "<nnxnp> codes", shown);
        else if (type == "<hkxhk>")
            fuzz::Check(OneOf(c, {"hh", "hk", "kk"}) ||
                            (format == OutputFormat::Crosslink ? c == "kh" : OneOf(c, {"h-", "k-"})),
                        "<hkxhk> codes", shown);
        else
            fuzz::Check(c[0] >= 'a' && c[0] <= 'z' && ((c[1] >= c[0] && c[1] <= 'z') || c[1] == '-'),
                        "lower-case codes in allele order", shown);
    }
    fuzz::Check(codes == genotypes, "one code per genotype of the line", shown);
}

// The marker tables' lines: "*NAME TYPE g g ..." (OneMap), "NAME\tNUMBER\tF\tM\tg\tg..." (Lep-MAP3, ten
// likelihoods a field), "NAME,P1,P2,NA,NA,g,g,..." (MAPpoly); each as the only locus of a population of its count.
void CheckMarkerTables(const std::string& asRead, const std::string& line, std::string_view name, std::size_t genotypes,
                       const TypeRule& rule) {
    const struct {
        OutputFormat format;
        char separator;
        std::size_t leading; // fields before the genotypes, the name's included
    } formats[] = {{OutputFormat::Onemap, ' ', 2}, {OutputFormat::Lepmap3, '\t', 4}, {OutputFormat::Mappoly, ',', 5}};
    for (const auto& f : formats) {
        for (const bool integratedOnly : {false, true}) {
            const auto writer = MakeFileFormat(f.format);
            writer->BeginPopulation(integratedOnly, false);
            const FileLines& out = writer->LinesOf(line, LetterCase(line, asRead));
            const auto counter = MakeFileFormat(f.format);
            counter->BeginPopulation(integratedOnly, false);
            const LocusFiles files = counter->FilesOf(line, LetterCase(line, asRead));
            fuzz::Check(files.integrated == out.hasIntegrated && files.female == out.hasFemale &&
                            files.male == out.hasMale,
                        "the files told without the lines are those written", line);
            fuzz::Check(!out.hasFemale || (rule.female && !integratedOnly),
                        "a female line only where the female segregates", line);
            fuzz::Check(!out.hasMale || (rule.male && !integratedOnly), "a male line only where the male segregates",
                        line);
            for (const auto& [has, written] :
                 {std::pair(out.hasIntegrated, out.integrated), std::pair(out.hasFemale, out.female),
                  std::pair(out.hasMale, out.male)}) {
                if (!has)
                    continue;
                const std::string lead = (f.format == OutputFormat::Onemap ? "*" : "") + std::string(name);
                fuzz::Check(written.substr(0, lead.size() + 1) == lead + f.separator,
                            "a marker line starts with the name as read", line);
                const std::size_t fields =
                    static_cast<std::size_t>(std::count(written.begin() + static_cast<std::ptrdiff_t>(lead.size()),
                                                        written.end(), f.separator)) +
                    1;
                fuzz::Check(fields == f.leading + genotypes, "one field per genotype of the line",
                            line + " -> " + std::string(written));
            }
            (void)writer->PopulationWarnings("p", true);
            (void)writer->WhyRefused(0);
        }
    }
}

void CheckFormats(const std::string& asRead, const std::string& line) {
    std::string_view rest = asRead;
    const std::string_view name = CutToken(rest);
    CutToken(rest);
    std::size_t genotypes = 0;
    for (std::string_view d = rest; !d.empty();) {
        const std::string_view g = CutToken(d);
        genotypes += !g.empty() && !IsPhaseToken(g) && !IsClassificationToken(g) ? 1 : 0;
    }
    const TypeRule rule = RuleOf(TypeOf(line));
    for (const OutputFormat format : {OutputFormat::Rqtl, OutputFormat::Crosslink}) {
        for (const bool integratedOnly : {false, true}) {
            const auto writer = MakeFileFormat(format);
            writer->BeginPopulation(integratedOnly, false);
            const FileLines& out = writer->LinesOf(line, LetterCase(line, asRead));
            if (out.hasIntegrated)
                CheckFormatLine(out.integrated, name, genotypes, false, format, line);
            fuzz::Check(!out.hasFemale || (rule.female && !integratedOnly),
                        "a female line only where the female segregates", line);
            fuzz::Check(!out.hasMale || (rule.male && !integratedOnly), "a male line only where the male segregates",
                        line);
            if (out.hasFemale)
                CheckFormatLine(out.female, name, genotypes, true, format, line);
            if (out.hasMale)
                CheckFormatLine(out.male, name, genotypes, true, format, line);
            (void)writer->PopulationWarnings("p", true);
        }
    }
    CheckMarkerTables(asRead, line, name, genotypes, rule);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string raw(reinterpret_cast<const char*>(bytes), size);
    (void)DivideLocusLine(raw);

    std::string asRead, line;
    for (char c : raw)
        if (c != '\r' && c != '\n' && c != '\x1a') {
            asRead.push_back(c);
            line.push_back(UpperChar(c));
        }
    CheckSplit(line, false);
    CheckSplit(line, true);
    CheckFormats(asRead, line);
    return 0;
}
