// SPDX-License-Identifier: GPL-2.0-or-later
// The segregation types of a CP population: the type table, how a locus line names its type, and which
// genotype codes each type knows. Reading, the report and every output format build on it.
#pragma once

#include <iterator>
#include <string_view>

namespace quillmar {

// The segregation types the splitter knows, in the order of the rows of the type table; Unknown is last.
enum class SegType { ABxAA, AAxAB, ABxAB, ABxAC, ABxCD, LMxLL, NNxNP, HKxHK, EFxEG, Unknown };

// How a parent's genotype part is made from the master's: copied as read, or rewritten token by token by one
// of the recoding passes (the passes come first: they index the code tables).
enum class Pass : unsigned char {
    Integrated, // "U" anywhere makes "--"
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

// One row of the type table: what the splitter and the output formats know of a segregation type.
struct SegTypeRow {
    SegType type;
    std::string_view text; // as the upper-cased line holds it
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
    // The valid codes, upper case, separated by blanks; a code ending in "-" is a dominant score.
    std::string_view codes;
    // The new-style two-allele type that holds the same genotypes; empty for the multi-allelic types.
    std::string_view twoAlleleType;
};

// The row of a type (Unknown included).
const SegTypeRow& RowOf(SegType type);
// Whether `code` (upper case) is one of the row's codes.
bool HasCode(const SegTypeRow& row, std::string_view code);

// The type of a locus line: the text from its first "<" to its first ">", both included; empty when there
// is no ">" at or after the first "<".
std::string_view SegregationTypeOf(std::string_view line);
SegType Classify(std::string_view type);

// Phase ("{01}") and classification ("(a)") tokens travel with a locus but are not genotypes.
inline bool IsPhaseToken(std::string_view g) {
    return !g.empty() && g[0] == '{';
}
inline bool IsClassificationToken(std::string_view g) {
    return !g.empty() && g[0] == '(';
}

// True when `code` (upper case) is a genotype code that a locus of `type` may carry: the codes of its
// convention, the codes its recoding tables know, and "--".
bool IsValidGenotype(SegType type, std::string_view code);

// A missing genotype in any of the forms people write it ("--", "-", ".", "U", "UU") or a code with an unknown
// allele ("AU"): the output formats other than the default write each as "--" where the type knows no better.
inline bool IsMissingGenotype(std::string_view code) {
    return code.find_first_of("U-.") != std::string_view::npos;
}

// The type table: one row per segregation type, Unknown last. The copied types keep their genotype part and
// type in a parent's line; the recoded ones rewrite every genotype through that parent's pass.
// clang-format off
inline constexpr SegTypeRow kTypeTable[] = {
    {SegType::ABxAA, "<ABXAA>", true, false, Pass::Copy, Pass::None, "", "", Pass::Copy, Pass::None, "", "", {'A', 'B'},
     {'A', 'A'}, "AA AB", "<lmxll>"},
    {SegType::AAxAB, "<AAXAB>", false, true, Pass::None, Pass::Copy, "", "", Pass::None, Pass::Copy, "", "", {'A', 'A'},
     {'A', 'B'}, "AA AB", "<nnxnp>"},
    {SegType::ABxAB, "<ABXAB>", true, true, Pass::Copy, Pass::Copy, "", "", Pass::Copy, Pass::Copy, "", "", {'A', 'B'},
     {'A', 'B'}, "AA AB BB A- B-", "<hkxhk>"},
    {SegType::ABxAC, "<ABXAC>", true, true, Pass::FemaleAC, Pass::MaleAC, "<ABxAA>", "<AAxAB>", Pass::FemaleAC, Pass::MaleAC,
     "<ABxAA>", "<AAxAB>", {'A', 'B'}, {'A', 'C'}, "AA AC BA BC AU BU UA UC UU", ""},
    {SegType::ABxCD, "<ABXCD>", true, true, Pass::FemaleCD, Pass::MaleCD, "<ABxAA>", "<AAxAB>", Pass::FemaleCDNew,
     Pass::MaleCDNew, "<lmxll>", "<nnxnp>", {'A', 'B'}, {'C', 'D'}, "AC AD BC BD AU BU UC UD UU", ""},
    {SegType::LMxLL, "<LMXLL>", true, false, Pass::Copy, Pass::None, "", "", Pass::Copy, Pass::None, "", "", {'L', 'M'},
     {'L', 'L'}, "LL LM", "<lmxll>"},
    {SegType::NNxNP, "<NNXNP>", false, true, Pass::None, Pass::Copy, "", "", Pass::None, Pass::Copy, "", "", {'N', 'N'},
     {'N', 'P'}, "NN NP", "<nnxnp>"},
    // "KH" is the ordered heterozygote of phase-known data; "H-" and "K-" are dominant scores.
    {SegType::HKxHK, "<HKXHK>", true, true, Pass::Copy, Pass::Copy, "", "", Pass::Copy, Pass::Copy, "", "", {'H', 'K'},
     {'H', 'K'}, "HH HK KH KK H- K-", "<hkxhk>"},
    {SegType::EFxEG, "<EFXEG>", true, true, Pass::FemaleEG, Pass::MaleEG, "<lmxll>", "<nnxnp>", Pass::FemaleEG, Pass::MaleEG,
     "<lmxll>", "<nnxnp>", {'E', 'F'}, {'E', 'G'}, "EE EF FE EG GE FG GF FU UF GU UG UU", ""},
    {SegType::Unknown, "", false, false, Pass::None, Pass::None, "", "", Pass::None, Pass::None, "", "", {}, {}, "", ""},
};
// clang-format on

inline constexpr std::size_t kTypeCount = std::size(kTypeTable);

} // namespace quillmar
