// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the checks of individuals and identical loci: what a genotype means, the store of genotypes, the
// pairwise agreement, the bins, the flags and the drops, each against a plain reckoning of the same.
#include "core/base/Text.h"
#include "core/screening/DropDecision.h"
#include "core/screening/GenotypeColumns.h"
#include "core/screening/GenotypeStore.h"
#include "core/screening/LocusBins.h"
#include "core/screening/LocusSlots.h"
#include "core/screening/PairwiseAgreement.h"
#include "core/screening/PopulationScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace quillmar {
namespace {

// "L1", "P7": a name and a number counted from 1 (appended, which GCC 12 does not take for overlapping copies).
std::string Named(char letter, std::size_t i) {
    std::string name(1, letter);
    name += std::to_string(i + 1);
    return name;
}

SegType TypeNamed(std::string_view name) {
    std::string upper(name);
    for (char& c : upper)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return Classify(upper);
}

FourWaySet SetOf(std::string_view type, std::string_view code, std::string_view phase = "") {
    const SegTypeRow& row = RowOf(TypeNamed(type));
    std::string upper(code);
    for (char& c : upper)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    const int cls = ClassOf(row, upper);
    EXPECT_GE(cls, 0) << type << " " << code;
    return WithPhase(FourWayOfClass(row, static_cast<std::size_t>(cls)), PhaseOf(phase));
}

// What a code says of the parents' alleles, with the phase applied, as R/qtl's mapqtl reader numbers it.
TEST(FourWayGenotypes, CodesMeanTheAllelesEachParentGave) {
    struct Case {
        const char *type, *code, *phase;
        FourWaySet set;
    };
    // clang-format off
    const Case cases[] = {
        {"<lmxll>", "ll", "{0-}", kFemaleFirst},  {"<lmxll>", "lm", "{0-}", kFemaleSecond},
        {"<lmxll>", "ll", "{1-}", kFemaleSecond}, {"<abxaa>", "ab", "", kFemaleSecond},
        {"<nnxnp>", "nn", "{-0}", kMaleFirst},    {"<nnxnp>", "np", "{-1}", kMaleFirst},
        {"<aaxab>", "ab", "", kMaleSecond},
        {"<hkxhk>", "hh", "{00}", kFourWayAC},    {"<hkxhk>", "hk", "{00}", kFourWayAD | kFourWayBC},
        {"<hkxhk>", "kh", "{00}", kFourWayAD | kFourWayBC},
        {"<hkxhk>", "hk", "{01}", kFourWayAC | kFourWayBD}, {"<hkxhk>", "hh", "{01}", kFourWayAD},
        {"<hkxhk>", "kk", "{10}", kFourWayAD},
        {"<hkxhk>", "h-", "{00}", kFourWayAC | kFourWayAD | kFourWayBC},
        {"<abxab>", "b-", "{00}", kFourWayBD | kFourWayAD | kFourWayBC},
        {"<efxeg>", "ee", "{00}", kFourWayAC},    {"<efxeg>", "ef", "{00}", kFourWayBC},
        {"<efxeg>", "eg", "{00}", kFourWayAD},    {"<efxeg>", "fg", "{11}", kFourWayAC},
        {"<efxeg>", "fu", "", kFemaleSecond},     {"<efxeg>", "gu", "", kMaleSecond},
        {"<abxac>", "aa", "", kFourWayAC},        {"<abxac>", "ba", "", kFourWayBC},
        {"<abxac>", "au", "", kFemaleFirst},      {"<abxac>", "ua", "", kMaleFirst},
        {"<abxac>", "uc", "", kMaleSecond},       {"<abxcd>", "bd", "{01}", kFourWayBC},
        {"<abxcd>", "bu", "", kFemaleSecond},     {"<abxcd>", "ud", "", kMaleSecond},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(SetOf(c.type, c.code, c.phase), c.set) << c.type << " " << c.code << " " << c.phase;
    EXPECT_EQ(FemaleAlleleOf(kFourWayAD | kFourWayBC), 0);
    EXPECT_EQ(FemaleAlleleOf(kFourWayBD), kFemaleSecond);
    EXPECT_EQ(MaleAlleleOf(kFemaleFirst), 0);
}

// Each file's meaning of a slot: in a parent's file the allele from that parent, both for a locus of two alleles
// in each parent; in the integrated file nothing for a code with an unknown allele.
TEST(LocusBins, EachFileMeansWhatItsLinesCarry) {
    const SegTypeRow& abxcd = RowOf(SegType::ABxCD);
    const auto ad = static_cast<std::size_t>(ClassOf(abxcd, "AD"));
    const auto au = static_cast<std::size_t>(ClassOf(abxcd, "AU"));
    EXPECT_EQ(LocusBins::MeaningsOf(SegType::ABxCD, {}, kIntegratedFile)[ad], kFourWayAD);
    EXPECT_EQ(LocusBins::MeaningsOf(SegType::ABxCD, {}, kFemaleFile)[ad], kFemaleFirst);
    EXPECT_EQ(LocusBins::MeaningsOf(SegType::ABxCD, {}, kMaleFile)[ad], kMaleSecond);
    EXPECT_EQ(LocusBins::MeaningsOf(SegType::ABxCD, {}, kIntegratedFile)[au], 0);
    EXPECT_EQ(LocusBins::MeaningsOf(SegType::ABxCD, {}, kFemaleFile)[au], kFemaleFirst);
    EXPECT_EQ(LocusBins::MeaningsOf(SegType::ABxCD, {}, kMaleFile)[au], 0);
    const auto hk = static_cast<std::size_t>(ClassOf(RowOf(SegType::HKxHK), "HK"));
    EXPECT_EQ(LocusBins::MeaningsOf(SegType::HKxHK, {}, kFemaleFile)[hk], kFourWayAD | kFourWayBC);
    for (const std::size_t f : {kIntegratedFile, kFemaleFile, kMaleFile}) {
        EXPECT_EQ(LocusBins::MeaningsOf(SegType::LMxLL, {}, f)[kMissingSlot], 0);
        EXPECT_EQ(LocusBins::MeaningsOf(SegType::LMxLL, {}, f)[kInvalidSlot], 0);
    }
}

// The slots a locus line's genotype part gives, token by token, whatever its layout.
TEST(LocusSlots, ReadsEveryLayoutAsItsTokens) {
    std::mt19937 random(5);
    // Two-byte tokens that open as phase and classification tokens are none of the genotypes.
    const char* const codes[] = {"LL", "LM", "--", "MM", "ML", "U", "UU", "-", ".", "LLL", "ZZ", "lm", "{0", "()"};
    for (int round = 0; round < 400; ++round) {
        std::string part;
        std::vector<std::uint8_t> expected;
        std::vector<std::uint8_t> expectedMissingForms;
        const int genotypes = static_cast<int>(random() % 60);
        if (random() % 3 == 0)
            part += "{1-} ";
        for (int g = 0; g < genotypes; ++g) {
            // Mostly the usual layout, now and then another.
            const std::string code = random() % 8 == 0 ? codes[random() % std::size(codes)] : codes[random() % 2];
            if (random() % 10 == 0)
                part += "(a) ";
            part += code;
            part += random() % 20 == 0 ? "\t  " : " ";
            if (code[0] == '{' || code[0] == '(')
                continue;
            expected.push_back(SlotOf(SegType::LMxLL, code));
            const std::uint8_t s = expected.back();
            expectedMissingForms.push_back(s == kInvalidSlot && IsMissingGenotype(code) ? kMissingSlot : s);
        }
        if (!part.empty() && random() % 2 == 0)
            part.pop_back(); // no blank after the last
        LocusSlots read;
        read.Read(part, SegType::LMxLL, false);
        EXPECT_EQ(std::vector<std::uint8_t>(read.Slots().begin(), read.Slots().end()), expected) << part;
        read.Read(part, SegType::LMxLL, true);
        EXPECT_EQ(std::vector<std::uint8_t>(read.Slots().begin(), read.Slots().end()), expectedMissingForms) << part;
        EXPECT_EQ(read.Phase().female, part.rfind("{1-}", 0) == 0) << part;
    }
}

// Slots come back from the store as they went in, at two bits where a locus has four kinds or fewer.
TEST(GenotypeStore, GivesBackEverySlot) {
    std::mt19937 random(11);
    GenotypeStore store;
    std::vector<std::vector<std::uint8_t>> loci;
    for (int l = 0; l < 300; ++l) {
        const std::size_t n = random() % 70;
        const std::size_t kinds = 1 + random() % (l % 2 == 0 ? 4 : kSlots);
        std::vector<std::uint8_t> slots(n);
        for (std::uint8_t& s : slots)
            s = static_cast<std::uint8_t>((random() % kinds) * (kSlots - 1) / std::max<std::size_t>(kinds - 1, 1));
        store.Add(slots, SegType::HKxHK, {true, false}, GenotypeStore::kFemale, 0);
        loci.push_back(slots);
    }
    for (std::size_t l = 0; l < loci.size(); ++l) {
        std::vector<std::uint8_t> out(80);
        store.SlotsOf(l, 80, out.data());
        std::vector<std::uint8_t> expected = loci[l];
        expected.resize(80, kMissingSlot);
        EXPECT_EQ(out, expected) << l;
        for (std::size_t i = 0; i < 80; ++i)
            EXPECT_EQ(store.SlotAt(l, i), expected[i]) << l << " " << i;
        EXPECT_EQ(store.PhaseOf(l).female, true);
        EXPECT_EQ(store.FilesOf(l), GenotypeStore::kFemale);
    }
}

// Random values of a population: wide and narrow loci, missing genotypes few and many.
std::vector<std::vector<std::uint8_t>> RandomValues(std::mt19937& random, std::size_t n, std::size_t loci) {
    std::vector<std::vector<std::uint8_t>> values(loci, std::vector<std::uint8_t>(n));
    for (std::size_t l = 0; l < loci; ++l) {
        const unsigned most = l % 3 == 0 ? 5 : 2 + static_cast<unsigned>(l % 2);
        const unsigned missingIn = l % 7 == 0 ? 2 : 40; // a locus of many missing now and then
        for (std::size_t i = 0; i < n; ++i)
            values[l][i] = random() % missingIn == 0 ? 0 : static_cast<std::uint8_t>(1 + random() % most);
        // Individual 1 copies individual 0 mostly: pairs of every share are met.
        if (n > 1 && l % 5 != 0)
            values[l][1] = values[l][0];
    }
    return values;
}

// Every kernel, on the caller's thread and on its own, counts what a plain comparison of every pair counts.
TEST(PairwiseAgreement, CountsWhatComparingEveryPairCounts) {
    std::mt19937 random(3);
    for (const PairwiseAgreement::Kernel kernel : PairwiseAgreement::KernelsHere())
        for (const bool ownThread : {false, true})
            for (const auto& [n, loci] :
                 {std::pair<std::size_t, std::size_t>{2, 1}, {3, 64}, {17, 65}, {65, 2100}, {130, 4200}, {9, 0}}) {
                const auto values = RandomValues(random, n, loci);
                PairwiseAgreement pairs;
                pairs.UseKernel(kernel);
                if (!ownThread)
                    pairs.CompareOnCallersThread();
                pairs.Reset(n);
                ASSERT_TRUE(pairs.Compares());
                for (const auto& v : values) {
                    std::vector<std::uint32_t> missing;
                    for (std::size_t i = 0; i < n; ++i)
                        if (v[i] == 0)
                            missing.push_back(static_cast<std::uint32_t>(i));
                    pairs.Locus(v, missing, *std::max_element(v.begin(), v.end()));
                }
                pairs.Finish();
                for (std::size_t a = 0; a < n; ++a)
                    for (std::size_t b = 0; b < n; ++b) {
                        if (a == b)
                            continue;
                        std::uint32_t compared = 0, agreeing = 0;
                        for (const auto& v : values) {
                            compared += v[a] != 0 && v[b] != 0 ? 1 : 0;
                            agreeing += v[a] != 0 && v[a] == v[b] ? 1 : 0;
                        }
                        ASSERT_EQ(pairs.Compared(a, b), compared)
                            << static_cast<int>(kernel) << " " << n << " " << loci << " " << a << " " << b;
                        ASSERT_EQ(pairs.Agreeing(a, b), agreeing)
                            << static_cast<int>(kernel) << " " << n << " " << loci << " " << a << " " << b;
                    }
            }
    PairwiseAgreement tooMany;
    tooMany.Reset(PairwiseAgreement::kMostIndividuals + 1);
    EXPECT_FALSE(tooMany.Compares());
}

// R/qtl's findDupMarkers, as plainly as it reads: exact groups by pattern; with exact.only = FALSE, markers in
// the order of their called genotypes, each joining the group of the first before it that holds it.
struct PlainBins {
    std::map<std::uint32_t, std::uint32_t> exact, compatible; // locus -> representative, members only
};
PlainBins BinPlainly(const std::vector<std::vector<std::uint8_t>>& m) {
    PlainBins out;
    const std::size_t loci = m.size();
    for (std::size_t j = 0; j < loci; ++j)
        for (std::size_t i = 0; i < j; ++i)
            if (m[i] == m[j]) {
                const std::uint32_t first = out.exact.count(static_cast<std::uint32_t>(i))
                                                ? out.exact[static_cast<std::uint32_t>(i)]
                                                : static_cast<std::uint32_t>(i);
                out.exact[static_cast<std::uint32_t>(i)] = first;
                out.exact[static_cast<std::uint32_t>(j)] = first;
                break;
            }
    std::vector<std::size_t> order(loci), called(loci);
    for (std::size_t l = 0; l < loci; ++l) {
        order[l] = l;
        called[l] = static_cast<std::size_t>(std::count_if(m[l].begin(), m[l].end(), [](auto v) { return v != 0; }));
    }
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return called[a] > called[b]; });
    std::vector<long> result(loci, -1);
    for (std::size_t p = 0; p < loci; ++p)
        for (std::size_t q = p + 1; q < loci; ++q) {
            const std::size_t oi = order[p], oj = order[q];
            if (result[oj] >= 0)
                continue;
            bool holds = true;
            for (std::size_t k = 0; k < m[oi].size() && holds; ++k)
                holds = m[oj][k] == 0 || m[oi][k] == m[oj][k];
            if (holds)
                result[oj] = result[oi] >= 0 ? result[oi] : static_cast<long>(oi);
        }
    for (std::size_t l = 0; l < loci; ++l)
        if (result[l] >= 0) {
            out.compatible[static_cast<std::uint32_t>(l)] = static_cast<std::uint32_t>(result[l]);
            out.compatible[static_cast<std::uint32_t>(result[l])] = static_cast<std::uint32_t>(result[l]);
        }
    return out;
}

