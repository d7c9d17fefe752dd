// SPDX-License-Identifier: GPL-2.0-or-later
// Shapes of real master files that were once dropped or changed without a word, split by the command line.
//
// Each test gives the shape as a small fixture and checks the files written or not, the exit status and the
// exact messages: types without angle brackets, lines that are neither loci nor header lines, quoted cells on
// wrapped lines, quoted comma-separated files, --name and the lines before the first NAME line, a NLOC value
// that promises loci the file does not have, names sections as written, base names of every script, NAME
// values that hold a type, and UTF-16 without a byte-order mark.
#include "CommandSupport.h"
#include "TestSupport.h"
#include "core/base/Text.h"

#include <gtest/gtest.h>

#include <map>

namespace quillmar {
namespace {

using test::CrLf;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using Lines = std::vector<std::string>;
using Files = std::map<std::string, std::string>;

struct Outcome {
    int status = 0;
    std::string out, err;
    Files files; // every file in the folder but the masters
};

// Writes each master (name, bytes) into a fresh folder and splits them in one command with `options`; what
// was printed, with the folder's path left out, and the files written.
Outcome SplitAll(const std::vector<std::pair<std::string, std::string>>& masters, std::vector<std::string> options,
                 TempDir& dir) {
    for (const auto& [name, bytes] : masters) {
        WriteBytes(dir / name, bytes);
        options.push_back((dir / name).string());
    }
    const test::CommandResult r = test::Command(options);
    Outcome o{r.status, r.out, r.err, {}};
    const std::string folder = (dir.path() / "").string();
    for (std::string* text : {&o.out, &o.err})
        for (std::size_t at; (at = text->find(folder)) != std::string::npos;)
            text->erase(at, folder.size());
    for (const std::string& f : dir.Files())
        if (std::none_of(masters.begin(), masters.end(), [&](const auto& m) { return m.first == f; }))
            o.files[f] = ReadBytes(dir / f);
    return o;
}

Outcome Split(const std::string& master, const std::vector<std::string>& options = {}) {
    TempDir dir;
    return SplitAll({{"m.loc", master}}, options, dir);
}

std::string Warning(const std::string& text) {
    return "quillmar-split: m.loc: warning: " + text + "\n";
}

Lines Names(const Files& files) {
    Lines names;
    for (const auto& [name, bytes] : files)
        names.push_back(name);
    return names;
}

// A spreadsheet export of a map: a column-header row, TABs, the types without their brackets.
const std::string kGrape = CrLf({"locus\ttype\tphase\tind1\tind2\tind3", "m1\tnnxnp\t{-1}\tnn\tnp\tnn",
                                 "m2\tlmxll\t{0-}\tll\tlm\tlm", "m3\thkxhk\t{00}\thh\thk\tkk"});

// A type without its brackets is that type, in a file of bare loci and inside a population alike; the line is
// written with the brackets.
TEST(RealShapes, TypesWithoutAngleBracketsAreTypes) {
    const Outcome none = Split(kGrape);
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.err, Warning("no population found in m.loc: 3 locus lines and no NAME line; give them a "
                                "population name with --name NAME"));
    EXPECT_TRUE(none.files.empty());

    const Outcome grape = Split(kGrape, {"--name", "grape"});
    EXPECT_EQ(grape.status, 0) << grape.err;
    EXPECT_EQ(grape.err, Warning("1 lines before the first population ignored (line 1: a column-header row)") +
                             Warning("segregation types written without angle brackets read as types (first at line 2: "
                                     "nnxnp as <nnxnp>)"));
    EXPECT_EQ(grape.out, "m.loc: no NAME line: split as population grape (NIND 3 from its first locus, POPT CP)\n"
                         "grapeA.loc created\ngrapeM.loc created\ngrapeF.loc created\n");
    EXPECT_EQ(grape.files.at("grapeA.loc"),
              CrLf({"NAME = GRAPE", "nloc=3", "NIND = 3", "POPT = CP", "M1 <NNXNP> {-1}\tNN\tNP\tNN",
                    "M2 <LMXLL> {0-}\tLL\tLM\tLM", "M3 <HKXHK> {00}\tHH\tHK\tKK"}));
    EXPECT_EQ(grape.files.at("grapeF.loc"), CrLf({"NAME = GRAPE_F", "nloc=2", "NIND = 3", "POPT = CP",
                                                  "M2 <LMXLL> {0-}\tLL\tLM\tLM", "M3 <HKXHK> {00}\tHH\tHK\tKK"}));
    // The names as the file writes them, in Crosslink's format.
    const Outcome crosslink = Split(kGrape, {"--name", "grape", "--format", "crosslink"});
    EXPECT_EQ(crosslink.files.at("grapeM.loc"), "m1 <nnxnp> {-1} nn np nn\nm3 <hkxhk> {00} hh hk kk\n");

