// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of segregation distortion and missing data in the population report.
//
// Segregation distortion and missing data in the population report.
#include "core/report/Segregation.h"
#include "TestSupport.h"
#include "core/base/Text.h"
#include "core/report/PopulationReport.h"
#include "core/run/SplitRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace quillmar {
namespace {

using test::CrLf;
using test::RecordingHost;
using test::TempDir;
using test::WriteBytes;

const std::filesystem::path kData = std::filesystem::path(QUILLMAR_SOURCE_DIR) / "tests" / "data";

std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, by))
        parts.push_back(part);
    return parts;
}

// The rows of a tab-separated file, its header left out.
std::vector<std::vector<std::string>> ReadTable(const std::filesystem::path& file) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : Split(test::ReadBytes(file), '\n'))
        rows.push_back(Split(line, '\t'));
    if (!rows.empty())
        rows.erase(rows.begin());
    return rows;
}

void ExpectRelative(double actual, double expected, const std::string& what) {
    if (expected == 0)
        EXPECT_EQ(actual, 0) << what;
    else
        EXPECT_LE(std::abs(actual - expected), 1e-9 * std::abs(expected))
            << what << ": " << actual << " against R's " << expected;
}

// A locus line from "code:count" pairs, the codes interleaved as genotypes would be.
std::string LocusLine(const std::string& type, const std::string& genotypes) {
    std::vector<std::pair<std::string, int>> left;
    for (const std::string& pair : Split(genotypes, ' ')) {
        const std::size_t colon = pair.rfind(':');
        left.emplace_back(pair.substr(0, colon), std::stoi(pair.substr(colon + 1)));
    }
    std::string line = "L1 " + type;
    for (bool more = true; more;) {
        more = false;
        for (auto& [code, n] : left)
            if (n > 0) {
                line += " " + code;
                more = --n > 0 || more;
            }
    }
    return line;
}

// The report's view of one locus line: the details of a population of that one locus.
PopulationDetails::Row CheckOne(const std::string& line, std::shared_ptr<const PopulationDetails>& keep) {
    std::string upper = line;
    UpperCaseInPlace(upper.data(), upper.data() + upper.size());
    ReportBuilder builder;
    builder.KeepDetails(true);
    builder.Reset("p");
    const std::string_view type = SegregationTypeOf(upper);
    builder.Locus(upper, type, Classify(type), false, false);
    keep = builder.Finish().details;
    PopulationDetails::Row row{};
    keep->ForEachLocus([&row](const PopulationDetails::Row& r) { row = r; });
    return row;
}

