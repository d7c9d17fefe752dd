// SPDX-License-Identifier: GPL-2.0-or-later
// Master files as mapping programs and spreadsheets write them, split by the command line: header lines in
// any order and padded, files of bare loci, populations that are not CP, glued types, quoted cells,
// comma-separated files, loci without genotypes, lines before the first population, names in other code
// pages, and files a format would leave empty.
#include "CommandSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace quillmar {
namespace {

using test::Command;
using test::CrLf;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using Lines = std::vector<std::string>;

const std::filesystem::path kExamples = std::filesystem::path(QUILLMAR_SOURCE_DIR) / "examples";

Lines ReadLines(const std::filesystem::path& path) {
    Lines lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Join(const Lines& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

bool IsHeaderLine(const std::string& line, const char* keyword) {
    return line.rfind(keyword, 0) == 0;
}

// The example with the "nind", "popt" and "nloc" lines of every population put in the order `order` (a
// permutation of 0 nind, 1 popt, 2 nloc), each value padded with `padding` as spreadsheets pad them.
std::string Reordered(const Lines& master, const std::vector<int>& order, const std::string& padding) {
    Lines out;
    for (std::size_t i = 0; i < master.size(); ++i) {
        std::string line = master[i];
        if (!IsHeaderLine(line, "name")) {
            out.push_back(line);
            continue;
        }
        const bool cr = !line.empty() && line.back() == '\r';
        const auto padded = [&](std::string l) {
            if (cr)
                l.pop_back();
            return l + padding + (cr ? "\r" : "");
        };
        out.push_back(padded(line));
        Lines header[3];
        std::size_t j = i + 1;
        for (; j < master.size(); ++j) {
            const int k = IsHeaderLine(master[j], "nind")   ? 0
                          : IsHeaderLine(master[j], "popt") ? 1
                          : IsHeaderLine(master[j], "nloc") ? 2
                                                            : -1;
            if (k < 0)
                break;
            header[k].push_back(padded(master[j]));
        }
        for (const int k : order)
            for (const std::string& l : header[k])
                out.push_back(l);
        i = j - 1;
    }
    return Join(out);
}

// Every order of the header lines, padded or not, gives today's files of the examples byte for byte, in every
// format.
TEST(RealFiles, HeaderLinesInEveryOrderAndPaddedGiveTheSameFiles) {
    const struct {
        std::string format, expected;
        Lines masters;
    } formats[] = {
        {"joinmap", "expected", {"twopops.loc"}},
        {"rqtl", "expected-rqtl", {"phased.loc"}},
        {"crosslink", "expected-crosslink", {"phased.loc", "twopops.loc"}},
        {"onemap", "expected-onemap", {"twopops.loc"}},
        {"lepmap3", "expected-lepmap3", {"twopops.loc"}},
        {"mappoly", "expected-mappoly", {"twopops.loc"}},
    };
    std::vector<int> order{0, 1, 2};
    do {
        for (const std::string padding : {"", "\t\t\t \t"}) {
            for (const auto& f : formats) {
                TempDir dir;
                std::vector<std::string> args{"--quiet", "--format", f.format};
                for (const std::string& m : f.masters) {
                    WriteBytes(dir / m, Reordered(ReadLines(kExamples / m), order, padding));
                    args.push_back((dir / m).string());
                }
                const std::string what = f.format + " order " + std::to_string(order[0]) + std::to_string(order[1]) +
                                         std::to_string(order[2]) + (padding.empty() ? "" : " padded");
                const test::CommandResult r = Command(args);
                EXPECT_EQ(r.status, 0) << what << r.err;
                for (const auto& e : std::filesystem::directory_iterator(kExamples / f.expected))
                    EXPECT_EQ(ReadBytes(dir / e.path().filename()), ReadBytes(e.path())) << what << " " << e.path();
            }
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

// A header line after the loci of its population, or a second one, fails with the line and which it is; no
// file of that population is written.
TEST(RealFiles, HeaderLinesOutOfPlaceFailWithWhich) {
    const struct {
        Lines master;
        std::string tail;
    } cases[] = {
        {{"name = pop-h", "L1 <abxaa> ab", "nind = 1"}, ":3: A NIND line after the loci of population h."},
        {{"name = pop-h", "popt = CP", "L1 <abxaa> ab", "popt = CP"},
         ":4: A POPT line after the loci of population h."},
        {{"name = pop-h", "nind = 1", "popt = CP", "nind = 1"}, ":4: A second NIND line in population h."},
        {{"name = pop-h", "nloc = 1", "nloc = 1", "L1 <abxaa> ab"}, ":3: A second NLOC line in population h."},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteBytes(dir / "m.loc", CrLf(c.master));
        const std::string file = (dir / "m.loc").string();
        const test::CommandResult r = Command({"--quiet", file});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "quillmar-split: " + file + c.tail + "\n");
        EXPECT_EQ(dir.Files(), Lines{"m.loc"});
    }
}

struct Outcome {
    int status = 0;
    std::string out, err;
    std::map<std::string, std::string> files;
};

// Splits `master` (written as "m.loc") with `options`; what was printed, with the file's path shown as
// "m.loc", and the files written.
Outcome SplitMaster(const std::string& master, std::vector<std::string> options = {}) {
    TempDir dir;
    WriteBytes(dir / "m.loc", master);
    const std::string file = (dir / "m.loc").string();
    options.push_back(file);
    const test::CommandResult r = Command(options);
    Outcome o{r.status, r.out, r.err, {}};
    for (std::string* text : {&o.out, &o.err})
        for (std::size_t at; (at = text->find(file)) != std::string::npos;)
            text->replace(at, file.size(), "m.loc");
    for (const std::string& f : dir.Files())
        if (f != "m.loc")
            o.files[f] = ReadBytes(dir / f);
    return o;
}

const std::string kWarning = "quillmar-split: m.loc: warning: ";

// Shapes of real files that mean the same as a plain master: each gives the plain master's files byte for
// byte, with the warning it deserves.
TEST(RealFiles, EverydayShapesKeepEveryGenotypeInPlace) {
    const std::string plain = CrLf({"name = pop-s", "nind = 3", "popt = CP", "L1 <lmxll> {0-} ll lm lm",
                                    "L2 <nnxnp> {-0} nn np nn", "A1 <abxcd> {00} (ac,ad,bc,bd) ac bd uu"});
    const struct {
        std::string what;
        std::string master;
        std::string warnings;
    } cases[] = {
        {"types glued to their neighbours",
         CrLf({"name = pop-s", "nind = 3", "popt = CP", "L1 <lmxll>{0-} ll lm lm", "L2<nnxnp> {-0} nn np nn",
               "A1<abxcd>{00} (ac,ad,bc,bd) ac bd uu"}),
         ""},
        {"quoted cells",
         CrLf({"name = pop-s", "nind = 3", "popt = CP", "L1 <lmxll> {0-} ll lm lm",
               "\"L2\" \"<nnxnp>\" \"{-0}\" \"nn\" \"np\" nn", "A1 <abxcd> {00} \"(ac,ad,bc,bd)\" ac bd uu"}),
         kWarning + "cells in double quotes read without their quotes (first at line 5)\n"},
        {"lines before the first population", CrLf({"X1 <lmxll> ll lm lm", "nind = 3"}) + "; comment\r\n" + plain,
         kWarning + "2 lines before the first population ignored (line 1)\n"},
    };
    const Outcome expected = SplitMaster(plain);
    ASSERT_EQ(expected.status, 0) << expected.err;
    ASSERT_EQ(expected.files.size(), 3u);
    for (const auto& c : cases) {
        for (const std::string format : {"joinmap", "rqtl", "crosslink"}) {
            const Outcome reference = SplitMaster(plain, {"--format", format});
            const Outcome o = SplitMaster(c.master, {"--format", format});
            EXPECT_EQ(o.status, 0) << c.what << " " << format;
            EXPECT_EQ(o.files, reference.files) << c.what << " " << format;
            EXPECT_EQ(o.err, c.warnings + reference.err) << c.what << " " << format;
        }
    }
}

// A locus named with a header word is a locus; a line that starts with one and "=" is a header line.
TEST(RealFiles, HeaderWordsInsideLocusNamesAreLoci) {
    const Outcome o =
        SplitMaster(CrLf({"name = pop-kw", "nind = 4", "popt = CP", "K1 <abxab> aa ab bb ab",
                          "RENAMED <abxab> aa ab -- ab", "APOPT1 <abxaa> aa ab ab aa", "NIND2 <aaxab> aa ab ab aa"}));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.files.at("kwA.loc"),
              CrLf({"NAME = POP-KW", "nloc=4", "NIND = 4", "POPT = CP", "K1 <ABXAB> AA AB BB AB",
                    "RENAMED <ABXAB> AA AB -- AB", "APOPT1 <ABXAA> AA AB AB AA", "NIND2 <AAXAB> AA AB AB AA"}));
    EXPECT_EQ(o.files.size(), 3u);
}

// A locus that is a type alone (an export cut off before its genotypes) is split as the read-ahead planned it.
TEST(RealFiles, LociWithoutGenotypesSplit) {
    const Outcome o = SplitMaster(CrLf(
        {"name = pop-x", "nind = 2", "popt = CP", "L1 <lmxll>", "L2 <nnxnp> nn np", "A1 <abxcd>", "L3 <lmxll> ll lm"}));
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.files.at("xF.loc"),
              CrLf({"NAME = POP-X_F", "nloc=2", "NIND = 2", "POPT = CP", "A1 <ABxAA>  ", "L3 <LMXLL> LL LM"}));
    EXPECT_EQ(o.files.at("xA.loc"), CrLf({"NAME = POP-X", "nloc=4", "NIND = 2", "POPT = CP", "L1 <LMXLL> ",
                                          "L2 <NNXNP> NN NP", "A1 <ABXCD>  ", "L3 <LMXLL> LL LM"}));
}

// Files without header lines: a warning that says what to do, or one population of the name given.
TEST(RealFiles, BareLociSplitUnderTheNameGiven) {
    const std::string bare = CrLf({"; group 000", "L1 <lmxll> {0-} ll lm lm", "L2 <nnxnp> {-0} nn np nn"});
    const Outcome none = SplitMaster(bare);
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.err, kWarning + "no population found in m.loc: 2 locus lines and no NAME line; give them a "
                                   "population name with --name NAME\n");
    EXPECT_TRUE(none.files.empty());
    EXPECT_EQ(SplitMaster(bare, {"--check"}).status, 1);

    const Outcome named = SplitMaster(bare, {"--name", "pop-Bare"});
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.err, "");
    EXPECT_EQ(named.out, "m.loc: no NAME line: split as population pop-Bare (NIND 3 from its first locus, POPT CP)\n"
                         "bareA.loc created\nbareM.loc created\nbareF.loc created\n");
    EXPECT_EQ(named.files.at("bareF.loc"),
              CrLf({"NAME = POP-BARE_F", "nloc=1", "NIND = 3", "POPT = CP", "L1 <LMXLL> {0-} LL LM LM"}));
    // The population starts at its first locus: a NIND line before it is ignored, with the warning, and the
    // locus gives the count.
    const Outcome given = SplitMaster(CrLf({"nind = 3", "L1 <lmxll> ll lm lm"}), {"--name", "b"});
    EXPECT_EQ(given.err, kWarning + "1 lines before the first population ignored (line 1)\n");
    EXPECT_EQ(given.files.at("bA.loc"), CrLf({"NAME = B", "nloc=1", "NIND = 3", "POPT = CP", "L1 <LMXLL> LL LM LM"}));
}

// Ten thousand genotypes: a line of about 30,000 bytes.
std::string TenThousandGenotypes() {
    std::string g;
    for (int i = 0; i < 10000; ++i)
        g += i % 2 == 0 ? " ll" : " lm";
    return g;
}
const std::string kTenThousand = TenThousandGenotypes();

TEST(RealFiles, WhatCannotBeSplitAsItStandsIsSaid) {
    const struct {
        std::string what;
        std::string master;
        std::vector<std::string> options;
        int status;
        std::string err;
        Lines files;
    } cases[] = {
        {"a population that is not CP",
         CrLf({"name = pop-h", "nind = 2", "popt = HAP", "L1 <a> a b"}),
         {},
         0,
         kWarning +
             "h: population type HAP is not CP: its loci are not CP segregation types, so its female and male "
             "files mean nothing\n" +
             kWarning + "h: 1 loci of unknown type\n",
         {"hA.loc", "hF.loc", "hM.loc"}},
        {"a comma-separated file",
         CrLf({"name = pop-c,,,,", "nind = 2,,,,", "L1,<lmxll>,ll,lm,,"}),
         {},
         1,
         "quillmar-split: m.loc:1: The file looks comma-separated (CSV): save it as TAB- or blank-separated text.\n",
         {}},
        {"a comma-separated locus line",
         CrLf({"name = pop-c", "nind = 2", "L1,<lmxll>,ll,lm"}),
         {},
         1,
         "quillmar-split: m.loc:3: The file looks comma-separated (CSV): save it as TAB- or blank-separated text.\n",
         {}},
        {"R/qtl and no phase tokens",
         CrLf({"name = pop-r", "nind = 2", "popt = CP", "L1 <lmxll> ll lm", "L2 <abxab> aa ab"}),
         {"--format", "rqtl"},
         1,
         "quillmar-split: m.loc:1: Cannot create file rA.loc: R/qtl reads none of its 2 loci: 2 without a phase "
         "token; --phase-tokens writes the token that claims no phase where a locus has none.\n",
         {}},
        {"R/qtl and genotype counts",
         CrLf({"name = pop-r", "nind = 2", "popt = CP", "L1 <lmxll> {0-} ll lm lm"}),
         {"--format", "rqtl"},
         0,
         kWarning + "r: 1 loci whose genotype count is not the NIND value 2, which makes the whole file unreadable "
                    "for R/qtl (first L1)\n",
         {"rA.loc", "rF.loc", "rM.loc"}},
        {"a NIND that is no count", CrLf({"name = pop-n", "nind = 1e29", "L1 <lmxll> ll lm"}), {"--check"}, 1, "", {}},
        {"Crosslink and a line longer than it reads",
         CrLf({"name = pop-w", "popt = CP", "L1 <lmxll> {0-}" + kTenThousand}),
         {"--format", "crosslink"},
         0,
         kWarning + "w: 1 loci whose lines are longer than the 29997 bytes Crosslink reads (first L1)\n",
         {"wA.loc", "wF.loc", "wM.loc"}},
    };
    for (const auto& c : cases) {
        const Outcome o = SplitMaster(c.master, c.options);
        EXPECT_EQ(o.status, c.status) << c.what;
        EXPECT_EQ(o.err, c.err) << c.what;
        Lines files;
        for (const auto& [name, content] : o.files)
            files.push_back(name);
        EXPECT_EQ(files, c.files) << c.what;
    }
    // A NIND that is no count is a problem of the report.
    const Outcome nind = SplitMaster(CrLf({"name = pop-n", "nind = -5", "L1 <lmxll> ll lm"}), {"--check"});
    EXPECT_NE(nind.out.find("  NIND value                        \"-5\" is not a positive whole number\n"),
              std::string::npos)
        << nind.out;
    EXPECT_NE(nind.out.find("  problems                          1\n"), std::string::npos) << nind.out;
}

// An output format that would leave a file empty writes nothing of the population: older files stay.
TEST(RealFiles, NoEmptyFileReplacesAnOlderOne) {
    TempDir dir;
    const std::string master = CrLf({"name = pop-apple1", "nind = 2", "popt = CP", "L1 <lmxll> ll lm"});
    WriteBytes(dir / "m.loc", master);
    const std::string file = (dir / "m.loc").string();
    ASSERT_EQ(Command({"--quiet", file}).status, 0);
    const std::string older = ReadBytes(dir / "apple1A.loc");
    const test::CommandResult r = Command({"--quiet", "--format", "rqtl", file});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillmar-split: " + file +
                         ":1: Cannot create file apple1A.loc: R/qtl reads none of its 1 "
                         "locus: 1 without a phase token; --phase-tokens writes the token that claims no phase "
                         "where a locus has none.\n");
    EXPECT_EQ(ReadBytes(dir / "apple1A.loc"), older);
    EXPECT_EQ(dir.Files(), (Lines{"apple1A.loc", "apple1F.loc", "apple1M.loc", "m.loc"}));
}