    // Beside a bracketed locus in a population: both are counted, both written.
    const std::string mixed = CrLf({"name = pop-g", "nind = 2", "popt = CP", "m0 lmxll ll lm", "m1 <lmxll> ll lm"});
    const Outcome report = Split(mixed, {"--report"});
    EXPECT_EQ(report.status, 0);
    EXPECT_EQ(report.err, Warning("segregation types written without angle brackets read as types (first at line 4: "
                                  "lmxll as <lmxll>)"));
    EXPECT_NE(report.out.find("  loci found                        2\n"), std::string::npos) << report.out;
    EXPECT_EQ(report.files.at("gF.loc"),
              CrLf({"NAME = POP-G_F", "nloc=2", "NIND = 2", "POPT = CP", "M0 <LMXLL> LL LM", "M1 <LMXLL> LL LM"}));
    // A ">" in the name leaves the line without a type it can read, as it does with the brackets written.
    const Outcome inName = Split(CrLf({"name = pop-n", "a>b nnxnp nn np"}));
    EXPECT_EQ(inName.err, Warning("segregation types written without angle brackets read as types (first at line 2: "
                                  "nnxnp as <nnxnp>)") +
                              Warning("n: 1 loci of unknown type"));
    EXPECT_EQ(inName.files, Split(CrLf({"name = pop-n", "a>b <nnxnp> nn np"})).files);
    // A second token that is no type of the table, or a line that has a type already, is left as it is.
    const Outcome other = Split(CrLf({"name = pop-o", "m0 abxzz ll lm", "m1 <lmxll> nnxnp lm"}));
    EXPECT_EQ(other.err, Warning("1 lines that are neither loci nor header lines ignored (first at line 2)") +
                             Warning("o: 1 genotype codes not valid for their type (first M1 NNXNP)"));
    EXPECT_EQ(other.files.at("oA.loc"), CrLf({"NAME = POP-O", "nloc=1", "M1 <LMXLL> NNXNP LM"}));
}

// Inside a population, a line that is neither a header line, a locus, a comment nor part of a names section
// is counted and warned, never dropped in silence; a column-header row is named.
TEST(RealShapes, LinesThatAreNeitherLociNorHeaderLinesAreWarned) {
    const struct {
        std::string what;
        Lines master;
        std::string warnings;
        std::string integrated;
    } cases[] = {
        {"a column-header row first",
         {"name = pop-s", "nind = 2", "locus\ttype\tg1\tg2", "L1 <lmxll> ll lm", "   ", "a note", "  ll lm",
          "L2 <lmxll> lm lm"},
         Warning("3 lines that are neither loci nor header lines ignored (first at line 3: a column-header row)"),
         CrLf({"NAME = POP-S", "nloc=2", "NIND = 2", "L1 <LMXLL> LL LM", "L2 <LMXLL> LM LM"})},
        {"a column-header row after another line",
         {"name = pop-s", "date = 2016", "marker seg", "L1 <lmxll> ll lm"},
         Warning("2 lines that are neither loci nor header lines ignored (first at line 2; a column-header row at "
                 "line 3)"),
         CrLf({"NAME = POP-S", "nloc=1", "L1 <LMXLL> LL LM"})},
        {"each population on its own",
         {"name = pop-s", "x", "L1 <lmxll> ll lm", "name = pop-t", "L2 <lmxll> ll lm", "y", "z"},
         Warning("1 lines that are neither loci nor header lines ignored (first at line 2)") +
             Warning("2 lines that are neither loci nor header lines ignored (first at line 6)"),
         CrLf({"NAME = POP-S", "NLOC=1", "L1 <LMXLL> LL LM"})},
        {"lines of blanks, comments and names are none of them",
         {"name = pop-s", "\t\t", "; note", "L1 <lmxll> ll lm ; note", "individual names:", "p1"},
         "",
         CrLf({"NAME = POP-S", "nloc=1", "L1 <LMXLL> LL LM", "individual names:", "p1"})},
    };
    for (const auto& c : cases) {
        const Outcome o = Split(CrLf(c.master));
        EXPECT_EQ(o.status, 0) << c.what;
        EXPECT_EQ(o.err, c.warnings) << c.what;
        EXPECT_EQ(o.files.at("sA.loc"), c.integrated) << c.what;
        // A check counts each warning as a problem.
        EXPECT_EQ(Split(CrLf(c.master), {"--check"}).status, c.warnings.empty() ? 0 : 1) << c.what;
    }
    // Before the first population, with a NAME line after them, a column-header row is named too.
    const Outcome before = Split(CrLf({"locus type g1", "name = pop-b", "L1 <lmxll> ll"}));
    EXPECT_EQ(before.err, Warning("1 lines before the first population ignored (line 1: a column-header row)"));
    EXPECT_EQ(Names(before.files), (Lines{"bA.loc", "bF.loc", "bM.loc"}));
}

// The cells of genotypes wrapped onto the lines after their locus lose their quotes as every cell does: the
// files are those of the same master unquoted, in every format, with the one warning.
TEST(RealShapes, QuotedCellsOnWrappedLinesAreReadWithoutTheirQuotes) {
    const std::string plain =
        CrLf({"name = pop-w", "nind = 4", "popt = CP", "L1 <abxac> {01} ac ba aa bc", "L2 <lmxll> {0-} ll lm ll lm"});
    const std::string wrapped = CrLf({"name = pop-w", "nind = 4", "popt = CP", "L1 <abxac> {01}", "  \"ac\" \"ba\"",
                                      "\"aa\" bc", "L2 <lmxll> {0-}", "ll lm \"ll\" lm"});
    for (const std::string format : {"joinmap", "rqtl", "crosslink"}) {
        const Outcome reference = Split(plain, {"--format", format});
        const Outcome o = Split(wrapped, {"--format", format});
        EXPECT_EQ(o.status, 0) << format;
        EXPECT_EQ(o.files, reference.files) << format;
        EXPECT_EQ(o.err, Warning("cells in double quotes read without their quotes (first at line 5)") + reference.err)
            << format;
    }
    EXPECT_EQ(Split(wrapped).files.at("wF.loc"),
              CrLf({"NAME = POP-W_F", "nloc=2", "NIND = 4", "POPT = CP", "L1 <ABxAA>   {0-} Aa BA AA Ba",
                    "L2 <LMXLL> {0-} LL LM LL LM"}));
}

// A file saved as comma-separated values with quoted cells is refused as every comma-separated file is,
// whether or not its NAME line can be told; nothing is written.
TEST(RealShapes, QuotedCommaSeparatedFilesAreRefused) {
    const std::string message = "The file looks comma-separated (CSV): save it as TAB- or blank-separated text.\n";
    const struct {
        std::string what;
        Lines master;
        std::vector<std::string> options;
        std::string err;
    } cases[] = {
        {"quoted loci",
         {"name = pop-c", "nind = 2", "\"L1\",\"<abxaa>\",\"aa\",\"ab\""},
         {},
         "quillmar-split: m.loc:3: " + message},
        {"every cell quoted",
         {"\"name = pop-c\"", "\"nind = 2\"", "\"L1\",\"<abxaa>\",\"aa\",\"ab\"", "\"L2\",\"<abxaa>\",\"ab\",\"ab\""},
         {},
         "quillmar-split: m.loc:3: " + message},
        {"every cell quoted, a name given",
         {"\"name = pop-c\"", "\"L1\",\"<abxaa>\",\"aa\",\"ab\""},
         {"--name", "c"},
         "quillmar-split: m.loc:2: " + message},
        {"one cell quoted", {"name = pop-c", "L1,\"<abxaa>\",aa,ab"}, {}, "quillmar-split: m.loc:2: " + message},
    };
    for (const auto& c : cases) {
        const Outcome o = Split(CrLf(c.master), c.options);
        EXPECT_EQ(o.status, 1) << c.what;
        EXPECT_EQ(o.err, c.err) << c.what;
        EXPECT_TRUE(o.files.empty()) << c.what;
    }
    // Commas inside a quoted cell are no separators.
    const Outcome classes = Split(CrLf({"name = pop-k", "A1 <abxcd> \"(ac,ad,bc,bd)\" ac bd"}));
    EXPECT_EQ(classes.status, 0);
    EXPECT_EQ(classes.err, Warning("cells in double quotes read without their quotes (first at line 2)"));
    EXPECT_EQ(classes.files.at("kA.loc"), CrLf({"NAME = POP-K", "nloc=1", "A1 <ABXCD>   (AC,AD,BC,BD) AC BD"}));
}

// --name names bare loci only: a population of that name starts at a locus before the first NAME line. Lines
// before the first NAME line that hold no locus are ignored with the warning, with or without it, so a master
// of its own populations comes out as it does without --name.
TEST(RealShapes, TheNameGivenNamesBareLociOnly) {
    const Lines own = {"name = pop-strawberry", "nind = 2", "popt = CP", "L1 <lmxll> ll lm", "L2 <nnxnp> nn np"};
    const Outcome reference = Split(CrLf(own));
    ASSERT_EQ(reference.status, 0);
    const auto with = [&](Lines before) {
        before.insert(before.end(), own.begin(), own.end());
        return CrLf(before);
    };
    const struct {
        std::string what;
        std::string master;
        std::string warnings;
    } cases[] = {
        {"a line of blanks first", with({"\t"}), ""},
        {"a title line", with({"RG x HA, 2016"}), Warning("1 lines before the first population ignored (line 1)")},
        {"stray header lines", with({"popt = CP", "nind = 2"}),
         Warning("2 lines before the first population ignored (line 1)")},
        {"a second POPT line", with({"popt = CP", "popt = CP"}),
         Warning("2 lines before the first population ignored (line 1)")},
        {"an individual names section", with({"individual names:", "p1"}),
         Warning("2 lines before the first population ignored (line 1)")},
    };
    for (const auto& c : cases) {
        for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--name", "strawberry"}}) {
            const Outcome o = Split(c.master, options);
            const std::string what = c.what + (options.empty() ? "" : " --name");
            EXPECT_EQ(o.status, 0) << what << o.err;
            EXPECT_EQ(o.err, c.warnings) << what;
            EXPECT_EQ(o.out, reference.out) << what;
            EXPECT_EQ(o.files, reference.files) << what;
        }
    }