std::map<std::uint32_t, std::uint32_t> MembersOf(const FileBins& bins) {
    return {bins.members.begin(), bins.members.end()};
}

// Identical and compatible loci of a store, over all individuals and over those that stay, as R/qtl groups them.
TEST(LocusBins, GroupsLociAsRqtlDoes) {
    std::mt19937 random(8);
    for (int round = 0; round < 30; ++round) {
        const std::size_t n = 5 + random() % 60, loci = 20 + random() % 120;
        // Few patterns, so that bins are many; missing genotypes now and then.
        std::vector<std::vector<std::uint8_t>> patterns(6, std::vector<std::uint8_t>(n));
        for (auto& p : patterns)
            for (auto& s : p)
                s = static_cast<std::uint8_t>(random() % 2);
        GenotypeStore store;
        std::vector<std::uint32_t> all;
        for (std::size_t l = 0; l < loci; ++l) {
            std::vector<std::uint8_t> slots = patterns[random() % patterns.size()];
            for (auto& s : slots)
                if (random() % (round % 2 == 0 ? 30 : 6) == 0)
                    s = kMissingSlot;
            store.Add(slots, SegType::LMxLL, {l % 4 == 0, false}, GenotypeStore::kIntegrated | GenotypeStore::kFemale);
            all.push_back(static_cast<std::uint32_t>(l));
        }
        std::vector<bool> dropped(n, false);
        for (std::size_t i = 0; i < n; i += 3)
            dropped[i] = true;
        for (const bool someDropped : {false, true}) {
            const LocusBins bins(store, n, someDropped ? &dropped : nullptr);
            std::vector<std::vector<std::uint8_t>> meanings(loci);
            for (std::size_t l = 0; l < loci; ++l)
                bins.MeaningsOfLocus(l, kFemaleFile, meanings[l]);
            const PlainBins plain = BinPlainly(meanings);
            const FileBins identical = bins.Identical(kFemaleFile, all);
            const FileBins compatible = bins.Compatible(kFemaleFile, all);
            EXPECT_EQ(MembersOf(identical), plain.exact) << round;
            EXPECT_EQ(MembersOf(compatible), plain.compatible) << round;
            std::set<std::uint32_t> representatives;
            for (const auto& [locus, representative] : compatible.members)
                representatives.insert(representative);
            EXPECT_EQ(compatible.bins, representatives.size());
        }
    }
}