// Names from a Windows export are read as Windows-1252; base names are lower-cased letter by letter.
TEST(RealFiles, NamesInOtherCodePagesGiveUtf8FileNames) {
    const struct {
        std::string name, file;
    } cases[] = {
        {"pop-\xC4pfel", "\xC3\xA4pfelA.loc"},     // Windows-1252 "Äpfel"
        {"pop-\xC3\x84pfel", "\xC3\xA4pfelA.loc"}, // the same in UTF-8
        {"pop-Gr\xC3\xB6\xC3\x9F"
         "e",
         "gr\xC3\xB6\xC3\x9F"
         "eA.loc"},
    };
    for (const auto& c : cases) {
        const Outcome o = SplitMaster(CrLf({"name = " + c.name, "L1 <abxaa> ab"}), {"--split-only"});
        EXPECT_EQ(o.status, 0) << o.err;
        ASSERT_EQ(o.files.size(), 1u) << c.name;
        EXPECT_EQ(o.files.begin()->first, c.file);
    }
}

// The report and its table name loci as the master file writes them; duplicates are still found ignoring case.
TEST(RealFiles, ReportNamesLociAsWritten) {
    TempDir dir;
    WriteBytes(dir / "m.loc", CrLf({"name = pop-r", "nind = 2", "M0000002b <lmxll> ll ll", "m0000002B <lmxll> ll lm",
                                    "Dom1 <hkxhk> h- kk"}));
    const std::string table = (dir / "t.tsv").string();
    const test::CommandResult r = Command({"--check", "--report-table", table, (dir / "m.loc").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("  duplicate locus names             1 (first m0000002B)\n"), std::string::npos) << r.out;
    const std::string t = ReadBytes(table);
    EXPECT_NE(t.find("\nr\tM0000002b\t<LMXLL>\t2\t0\tll:2 lm:0\t2\t1\t"), std::string::npos) << t;
    EXPECT_NE(t.find("\nr\tm0000002B\t"), std::string::npos) << t;
    // Scored dominantly: tested 3:1 (one h- and one kk: chi-square 2/3), nothing set aside.
    EXPECT_NE(
        t.find("\nr\tDom1\t<HKXHK>\t2\t0\thh:0 hk:0 kk:1 h-:1\t0.6666666667\t1\t0.4142161782\t0\tFALSE\tFALSE\t0\n"),
        std::string::npos)
        << t;
}

} // namespace
} // namespace quillmar