// The cases of tests/data/segregation-cases.tsv against what R found for them, kept in
// tests/data/segregation-expected.tsv; that file is made by tests/data/segregation-expected.R, which counts the
// classes on its own and calls chisq.test(counts, p = ratio) (see its first lines for the command).
TEST(Segregation, CountsAndTestsAgreeWithR) {
    const auto cases = ReadTable(kData / "segregation-cases.tsv");
    const auto expected = ReadTable(kData / "segregation-expected.tsv");
    ASSERT_EQ(cases.size(), expected.size());
    ASSERT_GE(cases.size(), 20u);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string& name = cases[i][0];
        ASSERT_EQ(expected[i][0], name);
        const std::string line = LocusLine(cases[i][1], cases[i][2]);
        std::shared_ptr<const PopulationDetails> details;
        const PopulationDetails::Row row = CheckOne(line, details);

        // Missing and invalid codes, by the splitter's own rule for valid codes.
        std::uint32_t missing = 0, invalid = 0, genotyped = 0;
        std::string typeText = cases[i][1];
        UpperCaseInPlace(typeText.data(), typeText.data() + typeText.size());
        const SegType type = Classify(typeText);
        for (const std::string& pair : Split(cases[i][2], ' ')) {
            std::string code = pair.substr(0, pair.rfind(':'));
            UpperCaseInPlace(code.data(), code.data() + code.size());
            const auto n = static_cast<std::uint32_t>(std::stoul(pair.substr(pair.rfind(':') + 1)));
            if (!IsValidGenotype(type, code))
                invalid += n;
            else if (code == "--" || (code == "UU" && type != SegType::Unknown))
                missing += n;
            else
                genotyped += n;
        }
        EXPECT_EQ(row.missing, missing) << name;
        EXPECT_EQ(row.invalid, invalid) << name;
        EXPECT_EQ(row.Genotyped(), genotyped) << name;
        EXPECT_EQ((row.flags & kLocusInvalidCodes) != 0, invalid > 0) << name;

        if (expected[i][1] == "NA") {
            EXPECT_EQ(type, SegType::Unknown) << name;
            EXPECT_FALSE(row.fit.tested) << name;
            continue;
        }
        const ClassScheme& scheme = SchemeOf(type);
        std::string counts;
        for (std::size_t c = 0; c < scheme.full; ++c) {
            if (c > 0)
                counts += ' ';
            counts += std::to_string(row.counts[c]);
        }
        EXPECT_EQ(counts, expected[i][1]) << name;
        EXPECT_EQ(std::to_string(row.dominantSetAside), expected[i][5]) << name << ", dominant scores set aside";
        if (expected[i][2] == "NA") {
            EXPECT_FALSE(row.fit.tested) << name;
            EXPECT_FALSE(row.flags & kLocusTested) << name;
            EXPECT_TRUE(std::isnan(details->MinusLog10P()[0])) << name;
            continue;
        }
        ASSERT_TRUE(row.fit.tested) << name;
        EXPECT_TRUE(row.flags & kLocusTested) << name;
        ExpectRelative(row.fit.chiSquare, std::stod(expected[i][2]), name + ", chi-square");
        EXPECT_EQ(row.fit.df, std::stoi(expected[i][3])) << name;
        ExpectRelative(row.fit.p, std::stod(expected[i][4]), name + ", p");
        const double p = std::stod(expected[i][4]);
        EXPECT_EQ((row.flags & kLocusDistorted01) != 0, p < 0.01) << name;
        EXPECT_EQ((row.flags & kLocusDistorted001) != 0, p < 0.001) << name;
        EXPECT_NEAR(details->MinusLog10P()[0], -std::log10(p), 1e-4 * (1 - std::log10(p))) << name;
    }
}

// The class tables and the splitter's validity rule agree on every two-byte code and on the odd tokens.
TEST(Segregation, EveryValidCodeHasAClassOrIsMissing) {
    std::vector<std::string> codes = {"-", "---", "A", "AAA", "H", "{0-}", "(A)", "U-", "-U", "UUU"};
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ-0";
    for (const char a : letters)
        for (const char b : letters)
            codes.push_back({a, b});
    for (int t = 0; t <= static_cast<int>(SegType::Unknown); ++t) {
        const auto type = static_cast<SegType>(t);
        const ClassScheme& scheme = SchemeOf(type);
        for (const std::string& code : codes) {
            const std::uint8_t slot = SlotOf(type, code);
            EXPECT_EQ(slot != kInvalidSlot, IsValidGenotype(type, code)) << t << " " << code;
            EXPECT_TRUE(slot < scheme.classes || slot == kMissingSlot || slot == kInvalidSlot) << t << " " << code;
            if (IsUpperPair(code)) {
                EXPECT_EQ(PairSlotsOf(type)[PairIndex(code)], slot) << t << " " << code;
            }
        }
        if (type == SegType::Unknown) {
            EXPECT_EQ(scheme.full, 0u);
            continue;
        }
        EXPECT_GE(scheme.full, 2u) << t;
        double sum = 0;
        for (std::size_t c = 0; c < scheme.full; ++c)
            sum += scheme.ratio[c];
        EXPECT_EQ(sum, 1.0) << t;
        // Each label is a code of its class (upper-cased), so the table's "ll:40" names a code of the file.
        for (std::size_t c = 0; c < scheme.classes; ++c) {
            std::string label(scheme.labels[c]);
            UpperCaseInPlace(label.data(), label.data() + label.size());
            EXPECT_EQ(SlotOf(type, label), c) << t << " " << label;
        }
    }
}

TEST(Segregation, UpperTailAtItsEnds) {
    EXPECT_EQ(ChiSquareUpperTail(0, 1), 1);
    EXPECT_EQ(ChiSquareUpperTail(-1, 3), 1);
    EXPECT_EQ(ChiSquareUpperTail(std::numeric_limits<double>::infinity(), 1), 0);
    EXPECT_EQ(ChiSquareUpperTail(1e6, 1), 0);
    EXPECT_EQ(ChiSquareTest(std::vector<std::uint32_t>{0, 0}, std::vector<double>{0.5, 0.5}).tested, false);
    EXPECT_EQ(ChiSquareTest(std::vector<std::uint32_t>{3}, std::vector<double>{1}).tested, false);
}