// A locus line without the genotypes of dropped individuals: names, types, phase and classification tokens and
// the blanks of what stays are kept.
TEST(GenotypeColumns, DroppedIndividualsLeaveEveryLocusLine) {
    struct Case {
        const char *line, *without;
        std::vector<bool> dropped;
    };
    const Case cases[] = {
        {"L1 <lmxll> ll lm ll", "L1 <lmxll> lm ll", {true}},
        {"L1 <lmxll> ll lm ll", "L1 <lmxll> ll ll", {false, true}},
        {"L1 <lmxll> ll lm ll", "L1 <lmxll> ll lm", {false, false, true}},
        {"L1 <lmxll> {0-} (a) ll lm", "L1 <lmxll> {0-} (a) lm", {true}},
        {"L1 <lmxll>\tll  lm\tll ", "L1 <lmxll>  lm\tll ", {true}},
        {"L1 <lmxll> ll lm", "L1 <lmxll>", {true, true}},
        {"L1 <lmxll> ll lm", "L1 <lmxll> ll lm", {false, false, true}},
        {"L1 <lmxll>", "L1 <lmxll>", {true}},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendWithoutIndividuals(c.line, c.dropped, out);
        EXPECT_EQ(out, c.without) << c.line;
    }
    EXPECT_EQ(WithNindValue("NIND = 200 ", 198), "NIND = 198 ");
    EXPECT_EQ(WithNindValue("nind=5", 4), "nind=4");
    EXPECT_EQ(WithNindValue("NIND = SIX", 4), std::nullopt);
}

