// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of map-ready files from the command line: the individuals and bins the reports name, the files that
// leave out what was asked, the record of it, and the options that go together.
#include "CommandSupport.h"
#include "GzipBytes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace quillmar {
namespace {

using test::CrLf;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using Lines = std::vector<std::string>;

const std::filesystem::path kRealData(QUILLMAR_REALDATA_DIR);
const std::filesystem::path kSimulated = kRealData / "crosslink_test01_orig_SIMULATED_10groups.loc";
const std::filesystem::path kStrawberry = kRealData / "crosslink_rgxha_strawberry_RGxHA.loc";

test::CommandResult Split(const Lines& args) {
    return test::Command(args);
}

// The report's line of a figure, its value alone ("1 (individual 201, ...)"); empty when it is not printed.
std::string Figure(const std::string& out, const std::string& label) {
    const std::size_t at = out.find("\n  " + label);
    if (at == std::string::npos)
        return {};
    const std::size_t end = out.find('\n', at + 1);
    std::string line = out.substr(at + 3, end - at - 3);
    return line.substr(line.find_first_not_of(' ', label.size()));
}

// The rows of a tab-separated table, each as its fields.
std::vector<Lines> Rows(const std::string& table) {
    std::vector<Lines> rows;
    std::istringstream in(table);
    for (std::string line; std::getline(in, line);) {
        Lines fields;
        std::size_t from = 0;
        for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            fields.push_back(line.substr(from, tab - from));
        fields.push_back(line.substr(from));
        rows.push_back(fields);
    }
    return rows;
}

// The simulated file with three individuals planted after its 200: a self of the female (her alleles twice:
// no np at any <nnxnp> locus, "mm" at <lmxll> loci), an outcross of the female with a foreign father (his
// alleles at random), and a duplicate of individual 6 (one genotype changed).
std::string PlantedSimulation() {
    std::mt19937 random(29);
    const auto either = [&](const char* a, const char* b) { return std::string(random() % 2 ? a : b); };
    const auto two = [&](char x, char y) {
        const char a = random() % 2 ? x : y, b = random() % 2 ? x : y;
        return a <= b ? std::string{a, b} : std::string{b, a};
    };
    std::string out;
    std::istringstream in(ReadBytes(kSimulated));
    bool changed = false;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == ';') {
            out += line + "\n";
            continue;
        }
        std::istringstream fields(line);
        Lines f;
        for (std::string x; fields >> x;)
            f.push_back(x);
        const std::string& type = f[1];
        std::string self, outcross;
        if (type == "<lmxll>") {
            self = two('l', 'm');
            outcross = two('l', 'm');
        } else if (type == "<nnxnp>") {
            self = "nn";
            outcross = either("nn", "np");
        } else {
            self = two('h', 'k');
            outcross = two('h', 'k');
        }
        std::string duplicate = f[3 + 5];
        if (!changed && type == "<lmxll>") {
            duplicate = duplicate == "ll" ? "lm" : "ll";
            changed = true;
        }
        out += line + " " + self + " " + outcross + " " + duplicate + "\n";
    }
    return out;
}

// A planted self, outcross and duplicate are named at the default limits, and nothing else is; the file as it is
// names nobody.
TEST(MapReadyReport, PlantedSelfOutcrossAndDuplicateAreNamedAndNothingElse) {
    if (!std::filesystem::exists(kSimulated))
        GTEST_SKIP() << "no real data beside the repository";
    TempDir dir;
    WriteBytes(dir / "planted.loc", PlantedSimulation());
    const std::string table = (dir / "individuals.tsv").string();
    const auto r = Split({"--check", "--name", "sim", "--individual-table", table, (dir / "planted.loc").string()});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(Figure(r.out, "selfs (at most 10% heterozygous)"),
              "1 (individual 201, of the female: 0% heterozygous at the male's loci)");
    EXPECT_EQ(Figure(r.out, "off-types (over 5% invalid)").rfind("1 (individual 202, ", 0), 0u) << r.out;
    EXPECT_EQ(Figure(r.out, "duplicates (90% alike or more)"), "1 (individual 203, of individual 6: 99.8% alike)");
    const std::vector<Lines> rows = Rows(ReadBytes(table));
    ASSERT_EQ(rows.size(), 204u);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::string& flag = rows[i].back();
        EXPECT_EQ(flag, i == 201   ? "self of the female"
                        : i == 202 ? "off-type"
                        : i == 203 ? "duplicate of individual 6"
                                   : "")
            << i;
    }

    const auto plain = Split({"--check", "--name", "sim", kSimulated.string()});
    EXPECT_EQ(plain.status, 0) << plain.out;
    EXPECT_EQ(Figure(plain.out, "selfs (at most 10% heterozygous)"), "0");
    EXPECT_EQ(Figure(plain.out, "off-types (over 5% invalid)"), "0");
    EXPECT_EQ(Figure(plain.out, "duplicates (90% alike or more)"), "0");
}