// Loci are judged by their statistic against critical values; near the critical value the judgement must be
// the p-value's own, to the last bit.
TEST(Segregation, CriticalValuesJudgeAsThePValueDoes) {
    for (const double level : {0.01, 0.001, 0.05, 1e-6, 0.5}) {
        const CriticalValues critical(level);
        for (int df = 1; df <= 3; ++df) {
            // The statistic where the p-value crosses the level, by bisection on the p-value itself.
            double low = 0, high = 200;
            for (int i = 0; i < 200; ++i) {
                const double mid = (low + high) / 2;
                (ChiSquareUpperTail(mid, df) < level ? high : low) = mid;
            }
            std::vector<double> statistics = {
                0, 0.5 * low, 2 * high, 1e6, std::nextafter(low, 0.0), std::nextafter(high, 1e9)};
            for (int k = -50; k <= 50; ++k)
                statistics.push_back(low * (1 + k * 1e-13));
            for (const double x : statistics) {
                const GoodnessOfFit fit{true, x, df, 0};
                EXPECT_EQ(critical.Below(fit), ChiSquareUpperTail(x, df) < level) << level << " " << df << " " << x;
            }
        }
    }
    EXPECT_FALSE(CriticalValues(0).Below({true, 1e300, 1, 0}));
    EXPECT_FALSE(CriticalValues(0.01).Below({false, 50, 1, 0}));
}

// A population through a whole run: the figures on distortion and missing data, individuals by position and
// by the names of an "individual names:" section, and limits that turn them into problems.
TEST(SegregationReport, DistortionAndMissingData) {
    // Twenty individuals. D1 is distorted at p < 0.001, D2 at p < 0.01 only; M1 misses 5 of 20 genotypes (more
    // than 20 %), M2 4 of 20 (not more); the unknown type of U1 is not followed.
    const std::string twenty = " ll ll ll ll ll ll ll ll ll ll lm lm lm lm lm lm lm lm lm lm";
    const std::string master =
        CrLf({"name = pop-m", "nind = 20", "popt = CP",
              "B1 <lmxll>" + twenty,                                                    // balanced
              "D1 <nnxnp> nn nn nn nn nn nn nn nn nn nn nn nn nn nn nn nn nn nn nn nn", // 20:0
              "D2 <lmxll> ll ll ll ll ll ll ll ll ll ll ll ll ll ll ll ll lm lm lm lm", // 16:4
              "M1 <abxaa> aa ab aa ab -- -- -- -- -- ab aa ab aa ab aa ab aa ab aa ab", // 5 of 20 missing
              "M2 <abxaa> aa ab aa ab -- -- -- -- aa ab aa ab aa ab aa ab aa ab aa ab", // 4 of 20: not more
              "U1 <zzxzz> -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --", // not followed
              "individual names:", "I01 ; the first", "I02", "I03", "I04", "I05"});
    RecordingHost host;
    host.report = true;
    host.allowInspection = false;
    TempDir dir;
    WriteBytes(dir / "m.loc", master);
    host.outputFolder = dir.path();
    RunSplit(dir / "m.loc", host);
    ASSERT_EQ(host.reports.size(), 1u);
    const PopulationReport& r = host.reports[0];
    EXPECT_EQ(r.testedLoci, 5u);
    EXPECT_EQ(r.distorted01, 2u); // D1 (p 7.7e-6), D2 (p 0.0073)
    EXPECT_EQ(r.distorted001, 1u);
    EXPECT_EQ(r.mostDistorted, "D1");
    EXPECT_EQ(r.mostDistortedFit.df, 1);
    EXPECT_EQ(r.mostDistortedFit.chiSquare, 20);
    EXPECT_EQ(r.lociMissing, 1u);
    EXPECT_EQ(r.firstLocusMissing, "M1");
    // Of the five loci followed, individuals 5 to 8 miss two (40 %), individual 9 misses one (20 %, not more).
    EXPECT_EQ(r.individuals, 20u);
    EXPECT_EQ(r.individualsMissing, 4u);
    EXPECT_EQ(r.firstIndividualMissing, "I05");
    EXPECT_EQ(r.Problems(), 1u); // the unknown type; the rest are findings only

    ASSERT_TRUE(r.details);
    const PopulationDetails& d = *r.details;
    ASSERT_EQ(d.Loci(), 6u);
    EXPECT_EQ(d.LocusName(2), "D2");
    EXPECT_EQ(d.Flags(1) & (kLocusDistorted01 | kLocusDistorted001), kLocusDistorted01 | kLocusDistorted001);
    EXPECT_EQ(d.Flags(2) & (kLocusDistorted01 | kLocusDistorted001), kLocusDistorted01);
    EXPECT_TRUE(std::isnan(d.MinusLog10P()[5]));
    ASSERT_EQ(d.Individuals(), 20u);
    EXPECT_FLOAT_EQ(d.IndividualMissing()[0], 0);
    EXPECT_FLOAT_EQ(d.IndividualMissing()[4], 0.4f);
    EXPECT_FLOAT_EQ(d.IndividualMissing()[8], 0.2f);
    EXPECT_EQ(d.IndividualLabel(0), "I01");
    EXPECT_EQ(d.IndividualLabel(5), "individual 6");

    // Limits make them problems: a locus or individual missing more than 10%, a locus below p 0.001.
    RecordingHost limited;
    limited.limits = {0.1, 0.001};
    limited.keepDetails = false;
    limited.report = true;
    limited.allowInspection = false;
    limited.outputFolder = dir.path();
    RunSplit(dir / "m.loc", limited);
    ASSERT_EQ(limited.reports.size(), 1u);
    const PopulationReport& l = limited.reports[0];
    EXPECT_FALSE(l.details);
    EXPECT_EQ(l.lociMissing, 2u);
    EXPECT_EQ(l.individualsMissing, 5u); // 5-8 at 40%, 9 at 20%
    EXPECT_EQ(l.lociBelowMinP, 1u);
    EXPECT_EQ(l.firstLocusBelowMinP, "D1");
    EXPECT_EQ(l.Problems(), 9u);
    EXPECT_EQ(ProblemsLogLine(l), "m: 9 problems, see report");
}