// A population of a planted self of the female, an off-type and a duplicate among offspring of the cross.
struct Planted {
    std::vector<std::string> lines; // genotype parts
    std::vector<SegType> types;
};
Planted PlantedPopulation(std::size_t offspring, std::size_t lociOfEach) {
    std::mt19937 random(21);
    Planted p;
    const auto pick = [&](const char* a, const char* b) { return std::string(random() % 2 ? a : b); };
    for (std::size_t l = 0; l < 3 * lociOfEach; ++l) {
        const SegType type = l % 3 == 0 ? SegType::LMxLL : l % 3 == 1 ? SegType::NNxNP : SegType::HKxHK;
        std::vector<std::string> g;
        for (std::size_t i = 0; i < offspring; ++i)
            g.push_back(type == SegType::LMxLL   ? pick("ll", "lm")
                        : type == SegType::NNxNP ? pick("nn", "np")
                                                 : pick(pick("hh", "kk").c_str(), "hk"));
        // The self of the female: no np; the off-type: "mm" where its foreign father gave m; the duplicate.
        g.push_back(type == SegType::LMxLL ? pick("ll", "lm") : type == SegType::NNxNP ? "nn" : pick("hh", "hk"));
        g.push_back(type == SegType::LMxLL ? pick("mm", "lm") : type == SegType::NNxNP ? pick("nn", "np") : "hk");
        g.push_back(l == 0 ? (g[2] == "ll" ? "lm" : g[2] == "lm" ? "ll" : g[2]) : g[2]);
        std::string line;
        for (const std::string& x : g) {
            if (!line.empty())
                line += ' ';
            line += x;
        }
        for (char& c : line)
            c = UpperChar(c);
        p.lines.push_back(line);
        p.types.push_back(type);
    }
    return p;
}

