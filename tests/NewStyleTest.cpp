// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the files of today's pipelines.
//
// Files of today's pipelines: new-style CP codes, phase and classification tokens, wrapped exports with
// inline comments, individual-names sections, and the population report.
#include "TestSupport.h"
#include "core/formats/LocusSplit.h"
#include "core/run/SplitRun.h"

#include <gtest/gtest.h>

namespace quillmar {
namespace {

using test::CrLf;
using test::ReadBytes;
using test::RecordingHost;
using test::SplitMaster;
using test::TempDir;
using test::WriteBytes;
using Lines = std::vector<std::string>;

// One row: the line handed to DivideLocusLine with the new-codes option, and the line expected for
// each of the three files. The integrated line is a plain string because each row here has one,
// even for a single-parent type.
struct NewCase {
    std::string line;
    bool newCodes;
    std::string integrated;
    // No value means the locus has no line at all in that parent's file, which is not the same as
    // an empty line.
    std::optional<std::string> female, male;
};

TEST(NewStyleCodes, EveryTypeTableRowOptionAndToken) {
    const std::nullopt_t absent = std::nullopt;
    // Spacing is part of the expectation. Copied lines such as M2 keep their two blanks as read,
    // while recoded ones get three blanks after the type. In E1, FU names only the first parent's
    // allele, so it gives lm for the female and -- for the male and integrated lines; GU names
    // only the second parent's G, so the male gets np and the female --.
    const NewCase cases[] = {
        {"M1 <LMXLL> {0-} LL LM --", false, "M1 <LMXLL> {0-} LL LM --", "M1 <LMXLL> {0-} LL LM --", absent},
        {"M2 <NNXNP> {-1}  NN NP", false, "M2 <NNXNP> {-1}  NN NP", absent, "M2 <NNXNP> {-1}  NN NP"},
        {"M3 <HKXHK> {01} HH HK KH KK --", false, "M3 <HKXHK> {01} HH HK KH KK --", "M3 <HKXHK> {01} HH HK KH KK --",
         "M3 <HKXHK> {01} HH HK KH KK --"},
        // Every row of both tables, both letter orders, and tokens outside them ("--" in both parents' lines).
        {"E1 <EFXEG> EE EG EF FG FU GE FE GF UF GU UG UU -- E- X", false,
         "E1 <EFXEG>   EE EG EF FG -- GE FE GF -- -- -- -- -- E- X",
         "E1 <lmxll>   ll ll lm lm lm ll lm lm lm -- -- -- -- -- --",
         "E1 <nnxnp>   nn np nn np -- np nn np -- np np -- -- -- --"},
        // "<ABXCD>" the new way, which reads "CA" as "AC", and the same line the old way, which does not.
        {"C1 <ABXCD> AC AD AU BC BD BU CA UC UD DB UU -- X", true, "C1 <ABXCD>   AC AD -- BC BD -- CA -- -- DB -- -- X",
         "C1 <lmxll>   ll ll ll lm lm lm ll -- -- lm -- -- --", "C1 <nnxnp>   nn np -- nn np -- nn nn np np -- -- --"},
        {"C1 <ABXCD> AC AD AU BC BD BU CA UC UD DB UU -- X", false,
         "C1 <ABXCD>   AC AD -- BC BD -- CA -- -- DB -- -- X", "C1 <ABxAA>   Aa Aa Aa Ba Ba Ba -- -- -- -- -- -- --",
         "C1 <AAxAB>   Aa Ab -- aa ab -- -- aa ab -- -- -- --"},
        // The option touches "<ABXCD>" only.
        {"C2 <ABXAC> AC BA", true, "C2 <ABXAC>   AC BA", "C2 <ABxAA>   Aa BA", "C2 <AAxAB>   Ab aA"},
        // Phase tokens keep each parent's phase; classification tokens pass unchanged everywhere.
        {"P1 <ABXCD> {01} AC BD", false, "P1 <ABXCD>   {01} AC BD", "P1 <ABxAA>   {0-} Aa Ba",
         "P1 <AAxAB>   {-1} Aa ab"},
        {"P2 <EFXEG> {10} (U) EE FG", false, "P2 <EFXEG>   {10} (U) EE FG", "P2 <lmxll>   {1-} (U) ll lm",
         "P2 <nnxnp>   {-0} (U) nn np"},
    };
    for (const auto& c : cases) {
        const LocusSplit s = DivideLocusLine(c.line, c.newCodes);
        EXPECT_EQ(s.integrated, c.integrated) << c.line << " new codes " << c.newCodes;
        EXPECT_EQ(s.female, c.female) << c.line << " new codes " << c.newCodes;
        EXPECT_EQ(s.male, c.male) << c.line << " new codes " << c.newCodes;
        // A code outside the table, such as X in E1, must not mark the type itself as unknown.
        EXPECT_FALSE(s.unknownType) << c.line;
    }
}

TEST(NewStyleFiles, WrappedExportWithInlineCommentsAndClassificationTokens) {
    TempDir dir;
    RecordingHost host;
    host.allowInspection = false;
    // W1 wraps over two lines, each with a comment at its end. Its four genotypes must come out as
    // one line, joined by single blanks and without the comment text.
    const std::string master =
        CrLf({"; exported by a mapping program", "name = pop-wrap\t\t\t", "nind = 4", "popt = CP", "nloc = 3",
              "W1 <lmxll> {0-} (a) ; first locus", "ll lm", "  ll -- ; end of W1", "W2 <efxeg> {01}", "ee ef eg fg",
              "W3 <abxaa> aa ab ab aa ;typed in"});
    ASSERT_EQ(SplitMaster(dir, master, host), "");
    const std::string head = "NAME = POP-WRAP"; // the TABs after the value are not part of it
    EXPECT_EQ(ReadBytes(dir / "wrapA.loc"),
              CrLf({head, "nloc=3", "NIND = 4", "POPT = CP", "W1 <LMXLL> {0-} (A) LL LM LL --",
                    "W2 <EFXEG>   {01} EE EF EG FG", "W3 <ABXAA> AA AB AB AA"}));
    // W1 and W3 are copied with their own types, while W2 is recoded: ee ef eg fg becomes ll lm ll
    // lm, and {01} keeps only its first digit, as {0-}.
    EXPECT_EQ(ReadBytes(dir / "wrapF.loc"),
              CrLf({head + "_F", "nloc=3", "NIND = 4", "POPT = CP", "W1 <LMXLL> {0-} (A) LL LM LL --",
                    "W2 <lmxll>   {0-} ll lm ll lm", "W3 <ABXAA> AA AB AB AA"}));
    // Only W2 segregates in the male parent, so the count is 1 although the master declares 3
    // loci.
    EXPECT_EQ(ReadBytes(dir / "wrapM.loc"),
              CrLf({head + "_M", "nloc=1", "NIND = 4", "POPT = CP", "W2 <nnxnp>   {-1} nn nn np np"}));
}

TEST(NewStyleFiles, IndividualNamesFollowTheLociOfEveryFileAndAreNotCounted) {
    TempDir dir;
    RecordingHost host;
    host.allowInspection = false;
    // The names are chosen to mislead a parser: "plant<2>" holds the brackets of a locus type and
    // "nameless_3" starts like a NAME line. The section must run on past both and end at the real
    // "name = pop-second". The second heading tests other letter case, leading blanks and a
    // trailing TAB.
    const std::string master =
        CrLf({"name = pop-named", "nind = 2", "popt = CP", "N1 <hkxhk> hh hk", "N2 <abxac> ac ba",
              "individual names:", "plant_1", "plant<2>", "nameless_3", "name = pop-second", "nind = 1", "popt = CP",
              "S1 <nnxnp> np", "  Individual Names:\t", "x1"});
    ASSERT_EQ(SplitMaster(dir, master, host), "");
    const Lines names = {"individual names:", "plant_1", "plant<2>", "nameless_3"}; // as written
    // Takes the lines by value, so the names are appended to a copy and the same tail serves all
    // three files.
    const auto with = [](Lines lines, const Lines& tail) {
        lines.insert(lines.end(), tail.begin(), tail.end());
        return CrLf(lines);
    };
    // The count line is NLOC= here, where another population follows, but nloc= in the files of
    // the master's last population. The comparison is by bytes, so the letter case matters.
    EXPECT_EQ(
        ReadBytes(dir / "namedA.loc"),
        with({"NAME = POP-NAMED", "NLOC=2", "NIND = 2", "POPT = CP", "N1 <HKXHK> HH HK", "N2 <ABXAC>   AC BA"}, names));
    EXPECT_EQ(ReadBytes(dir / "namedF.loc"),
              with({"NAME = POP-NAMED_F", "NLOC=2", "NIND = 2", "POPT = CP", "N1 <HKXHK> HH HK", "N2 <ABxAA>   Aa BA"},
                   names));
    EXPECT_EQ(ReadBytes(dir / "namedM.loc"),
              with({"NAME = POP-NAMED_M", "NLOC=2", "NIND = 2", "POPT = CP", "N1 <HKXHK> HH HK", "N2 <AAxAB>   Ab aA"},
                   names));
    // S1 is a male type, so this file has no locus, yet it still gets its header, a count of 0 and
    // the names.
    EXPECT_EQ(ReadBytes(dir / "secondF.loc"),
              CrLf({"NAME = POP-SECOND_F", "nloc=0", "NIND = 1", "POPT = CP", "  Individual Names:\t", "x1"}));
    EXPECT_EQ(ReadBytes(dir / "secondM.loc"), CrLf({"NAME = POP-SECOND_M", "nloc=1", "NIND = 1", "POPT = CP",
                                                    "S1 <NNXNP> NP", "  Individual Names:\t", "x1"}));

    // The same master goes into the same folder again, so secondA.loc is read below as the
    // split-only run leaves it.
    RecordingHost splitOnly;
    splitOnly.splitOnly = true;
    ASSERT_EQ(SplitMaster(dir, master, splitOnly), "");
    EXPECT_EQ(ReadBytes(dir / "secondA.loc"), CrLf({"NAME = POP-SECOND", "nloc=1", "NIND = 1", "POPT = CP",
                                                    "S1 <NNXNP> NP", "  Individual Names:\t", "x1"}));
    // With split only, the female list holds the header lines alone: no locus, no count and no
    // names.
    EXPECT_EQ(splitOnly.F.Lines(), (Lines{"NAME = POP-SECOND_F", "NIND = 1", "POPT = CP"}));
}

TEST(NewStyleReport, CountsEachKindOfProblem) {
    TempDir dir;
    RecordingHost host;
    host.report = true;
    host.allowInspection = false;
    ASSERT_EQ(SplitMaster(dir, test::kProblemsMaster, host), "");
    // Must stop the test on failure, since both reports are indexed below.
    ASSERT_EQ(host.reports.size(), 2u);
    const PopulationReport& r = host.reports[0];
    EXPECT_EQ(r.baseName, "bad");
    using Types = std::vector<std::pair<std::string, std::size_t>>;
    // Compared as a sequence, so the order of the types counts too.
    EXPECT_EQ(r.lociByType,
              (Types{{"<ABXAA>", 2}, {"<ABXAB>", 1}, {"<AAXAB>", 1}, {"<ZZXZZ>", 1}, {"<LMXLL>", 1}, {"<ABXCD>", 1}}));
    EXPECT_EQ(r.loci, 7u);
    EXPECT_EQ(r.integratedLoci, 7u);
    // From the types above: two <ABXAA> and one each of <ABXAB>, <LMXLL> and <ABXCD> make 5. The
    // male file gets <ABXAB>, <AAXAB> and <ABXCD>, which makes 3. <ZZXZZ> reaches the integrated
    // file only.
    EXPECT_EQ(r.femaleLoci, 5u);
    EXPECT_EQ(r.maleLoci, 3u);
    EXPECT_EQ(r.nind, 3);
    EXPECT_EQ(r.wrongGenotypeCount, 1u);
    EXPECT_EQ(r.firstWrongGenotypeCount, "B2");
    EXPECT_EQ(r.invalidCodes, 1u);
    EXPECT_EQ(r.firstInvalidLocus, "B3");
    EXPECT_EQ(r.firstInvalidCode, "XX");
    EXPECT_EQ(r.duplicateNames, 1u);
    EXPECT_EQ(r.firstDuplicateName, "B1");
    EXPECT_EQ(r.unknownTypes, 1u);
    EXPECT_EQ(r.declaredNloc, 5);
    // The master declares 5 loci and 7 were found.
    EXPECT_TRUE(r.NlocDiffers());
    // One each of wrong genotype count, invalid code, duplicate name and unknown type, plus the
    // differing NLOC, makes 5.
    EXPECT_EQ(r.Problems(), 5u);
    // The same locus name in another population is no duplicate.
    EXPECT_EQ(host.reports[1].Problems(), 0u);
    EXPECT_EQ(host.reports[1].femaleLoci, 1u);
}

} // namespace
} // namespace quillmar