TEST(SegregationReport, ProblemCountSaysOneProblem) {
    EXPECT_EQ(ProblemCount(0), "0 problems");
    EXPECT_EQ(ProblemCount(1), "1 problem");
    EXPECT_EQ(ProblemCount(2), "2 problems");
}

// Individuals with more genotypes than any locus reaches, loci of differing length, and a population with no
// locus: the rates stay in 0..1 and nothing is counted twice.
TEST(SegregationReport, IndividualsOfRaggedLoci) {
    ReportBuilder builder;
    builder.KeepDetails(true);
    builder.Reset("r");
    builder.Locus("A <ABXAA> AA -- AB", "<ABXAA>", SegType::ABxAA, true, false);
    builder.Locus("B <ABXAA> --", "<ABXAA>", SegType::ABxAA, true, false);
    builder.Locus("C <ABXAA> {0-} (A)", "<ABXAA>", SegType::ABxAA, true, false);
    const PopulationReport& r = builder.Finish();
    EXPECT_EQ(r.individuals, 3u);
    EXPECT_EQ(r.testedLoci, 1u);
    ASSERT_TRUE(r.details);
    EXPECT_EQ(r.details->IndividualMissing(), (std::vector<float>{0.5f, 1.0f, 0.0f}));
    EXPECT_EQ(r.individualsMissing, 2u);
    EXPECT_EQ(r.firstIndividualMissing, "individual 1");
    EXPECT_EQ(r.lociMissing, 2u); // A 1 of 3, B 1 of 1; C has no genotype

    builder.Reset("empty");
    const PopulationReport& e = builder.Finish();
    EXPECT_EQ(e.individuals, 0u);
    EXPECT_EQ(e.details->Loci(), 0u);
    EXPECT_TRUE(e.mostDistorted.empty());
}

