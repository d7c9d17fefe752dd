// SPDX-License-Identifier: GPL-2.0-or-later
// The segregation types of a CP population: the type table (each type's name, parents, alleles, genotype
// classes and ratio, and how its parents' lines are made), the recoding tables of the multi-allelic types,
// and the look-ups that reading, the report and every output format build on.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace quillmar {

// The segregation types the splitter knows, in the order of the rows of the type table; Unknown is last.
enum class SegType { ABxAA, AAxAB, ABxAB, ABxAC, ABxCD, LMxLL, NNxNP, HKxHK, EFxEG, Unknown };

// How a parent's genotype part is made from the master's: copied as read, or rewritten token by token
// through one of the recoding tables (the recodings come first, in the order of kRecodings).
enum class Pass : unsigned char {
    FemaleAC,
    FemaleCD,
    MaleAC,
    MaleCD,
    FemaleCDNew,
    MaleCDNew,
    FemaleEG,
    MaleEG,
    Copy, // the genotype part as read, type and all
    None, // the type does not segregate in this parent: no line
};

// Whether a pass rewrites the genotypes (the recoding passes come first).
constexpr bool IsRecodingPass(Pass p) {
    return p < Pass::Copy;
}

// A recoding table: what each code of a type becomes in one parent's line. A code the table does not list
// is one the type does not know (or an empty token, which stays empty): the line writes it "--".
struct Recoding {
    Pass pass;
    bool eitherOrder; // the newer tables read a code in either letter order: "CA" is "AC"
    // Each code (upper case) and what it becomes, "FROM>TO", separated by blanks.
    std::string_view codes;
};

// The recoding tables, in Pass order. The classic tables keep the parent's allele in the letter of its place
// (the female's first) and write the other parent's allele as "a" or "A"; the newer ones write the
// pseudo-testcross codes of the parent's allele alone.
// clang-format off
inline constexpr Recoding kRecodings[] = {
    {Pass::FemaleAC,    false, "AA>AA AC>Aa BA>BA BC>Ba AU>Aa BU>Ba UA>-- UC>-- UU>--"},
    {Pass::FemaleCD,    false, "AC>Aa AD>Aa BC>Ba BD>Ba AU>Aa BU>Ba UC>-- UD>-- UU>--"},
    {Pass::MaleAC,      false, "AA>AA AC>Ab BA>aA BC>ab AU>-- BU>-- UA>aA UC>ab UU>--"},
    {Pass::MaleCD,      false, "AC>Aa AD>Ab BC>aa BD>ab AU>-- BU>-- UC>aa UD>ab UU>--"},
    {Pass::FemaleCDNew, true,  "AC>ll AD>ll BC>lm BD>lm AU>ll BU>lm UC>-- UD>-- UU>--"},
    {Pass::MaleCDNew,   true,  "AC>nn AD>np BC>nn BD>np AU>-- BU>-- UC>nn UD>np UU>--"},
    {Pass::FemaleEG,    true,  "EE>ll EF>lm EG>ll FG>lm FU>lm GU>-- UU>--"},
    {Pass::MaleEG,      true,  "EE>nn EF>nn EG>np FG>np FU>-- GU>np UU>--"},
};
// clang-format on

inline constexpr std::size_t kRecodingCount = std::size(kRecodings);

// The recoding table of a recoding pass.
constexpr const Recoding& RecodingOf(Pass pass) {
    return kRecodings[static_cast<std::size_t>(pass)];
}

// The most genotype classes a type has: four fully classified ones and four partly classified ones.
constexpr std::size_t kMaxClasses = 8;

// One genotype class of a type: the codes it is written in, and its weight in the ratio the type predicts
// for a cross of two heterozygous parents.
struct SegClass {
    // Its codes, lower case, separated by blanks; the first is its label ("hk kh": "kh" counts as "hk").
    std::string_view codes;
    // Its weight in the ratio; 0 for a partly classified class (an allele unknown, or a dominant score).
    int weight = 0;

    constexpr std::string_view Label() const { return codes.substr(0, 2); }
};

// One row of the type table: what the splitter, the report and the output formats know of a segregation type.
struct SegTypeRow {
    SegType type;
    std::string_view name; // "<abxaa>"; a locus line may write it in either case
    bool female;           // segregates in the female parent: the locus has a female line
    bool male;
    // The parents' lines, and their types when recoded; with the new codes option, the *New ones.
    Pass femalePass, malePass;
    std::string_view femaleType, maleType;
    Pass femaleNewPass, maleNewPass;
    std::string_view femaleNewType, maleNewType;
    // Each parent's two alleles as the codes write them: the first letter of a code is the female's allele
    // where both readings fit.
    char femaleAlleles[2];
    char maleAlleles[2];
    // The genotype classes: first the fully classified ones, then the partly classified ones; a code ending
    // in "-" is a dominant score. The type's valid codes are the classes' codes, "uu" where `uuMissing`, and
    // "--".
    std::array<SegClass, kMaxClasses> classes;
    bool uuMissing; // "uu", both alleles unknown, is a missing genotype
    // The new-style two-allele type that holds the same genotypes; Unknown for the multi-allelic types.
    SegType twoAllele;
};