// The real strawberry cross: nobody named, and a third of its loci identical to another (the bins R/qtl finds,
// see the reader tests).
TEST(MapReadyReport, RealCrossBinsAThirdOfItsLoci) {
    if (!std::filesystem::exists(kStrawberry))
        GTEST_SKIP() << "no real data beside the repository";
    const auto r = Split({"--check", "--name", "rgxha", kStrawberry.string()});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Figure(r.out, "selfs (at most 10% heterozygous)"), "0");
    EXPECT_EQ(Figure(r.out, "off-types (over 5% invalid)"), "0");
    EXPECT_EQ(Figure(r.out, "duplicates (90% alike or more)"), "0");
    EXPECT_EQ(Figure(r.out, "binned loci, integrated file"), "5290 in 1360 bins"); // 3930 of 11587 redundant
    EXPECT_EQ(Figure(r.out, "binned loci, female file"), "2995 in 769 bins");
    EXPECT_EQ(Figure(r.out, "binned loci, male file"), "2614 in 712 bins");
    const auto compatible = Split({"--check", "--compatible-bins", "--name", "rgxha", kStrawberry.string()});
    EXPECT_EQ(Figure(compatible.out, "binned loci, integrated file"), "9043 in 1873 bins (identical or compatible)");
}

// Two populations, one with a names section, phases and loci of every kind of drop.
const std::string kMaster = CrLf({
    "name = pop-one",
    "nind = 5",
    "popt = CP",
    "nloc = 6",
    "A1 <lmxll> {0-} ll lm ll lm ll",
    "A2 <lmxll> {0-} ll -- -- lm ll",
    "A3 <nnxnp> {-1} nn np np nn zz",
    "A4 <hkxhk> {01} hh hk kk hk hh",
    "A5 <abxcd> {00} ac bd ad bc ac",
    "A6 <efxeg> {00} ee ef eg fg ee",
    "",
    "individual names:",
    "p1",
    "p2 ; a comment",
    "p3",
    "p4",
    "p5",
    "name = pop-two",
    "nind = 3",
    "popt = CP",
    "B1 <abxaa> {0-} aa ab ab",
    "B2 <aaxab> {-0} ab aa ab",
});

// The same with p2 and p5 left out, and the loci dropped for missing data (A2) and invalid codes (A3, whose code
// was p5's: it stays) as a geneticist would leave them out by hand.
const std::string kMasterWithout = CrLf({
    "name = pop-one",
    "nind = 3",
    "popt = CP",
    "nloc = 5",
    "A1 <lmxll> {0-} ll ll lm",
    "A3 <nnxnp> {-1} nn np nn",
    "A4 <hkxhk> {01} hh kk hk",
    "A5 <abxcd> {00} ac ad bc",
    "A6 <efxeg> {00} ee eg fg",
    "",
    "individual names:",
    "p1",
    "p3",
    "p4",
    "name = pop-two",
    "nind = 3",
    "popt = CP",
    "B1 <abxaa> {0-} aa ab ab",
    "B2 <aaxab> {-0} ab aa ab",
});

