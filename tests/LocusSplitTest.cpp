// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the joinmap split of one locus line, type by type.
#include "core/formats/LocusSplit.h"

#include "core/base/Text.h"

#include <gtest/gtest.h>

namespace quillmar {
namespace {

struct SplitCase {
    std::string line;
    std::string integrated;
    std::optional<std::string> female;
    std::optional<std::string> male;
    bool unknown = false;
};

const std::nullopt_t absent = std::nullopt;

TEST(LocusSplit, WorkedResultsAndEdges) {
    const SplitCase cases[] = {
        {"E1M2-140 <ABXCD> AC BD BC AD UU AU UC", "E1M2-140 <ABXCD>   AC BD BC AD -- -- --",
         "E1M2-140 <ABxAA>   Aa Ba Ba Aa -- Aa --", "E1M2-140 <AAxAB>   Aa ab aa Ab -- -- aa"},
        {"P3 <ABXAC> AA AC BA BC UA AU", "P3 <ABXAC>   AA AC BA BC -- --", "P3 <ABxAA>   AA Aa BA Ba -- Aa",
         "P3 <AAxAB>   AA Ab aA ab aA --"},
        {"Q1 <ABXAA> AA AB U", "Q1 <ABXAA> AA AB U", "Q1 <ABXAA> AA AB U", absent},
        {"Q3 <AAXAB> AA AB", "Q3 <AAXAB> AA AB", absent, "Q3 <AAXAB> AA AB"},
        {"Q4 <ABXAB> AA  AB\tBB", "Q4 <ABXAB> AA  AB\tBB", "Q4 <ABXAB> AA  AB\tBB", "Q4 <ABXAB> AA  AB\tBB"},
        // An unrecognised type keeps its genotypes in the integrated line only.
        {"Q2 <HKXHH> HH HK KK", "Q2 <HKXHH> HH HK KK", absent, absent, true},
        {"Q5 <ABXAA BB AA", "Q5  BB AA", absent, absent, true},       // no ">": empty type
        {"Q6 >X <ABXAA> AA", "Q6  <ABXAA> AA", absent, absent, true}, // ">" before "<": empty type
        // The first three types keep their own spacing, leading blanks included.
        {"Q7 <ABXAA>  AA AB", "Q7 <ABXAA>  AA AB", "Q7 <ABXAA>  AA AB", absent},
        // No genotypes: parental lines of the first three types are absent...
        {"Q8 <ABXAB>", "Q8 <ABXAB> ", absent, absent},
        // ...but the multi-allelic types still give all three lines.
        {"Q9 <ABXCD>", "Q9 <ABXCD>  ", "Q9 <ABxAA>  ", "Q9 <AAxAB>  "},
        // Trailing blanks give one empty token in every pass; TABs and runs become single spaces.
        {"R1 <ABXAC> AC\t\tBC  ", "R1 <ABXAC>   AC BC ", "R1 <ABxAA>   Aa Ba ", "R1 <AAxAB>   Ab ab "},
        // Every row of the tables; a code they do not know is written "--" in both parents' lines, and kept in
        // the integrated line.
        {"R2 <ABXCD> AC BC AD BD AU BU UC UD AA XY", "R2 <ABXCD>   AC BC AD BD -- -- -- -- AA XY",
         "R2 <ABxAA>   Aa Ba Aa Ba Aa Ba -- -- -- --", "R2 <AAxAB>   Aa aa Ab ab -- -- aa ab -- --"},
        {"R3 <ABXAC> AC BC AU BU BA UA UC AA U A", "R3 <ABXAC>   AC BC -- -- BA -- -- AA -- A",
         "R3 <ABxAA>   Aa Ba Aa Ba BA -- -- AA -- --", "R3 <AAxAB>   Ab ab -- -- aA aA ab AA -- --"},
        // The type comes from the first "<" and ">" anywhere, not from the second token.
        {"N<A> <ABXAA> AA", "N<A> <A> AA", absent, absent, true},
    };
    for (const auto& c : cases) {
        const LocusSplit s = DivideLocusLine(c.line);
        EXPECT_EQ(s.integrated, c.integrated) << c.line;
        EXPECT_EQ(s.female, c.female) << c.line;
        EXPECT_EQ(s.male, c.male) << c.line;
        EXPECT_EQ(s.unknownType, c.unknown) << c.line;
        // What a population read ahead counts for the line agrees with the lines it gives, in both codes.
        for (const bool newCodes : {false, true}) {
            const LocusSplit n = DivideLocusLine(c.line, newCodes);
            const ParentLines p = ParentLinesOf(c.line, newCodes);
            EXPECT_EQ(p.female, n.female.has_value()) << c.line << " new codes " << newCodes;
            EXPECT_EQ(p.male, n.male.has_value()) << c.line << " new codes " << newCodes;
        }
    }
}

// The codes a type does not know: those a recoding table does not know are "--" in both parents' lines and
// counted apart from the others (kept as read, or read in either letter order by the newer tables); each count
// names its first code. Phase, classification and empty tokens are no codes.
TEST(LocusSplit, CountsTheCodesATypeDoesNotKnow) {
    const struct {
        std::string line;
        bool newCodes;
        std::size_t asMissing;
        std::string firstAsMissing;
        std::size_t kept;
        std::string firstKept;
    } cases[] = {
        {"M7 <ABXCD> AC BD AB -- UU UA {01} (A) AB", false, 3, "AB", 0, ""},
        {"M7 <ABXCD> AC BD AB CA UA", true, 1, "AB", 2, "CA"},
        {"M8 <ABXAC> AA BA AB CC\tU . -", false, 5, "AB", 0, ""},
        {"M9 <EFXEG> EE FE GF UG UU -- EX FF", true, 2, "EX", 0, ""},
        {"L1 <LMXLL> {0-} LL MM LM ML - U L ", false, 0, "", 5, "MM"},
        {"H1 <HKXHK> HH KH HK H- K- -H KK\tKX", false, 0, "", 2, "-H"},
        {"A1 <ABXAB>  AA AB BA BB A- B- --", false, 0, "", 1, "BA"},
        {"Z1 <ZZXZZ> XY ZZ", false, 0, "", 0, ""},
    };
    for (const auto& c : cases) {
        const LocusSplit s = DivideLocusLine(c.line, c.newCodes);
        EXPECT_EQ(s.recodedAsMissing, c.asMissing) << c.line;
        EXPECT_EQ(s.firstRecodedAsMissing, c.firstAsMissing) << c.line;
        EXPECT_EQ(s.invalidKept, c.kept) << c.line;
        EXPECT_EQ(s.firstInvalidKept, c.firstKept) << c.line;
    }
}

// Most codes are read from tables made ahead; a code at the end of the line, or before a TAB, is read on its
// own. Both readings agree on every two-byte code of letters and "-", in every type and both codes.
TEST(LocusSplit, TablesAgreeWithTheCodeByCodeReading) {
    const auto parts = [](const std::optional<std::string>& line) {
        std::vector<std::string> codes;
        if (!line)
            return codes;
        std::string_view rest = *line;
        CutToken(rest);
        CutToken(rest);
        while (!rest.empty())
            if (const std::string_view g = CutToken(rest); !g.empty())
                codes.emplace_back(g);
        return codes;
    };
    const std::string bytes = "ABCDEFGHIJKLMNOPQRSTUVWXYZ-";
    for (const SegTypeRow& row : kTypeTable) {
        std::string type(row.type == SegType::Unknown ? "<ZZXZZ>" : row.name);
        UpperCaseInPlace(type.data(), type.data() + type.size());
        for (const bool newCodes : {false, true})
            for (const char a : bytes)
                for (const char b : bytes) {
                    const std::string code{a, b};
                    // The first code from the tables, the second on its own.
                    const LocusSplit s = DivideLocusLine("L " + type + " " + code + " " + code, newCodes);
                    const std::string at = type + " " + code + (newCodes ? " new codes" : "");
                    for (const auto* line : {&s.female, &s.male}) {
                        const auto c = parts(*line);
                        if (!c.empty()) {
                            ASSERT_EQ(c.size(), 2u) << at;
                            EXPECT_EQ(c[0], c[1]) << at;
                        }
                    }
                    const auto i = parts(s.integrated);
                    ASSERT_EQ(i.size(), 2u) << at;
                    EXPECT_EQ(i[0], i[1]) << at;
                    // Each count counts both or neither, and together they are the codes the type does not know.
                    EXPECT_EQ(s.recodedAsMissing % 2 + s.invalidKept % 2, 0u) << at;
                    const bool valid = IsValidGenotype(row.type, code);
                    EXPECT_EQ(s.recodedAsMissing + s.invalidKept, valid ? 0u : 2u) << at;
                    // A code written "--" for a parent is a code the type does not know, or a missing allele.
                    if (s.recodedAsMissing > 0) {
                        EXPECT_EQ(parts(s.female)[0], "--") << at;
                        EXPECT_EQ(parts(s.male)[0], "--") << at;
                    }
                }
    }
}

TEST(LocusSplit, ReusedResultGivesTheSameLines) {
    LocusSplit reused;
    for (const char* line : {"A <ABXCD> AC BD", "B <ABXAA> AA", "C <AAXAB> AB", "D <XX> Z", "E <ABXAC> AC"}) {
        DivideLocusLine(line, reused);
        const LocusSplit fresh = DivideLocusLine(line);
        EXPECT_EQ(reused.integrated, fresh.integrated);
        EXPECT_EQ(reused.female, fresh.female);
        EXPECT_EQ(reused.male, fresh.male);
    }
}

} // namespace
} // namespace quillmar