    // A master of bare loci and one of its own populations split together under one name: each gives its own
    // files (once the second gave empty files of the name, refused as a duplicate). Split again on its own, the
    // second leaves the files of the first as they are.
    TempDir dir;
    const std::string bare = CrLf({"B1 <lmxll> ll lm lm", "B2 <nnxnp> nn np np"});
    const std::string titled = CrLf({"RG x HA", "name = pop-straw1", "L1 <lmxll> ll lm"});
    const Outcome both = SplitAll({{"bare.loc", bare}, {"titled.loc", titled}}, {"--name", "strawberry"}, dir);
    EXPECT_EQ(both.status, 0);
    EXPECT_EQ(both.err, "quillmar-split: titled.loc: warning: 1 lines before the first population ignored (line 1)\n");
    EXPECT_EQ(Names(both.files), (Lines{"straw1A.loc", "straw1F.loc", "straw1M.loc", "strawberryA.loc",
                                        "strawberryF.loc", "strawberryM.loc"}));
    Outcome again = SplitAll({{"titled.loc", titled}}, {"--name", "strawberry"}, dir);
    EXPECT_EQ(again.status, 0);
    again.files.erase("bare.loc");
    EXPECT_EQ(again.files, both.files);

    // Bare loci after lines that hold none: the population starts at the first locus, its NIND from it.
    const Outcome late = Split(CrLf({"strawberry map", "nind = 5", "L1 <lmxll> ll lm lm"}), {"--name", "b"});
    EXPECT_EQ(late.status, 0);
    EXPECT_EQ(late.err, Warning("2 lines before the first population ignored (line 1)"));
    EXPECT_EQ(late.files.at("bA.loc"), CrLf({"NAME = B", "nloc=1", "NIND = 3", "POPT = CP", "L1 <LMXLL> LL LM LM"}));
}

