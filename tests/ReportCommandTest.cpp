// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the population report on the command line.
//
// The population report on the command line: its figures on segregation and missing data, the per-locus
// table, and the limits that make findings problems.
#include "CommandSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quillmar {
namespace {

using test::CrLf;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using Lines = std::vector<std::string>;

using Result = test::CommandResult;

Result Split(const Lines& args) {
    return test::Command(args);
}

const std::filesystem::path kData = std::filesystem::path(QUILLMAR_SOURCE_DIR) / "tests" / "data";

// The report of one population as printed, from its title to its "problems" line.
std::string ReportOf(const std::string& out, const std::string& population) {
    const std::size_t start = out.find("Population report: " + population + "\n");
    if (start == std::string::npos)
        return {};
    const std::size_t end = out.find('\n', out.find("  problems ", start));
    return out.substr(start, end + 1 - start);
}

// Two populations with a row of every kind: the table is compared byte for byte with the one kept in
// tests/data, and the printed report shows the figures behind it.
TEST(ReportCommandTable, EveryKindOfRowAndTheReportBesideIt) {
    TempDir dir;
    const std::string table = (dir / "loci.tsv").string();
    const Result r = Split({"--check", "--report-table", table, (kData / "report-table.loc").string()});
    EXPECT_EQ(r.status, 1) << r.err; // the invalid code, wrong count, duplicate and unknown type of "first"
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadBytes(table), ReadBytes(kData / "report-table.tsv"));
    EXPECT_EQ(dir.Files(), (Lines{"loci.tsv"})); // no temporary file left beside it
    EXPECT_EQ(ReportOf(r.out, "second"), "Population report: second\n"
                                         "  loci of type <NNXNP>              1\n"
                                         "  loci found                        1\n"
                                         "  written to the integrated file    1\n"
                                         "  written to the female file        0\n"
                                         "  written to the male file          1\n"
                                         "  genotype count not 4              0\n"
                                         "  loci with invalid genotype codes  0\n"
                                         "  duplicate locus names             0\n"
                                         "  loci of unknown type              0\n"
                                         "  loci tested for distortion        1\n"
                                         "  distorted at p < 0.01             0\n"
                                         "  distorted at p < 0.001            0\n"
                                         "  most distorted locus              S1 (chi-square 4, df 1, p = 0.046)\n"
                                         "  loci over 20% missing             0\n"
                                         "  individuals                       4\n"
                                         "  individuals over 20% missing      0\n"
                                         "  problems                          0\n");
    const std::string first = ReportOf(r.out, "first");
    for (const char* line :
         {"  loci tested for distortion        7\n", "  distorted at p < 0.01             1\n",
          "  distorted at p < 0.001            0\n",
          "  most distorted locus              L1 (chi-square 7, df 1, p = 0.0082)\n",
          "  loci over 20% missing             3 (first L3)\n", "  individuals                       8\n",
          "  individuals over 20% missing      3 (first individual 5)\n", "  problems                          4\n"})
        EXPECT_NE(first.find(line), std::string::npos) << line << first;
}