// The type table: one row per segregation type, Unknown last. The copied types keep their genotype part and
// type in a parent's line; the recoded ones rewrite every genotype through that parent's recoding table.
// Each row: type, name, segregates in the female, in the male; the parents' passes and recoded types, then
// the same with the new codes option; the parents' alleles; the classes, "uu" missing; the two-allele type.
// clang-format off
inline constexpr SegTypeRow kTypeTable[] = {
    {SegType::ABxAA, "<abxaa>", true, false,
     Pass::Copy, Pass::None, "", "", Pass::Copy, Pass::None, "", "", {'A', 'B'}, {'A', 'A'},
     {{{"aa", 1}, {"ab", 1}}}, false, SegType::LMxLL},
    {SegType::AAxAB, "<aaxab>", false, true,
     Pass::None, Pass::Copy, "", "", Pass::None, Pass::Copy, "", "", {'A', 'A'}, {'A', 'B'},
     {{{"aa", 1}, {"ab", 1}}}, false, SegType::NNxNP},
    {SegType::ABxAB, "<abxab>", true, true,
     Pass::Copy, Pass::Copy, "", "", Pass::Copy, Pass::Copy, "", "", {'A', 'B'}, {'A', 'B'},
     {{{"aa", 1}, {"ab", 2}, {"bb", 1}, {"a-", 0}, {"b-", 0}}}, false, SegType::HKxHK},
    {SegType::ABxAC, "<abxac>", true, true,
     Pass::FemaleAC, Pass::MaleAC, "<ABxAA>", "<AAxAB>", Pass::FemaleAC, Pass::MaleAC, "<ABxAA>", "<AAxAB>",
     {'A', 'B'}, {'A', 'C'},
     {{{"aa", 1}, {"ac", 1}, {"ba", 1}, {"bc", 1}, {"au", 0}, {"bu", 0}, {"ua", 0}, {"uc", 0}}}, true,
     SegType::Unknown},
    {SegType::ABxCD, "<abxcd>", true, true,
     Pass::FemaleCD, Pass::MaleCD, "<ABxAA>", "<AAxAB>", Pass::FemaleCDNew, Pass::MaleCDNew, "<lmxll>", "<nnxnp>",
     {'A', 'B'}, {'C', 'D'},
     {{{"ac", 1}, {"ad", 1}, {"bc", 1}, {"bd", 1}, {"au", 0}, {"bu", 0}, {"uc", 0}, {"ud", 0}}}, true,
     SegType::Unknown},
    {SegType::LMxLL, "<lmxll>", true, false,
     Pass::Copy, Pass::None, "", "", Pass::Copy, Pass::None, "", "", {'L', 'M'}, {'L', 'L'},
     {{{"ll", 1}, {"lm", 1}}}, false, SegType::LMxLL},
    {SegType::NNxNP, "<nnxnp>", false, true,
     Pass::None, Pass::Copy, "", "", Pass::None, Pass::Copy, "", "", {'N', 'N'}, {'N', 'P'},
     {{{"nn", 1}, {"np", 1}}}, false, SegType::NNxNP},
    // "kh" is the ordered heterozygote of phase-known data; "h-" and "k-" are dominant scores.
    {SegType::HKxHK, "<hkxhk>", true, true,
     Pass::Copy, Pass::Copy, "", "", Pass::Copy, Pass::Copy, "", "", {'H', 'K'}, {'H', 'K'},
     {{{"hh", 1}, {"hk kh", 2}, {"kk", 1}, {"h-", 0}, {"k-", 0}}}, false, SegType::HKxHK},
    {SegType::EFxEG, "<efxeg>", true, true,
     Pass::FemaleEG, Pass::MaleEG, "<lmxll>", "<nnxnp>", Pass::FemaleEG, Pass::MaleEG, "<lmxll>", "<nnxnp>",
     {'E', 'F'}, {'E', 'G'},
     {{{"ee", 1}, {"ef fe", 1}, {"eg ge", 1}, {"fg gf", 1}, {"fu uf", 0}, {"gu ug", 0}}}, true,
     SegType::Unknown},
    {SegType::Unknown, "", false, false,
     Pass::None, Pass::None, "", "", Pass::None, Pass::None, "", "", {}, {},
     {}, false, SegType::Unknown},
};
// clang-format on