// Each locus counted as its tokens are, one by one: whatever the layout (runs of sixteen usual genotypes, TABs,
// runs of blanks, tokens of other lengths, phase and classification tokens) and wherever a block ends, every
// code goes to the slot SlotOf gives it, and each missing genotype's position is kept. Lines drawn at random
// from each type's own letters, so that valid, invalid and missing codes mix.
TEST(SegregationReport, EveryLayoutIsCountedAsTokenByToken) {
    const char* const types[] = {"<ABXAA>", "<AAXAB>", "<ABXAB>", "<ABXAC>", "<ABXCD>",
                                 "<LMXLL>", "<NNXNP>", "<HKXHK>", "<EFXEG>", "<XYXZZ>"};
    std::uint64_t state = 0x2545F4914F6CDD1DULL;
    const auto next = [&state](std::uint64_t n) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state % n;
    };
    for (const char* typeText : types) {
        const std::string_view type(typeText);
        const SegType segType = Classify(type);
        // The type's letters, "-" and "U" (the forms of a missing allele), and one letter no type has.
        std::string letters = "-UZ";
        for (const char c : type.substr(1, 5))
            if (c != 'X' && letters.find(c) == std::string::npos)
                letters += c;
        for (int round = 0; round < 300; ++round) {
            std::string line = "L1 " + std::string(type);
            const std::size_t tokens = next(140);
            for (std::size_t t = 0; t < tokens; ++t) {
                const std::uint64_t layout = next(100);
                line += layout == 0 ? "\t" : layout == 1 ? "  " : " ";
                if (layout == 2) {
                    line += "{01}";
                } else if (layout == 3) {
                    line += "(A)";
                } else if (layout == 4) {
                    line += std::string(1 + next(3) * 2, letters[next(letters.size())]);
                } else {
                    line += letters[next(letters.size())];
                    line += letters[next(letters.size())];
                }
            }
            // Token by token.
            std::uint32_t expected[kSlots] = {};
            std::vector<float> missingAt;
            std::string_view rest = std::string_view(line).substr(3 + type.size());
            while (!rest.empty()) {
                const std::string_view g = CutToken(rest);
                if (g.empty() || IsPhaseToken(g) || IsClassificationToken(g))
                    continue;
                const std::uint8_t slot = SlotOf(segType, g);
                ++expected[segType == SegType::Unknown && slot == kInvalidSlot ? 0 : slot];
                missingAt.push_back(slot == kMissingSlot ? 1.0f : 0.0f);
            }
            std::shared_ptr<const PopulationDetails> keep;
            const PopulationDetails::Row row = CheckOne(line, keep);
            const std::string what = line.substr(0, 80) + "... (" + std::to_string(line.size()) + " bytes)";
            const ClassScheme& scheme = SchemeOf(segType);
            for (std::size_t c = 0; c < scheme.classes; ++c)
                EXPECT_EQ(row.counts[c], expected[c]) << what << ", class " << c;
            EXPECT_EQ(row.missing, expected[kMissingSlot]) << what;
            EXPECT_EQ(row.invalid, expected[kInvalidSlot]) << what;
            if (segType != SegType::Unknown) {
                EXPECT_EQ(keep->IndividualMissing(), missingAt) << what;
            }
        }
    }
}

// The simulated file of the real-data folder, given a header: 500 loci without distortion built in, so only
// chance departures. R on the same file (classes counted as above, chisq.test per locus) finds 2 loci at
// p < 0.01, none at p < 0.001, the smallest p 0.0077504838911366921 at M0000002b.
TEST(SegregationRealData, DistortedLociOfTheSimulatedFile) {
    const std::filesystem::path file =
        std::filesystem::path(QUILLMAR_REALDATA_DIR) / "crosslink_test01_orig_SIMULATED_10groups.loc";
    if (!std::filesystem::exists(file))
        GTEST_SKIP() << "no real data beside the repository";
    TempDir dir;
    WriteBytes(dir / "sim.loc", "name = pop-sim\nnind = 200\npopt = CP\n" + test::ReadBytes(file));
    RecordingHost host;
    host.report = true;
    host.allowInspection = false;
    host.outputFolder = dir.path();
    RunSplit(dir / "sim.loc", host);
    ASSERT_EQ(host.reports.size(), 1u);
    const PopulationReport& r = host.reports[0];
    EXPECT_EQ(r.loci, 500u);
    EXPECT_EQ(r.testedLoci, 500u);
    EXPECT_EQ(r.distorted01, 2u);
    EXPECT_EQ(r.distorted001, 0u);
    EXPECT_EQ(r.mostDistorted, "M0000002b"); // as the file writes it
    ExpectRelative(r.mostDistortedFit.p, 0.0077504838911366921, "smallest p");
    EXPECT_EQ(r.lociMissing, 0u);
    EXPECT_EQ(r.individuals, 200u);
    EXPECT_EQ(r.individualsMissing, 0u);
    EXPECT_EQ(r.Problems(), 0u);
}

} // namespace
} // namespace quillmar