// A NLOC value that is not the number of loci is warned in a run without a report (with one, the report
// says it); the files are written as they always were.
TEST(RealShapes, ANlocThatPromisesOtherLociIsWarned) {
    const std::string empty = CrLf({"name = pop-strawberry", "nind = 162", "popt = CP", "nloc = 39938"});
    const Outcome o = Split(empty);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, Warning("strawberry: the NLOC line says 39938 loci, 0 found"));
    EXPECT_EQ(o.out, "strawberryA.loc created\nstrawberryM.loc created\nstrawberryF.loc created\n");
    EXPECT_EQ(o.files.at("strawberryA.loc"), CrLf({"NAME = POP-STRAWBERRY", "nloc=0", "NIND = 162", "POPT = CP"}));

    const Outcome fewer = Split(CrLf({"name = pop-f", "nloc = 1", "L1 <lmxll> ll", "L2 <lmxll> lm"}));
    EXPECT_EQ(fewer.err, Warning("f: the NLOC line says 1 loci, 2 found"));
    EXPECT_EQ(Split(CrLf({"name = pop-f", "nloc = 2", "L1 <lmxll> ll", "L2 <lmxll> lm"})).err, "");

    const Outcome report = Split(empty, {"--report"});
    EXPECT_EQ(report.err, "");
    EXPECT_NE(report.out.find("  NLOC in the file                  39938 (differs)\n"), std::string::npos)
        << report.out;
    EXPECT_EQ(Split(empty, {"--check"}).status, 1);
}

