// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the joinmap split of one locus line, type by type.
#include "core/formats/LocusSplit.h"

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
            const LocusSplit n = DivideLocusLine(c.line, SplitOptions{newCodes});
            const ParentLines p = ParentLinesOf(c.line, SplitOptions{newCodes});
            EXPECT_EQ(p.female, n.female.has_value()) << c.line << " new codes " << newCodes;
            EXPECT_EQ(p.male, n.male.has_value()) << c.line << " new codes " << newCodes;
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