std::shared_ptr<const ScreenResult> Screen(const Planted& p, const ScreeningOptions& options,
                                           const DropOptions& drops) {
    PopulationScreen screen;
    screen.Reset(options, drops);
    for (std::size_t l = 0; l < p.lines.size(); ++l) {
        const SegTypeRow& row = RowOf(p.types[l]);
        screen.Locus(p.lines[l], p.types[l],
                     static_cast<std::uint8_t>(GenotypeStore::kIntegrated | (row.female ? GenotypeStore::kFemale : 0) |
                                               (row.male ? GenotypeStore::kMale : 0)),
                     Named('L', l));
    }
    return screen.Finish([](std::size_t i) { return Named('P', i); });
}

// The self, the off-type and the duplicate are named, and no sibling is; thresholds move the lines.
TEST(PopulationScreen, NamesTheSelfTheOffTypeAndTheDuplicate) {
    const Planted p = PlantedPopulation(60, 40);
    ScreeningOptions options;
    options.enabled = true;
    const auto result = Screen(p, options, {});
    ASSERT_EQ(result->individuals.size(), 63u);
    for (std::size_t i = 0; i < 60; ++i)
        EXPECT_EQ(result->individuals[i].flags, 0) << i;
    EXPECT_EQ(result->individuals[60].flags, kSelfOfFemale);
    EXPECT_EQ(result->individuals[61].flags, kOffType);
    EXPECT_EQ(result->individuals[62].flags, kDuplicate);
    EXPECT_EQ(result->individuals[62].duplicateOf, 2);
    EXPECT_EQ(result->individuals[62].duplicateCompared, 120u);
    EXPECT_EQ(result->individuals[62].duplicateAgreeing, 119u);
    EXPECT_EQ(result->individuals[2].mostAlike, 62);
    EXPECT_EQ(result->individuals[60].maleHeterozygous, 0u);
    EXPECT_EQ(result->individuals[60].maleLoci, 40u);
    EXPECT_EQ((result->selfs + result->offTypes + result->duplicates), 3u);

    // At the limits: a self is heterozygous at no more than its share, an off-type has more invalid codes than
    // its share, duplicates agree at their share or more.
    ScreeningOptions strict = options;
    strict.duplicateLimit = 119.0 / 120.0;
    EXPECT_EQ(Screen(p, strict, {})->duplicates, 1u);
    strict.duplicateLimit = 119.5 / 120.0;
    EXPECT_EQ(Screen(p, strict, {})->duplicates, 0u);
    const IndividualCheck& offType = result->individuals[61];
    strict = options;
    strict.offTypeLimit = static_cast<double>(offType.invalid) / offType.genotypes;
    EXPECT_EQ(Screen(p, strict, {})->offTypes, 0u);
    strict.selfLimit = 0;
    EXPECT_EQ(Screen(p, strict, {})->selfs, 1u);

    // Too few loci tell nothing.
    const auto few = Screen(PlantedPopulation(60, 6), options, {});
    EXPECT_FALSE(few->JudgedIndividuals());
    EXPECT_EQ(few->selfs + few->offTypes + few->duplicates, 0u);
}