// The individual names section is copied as the file writes it, in every file and with --split-only.
TEST(RealShapes, IndividualNamesAreCopiedAsWritten) {
    const std::string master = CrLf({"name = pop-p", "nind = 2", "popt = CP", "L1 <lmxll> ll lm",
                                     "Individual names:", "II_3_10a ; first", "ii_3_11B"});
    const Lines names = {"Individual names:", "II_3_10a ; first", "ii_3_11B"};
    const auto with = [&](Lines lines) {
        lines.insert(lines.end(), names.begin(), names.end());
        return CrLf(lines);
    };
    const Outcome o = Split(master);
    EXPECT_EQ(o.files.at("pA.loc"), with({"NAME = POP-P", "nloc=1", "NIND = 2", "POPT = CP", "L1 <LMXLL> LL LM"}));
    EXPECT_EQ(o.files.at("pF.loc"), with({"NAME = POP-P_F", "nloc=1", "NIND = 2", "POPT = CP", "L1 <LMXLL> LL LM"}));
    EXPECT_EQ(o.files.at("pM.loc"), with({"NAME = POP-P_M", "nloc=0", "NIND = 2", "POPT = CP"}));
    EXPECT_EQ(Split(master, {"--split-only"}).files.at("pA.loc"),
              with({"NAME = POP-P", "nloc=1", "NIND = 2", "POPT = CP", "L1 <LMXLL> LL LM"}));
}