// A split with a table and no report prints only its log lines; the rows of every FILE go to the one table.
TEST(ReportCommandTable, OneTableForEveryFileOfTheCommand) {
    TempDir dir;
    WriteBytes(dir / "a.loc", CrLf({"name = pop-a", "nind = 2", "popt = CP", "A1 <abxaa> aa ab"}));
    WriteBytes(dir / "b.loc", CrLf({"name = pop-b", "nind = 2", "B1 <hkxhk> hh kh", "individual names:", "x", "y"}));
    const Result r =
        Split({"--report-table", (dir / "t.tsv").string(), (dir / "a.loc").string(), (dir / "b.loc").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "aA.loc created\naM.loc created\naF.loc created\nbA.loc created\nbM.loc created\nbF.loc created\n");
    EXPECT_EQ(ReadBytes(dir / "t.tsv"),
              "population\tlocus\ttype\tgenotyped\tmissing\tclasses\tchisq\tdf\tp\tinvalid_codes\t"
              "wrong_genotype_count\tduplicate_name\tdominant_set_aside\n"
              "a\tA1\t<ABXAA>\t2\t0\taa:1 ab:1\t0\t1\t1\t0\tFALSE\tFALSE\t0\n"
              "b\tB1\t<HKXHK>\t2\t0\thh:1 hk:1 kk:0\t1\t2\t0.6065306597\t0\tFALSE\tFALSE\t0\n");
}

// The rows of a population whose run fails part way are none of the table's, whether they were still in
// memory or already in the file (a population of many loci), and the next FILE's rows follow the last
// population reported.
TEST(ReportCommandTable, RowsOfAPopulationThatFailedPartWayAreDropped) {
    for (const int loci : {1, 30000}) {
        SCOPED_TRACE(loci);
        TempDir dir;
        std::vector<std::string> a = {"name = pop-a", "nind = 2", "A1 <abxaa> aa ab", "name = pop-c", "nind = 2"};
        for (int i = 0; i < loci; ++i)
            a.push_back(std::string("C").append(std::to_string(i)).append(" <abxaa> aa ab"));
        a.push_back("popt = CP");
        WriteBytes(dir / "a.loc", CrLf(a));
        WriteBytes(dir / "b.loc", CrLf({"name = pop-b", "nind = 2", "B1 <hkxhk> hh kh"}));
        const Result r =
            Split({"--report-table", (dir / "t.tsv").string(), (dir / "a.loc").string(), (dir / "b.loc").string()});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("A POPT line after the loci of population c"), std::string::npos) << r.err;
        const std::string table = ReadBytes(dir / "t.tsv");
        // Compared whole, but not printed whole: the wrong table holds thousands of rows.
        EXPECT_TRUE(table == "population\tlocus\ttype\tgenotyped\tmissing\tclasses\tchisq\tdf\tp\tinvalid_codes\t"
                             "wrong_genotype_count\tduplicate_name\tdominant_set_aside\n"
                             "a\tA1\t<ABXAA>\t2\t0\taa:1 ab:1\t0\t1\t1\t0\tFALSE\tFALSE\t0\n"
                             "b\tB1\t<HKXHK>\t2\t0\thh:1 hk:1 kk:0\t1\t2\t0.6065306597\t0\tFALSE\tFALSE\t0\n")
            << table.size() << " bytes, starting:\n"
            << table.substr(0, 400);
    }
}

// A run that reports no population (here it fails at its first) writes no table: the older one stays as it
// was, rather than cut to its header, and the command says so.
TEST(ReportCommandTable, ARunThatReportsNoPopulationLeavesTheOlderTableAsItWas) {
    TempDir dir;
    WriteBytes(dir / "a.loc", CrLf({"name = pop-a", "nind = 2", "A1 <abxaa> aa ab", "popt = CP"}));
    WriteBytes(dir / "b.loc", CrLf({"name = pop-b", "nind = 2", "B1 <hkxhk> hh kh"}));
    const Result full = Split({"--report-table", (dir / "t.tsv").string(), (dir / "b.loc").string()});
    ASSERT_EQ(full.status, 0) << full.err;
    const std::string older = ReadBytes(dir / "t.tsv");
    const Result failed = Split({"--report-table", (dir / "t.tsv").string(), (dir / "a.loc").string()});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err,
              "quillmar-split: " + (dir / "a.loc").string() +
                  ":4: A POPT line after the loci of population a.\nquillmar-split: " + (dir / "t.tsv").string() +
                  ": warning: no population reported, the table is not written\n");
    EXPECT_EQ(ReadBytes(dir / "t.tsv"), older);
    EXPECT_EQ(dir.Files(), (Lines{"a.loc", "b.loc", "bA.loc", "bF.loc", "bM.loc", "t.tsv"}));
}

