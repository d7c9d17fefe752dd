// SPDX-License-Identifier: GPL-2.0-or-later
// The master file's line grammar on single lines: header lines by their first word, comma-separated lines,
// the tidying of quoted cells, types without brackets and glued types, column-header rows, and names in UTF-8
// whatever their code page, lower-cased in every script.
#include "core/reading/LineGrammar.h"
#include "core/base/LowerCaseTable.h"
#include "core/base/Text.h"
#include "core/base/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

namespace quillmar {
namespace {

TEST(LineGrammar, HeaderLinesAreToldByTheirFirstWord) {
    const struct {
        std::string line; // upper-cased, as the run looks at it
        HeaderKind kind;
    } cases[] = {
        {"NAME = POP-CP1", HeaderKind::Name},
        {"NAME=X", HeaderKind::Name},
        {"  \tNIND\t=\t90\t\t\t", HeaderKind::Nind},
        {"POPT = CP", HeaderKind::Popt},
        {"NLOC = 1281", HeaderKind::Nloc},
        {"NAMES = X", HeaderKind::None},                   // another word
        {"RENAMED <ABXAB> AA AB -- AB", HeaderKind::None}, // a locus whose name holds NAME
        {"APOPT1 <ABXAA> AA AB", HeaderKind::None},        // ... and POPT
        {"NAME <ABXAB> AA AB", HeaderKind::None},          // a locus named NAME
        {"NIND = <ABXAA> AA AB", HeaderKind::Nind},        // a header line whatever its value holds
        {"NAME = CROSS <A X B>", HeaderKind::Name},
        {"INDIVIDUAL NAMES:", HeaderKind::None},
        {"NIND 90", HeaderKind::None}, // no "="
        {"; NAME = X", HeaderKind::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeaderKindOf(c.line), c.kind) << c.line;
    EXPECT_TRUE(IsLocusLine("RENAMED <ABXAB> AA AB -- AB"));
    EXPECT_FALSE(IsLocusLine("NAME = POP<1>X")); // a NAME line whatever its value holds
    EXPECT_EQ(HeaderValue("NAME = RGXH_ALL\t\t\t \t"), "RGXH_ALL");
    EXPECT_EQ(HeaderValue("NIND"), "");
}

TEST(LineGrammar, CommaSeparatedLinesAreSeen) {
    const struct {
        std::string line;
        bool comma;
    } cases[] = {
        {"NAME = RGXH_ALL,,,,,", true},
        {"NAME,=,X", true},
        {"L1,<LMXLL>,LL,LM", true},
        {"L1,<LMXLL>,{0-},LL", true},
        {"L1 <LMXLL> LL LM,", true},
        {"\"L1\",\"<LMXLL>\",\"LL\",\"LM\"", true}, // quoted cells
        {"\"NAME = POP-A\",\"\"", true},
        {"L1,\"<LMXLL>\",LL", true},
        {"NAME = POP-A,B", false}, // a comma inside a value
        {"A1 <ABXCD> \"(AC,AD,BC,BD)\" AC", false},
        {"48180 <ABXCD> {00} (AC,AD,BC,BD) AC BD", false},
        {"L1 <LMXLL> LL LM", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LooksCommaSeparated(c.line), c.comma) << c.line;
}

TEST(LineGrammar, QuotedCellsAndGluedTypesAreTidied) {
    const struct {
        std::string asRead;
        std::string tidied; // as read; empty: unchanged
        bool unquoted;
    } cases[] = {
        {"L1 <lmxll>ll lm lm", "L1 <lmxll> ll lm lm", false},
        {"L2<nnxnp> nn np", "L2 <nnxnp> nn np", false},
        {"L3<hkxhk>hh\thk", "L3 <hkxhk> hh\thk", false},
        {"A1 \"(ac,ad,bc,bd)\" <abxcd> ac", "A1 (ac,ad,bc,bd) <abxcd> ac", true},
        {"\"L4\"\t\"<lmxll>\"\t\"ll\"\t\"lm\"", "L4\t<lmxll>\tll\tlm", true},
        {"\"L5\"<lmxll>\"ll\"", "", false}, // quotes inside a cell stay (the type is set apart, below)
        {"L6 <lmxll> ll 5\" lm", "", false},
        {"name = pop", "", false},
        {"L7 <lmxll> ll lm", "", false},
        {"m1 nnxnp {-1} nn np", "m1 <nnxnp> {-1} nn np", false}, // a type without its brackets
        {"m2\tLmXll\tll", "m2\t<LmXll>\tll", false},
        {"\"m3\" \"efxeg\" \"ee\"", "m3 <efxeg> ee", true},
    };
    for (const auto& c : cases) {
        std::string upper = c.asRead;
        for (char& ch : upper)
            ch = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
        std::string upperOut, asReadOut;
        const Tidied t = TidyLine(upper, c.asRead, upperOut, asReadOut);
        EXPECT_EQ(t.unquoted, c.unquoted) << c.asRead;
        if (c.tidied.empty() && c.asRead.find('"') == std::string::npos) {
            EXPECT_FALSE(t.changed) << c.asRead;
            continue;
        }
        if (c.tidied.empty())
            continue;
        ASSERT_TRUE(t.changed) << c.asRead;
        EXPECT_EQ(asReadOut, c.tidied);
        ASSERT_EQ(upperOut.size(), asReadOut.size()) << c.asRead;
        for (std::size_t i = 0; i < upperOut.size(); ++i)
            EXPECT_EQ(upperOut[i],
                      (asReadOut[i] >= 'a' && asReadOut[i] <= 'z') ? asReadOut[i] - 'a' + 'A' : asReadOut[i])
                << c.asRead;
    }
    std::string u, r;
    const Tidied glued = TidyLine("\"L5\"<LMXLL>\"LL\"", "\"L5\"<lmxll>\"ll\"", u, r);
    EXPECT_TRUE(glued.changed);
    EXPECT_EQ(r, "\"L5\" <lmxll> \"ll\"");
}

// A second token that is a type of the table without its brackets is a type; nothing else is.
TEST(LineGrammar, TypesWithoutBracketsAndColumnHeaderRows) {
    const struct {
        std::string line; // upper-cased
        std::string bare;
        bool columnHeaderRow;
    } cases[] = {
        {"M1 NNXNP {-1} NN NP", "NNXNP", false},
        {"M1\tABXCD\tAC", "ABXCD", false},
        {"  M1  HKXHK", "HKXHK", false},
        {"M1 ABXZZ LL", "", false},      // no type of the table
        {"M1 <LMXLL> NNXNP", "", false}, // a type already
        {"NNXNP LL LM", "", false},      // a type first is no locus name and type
        {"NAME = LMXLL", "", false},     // a header line
        {"NLOC = 3 LMXLL", "", false},   // ... whatever its value holds
        {"M1 LMXLL,LL", "", false},      // the second token is more than a type
        {"LOCUS TYPE PHASE IND1 IND2", "", true},
        {"MARKER\tSEG\tG1", "", true},
        {"ID X", "", true},
        {"X1 TYPE", "", true},
        {"LOCUS", "", false}, // one cell only
        {"L1 <LMXLL> LL LM", "", false},
        {"NAME = LOCUS TYPE", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BareTypeOf(c.line), c.bare) << c.line;
        EXPECT_EQ(IsColumnHeaderRow(c.line), c.columnHeaderRow) << c.line;
    }
}

TEST(LineGrammar, GenotypesAreCountedWithoutPhaseAndClass) {
    EXPECT_EQ(GenotypeCountOf("L1 <LMXLL> {0-} (LL,LM) LL LM --"), 3u);
    EXPECT_EQ(GenotypeCountOf("L1 <LMXLL>"), 0u);
    EXPECT_EQ(GenotypeCountOf("L1 <LMXLL>\t\tLL  LM "), 2u);
}

TEST(Utf8Text, NamesOfOtherCodePagesAndLowerCase) {
    EXPECT_TRUE(IsValidUtf8("pop-\xC3\x84pfel"));
    EXPECT_FALSE(IsValidUtf8("\xC4pfel"));
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));                       // overlong
    EXPECT_EQ(AsUtf8Name("\xC4pfel"), "\xC3\x84pfel");           // Windows-1252 "Äpfel"
    EXPECT_EQ(AsUtf8Name("\x80-\x9F"), "\xE2\x82\xAC-\xC5\xB8"); // the euro sign and Ÿ
    EXPECT_EQ(AsUtf8Name("\xC3\x84pfel"), "\xC3\x84pfel");       // UTF-8 stays
    const struct {
        std::string upper, lower;
    } cases[] = {
        {"\xC3\x84PFEL", "\xC3\xA4pfel"}, // ÄPFEL
        {"GR\xC3\x96\xC3\x9F"
         "E",
         "gr\xC3\xB6\xC3\x9F"
         "e"}, // GRÖßE
        {"\xC5\x81\xC3\x93"
         "D\xC5\xB9",
         "\xC5\x82\xC3\xB3"
         "d\xC5\xBA"},                                    // ŁÓDŹ
        {"\xCE\xA3\xCE\x99", "\xCF\x83\xCE\xB9"},         // ΣΙ
        {"\xD0\x81\xD0\x96", "\xD1\x91\xD0\xB6"},         // ЁЖ
        {"\xC3\x97\xE2\x82\xAC", "\xC3\x97\xE2\x82\xAC"}, // × and € stay
        {"A\xC4"
         "B",
         "a\xC4"
         "b"}, // a stray byte stays
        // clang-format off
        {"\xC8\x98\xC8\x9A",         "\xC8\x99\xC8\x9B"},         // ȘȚ
        {"\xD2\x90\xCE\x86",         "\xD2\x91\xCE\xAC"},         // ҐΆ
        {"\xE1\xBA\x9E",             "\xC3\x9F"},                 // ẞ
        {"\xE1\xBB\xA8\xE1\xBA\xA0", "\xE1\xBB\xA9\xE1\xBA\xA1"}, // ỨẠ (Vietnamese)
        {"\xEF\xBC\xA1\xEF\xBC\xBA", "\xEF\xBD\x81\xEF\xBD\x9A"}, // ＡＺ (full width)
        {"\xC7\x85\xC7\x88",         "\xC7\x86\xC7\x89"},         // ǅǈ (title case)
        {"\xC4\xB0",                 "i"},                        // İ: one code point for one
        {"\xF0\x90\x90\x80",         "\xF0\x90\x90\xA8"},         // 𐐀 (Deseret, beyond 16 bits)
        {"\xE2\x84\xAA\xE2\x84\xA6", "k\xCF\x89"},                // the Kelvin and Ohm signs
        {"\xC3\x9F\xC5\x89\xE2\x82\xAC", "\xC3\x9F\xC5\x89\xE2\x82\xAC"}, // ßŉ€: no simple mapping
        // clang-format on
    };
    for (const auto& c : cases)
        EXPECT_EQ(LowerCaseUtf8(c.upper), c.lower) << c.upper;
    // Every code point: one code point for one, and a lower-case one stays as it is.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const char32_t lower = SimpleLowerCase(c);
        ASSERT_EQ(SimpleLowerCase(lower), lower) << std::hex << static_cast<unsigned>(c);
        ASSERT_FALSE(lower >= 0xD800 && lower <= 0xDFFF) << std::hex << static_cast<unsigned>(c);
        std::string utf8;
        AppendUtf8(utf8, c);
        std::string expected;
        AppendUtf8(expected, lower);
        ASSERT_EQ(LowerCaseUtf8(utf8), expected) << std::hex << static_cast<unsigned>(c);
    }
}

} // namespace
} // namespace quillmar