// Base names are lower-cased letter by letter in every script, so that names that differ only in case are one
// population, refused as a duplicate.
TEST(RealShapes, BaseNamesOfEveryScriptAreLowerCased) {
    const struct {
        std::string name, file;
    } cases[] = {
        // clang-format off
        {"pop-\xC8\x98iria",                  "\xC8\x99iriaA.loc"},                   // Ș
        {"pop-\xC8\x9A" "ara",                "\xC8\x9B" "araA.loc"},                 // Ț
        {"pop-\xD2\x90\xD0\xB0",              "\xD2\x91\xD0\xB0" "A.loc"},           // Ґа
        {"pop-\xCE\x86\xCE\xA1\xCE\x91",      "\xCE\xAC\xCF\x81\xCE\xB1" "A.loc"},   // ΆΡΑ
        {"pop-STRA\xE1\xBA\x9E" "E",          "stra\xC3\x9F" "eA.loc"},                // STRAẞE
        {"pop-\xE1\xBA\xA6" "U",              "\xE1\xBA\xA7" "uA.loc"},               // ẦU (Vietnamese)
        {"pop-\xEF\xBC\xA7\xEF\xBC\xB2",      "\xEF\xBD\x87\xEF\xBD\x92" "A.loc"},   // ＧＲ (full width)
        {"pop-\xC7\x85" "ak",                 "\xC7\x86" "akA.loc"},                  // ǅak (title case)
        {"pop-\xC4\xB0zmir",                  "izmirA.loc"},                           // İzmir
        // clang-format on
    };
    for (const auto& c : cases) {
        const Outcome o = Split(CrLf({"name = " + c.name, "L1 <abxaa> ab"}), {"--split-only"});
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(Names(o.files), Lines{c.file}) << c.name;
    }
    const Outcome twice =
        Split(CrLf({"name = pop-\xC8\x98iria", "L1 <abxaa> ab", "name = pop-\xC8\x99iria", "L2 <abxaa> ab"}));
    EXPECT_EQ(twice.status, 1);
    EXPECT_EQ(twice.err, "quillmar-split: m.loc:3: Duplicate population name \xC8\x99iria.\n");
    EXPECT_EQ(Names(twice.files), (Lines{"\xC8\x99iriaA.loc", "\xC8\x99iriaF.loc", "\xC8\x99iriaM.loc"}));
}

// A NAME line is a NAME line whatever its value holds: a type in it does not make it a locus of the population
// before.
TEST(RealShapes, ANameValueHoldingATypeIsANameLine) {
    const Outcome o = Split(CrLf({"name = pop-a", "L1 <abxaa> ab", "name = F1 <RG x HA> -rgxha", "L2 <abxaa> aa"}));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.files.at("aA.loc"), CrLf({"NAME = POP-A", "NLOC=1", "L1 <ABXAA> AB"}));
    EXPECT_EQ(o.files.at("rgxhaA.loc"), CrLf({"NAME = F1 <RG X HA> -RGXHA", "nloc=1", "L2 <ABXAA> AA"}));
    // A type left in the base name cannot make a file name: the population is refused, by name.
    const Outcome refused = Split(CrLf({"name = pop-a", "L1 <abxaa> ab", "name = cross <a x b>", "L2 <abxaa> aa"}));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "quillmar-split: m.loc:3: Cannot create file cross<axb>A.loc: holds '<'\n");
    EXPECT_EQ(Names(refused.files), (Lines{"aA.loc", "aF.loc", "aM.loc"}));
}

// UTF-16 without a byte-order mark, as some exports save it, is told by its NUL bytes and read as its text.
TEST(RealShapes, Utf16WithoutAByteOrderMarkIsReadAsText) {
    const std::u16string text = u"name = pop-m\u00FCller\r\nnind = 2\r\npopt = CP\r\nL1 <abxac> ac bc\r\n"
                                u"L2 <lmxll> ll lm\r\n";
    std::string plain;
    for (const char16_t u : text)
        AppendUtf8(plain, u);
    const Outcome reference = Split(plain);
    ASSERT_EQ(reference.files.size(), 3u);
    for (const bool bigEndian : {false, true}) {
        std::string bytes;
        for (const char16_t u : text) {
            const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
            bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
        }
        const Outcome o = Split(bytes);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.files, reference.files) << bigEndian;
        // Bare loci, named.
        std::string bare;
        for (const char16_t u : std::u16string(u"L1 <lmxll> ll lm\r\n")) {
            const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
            bare += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
        }
        EXPECT_EQ(Split(bare, {"--name", "u"}).files.at("uA.loc"),
                  CrLf({"NAME = U", "nloc=1", "NIND = 2", "POPT = CP", "L1 <LMXLL> LL LM"}));
    }
}

} // namespace
} // namespace quillmar