// Dropped individuals and loci leave the files as if the master file had never held them, in every format: the
// count lines, NIND and the names section follow.
TEST(MapReadyFiles, WhatIsDroppedIsAsIfNeverInTheMaster) {
    for (const std::string format :
         {"joinmap", "rqtl", "crosslink", "onemap", "lepmap3", "mappoly", "joinmap, compressed"}) {
        TempDir dir;
        // A compressed master is read ahead from a copy of its decompression where each population starts.
        const bool compressed = format == "joinmap, compressed";
        const std::filesystem::path master = dir / (compressed ? "m.loc.gz" : "m.loc");
        WriteBytes(master, compressed ? test::GzipBytes(kMaster) : kMaster);
        WriteBytes(dir / "by-hand.loc", kMasterWithout);
        TempDir dropped, byHand;
        const std::string shape = compressed ? "joinmap" : format;
        const auto r = Split({"--format", shape, "--drop-individuals", "p2,p5", "--drop-missing", "0.3",
                              "--drop-invalid", "--output-dir", dropped.path().string(), master.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        // Lep-MAP3 takes one file a population.
        EXPECT_NE(r.out.find(shape == "lepmap3" ? "one: dropped 2 individuals; loci dropped: 1 from oneA.loc\n"
                                                : "one: dropped 2 individuals; loci dropped: 1 from oneA.loc, 1 from "
                                                  "oneF.loc, 0 from oneM.loc\n"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("two: dropped 0 individuals; loci dropped: 0 from twoA.loc"), std::string::npos) << r.out;
        const auto hand =
            Split({"--format", shape, "--output-dir", byHand.path().string(), (dir / "by-hand.loc").string()});
        ASSERT_EQ(hand.status, 0) << hand.err;
        EXPECT_EQ(dropped.Files(), byHand.Files()) << format;
        for (const std::string& file : byHand.Files())
            EXPECT_EQ(ReadBytes(dropped / file), ReadBytes(byHand / file)) << format << " " << file;
    }
}

// Options that drop nothing write the files they always wrote.
TEST(MapReadyFiles, NothingToDropWritesTheSameFiles) {
    const std::filesystem::path examples = std::filesystem::path(QUILLMAR_SOURCE_DIR) / "examples";
    TempDir out;
    const auto r = Split({"--drop-missing", "0.99", "--drop-distorted", "1e-300", "--output-dir", out.path().string(),
                          (examples / "twopops.loc").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const auto& entry : std::filesystem::directory_iterator(examples / "expected"))
        EXPECT_EQ(ReadBytes(out / entry.path().filename()), ReadBytes(entry.path())) << entry.path();
}

// A bin is dropped file by file: a locus whose female alleles are another's leaves the female file alone. The
// record names every drop, and a check says what a split would drop and writes only its tables.
TEST(MapReadyFiles, BinsDropFileByFileAndTheRecordNamesEveryDrop) {
    TempDir dir;
    WriteBytes(dir / "m.loc", CrLf({
                                  "name = pop-bin",
                                  "nind = 4",
                                  "popt = CP",
                                  "C1 <abxcd> ac bd ac bd",
                                  "C2 <abxcd> ad bc ac bd",
                                  "C3 <lmxll> ll lm lm --",
                                  "C4 <lmxll> ll lm lm ll",
                                  "C5 <nnxnp> nn np nn np",
                              }));
    const std::string record = (dir / "dropped.tsv").string();
    const auto check = Split(
        {"--check", "--drop-binned", "--drop-individuals", "nobody", "--dropped", record, (dir / "m.loc").string()});
    EXPECT_EQ(check.status, 1) << check.out; // the name that none has is a warning
    EXPECT_NE(check.err.find("warning: no individual named nobody to drop"), std::string::npos) << check.err;
    EXPECT_EQ(Figure(check.out, "loci dropped, female file"), "1");
    EXPECT_EQ(Figure(check.out, "loci dropped, male file"), "1");
    EXPECT_EQ(dir.Files(), (Lines{"dropped.tsv", "m.loc"}));
    const std::string expected = "population\tfile\twhat\tname\treason\tfigure\n"
                                 "bin\tbinF.loc\tlocus\tC2\tbinned\tC1\n"
                                 "bin\tbinM.loc\tlocus\tC5\tbinned\tC1\n";
    EXPECT_EQ(ReadBytes(record), expected);

    const auto split = Split({"--drop-binned", "--dropped", record, (dir / "m.loc").string()});
    ASSERT_EQ(split.status, 0) << split.err;
    EXPECT_EQ(ReadBytes(record), expected);
    const auto loci = [&](const char* file) {
        Lines names;
        std::istringstream in(ReadBytes(dir / file));
        for (std::string line; std::getline(in, line);)
            if (line.find('<') != std::string::npos)
                names.push_back(line.substr(0, 2));
        return names;
    };
    EXPECT_EQ(loci("binA.loc"), (Lines{"C1", "C2", "C3", "C4", "C5"}));
    EXPECT_EQ(loci("binF.loc"), (Lines{"C1", "C3", "C4"}));
    EXPECT_EQ(loci("binM.loc"), (Lines{"C1", "C2"}));
}

// The table of individuals, field by field.
TEST(MapReadyFiles, TheTableOfIndividuals) {
    TempDir dir;
    Lines master{"name = pop-t", "nind = 3", "popt = CP"};
    for (int l = 0; l < 20; ++l) {
        std::string female(1, 'F'), male(1, 'M');
        female += std::to_string(l);
        male += std::to_string(l);
        master.push_back(female + (l % 2 ? " <lmxll> ll lm lm" : " <lmxll> lm ll lm"));
        master.push_back(male + (l == 0 ? " <nnxnp> nn -- zz" : " <nnxnp> nn np nn"));
    }
    WriteBytes(dir / "t.loc", CrLf(master));
    const std::string table = (dir / "t.tsv").string();
    const auto r = Split({"--check", "--individual-table", table, (dir / "t.loc").string()});
    EXPECT_EQ(r.status, 1); // the invalid code
    EXPECT_EQ(ReadBytes(table),
              "population\tindividual\tgenotypes\tmissing\tmissing_share\tinvalid_codes\tfemale_loci\t"
              "female_heterozygous\tmale_loci\tmale_heterozygous\tmost_alike\tcompared_loci\tagreeing_loci\t"
              "agreeing_share\tflag\n"
              "t\tindividual 1\t40\t0\t0\t0\t20\t0.5\t20\t0\tindividual 3\t39\t29\t0.7435897436\tself of the female\n"
              "t\tindividual 2\t40\t1\t0.025\t0\t20\t0.5\t19\t1\tindividual 3\t39\t10\t0.2564102564\t\n"
              "t\tindividual 3\t40\t0\t0\t1\t20\t1\t19\t0\tindividual 1\t39\t29\t0.7435897436\t\n");
}

// Options that need others, and those that --no-map-checks leaves nothing for, are usage errors.
TEST(MapReadyOptions, OptionsThatGoTogether) {
    TempDir dir;
    WriteBytes(dir / "m.loc", kMaster);
    const std::string m = (dir / "m.loc").string();
    struct Case {
        Lines args;
        const char* error;
    };
    const Case cases[] = {
        {{"--dropped", (dir / "d.tsv").string(), m}, "--dropped: needs an option that drops something"},
        {{"--no-map-checks", "--drop-binned", m}, "--drop-binned: needs the checks that --no-map-checks leaves out"},
        {{"--no-map-checks", "--drop-flagged", m}, "--drop-flagged: needs the checks"},
        {{"--no-map-checks", "--individual-table", (dir / "i.tsv").string(), m}, "--individual-table: needs"},
        {{"--self-limit", "2", m}, "--self-limit"},
        {{"--drop-missing", "-1", m}, "--drop-missing"},
    };
    for (const Case& c : cases) {
        const auto r = Split(c.args);
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
    EXPECT_EQ(dir.Files(), (Lines{"m.loc"}));
    // Two tables cannot share a file.
    const auto twice =
        Split({"--report-table", (dir / "t.tsv").string(), "--individual-table", (dir / "t.tsv").string(), m});
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.err.find("two tables cannot share a file"), std::string::npos) << twice.err;
}

// A master that cannot be read twice (UTF-16, read through a converter) cannot have its drops decided: none of its
// files is written, and the message says why.
TEST(MapReadyFiles, AMasterReadOnceIsNotWrittenWithItsDropsUnknown) {
    TempDir dir;
    const std::string text = "name = pop-u\r\nnind = 2\r\npopt = CP\r\nU1 <lmxll> ll lm\r\n";
    std::string utf16 = "\xFF\xFE";
    for (const char c : text) {
        utf16 += c;
        utf16 += '\0';
    }
    WriteBytes(dir / "u.loc", utf16);
    const auto r = Split({"--drop-missing", "0.5", (dir / "u.loc").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Cannot create file uA.loc: what to drop is decided by reading the population twice, and "
                         "the master file can be read only once"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(dir.Files(), (Lines{"u.loc"}));
    // Without drops it splits as ever.
    EXPECT_EQ(Split({(dir / "u.loc").string()}).status, 0);
}

} // namespace
} // namespace quillmar