// A table that cannot be written fails the command before any FILE is read; a table is never written over a
// master file.
TEST(ReportCommandTable, RefusedWhereItCannotBeWritten) {
    TempDir dir;
    const std::string master = (dir / "m.loc").string();
    WriteBytes(master, CrLf({"name = pop-m", "M1 <abxaa> aa ab"}));
    const Result over = Split({"--report-table", master, master});
    EXPECT_EQ(over.status, 1);
    EXPECT_EQ(over.err, "quillmar-split: " + master + ": Cannot create file " + master + ": it is a master file.\n");
    EXPECT_EQ(over.out, "");
    const Result nowhere = Split({"--report-table", (dir / "no" / "t.tsv").string(), master});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_EQ(nowhere.err, "quillmar-split: " + (dir / "no" / "t.tsv").string() +
                               ": Cannot create file t.tsv: the folder does not exist.\n");
    EXPECT_EQ(dir.Files(), (Lines{"m.loc"}));
}

// Distortion and missing data are findings: a check passes with them, unless limits are given.
TEST(ReportCommandLimits, LimitsMakeFindingsProblems) {
    TempDir dir;
    const std::string master = (dir / "m.loc").string();
    WriteBytes(master, CrLf({"name = pop-m", "nind = 10", "popt = CP",
                             "D1 <lmxll> ll ll ll ll ll ll ll ll ll ll",    // p 0.0016
                             "M1 <nnxnp> nn np nn np -- -- -- nn np nn"})); // 30 % missing
    const struct {
        Lines limits;
        int status;
        std::string rows; // the lines between "distorted at p < 0.001" and "problems", and "problems"
    } cases[] = {
        {{},
         0,
         "  most distorted locus              D1 (chi-square 10, df 1, p = 0.0016)\n"
         "  loci over 20% missing             1 (first M1)\n"
         "  individuals                       10\n"
         "  individuals over 20% missing      3 (first individual 5)\n"
         "  problems                          0\n"},
        {{"--min-p", "0.01"},
         1,
         "  most distorted locus              D1 (chi-square 10, df 1, p = 0.0016)\n"
         "  below --min-p 0.01                1 (first D1)\n"
         "  loci over 20% missing             1 (first M1)\n"
         "  individuals                       10\n"
         "  individuals over 20% missing      3 (first individual 5)\n"
         "  problems                          1\n"},
        {{"--min-p", "0.001"},
         0,
         "  most distorted locus              D1 (chi-square 10, df 1, p = 0.0016)\n"
         "  below --min-p 0.001               0\n"
         "  loci over 20% missing             1 (first M1)\n"
         "  individuals                       10\n"
         "  individuals over 20% missing      3 (first individual 5)\n"
         "  problems                          0\n"},
        {{"--max-missing", "0.5"},
         0,
         "  most distorted locus              D1 (chi-square 10, df 1, p = 0.0016)\n"
         "  loci over 50% missing             0\n"
         "  individuals                       10\n"
         "  individuals over 50% missing      0\n"
         "  problems                          0\n"},
        {{"--max-missing", "0.4"},
         1,
         "  most distorted locus              D1 (chi-square 10, df 1, p = 0.0016)\n"
         "  loci over 40% missing             0\n"
         "  individuals                       10\n"
         "  individuals over 40% missing      3 (first individual 5)\n"
         "  problems                          3\n"},
        {{"--max-missing", "0.25", "--min-p", "1e-2"},
         1,
         "  most distorted locus              D1 (chi-square 10, df 1, p = 0.0016)\n"
         "  below --min-p 0.01                1 (first D1)\n"
         "  loci over 25% missing             1 (first M1)\n"
         "  individuals                       10\n"
         "  individuals over 25% missing      3 (first individual 5)\n"
         "  problems                          5\n"},
    };
    for (const auto& c : cases) {
        Lines args = c.limits;
        args.insert(args.begin(), "--check");
        args.push_back(master);
        const Result r = Split(args);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        const std::size_t from = r.out.find("  most distorted locus");
        EXPECT_EQ(from == std::string::npos ? r.out : r.out.substr(from), c.rows) << c.limits.size();
    }
}