namespace quillmar {
namespace {

const std::filesystem::path kRealData(QUILLMAR_REALDATA_DIR);

// The master's lines that are loci of the given types (as the file writes them), in order, upper-cased when
// asked; comment lines left out.
std::string LociOf(const std::string& master, std::initializer_list<const char*> types, bool upper) {
    std::string out;
    std::size_t at = 0;
    while (at < master.size()) {
        std::size_t end = master.find('\n', at);
        end = end == std::string::npos ? master.size() : end + 1;
        std::string line = master.substr(at, end - at);
        at = end;
        if (line.empty() || line[0] == ';')
            continue;
        if (!std::any_of(types.begin(), types.end(), [&](const char* t) { return line.find(t) != std::string::npos; }))
            continue;
        if (upper) {
            for (char& c : line)
                c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            line += "\r\n"; // CR LF in the default format
        }
        out += line;
    }
    return out;
}

// The public files of the real-data folder, bare loci without any header line, split as they are with a
// name given. What comes out means what the master meant: in Crosslink's format the integrated file is the
// master file byte for byte (Crosslink's own data, in its own format), and each parent's file holds exactly
// the master's loci that segregate in that parent; in the default format every locus line is the master's,
// upper-cased, and the header says what was given.
TEST(RealFiles, PublicFilesOfBareLociSplitWithANameAsTheyMeant) {
    const struct {
        std::string file, name, base;
        std::size_t loci, female, male;
    } files[] = {
        {"crosslink_000_strawberry_RGxHA_group000_phased.loc", "pop-g000", "g000", 284, 93 + 48, 143 + 48},
        {"crosslink_rgxha_strawberry_RGxHA.loc", "pop-rgxha", "rgxha", 11587, 5169 + 1817, 4601 + 1817},
        {"crosslink_test01_orig_SIMULATED_10groups.loc", "pop-sim", "sim", 500, 258 + 160, 82 + 160},
    };
    for (const auto& f : files) {
        const std::filesystem::path master = kRealData / f.file;
        if (!std::filesystem::exists(master))
            GTEST_SKIP() << "no real data beside the repository";
        const std::string bytes = ReadBytes(master);

        TempDir crosslink;
        test::CommandResult r = Command({"--quiet", "--name", f.name, "--format", "crosslink", "--output-dir",
                                         crosslink.path().string(), master.string()});
        EXPECT_EQ(r.status, 0) << f.file << r.err;
        EXPECT_EQ(r.err, "") << f.file;
        EXPECT_EQ(ReadBytes(crosslink / (f.base + "A.loc")), LociOf(bytes, {"<"}, false)) << f.file;
        EXPECT_EQ(ReadBytes(crosslink / (f.base + "F.loc")), LociOf(bytes, {"<lmxll>", "<hkxhk>"}, false)) << f.file;
        EXPECT_EQ(ReadBytes(crosslink / (f.base + "M.loc")), LociOf(bytes, {"<nnxnp>", "<hkxhk>"}, false)) << f.file;

        TempDir joinmap;
        r = Command({"--name", f.name, "--output-dir", joinmap.path().string(), master.string()});
        EXPECT_EQ(r.status, 0) << f.file << r.err;
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
                  f.file + ": no NAME line: split as population " + f.name + " (NIND " +
                      std::to_string(f.file.find("SIMULATED") != std::string::npos ? 200 : 162) +
                      " from its first locus, POPT CP)");
        std::string upperName = f.name;
        for (char& c : upperName)
            c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        const std::string nind = f.file.find("SIMULATED") != std::string::npos ? "200" : "162";
        const struct {
            const char* suffix;
            std::string tag;
            std::size_t loci;
            std::string lines;
        } outputs[] = {
            {"A.loc", "", f.loci, LociOf(bytes, {"<"}, true)},
            {"F.loc", "_F", f.female, LociOf(bytes, {"<lmxll>", "<hkxhk>"}, true)},
            {"M.loc", "_M", f.male, LociOf(bytes, {"<nnxnp>", "<hkxhk>"}, true)},
        };
        for (const auto& o : outputs)
            EXPECT_EQ(
                ReadBytes(joinmap / (f.base + o.suffix)),
                CrLf({"NAME = " + upperName + o.tag, "nloc=" + std::to_string(o.loci), "NIND = " + nind, "POPT = CP"}) +
                    o.lines)
                << f.file << " " << o.suffix;
    }
}

// The public masters as their repository keeps them, gzip-compressed, give exactly the files, the log and the
// report their unpacked copies give, in every format (before, they were refused: split as bytes they would
// have given three files of compressed data).
TEST(RealFiles, PublicMastersCompressedGiveTheFilesOfTheirText) {
    for (const char* file :
         {"crosslink_000_strawberry_RGxHA_group000_phased.loc", "crosslink_rgxha_strawberry_RGxHA.loc"}) {
        const std::filesystem::path plain = kRealData / file;
        const std::filesystem::path compressed = kRealData / (std::string(file) + ".gz");
        if (!std::filesystem::exists(compressed))
            GTEST_SKIP() << "no real data beside the repository";
        for (const char* format : {"joinmap", "rqtl", "crosslink", "onemap", "lepmap3", "mappoly"}) {
            TempDir fromPlain, fromCompressed;
            const auto split = [&](const std::filesystem::path& master, const TempDir& out) {
                test::CommandResult r = Command({"--name", "pop-gz", "--report", "--format", format, "--output-dir",
                                                 out.path().string(), master.string()});
                for (std::size_t at; (at = r.err.find(master.string())) != std::string::npos;)
                    r.err.replace(at, master.string().size(), "MASTER");
                for (std::size_t at; (at = r.out.find(master.filename().string())) != std::string::npos;)
                    r.out.replace(at, master.filename().string().size(), "MASTER");
                return r;
            };
            const test::CommandResult a = split(plain, fromPlain);
            const test::CommandResult b = split(compressed, fromCompressed);
            EXPECT_EQ(b.status, a.status) << file << " " << format;
            EXPECT_EQ(b.out, a.out) << file << " " << format;
            EXPECT_EQ(b.err, a.err) << file << " " << format;
            EXPECT_EQ(fromCompressed.Files(), fromPlain.Files()) << file << " " << format;
            for (const std::string& name : fromPlain.Files())
                EXPECT_EQ(ReadBytes(fromCompressed / name), ReadBytes(fromPlain / name)) << file << " " << name;
        }
    }
}

} // namespace
} // namespace quillmar