// Dropped individuals go first; the loci are judged on those that stay, each recorded once for its first
// reason; of each bin among the loci that stay, its locus of fewest missing genotypes stays (the first of
// those with as few), in each file.
TEST(DropDecision, IndividualsFirstThenLociJudgedOnThoseThatStay) {
    // Four individuals; P4 is named. L1 is invalid only at P4; L7 is L3 once P4 is gone (L3 was missing there);
    // L4 and L5 carry the same alleles of the female, not of the male.
    const std::vector<std::pair<std::string, SegType>> loci = {
        {"LM LM LL MM", SegType::LMxLL}, {"LL -- LM LL", SegType::LMxLL}, {"LL LM LM --", SegType::LMxLL},
        {"AC BD AC BD", SegType::ABxCD}, {"AD BC AC BD", SegType::ABxCD}, {"LL LL LL --", SegType::LMxLL},
        {"LL LM LM LL", SegType::LMxLL}, {"NN NN NP NP", SegType::NNxNP},
    };
    PopulationScreen screen;
    ScreeningOptions options;
    options.enabled = true;
    DropOptions drops;
    drops.individuals = {"P4"};
    drops.invalid = true;
    drops.missing = 0.3;
    drops.binned = true;
    screen.Reset(options, drops);
    for (std::size_t l = 0; l < loci.size(); ++l) {
        const SegTypeRow& row = RowOf(loci[l].second);
        screen.Locus(loci[l].first, loci[l].second,
                     static_cast<std::uint8_t>(GenotypeStore::kIntegrated | (row.female ? GenotypeStore::kFemale : 0) |
                                               (row.male ? GenotypeStore::kMale : 0)),
                     Named('L', l));
    }
    const auto result = screen.Finish([](std::size_t i) { return Named('P', i); });
    ASSERT_TRUE(result->drops);
    const PopulationDrops& d = *result->drops;
    EXPECT_EQ(d.individualsDropped, 1u);
    EXPECT_EQ(d.individuals, (std::vector<bool>{false, false, false, true}));
    std::vector<std::string> rows;
    for (const PopulationDrops::Row& r : d.rows)
        rows.push_back(std::to_string(r.file) + " " + r.name + " " + std::string(r.reason) + " " + r.figure);
    EXPECT_EQ(rows, (std::vector<std::string>{"-1 P4 named ", "-1 L2 missing 0.333333", "1 L5 binned L4",
                                              "0 L7 binned L3", "1 L7 binned L3"}));
    EXPECT_EQ(d.lociDropped[kIntegratedFile], 2u);
    EXPECT_EQ(d.lociDropped[kFemaleFile], 3u);
    EXPECT_EQ(d.lociDropped[kMaleFile], 0u);
    EXPECT_EQ(d.FilesLeft(1), GenotypeStore::kIntegrated | GenotypeStore::kFemale | PopulationDrops::kWholeLocus);
    EXPECT_EQ(d.FilesLeft(0), 0); // its invalid code was P4's
}

} // namespace
} // namespace quillmar