// The problems a check prints add up to its exit status: the warnings it counts as problems are in the report of
// the population they were given in or before, and comments other programs write before the first population
// (Stacks writes three "#" lines) are none.
TEST(ReportCommandCheck, TheStatusAgreesWithTheProblemsPrinted) {
    const std::string clean = CrLf({"name = pop-c", "nind = 2", "popt = CP", "L1 <abxaa> aa ab"});
    const std::string stacks = CrLf({"# Stacks v2.64; JoinMap v4.1; June 01, 2024", "#",
                                     "# populations -P ./ -M popmap -O ./ --map-type CP --map-format joinmap"}) +
                               clean;
    const struct {
        const char* what;
        std::string master;
        Lines options;
        int status;
        Lines problems; // of each report printed, in order
        std::string warning;
    } cases[] = {
        {"a Stacks export", stacks, {}, 0, {"0"}, "3 lines before the first population ignored (line 1)"},
        {"lines before the first population",
         CrLf({"L0 <abxaa> aa ab", "# note"}) + clean,
         {},
         1,
         {"1"},
         "2 lines before the first population ignored (line 1)"},
        {"quoted cells",
         CrLf({"name = pop-c", "nind = 2", "\"L1\" <abxaa> aa ab"}),
         {},
         1,
         {"1"},
         "cells in double quotes read without their quotes (first at line 3)"},
        {"a population type other than CP",
         CrLf({"name = pop-c", "popt = BC1", "L1 <abxaa> aa ab"}),
         {},
         1,
         {"1"},
         "c: population type BC1 is not CP: its loci are not CP segregation types, so its female and male files "
         "mean nothing"},
        {"an unnamed population after the last",
         clean + CrLf({"name = ", "L2 <abxaa> ab"}),
         {},
         1,
         {"1"},
         "unnamed population skipped"},
        {"an unnamed population between two",
         clean + CrLf({"name = ", "L2 <abxaa> ab", "name = pop-d"}),
         {},
         1,
         {"1", "0"},
         "unnamed population skipped"},
        {"text after the end-of-file mark",
         clean + "\x1a" + CrLf({"L2 <abxaa> ab"}),
         {},
         1,
         {"1"},
         "text after the end-of-file mark (byte 26) at line 5 ignored"},
        {"what a format leaves out",
         clean,
         {"--format", "rqtl"},
         1,
         {"1"},
         "c: 1 loci without a phase token for their type left out (first L1)"},
        {"no population",
         CrLf({"L1 <abxaa> aa ab"}),
         {},
         1,
         {},
         "no population found in m.loc: 1 locus lines and no NAME line; give them a population name with --name NAME"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string master = (dir / "m.loc").string();
        WriteBytes(master, c.master);
        Lines args = c.options;
        args.insert(args.begin(), "--check");
        args.push_back(master);
        const Result r = Split(args);
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.out << r.err;
        EXPECT_EQ(r.err, "quillmar-split: " + master + ": warning: " + c.warning + "\n") << c.what;
        Lines problems;
        // "  problems" and its figure, one line of each report.
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("  problems ", 0) == 0)
                problems.push_back(line.substr(36));
        EXPECT_EQ(problems, c.problems) << c.what << "\n" << r.out;
        // The report says how many warnings it counts.
        const bool counted = c.status == 1 && !c.problems.empty();
        EXPECT_EQ(r.out.find("  warnings on standard error        1\n") != std::string::npos, counted) << c.what << "\n"
                                                                                                       << r.out;
    }
}

TEST(ReportCommandLimits, UsageErrors) {
    // clang-format off
    const Lines cases[] = {
        {"--min-p", "2", "--check", "x.loc"},
        {"--max-missing", "-0.1", "--check", "x.loc"},
        {"--min-p", "many", "--check", "x.loc"},
        {"--min-p", "0.01", "x.loc"},       // no report to count problems in
        {"--max-missing", "0.1", "x.loc"},
        {"--report-table"},
    };
    // clang-format on
    for (const Lines& args : cases) {
        const Result r = Split(args);
        EXPECT_EQ(r.status, 2) << args[0] << " " << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err, "");
    }
    EXPECT_NE(Split({"--min-p", "0.01", "x.loc"}).err.find("--min-p: needs --report or --check"), std::string::npos);
    const std::string help = Split({"--help"}).out;
    for (const char* option : {"--report-table FILE.tsv", "--max-missing P", "--min-p P"})
        EXPECT_NE(help.find(option), std::string::npos) << option << help;
}

} // namespace
} // namespace quillmar