inline constexpr std::size_t kTypeCount = std::size(kTypeTable);

// The row of a type (Unknown included).
constexpr const SegTypeRow& RowOf(SegType type) {
    return kTypeTable[static_cast<std::size_t>(type)];
}
// The type's name in lower case ("<abxaa>"); empty for Unknown.
constexpr std::string_view TypeName(SegType type) {
    return RowOf(type).name;
}

// Whether `code` (upper case) is the code `lower` (lower case) of a table.
constexpr bool SameCode(std::string_view lower, std::string_view code) {
    if (lower.size() != code.size())
        return false;
    for (std::size_t i = 0; i < lower.size(); ++i)
        if ((lower[i] >= 'a' && lower[i] <= 'z' ? static_cast<char>(lower[i] - 'a' + 'A') : lower[i]) != code[i])
            return false;
    return true;
}

// The number of the row's genotype classes.
constexpr std::size_t ClassCount(const SegTypeRow& row) {
    std::size_t n = 0;
    while (n < kMaxClasses && !row.classes[n].codes.empty())
        ++n;
    return n;
}

// The class of `code` (upper case) in the row, or -1 when no class has that code.
constexpr int ClassOf(const SegTypeRow& row, std::string_view code) {
    for (std::size_t i = 0; i < ClassCount(row); ++i)
        for (std::string_view codes = row.classes[i].codes; !codes.empty();) {
            const std::size_t blank = codes.find(' ');
            if (SameCode(codes.substr(0, blank), code))
                return static_cast<int>(i);
            codes.remove_prefix(blank == std::string_view::npos ? codes.size() : blank + 1);
        }
    return -1;
}

// Whether `code` (upper case) is one of the row's codes: a class's, or "UU" where that is a missing genotype.
constexpr bool HasCode(const SegTypeRow& row, std::string_view code) {
    return ClassOf(row, code) >= 0 || (row.uuMissing && code == "UU");
}

// The type of a locus line: the text from its first "<" to its first ">", both included; empty when there
// is no ">" at or after the first "<".
std::string_view SegregationTypeOf(std::string_view line);
// The type of an upper-cased type text ("<ABXAA>").
SegType Classify(std::string_view type);

// Phase ("{01}") and classification ("(a)") tokens travel with a locus but are not genotypes.
constexpr bool IsPhaseToken(std::string_view g) {
    return !g.empty() && g[0] == '{';
}

// The phase token that claims no phase, for a locus of `row` that has none: each parent in which it segregates
// in phase 0 ("{0-}", "{-0}", "{00}"), which is what readers that need a token take as "nothing known"; empty for
// a type that segregates in neither.
constexpr std::string_view NeutralPhaseToken(const SegTypeRow& row) {
    return row.female && row.male ? "{00}" : row.female ? "{0-}" : row.male ? "{-0}" : "";
}
constexpr bool IsClassificationToken(std::string_view g) {
    return !g.empty() && g[0] == '(';
}

// True when `code` (upper case) is a genotype code that a locus of `type` may carry: the codes of its
// classes, "UU" where that is a missing genotype, and "--".
constexpr bool IsValidGenotype(SegType type, std::string_view code) {
    return code == "--" || type == SegType::Unknown || HasCode(RowOf(type), code);
}

// A missing genotype in any of the forms people write it ("--", "-", ".", "U", "UU") or a code with an unknown
// allele ("AU"): the output formats other than the default write each as "--" where the type knows no better.
constexpr bool IsMissingGenotype(std::string_view code) {
    return code.find_first_of("U-.") != std::string_view::npos;
}

// What a recoding table makes of a genotype token (upper case): its code from the table, "--" for a code the
// table does not list, an empty token unchanged. `known` (when given) tells whether the table lists the code.
constexpr std::string_view Recode(const Recoding& recoding, std::string_view code, bool* known = nullptr) {
    if (known != nullptr)
        *known = false;
    if (code.empty())
        return code;
    if (code.size() == 2)
        for (std::string_view rows = recoding.codes; rows.size() >= 5; rows.remove_prefix(rows.size() > 5 ? 6 : 5)) {
            const bool same = rows[0] == code[0] && rows[1] == code[1];
            const bool swapped = recoding.eitherOrder && rows[0] == code[1] && rows[1] == code[0];
            if (same || swapped) {
                if (known != nullptr)
                    *known = true;
                return rows.substr(3, 2);
            }
        }
    return "--";
}

} // namespace quillmar
