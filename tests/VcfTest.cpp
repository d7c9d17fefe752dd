// SPDX-License-Identifier: GPL-2.0-or-later
// quillmar-vcf on small VCFs written by the tests: the coding rules, the filters, the names, the families,
// the summary, and the failures that must never leave a short master file.
#include "ChildProcess.h"
#include "StandardInputFrom.h"
#include "TestSupport.h"
#include "VcfCommand.h"
#include "core/platform/Platform.h"
#include "core/vcf/SiteCoding.h"
#include "core/vcf/VcfImport.h"

#include <htslib/bgzf.h>
#include <htslib/hts.h>
#include <htslib/vcf.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace quillmar {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// What one run of the command leaves: its exit status and the two streams. In the tests below 0 is
// success, 1 a problem with the input or output files and 2 a wrong combination of options.
struct Result {
    int status;
    std::string out, err;
};

// Runs the command inside the test process, without a shell, so names with blanks need no quoting.
// The pointers in `argv` refer to the strings of `args`, which live until the call returns. The
// "created" line goes to `out`; the summary, warnings and errors go to `err`.
Result Vcf(const Lines& args) {
    std::vector<const char*> argv{"quillmar-vcf"};
    for (const auto& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int status = RunVcfCommand(static_cast<int>(argv.size()), argv.data(), out, err);
    return {status, out.str(), err.str()};
}

// A VCF's text: a header for `samples` (FORMAT GT, DP and GQ, GQ declared as `gqType`) and the records.
std::string VcfText(const Lines& samples, const Lines& records, const std::string& gqType = "Integer") {
    // The header declares just the two contigs c1 and c2 and the three FORMAT fields that Record()
    // writes. A record must have its calls in the order of `samples`, because the columns are
    // matched by place alone.
    std::string text = "##fileformat=VCFv4.2\n##contig=<ID=c1>\n##contig=<ID=c2>\n"
                       "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
                       "##FORMAT=<ID=DP,Number=1,Type=Integer,Description=\"Depth\">\n"
                       "##FORMAT=<ID=GQ,Number=1,Type=" +
                       gqType + ",Description=\"Quality\">\n#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT";
    for (const auto& s : samples)
        text += "\t" + s;
    text += "\n";
    for (const auto& r : records)
        text += r + "\n";
    return text;
}

// A record at c1:`pos`; each call is "GT" (given DP 20, GQ 50) or "GT:DP:GQ".
std::string Record(int pos, const std::string& alleles, const Lines& calls, const std::string& id = ".",
                   const std::string& chrom = "c1") {
    // The first allele becomes REF and the rest ALT, so "A,C,G" gives REF "A" and ALT "C,G". A
    // single allele has no comma and gets "." as its ALT.
    const std::size_t comma = alleles.find(',');
    std::string r = chrom + "\t" + std::to_string(pos) + "\t" + id + "\t" + alleles.substr(0, comma) + "\t" +
                    (comma == std::string::npos ? "." : alleles.substr(comma + 1)) + "\t50\t.\t.\tGT:DP:GQ";
    for (const auto& c : calls)
        r += "\t" + (c.find(':') == std::string::npos ? c + ":20:50" : c);
    return r;
}

// Writes `text` as a bgzip file. An ASSERT that fails here leaves this helper but not the test
// that called it, so the test goes on with a damaged file and reports more failures.
void WriteBgzip(const std::filesystem::path& path, const std::string& text) {
    BGZF* out = bgzf_open(path.string().c_str(), "w");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(bgzf_write(out, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    // Closing flushes the last data block and appends the empty end-of-file block. The truncation
    // cases below rely on that block being the last 28 bytes of the file.
    ASSERT_EQ(bgzf_close(out), 0);
}

// The locus lines of a master file by marker name, without the name; and the individual names.
std::map<std::string, std::string> Loci(const std::filesystem::path& master) {
    std::map<std::string, std::string> loci;
    std::istringstream in(ReadBytes(master));
    for (std::string line; std::getline(in, line);) {
        // std::getline stops at LF, so the CR of the file's CR LF line ends is still there and
        // would end up in the last code.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t blank = line.find(' ');
        // A line counts as a locus when it has both a '<' and a blank, which leaves out the header
        // lines and individual names. "c1_1 <lmxll> ll lm" is stored as "c1_1" with "<lmxll> ll
        // lm". With several families a marker found twice keeps its last line, so this suits files
        // of one population.
        if (line.find('<') != std::string::npos && blank != std::string::npos)
            loci[line.substr(0, blank)] = line.substr(blank + 1);
    }
    return loci;
}

// The reasons of the table of dropped sites by marker name.
std::map<std::string, std::string> Dropped(const std::filesystem::path& table) {
    std::map<std::string, std::string> dropped;
    std::istringstream in(ReadBytes(table));
    std::string line;
    std::getline(in, line);
    // The header line is checked here, so each test that reads the table also fixes its column
    // names and their order.
    EXPECT_EQ(line, "population\tmarker\tchrom\tpos\treason");
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string population, marker, chrom, pos, reason;
        std::getline(fields, population, '\t');
        std::getline(fields, marker, '\t');
        std::getline(fields, chrom, '\t');
        std::getline(fields, pos, '\t');
        // The reason is read to the end of the line because reasons contain blanks, such as "not
        // informative".
        std::getline(fields, reason);
        dropped[marker] = reason;
    }
    return dropped;
}

const Lines kSamples{"F", "M", "K1", "K2", "K3", "K4"};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// One site of the family F x M with four progeny: its alleles, the calls of F, M and K1..K4, and what the
// master must hold for it: the type and the codes, or the reason it is dropped.
struct SiteCase {
    // `calls` follows the order of kSamples: two parents, then four progeny. `expected` is either
    // the type and four codes, or "dropped: " and the reason.
    const char* what;
    const char* alleles;
    Lines calls;
    const char* expected;
};

// Imports the sites, one position each from 1, and checks every one.
void CheckSites(const std::vector<SiteCase>& cases, const Lines& options = {}) {
    // All cases share one VCF, so one import checks them together and the options apply to the
    // whole set. Case i stands at position i + 1 without an ID, which gives it the marker name
    // c1_<i + 1> and keeps the positions rising, as the command demands.
    TempDir dir;
    Lines records;
    for (std::size_t i = 0; i < cases.size(); ++i)
        records.push_back(Record(static_cast<int>(i + 1), cases[i].alleles, cases[i].calls));
    WriteBytes(dir / "f.vcf", VcfText(kSamples, records));
    Lines args{"--female", "F", "--male", "M", "--dropped", (dir / "d.tsv").string()};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back((dir / "f.vcf").string());
    const Result r = Vcf(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // No output name is given, so the master takes the VCF's name and folder: f.vcf gives f.loc.
    const auto loci = Loci(dir / "f.loc");
    const auto dropped = Dropped(dir / "d.tsv");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string name = "c1_" + std::to_string(i + 1);
        // A site must turn up in the master or in the table of dropped sites. One that is in
        // neither shows as "absent" and fails its comparison, so a site cannot vanish unnoticed.
        const std::string got = loci.count(name) != 0      ? loci.at(name)
                                : dropped.count(name) != 0 ? "dropped: " + dropped.at(name)
                                                           : "absent";
        EXPECT_EQ(got, cases[i].expected) << cases[i].what;
    }
}

// The type follows from which parents are heterozygous and which alleles they share. For 0/1 x 0/0
// it is <lmxll>: progeny 0/0 is ll, 0/1 is lm, and 1/1 cannot come from these parents, so it
// becomes "--" like a missing call. For 0/1 x 1/2 the shared allele 1 is e, 0 is f and 2 is g, so
// 0/2 is fg. A half-missing progeny call is missing too, but a half-missing parent drops the site.
TEST(VcfRules, EveryParentCombinationGivesItsTypeAndCodes) {
    CheckSites({
        {"ab x aa", "A,C", {"0/1", "0/0", "0/0", "0/1", "1/1", "./."}, "<lmxll> ll lm -- --"},
        {"ab x bb: the homozygote of the progeny is ll",
         "A,C",
         {"0/1", "1/1", "1/1", "0/1", "0/0", "1/1"},
         "<lmxll> ll lm -- ll"},
        {"aa x ab", "A,C", {"0/0", "0/1", "0/0", "0/1", "1/1", "0/0"}, "<nnxnp> nn np -- nn"},
        {"bb x ab", "A,C", {"1/1", "0/1", "1/1", "1/0", "0/0", "1/1"}, "<nnxnp> nn np -- nn"},
        {"ab x ab: h the first allele", "A,C", {"0/1", "1/0", "0/0", "0/1", "1/1", "1/0"}, "<hkxhk> hh hk kk hk"},
        {"bc x bc of three alleles: h is b",
         "A,C,G",
         {"1/2", "2/1", "1/1", "1/2", "2/2", "0/1"},
         "<hkxhk> hh hk kk --"},
        {"ab x ac", "A,C,G", {"0/1", "0/2", "0/0", "0/1", "0/2", "1/2"}, "<efxeg> ee ef eg fg"},
        {"ab x bc: e is the shared allele", "A,C,G", {"0/1", "1/2", "1/1", "0/1", "1/2", "0/2"}, "<efxeg> ee ef eg fg"},
        {"ab x cd", "A,C,G,T", {"0/1", "2/3", "0/2", "0/3", "1/2", "1/3"}, "<abxcd> ac ad bc bd"},
        {"ab x cc", "A,C,G", {"0/1", "2/2", "0/2", "1/2", "0/1", "2/2"}, "<lmxll> ll lm -- --"},
        {"cc x ab", "A,C,G", {"2/2", "0/1", "0/2", "1/2", "2/2", "0/0"}, "<nnxnp> nn np -- --"},
        {"aa x aa", "A,C", {"0/0", "0/0", "0/0", "0/0", "0/0", "0/0"}, "dropped: not informative"},
        {"aa x bb", "A,C", {"0/0", "1/1", "0/1", "0/1", "0/1", "0/1"}, "dropped: not informative"},
        {"female missing", "A,C", {"./.", "0/1", "0/0", "0/1", "0/0", "0/1"}, "dropped: parent missing"},
        {"male half missing", "A,C", {"0/1", "0/.", "0/0", "0/1", "0/0", "0/1"}, "dropped: parent missing"},
        {"five alleles", "A,C,G,T,AA", {"0/1", "2/3", "0/2", "0/3", "1/2", "1/3"}, "dropped: more than four alleles"},
        {"haploid parent", "A,C", {"0", "0/1", "0/0", "0/1", "0/0", "0/1"}, "dropped: ploidy not 2"},
        {"haploid progeny", "A,C", {"0/1", "0/0", "0", "0/1", "0/0", "0/1"}, "dropped: ploidy not 2"},
        {"triploid progeny", "A,C", {"0/1", "0/0", "0/0/1", "0/1", "0/0", "0/1"}, "dropped: ploidy not 2"},
        {"phased calls read as unphased", "A,C", {"1|0", "0|0", "0|1", "1|0", "0|0", "1|1"}, "<lmxll> lm lm ll --"},
        {"half-missing and missing progeny", "A,C", {"0/1", "0/0", "0/.", "./1", ".", "0/0"}, "<lmxll> -- -- -- ll"},
    });
}

// The coding does not depend on which parent's allele comes first in a call, nor on which pair is given
// for a genotype: a table of its own, without a VCF.
TEST(VcfRules, CodesFollowAllelesNotTheirOrder) {
    // Returns the type and the child's code as one text, or "none" when the parents give no
    // coding, which happens when neither is heterozygous.
    const auto code = [](AllelePair f, AllelePair m, AllelePair child) {
        const auto coding = SiteCoding::For(f, m);
        return coding ? std::string(coding->Type()) + " " + std::string(coding->Code(child)) : "none";
    };
    EXPECT_EQ(code(AllelePair::Of(3, 1), AllelePair::Of(2, 2), AllelePair::Of(2, 1)), "<lmxll> ll");
    EXPECT_EQ(code(AllelePair::Of(3, 1), AllelePair::Of(2, 2), AllelePair::Of(3, 2)), "<lmxll> lm");
    EXPECT_EQ(code(AllelePair::Of(2, 2), AllelePair::Of(3, 1), AllelePair::Of(2, 3)), "<nnxnp> np");
    EXPECT_EQ(code(AllelePair::Of(3, 0), AllelePair::Of(0, 3), AllelePair::Of(3, 3)), "<hkxhk> kk");
    // The female's alleles 2 and 3 are a and b, the male's 0 and 1 are c and d, by value and not
    // by the order given. The child 0/3 has 3 from the female and 0 from the male, hence bc.
    EXPECT_EQ(code(AllelePair::Of(3, 2), AllelePair::Of(1, 0), AllelePair::Of(0, 3)), "<abxcd> bc");
    EXPECT_EQ(code(AllelePair::Of(1, 1), AllelePair::Of(1, 1), AllelePair::Of(1, 1)), "none");
}

TEST(VcfRules, FiltersMakeGenotypesMissingAndDropMarkers) {
    // K1 at depth 3 and quality 10; the female's call at depth 4.
    const Lines lowK1{"0/1", "0/0", "0/1:3:10", "0/0", "0/1", "0/0"};
    // The low call is the female's own. The progeny limits must leave it alone, and the parent
    // limits must turn it into a missing parent, which drops the whole site.
    const Lines lowFemale{"0/1:4:10", "0/0", "0/1", "0/0", "0/1", "0/0"};
    // Limits are inclusive: depth 3 passes --min-dp 3 and fails 5. With four progeny one missing
    // genotype is a share of 0.25, which is kept at --max-missing 0.25 and dropped at 0.2. An
    // impossible genotype also counts towards --max-missing, but a missing one does not count
    // towards --max-impossible.
    struct Case {
        const char* what;
        Lines options;
        Lines calls;
        const char* expected;
    } cases[] = {
        {"no filter", {}, lowK1, "<lmxll> lm ll lm ll"},
        {"--min-dp", {"--min-dp", "5"}, lowK1, "<lmxll> -- ll lm ll"},
        {"--min-dp at the depth", {"--min-dp", "3"}, lowK1, "<lmxll> lm ll lm ll"},
        {"--min-gq", {"--min-gq", "11"}, lowK1, "<lmxll> -- ll lm ll"},
        {"--min-dp leaves the parents", {"--min-dp", "5"}, lowFemale, "<lmxll> lm ll lm ll"},
        {"--parent-min-dp", {"--parent-min-dp", "5"}, lowFemale, "dropped: parent missing"},
        {"--parent-min-gq", {"--parent-min-gq", "20"}, lowFemale, "dropped: parent missing"},
        {"--max-missing above",
         {"--max-missing", "0.2"},
         {"0/1", "0/0", "./.", "0/0", "0/1", "0/0"},
         "dropped: too many missing genotypes"},
        {"--max-missing at",
         {"--max-missing", "0.25"},
         {"0/1", "0/0", "./.", "0/0", "0/1", "0/0"},
         "<lmxll> -- ll lm ll"},
        {"impossible genotypes count as missing",
         {"--max-missing", "0.2"},
         {"0/1", "0/0", "1/1", "0/0", "0/1", "0/0"},
         "dropped: too many missing genotypes"},
        {"--max-impossible above",
         {"--max-impossible", "0.2"},
         {"0/1", "0/0", "1/1", "0/0", "0/1", "0/0"},
         "dropped: too many impossible genotypes"},
        {"--max-impossible: a missing genotype is not impossible",
         {"--max-impossible", "0.2"},
         {"0/1", "0/0", "./.", "0/0", "0/1", "0/0"},
         "<lmxll> -- ll lm ll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is imported on its own because the options hold for the whole run. The trace
        // above names the case when a check inside the helper fails.
        CheckSites({{c.what, "A,C", c.calls, c.expected}}, c.options);
    }
    SCOPED_TRACE("allele filters");
    // Biallelic and SNP are separate conditions. "A,AC" has two alleles and passes
    // --biallelic-only, yet --snps-only drops it because its alleles differ in length.
    CheckSites({{"three alleles", "A,C,G", {"0/1", "0/2", "0/0", "0/1", "0/2", "1/2"}, "dropped: not biallelic"},
                {"an indel", "A,AC", {"0/1", "0/0", "0/0", "0/1", "0/0", "0/1"}, "<lmxll> ll lm ll lm"}},
               {"--biallelic-only"});
    CheckSites({{"an indel", "A,AC", {"0/1", "0/0", "0/0", "0/1", "0/0", "0/1"}, "dropped: not a SNP"},
                {"a SNP", "A,C", {"0/1", "0/0", "0/0", "0/1", "0/0", "0/1"}, "<lmxll> ll lm ll lm"}},
               {"--snps-only"});
}

// GQ declared as Float, as some callers write it, is compared as a number.
TEST(VcfRules, QualityDeclaredAsFloat) {
    TempDir dir;
    WriteBytes(
        dir / "f.vcf",
        VcfText(kSamples, {Record(1, "A,C", {"0/1", "0/0", "0/1:20:10.5", "0/0:20:11.5", "0/1", "0/0"})}, "Float"));
    // With a limit of 11, K1's 10.5 must fail and K2's 11.5 must pass. Rounding 10.5 up to 11
    // would let K1 through. K3 and K4 have the default quality of 50.
    const Result r = Vcf({"--female", "F", "--male", "M", "--min-gq", "11", (dir / "f.vcf").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Loci(dir / "f.loc").at("c1_1"), "<lmxll> -- ll lm ll");
}

// Replicates of a parent: by default every replicate with a call must make the same one; --parent-agree N
// takes the call that at least N replicates make, and more than make any other.
TEST(VcfRules, ParentReplicates) {
    const Lines samples{"F1", "F2", "F3", "M", "K1", "K2"};
    // The options show where the vote changes. With --parent-agree 1, calls 0/1 and 0/0 have one
    // vote each, and the tie counts as disagreement. With 2, a single call among three replicates
    // is too little, and the parent is missing rather than in disagreement. A number above the
    // count of replicates, such as 5 for three, asks for all of them.
    struct Case {
        const char* what;
        Lines options;
        Lines calls;
        const char* expected;
    } cases[] = {
        {"all agree", {}, {"0/1", "0/1", "0/1", "0/0", "0/0", "0/1"}, "<lmxll> ll lm"},
        {"one missing, the others agree", {}, {"0/1", "./.", "0/1", "0/0", "0/0", "0/1"}, "<lmxll> ll lm"},
        {"one disagrees", {}, {"0/1", "0/0", "0/1", "0/0", "0/0", "0/1"}, "dropped: parent replicates disagree"},
        {"two of three agree", {"--parent-agree", "2"}, {"0/1", "0/0", "0/1", "0/0", "0/0", "0/1"}, "<lmxll> ll lm"},
        {"more than there are replicates: all of them",
         {"--parent-agree", "5"},
         {"0/1", "0/1", "0/1", "0/0", "0/0", "0/1"},
         "<lmxll> ll lm"},
        {"one of two each",
         {"--parent-agree", "1"},
         {"0/1", "0/0", "./.", "0/0", "0/0", "0/1"},
         "dropped: parent replicates disagree"},
        {"too few calls",
         {"--parent-agree", "2"},
         {"0/1", "./.", "./.", "0/0", "0/0", "0/1"},
         "dropped: parent missing"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteBytes(dir / "f.vcf", VcfText(samples, {Record(1, "A,C", c.calls)}));
        // The female's replicates are given both ways that the option allows, as a list with a
        // comma and by repeating --female. The three names together form one parent.
        Lines args{"--female", "F1,F2", "--female", "F3", "--male", "M", "--dropped", (dir / "d.tsv").string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back((dir / "f.vcf").string());
        const Result r = Vcf(args);
        ASSERT_EQ(r.status, 0) << c.what << r.err;
        const auto loci = Loci(dir / "f.loc");
        const auto dropped = Dropped(dir / "d.tsv");
        EXPECT_EQ(loci.count("c1_1") ? loci.at("c1_1") : "dropped: " + dropped.at("c1_1"), c.expected) << c.what;
    }
}

TEST(VcfNames, IdElseChromPosWithSuffixesAndSafeCharacters) {
    TempDir dir;
    const Lines calls{"0/1", "0/0", "0/0", "0/1", "0/0", "0/1"};
    WriteBytes(dir / "f.vcf",
               VcfText(kSamples, {Record(5, "A,C", calls, "rs1"), Record(7, "A,C", calls), Record(7, "A,G", calls),
                                  Record(7, "A,T", calls, "rs2"), Record(9, "A,C", calls, "a b;c<d"),
                                  Record(3, "A,C", calls, ".", "c2")}));
    const Result r = Vcf({"--female", "F", "--male", "M", (dir / "f.vcf").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    Lines names;
    for (const auto& [name, line] : Loci(dir / "f.loc"))
        names.push_back(name);
    // The third record at position 7 is named rs2_3 although its ID is unique: the suffix is the
    // record's place among those at the same position, and the first has none. Blank, ';' and '<'
    // become '_', since in a master file they would end the name, mark a comment or open the type.
    // The names come sorted from the map, not in file order.
    EXPECT_EQ(names, (Lines{"a_b_c_d", "c1_7", "c1_7_2", "c2_3", "rs1", "rs2_3"}));
}

// The master file: one population per family, with its progeny in order in an "individual names:" section.
TEST(VcfFamilies, TheMasterFileByteForByte) {
    TempDir dir;
    const Lines samples{"PA", "K1", "MA", "K2", "PB", "MB", "K3"};
    WriteBytes(dir / "two.vcf",
               VcfText(samples, {Record(1, "A,C", {"0/1", "0/0", "0/0", "0/1", "0/0", "0/1", "1/1"}),
                                 Record(2, "A,C", {"0/0", "0/0", "0/0", "0/0", "0/1", "0/1", "0/1"})}));
    // K2 is listed before K1 here but after it in the VCF, and the master must follow this list.
    // Fields may be parted by blanks or TABs, the role is read in either case, and the '#' line is
    // skipped.
    WriteBytes(dir / "families.txt", "# population role sample\nfamA female PA\nfamA male MA\nfamA progeny K2\n"
                                     "famA progeny K1\nfamB\tfemale\tPB\nfamB MALE MB\nfamB progeny K3\n");
    // At position 1 family A is 0/1 x 0/0, so K2 and K1 give "lm ll". Family B is 0/0 x 0/1 there,
    // and K3's 1/1 is impossible. Position 2 is homozygous in both parents of A, so that
    // population has one locus while B has two.
    const Result r = Vcf({"--popmap", (dir / "families.txt").string(), (dir / "two.vcf").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "two.loc created\n");
    EXPECT_EQ(ReadBytes(dir / "two.loc"),
              test::CrLf({"name = pop-famA", "nind = 2", "popt = CP", "c1_1 <lmxll> lm ll", "individual names:", "K2",
                          "K1", "name = pop-famB", "nind = 1", "popt = CP", "c1_1 <nnxnp> --", "c1_2 <hkxhk> hk",
                          "individual names:", "K3"}));
}

TEST(VcfFamilies, ProgenyFromAFileOrEveryOtherSampleWithAWarning) {
    TempDir dir;
    WriteBytes(dir / "f.vcf.gz", "");
    WriteBgzip(dir / "f.vcf.gz", VcfText(kSamples, {Record(1, "A,C", {"0/1", "0/0", "0/0", "0/1", "1/1", "0/1"})}));
    // The default output name loses both endings: f.vcf.gz gives f.loc. The warning names the
    // samples taken, so that a forgotten replicate or a stranger in the VCF is seen.
    Result r = Vcf({"--female", "F", "--male", "M", "--name", "fam", (dir / "f.vcf.gz").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("warning: population fam: no progeny given, every other sample taken as progeny (4): K1, "
                         "K2, K3, K4\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(Loci(dir / "f.loc").at("c1_1"), "<lmxll> ll lm -- lm");

    // The empty line and the blanks around K2 must be ignored. Two codes instead of four show that
    // K1 and K3 are no longer taken.
    WriteBytes(dir / "kids.txt", "K4\n\n  K2  \n");
    r = Vcf({"--female", "F", "--male", "M", "--progeny", (dir / "kids.txt").string(), "--output",
             (dir / "out.loc").string(), (dir / "f.vcf.gz").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
    EXPECT_EQ(Loci(dir / "out.loc").at("c1_1"), "<lmxll> lm lm");
}

// Every failure leaves no master file, and an older one as it was.
// Every option of the split is a usage error without --split, naming it, whichever it is; where the files go
// and a quiet log are the import's own too.
TEST(VcfOptions, TheSplitsOptionsNeedSplit) {
    TempDir dir;
    const Lines calls{"0/1", "0/0", "0/0", "0/1", "0/0", "0/1"};
    WriteBytes(dir / "f.vcf", VcfText(kSamples, {Record(1, "A,C", calls)}));
    const std::string vcf = (dir / "f.vcf").string();
    for (const Lines& option : std::vector<Lines>{{"--split-only"},
                                                  {"--new-codes"},
                                                  {"--format", "rqtl"},
                                                  {"--report"},
                                                  {"--report-table", "t.tsv"},
                                                  {"--min-p", "0.1"},
                                                  {"--individual-table", "i.tsv"},
                                                  {"--self-limit", "0.2"},
                                                  {"--compatible-bins"},
                                                  {"--no-map-checks"}}) {
        Lines args{"--female", "F", "--male", "M"};
        args.insert(args.end(), option.begin(), option.end());
        args.push_back(vcf);
        const Result r = Vcf(args);
        EXPECT_EQ(r.status, 2) << option[0];
        EXPECT_NE(r.err.find(option[0] + ": needs --split"), std::string::npos) << r.err;
    }
    EXPECT_EQ(dir.Files(), (Lines{"f.vcf"}));
    const Result r = Vcf({"--female", "F", "--male", "M", "--quiet", "--output-dir", dir.path().string(), vcf});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.Files(), (Lines{"f.loc", "f.vcf"}));
}

TEST(VcfFailures, NamedAndNothingWritten) {
    const Lines calls{"0/1", "0/0", "0/0", "0/1", "0/0", "0/1"};
    const std::string good = VcfText(kSamples, {Record(1, "A,C", calls), Record(2, "A,C", calls)});
    struct Case {
        const char* what;
        std::string file; // the VCF's name: ".gz" written with bgzip, then cut by `cut` bytes
        std::string text;
        std::size_t cut;
        Lines args;
        int status;
        const char* message;
    } cases[] = {
        {"truncated bgzip",
         "f.vcf.gz",
         good,
         28,
         {},
         1,
         "the file is truncated (its bgzip end-of-file block is missing)"},
        {"bgzip cut in a block", "f.vcf.gz", good, 60, {}, 1, "the file is truncated"},
        {"POS 0",
         "f.vcf",
         VcfText(kSamples, {Record(0, "A,C", calls)}),
         0,
         {},
         1,
         "f.vcf: record 1 (c1:0): position 0 (positions start at 1)"},
        {"out of order",
         "f.vcf",
         VcfText(kSamples, {Record(5, "A,C", calls), Record(4, "A,C", calls)}),
         0,
         {},
         1,
         "f.vcf: record 2 (c1:4): out of order: position 4 after 5"},
        {"chromosome again",
         "f.vcf",
         VcfText(kSamples, {Record(5, "A,C", calls), Record(1, "A,C", calls, ".", "c2"), Record(6, "A,C", calls)}),
         0,
         {},
         1,
         "out of order: c1 comes again after another chromosome"},
        {"a line cut before its genotypes",
         "f.vcf",
         good + "c1\t9\t.\tA\n",
         0,
         {},
         1,
         "f.vcf: record 3 (c1:9): the record has no genotype columns"},
        {"a line cut in its genotypes",
         "f.vcf",
         good + "c1\t9\t.\tA\tC\t50\t.\t.\tGT:DP:GQ\t0/1:20:50\t0/0\n",
         0,
         {},
         1,
         "f.vcf: record 3 (after c1:2): the record is damaged, or the file is truncated"},
        {"unknown female",
         "f.vcf",
         good,
         0,
         {"--female", "X"},
         1,
         "f.vcf: no sample named \"X\"; the samples are: F, M, K1, K2, K3, K4."},
        {"unknown progeny", "f.vcf", good, 0, {"--progeny", "DIR/kids.txt"}, 1, "no sample named \"K9\""},
        {"not a VCF", "f.vcf", "hello\n", 0, {}, 1, "f.vcf: not a VCF or BCF file"},
        {"an empty file", "f.vcf", "", 0, {}, 1, "f.vcf: "},
        {"the table of dropped sites over the VCF",
         "f.vcf",
         good,
         0,
         {"--dropped", "DIR/f.vcf"},
         1,
         "f.vcf: it is the VCF."},
        {"the table of dropped sites as the master file",
         "f.vcf",
         good,
         0,
         {"--dropped", "DIR/f.loc"},
         1,
         "f.loc: it is the master file."},
        {"a header cut short", "f.vcf", good.substr(0, 150), 0, {}, 1, "f.vcf: "},
        {"no such file", "none.vcf", "", 0, {}, 1, "none.vcf: Cannot open file"},
        {"popmap with parents", "f.vcf", good, 0, {"--popmap", "DIR/kids.txt"}, 2, "excludes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteBytes(dir / "kids.txt", "K1\nK9\n");
        WriteBytes(dir / "f.loc", "older\n");
        if (c.file.ends_with(".gz")) {
            WriteBgzip(dir / c.file, c.text);
            std::string bytes = ReadBytes(dir / c.file);
            bytes.resize(bytes.size() - c.cut);
            WriteBytes(dir / c.file, bytes);
        } else if (c.file != "none.vcf") {
            WriteBytes(dir / c.file, c.text);
        }
        Lines args{"--female", "F", "--male", "M", "--output", (dir / "f.loc").string()};
        // "DIR/" names a file in the test's folder.
        for (const std::string& a : c.args)
            args.push_back(a.rfind("DIR/", 0) == 0 ? (dir / a.substr(4)).string() : a);
        args.push_back((dir / c.file).string());
        const Result r = Vcf(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(ReadBytes(dir / "f.loc"), "older\n");
        const std::size_t files = c.file == "none.vcf" ? 2u : 3u;
        EXPECT_EQ(dir.Files().size(), files) << "a temporary file left";
    }
}

// The summary counts what the master holds and what was dropped and why.
TEST(VcfSummaryText, CountsSitesMarkersReasonsAndTheMostImpossible) {
    TempDir dir;
    // Site 1 is <lmxll>: K2 and K3 are 1/1 and impossible, K4 is half called. Site 2 is homozygous
    // in both parents and dropped, so its genotypes are not counted. Site 3 is <nnxnp>: K2 is
    // impossible and K3 not called. That makes three impossible, one not called and one partly
    // called.
    WriteBytes(dir / "f.vcf", VcfText(kSamples, {Record(1, "A,C", {"0/1", "0/0", "0/0", "1/1", "1/1", "0/."}),
                                                 Record(2, "A,C", {"0/0", "0/0", "0/0", "0/0", "0/0", "0/0"}),
                                                 Record(3, "A,C", {"0/0", "0/1", "0/0", "1/1", "./.", "0/1"})}));
    const Result r = Vcf({"--female", "F", "--male", "M", "--name", "fam", (dir / "f.vcf").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // The line end is part of the search, so nothing may follow the number. The column spacing
    // must match as well.
    const auto has = [&](const std::string& line) {
        EXPECT_NE(r.err.find(line + "\n"), std::string::npos) << line << "\n" << r.err;
    };
    has("quillmar-vcf: " + (dir / "f.vcf").string() + ": summary");
    has("  sites read                                  3");
    has("  population fam (4 progeny):");
    has("    markers written                           2");
    has("      <lmxll>                                 1");
    has("      <nnxnp>                                 1");
    has("      not informative                         1");
    has("      not called                              1");
    has("      partly called                           1");
    has("      impossible                              3");
    // The percentage is taken of the markers written, not of the calls an individual has. K3 has
    // one call in two markers and it is impossible, which gives 50 %, not 100 %.
    has("    individuals with the most impossible genotypes: K2 2 (100.0 %), K3 1 (50.0 %)");
    has("    markers with the most impossible genotypes: c1_1 2, c1_3 1");
}

// ---- The real VCF -----------------------------------------------------------------------------------------

const std::filesystem::path kRealVcf =
    std::filesystem::path(QUILLMAR_REALDATA_DIR) / "reads2map_ptremula_gatk_subset.vcf.gz";

#if !defined(_WIN32)
// A program's standard output; empty when it cannot be run.
std::string Output(const std::string& command) {
    std::FILE* p = popen(command.c_str(), "r");
    if (p == nullptr)
        return {};
    std::string out;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    // A command that ends with an error gives an empty text, even if it printed something. The
    // test below takes that as bcftools not being there and skips instead of comparing half a
    // table.
    return pclose(p) == 0 ? out : std::string();
}

// A GT as bcftools prints it ("0/1", "1|1", "./.", "0"): its alleles, -1 for each missing one.
std::vector<int> Alleles(const std::string& gt) {
    std::vector<int> alleles;
    std::size_t start = 0;
    for (;;) {
        // Both separators are accepted, so phased and unphased calls give the same alleles: "1|0"
        // gives {1, 0}, "./." gives {-1, -1} and the haploid "0" gives {0}.
        const std::size_t end = gt.find_first_of("/|", start);
        const std::string a = gt.substr(start, end == std::string::npos ? std::string::npos : end - start);
        alleles.push_back(a == "." ? -1 : std::stoi(a));
        if (end == std::string::npos)
            return alleles;
        start = end + 1;
    }
}

#endif

// The summary's counts against a count of our own from bcftools' reading of the same file: the parents'
// genotypes give each site's type or reason, the progeny's its missing and impossible genotypes (a genotype
// is possible when one allele can come from each parent).
TEST(RealVcf, SummaryMatchesAnIndependentCount) {
#if defined(_WIN32)
    GTEST_SKIP() << "bcftools is a program of the host";
#else
    if (!std::filesystem::exists(kRealVcf))
        GTEST_SKIP() << "no real data beside the repository";
    const std::string samples = Output("bcftools query -l '" + kRealVcf.string() + "'");
    // The doubled backslashes leave \t and \n for bcftools to interpret. Each site becomes one row
    // with a TAB after every sample's call, the last one included.
    const std::string table = Output("bcftools query -f '[%GT\\t]\\n' '" + kRealVcf.string() + "'");
    if (samples.empty() || table.empty())
        GTEST_SKIP() << "bcftools is not installed";
    Lines names;
    std::istringstream sampleLines(samples);
    for (std::string s; std::getline(sampleLines, s);)
        names.push_back(s);
    // A name that is not found gives the index names.size(), which the two ASSERT_LT below catch
    // before it is used on a row.
    const std::size_t female = std::find(names.begin(), names.end(), "PT_F") - names.begin();
    const std::size_t male = std::find(names.begin(), names.end(), "PT_M") - names.begin();
    ASSERT_LT(female, names.size());
    ASSERT_LT(male, names.size());

    // The keys are the labels of the summary itself, so the same text serves to count here and to
    // find the line later. A label that was not met counts as 0.
    std::map<std::string, std::uint64_t> count;
    std::istringstream rows(table);
    for (std::string row; std::getline(rows, row);) {
        ++count["sites read"];
        std::istringstream fields(row);
        std::vector<std::vector<int>> gts;
        // The TAB at the end of the row adds no empty field, because std::getline finds nothing
        // more to read after it. The number of fields must therefore equal the number of samples.
        for (std::string gt; std::getline(fields, gt, '\t');)
            gts.push_back(Alleles(gt));
        ASSERT_EQ(gts.size(), names.size());
        const auto& f = gts[female];
        const auto& m = gts[male];
        const auto missing = [](const std::vector<int>& g) { return std::count(g.begin(), g.end(), -1) > 0; };
        // The checks run in a fixed order and stop at the first that applies. A site with a
        // missing parent must not also be counted as not informative, and its progeny are not
        // counted at all.
        if (missing(f) || missing(m)) {
            ++count["parent missing"];
            continue;
        }
        // As sets, a homozygous parent has size 1 and a heterozygous one size 2, and the order of
        // alleles in a call no longer matters.
        const std::set<int> fs(f.begin(), f.end()), ms(m.begin(), m.end());
        std::set<int> both(fs);
        both.insert(ms.begin(), ms.end());
        if (fs.size() == 1 && ms.size() == 1) {
            ++count["not informative"];
            continue;
        }
        // The homozygous parents are dealt with first, so the later branches compare two
        // heterozygous ones. Equal sets give <hkxhk>. A union of three alleles means that one is
        // shared, as in 0/1 x 1/2, and gives <efxeg>; otherwise nothing is shared and it is
        // <abxcd>.
        ++count[fs.size() == 1     ? "<nnxnp>"
                : ms.size() == 1   ? "<lmxll>"
                : fs == ms         ? "<hkxhk>"
                : both.size() == 3 ? "<efxeg>"
                                   : "<abxcd>"];
        for (std::size_t i = 0; i < gts.size(); ++i) {
            if (i == female || i == male)
                continue;
            const auto& g = gts[i];
            const auto called = g.size() - std::count(g.begin(), g.end(), -1);
            if (called == 0)
                ++count["not called"];
            else if (called == 1)
                ++count["partly called"];
            else if (!((fs.count(g[0]) && ms.count(g[1])) || (fs.count(g[1]) && ms.count(g[0]))))
                ++count["impossible"];
        }
    }

    TempDir dir;
    // No progeny are given, so the command takes every sample but the two parents, the same ones
    // that the loop above counts.
    const Result r =
        Vcf({"--female", "PT_F", "--male", "PT_M", "--output", (dir / "pt.loc").string(), kRealVcf.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // Finds the number behind a label in the summary. The line break and the exact indent tie the
    // label to the start of a line, so "impossible" is not found inside the longer "most
    // impossible genotypes" lines. A label that is not there gives the largest number, so the
    // comparison fails too instead of an exception ending the test.
    const auto row = [&](int indent, const std::string& label) {
        std::string start(1, '\n');
        start.append(static_cast<std::size_t>(indent), ' ');
        start += label;
        start += ' ';
        const std::size_t at = r.err.find(start);
        EXPECT_NE(at, std::string::npos) << label;
        return at == std::string::npos ? ~std::uint64_t{0}
                                       : std::stoull(r.err.substr(r.err.find_first_not_of(' ', at + start.size())));
    };
    EXPECT_EQ(row(2, "sites read"), count["sites read"]);
    for (const char* type : {"<lmxll>", "<nnxnp>", "<hkxhk>", "<efxeg>", "<abxcd>"})
        EXPECT_EQ(row(6, type), count[type]) << type;
    for (const char* reason : {"parent missing", "not informative", "not called", "partly called", "impossible"})
        EXPECT_EQ(row(6, reason), count[reason]) << reason;
    // The file holds what the summary counts.
    std::map<std::string, std::uint64_t> types;
    // The stored line begins with the type, so the text up to the first blank is the type itself.
    for (const auto& [name, line] : Loci(dir / "pt.loc"))
        ++types[line.substr(0, line.find(' '))];
    for (const char* type : {"<lmxll>", "<nnxnp>", "<hkxhk>"})
        EXPECT_EQ(types[type], count[type]) << type;
    // Without at least one impossible genotype in the data, the comparison of that count would
    // pass even if the rule were not applied.
    EXPECT_GT(count["impossible"], 0u);
#endif
}

// The master and the table of dropped sites are names the user gives: "-" is standard output (the log line
// goes to standard error then, and a master there cannot be split), a device is written in place and never
// replaced, a link is written through to its file.
TEST(VcfOutputs, StandardOutputDevicesAndLinksAreWrittenWhereTheyLead) {
    TempDir dir;
    const Lines calls{"0/1", "0/0", "0/0", "0/1", "0/0", "0/1"};
    WriteBytes(dir / "f.vcf", VcfText(kSamples, {Record(1, "A,C", calls), Record(2, "A,A", calls)}));
    const std::string vcf = (dir / "f.vcf").string();
    ASSERT_EQ(Vcf({"--female", "F", "--male", "M", "--name", "fam", "--dropped", (dir / "d.tsv").string(), vcf}).status,
              0);
    const std::string master = ReadBytes(dir / "f.loc");
    const std::string dropped = ReadBytes(dir / "d.tsv");
    fs::remove(dir / "f.loc");
    fs::remove(dir / "d.tsv");

    Result r{};
    EXPECT_EQ(
        test::StandardOutputOf(dir / "out", "",
                               [&] {
                                   r = Vcf({"--female", "F", "--male", "M", "--name", "fam", "--output", "-", vcf});
                               }),
        master);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(test::StandardOutputOf(dir / "out", "",
                                     [&] {
                                         r = Vcf({"--female", "F", "--male", "M", "--name", "fam", "--output",
                                                  (dir / "m.loc").string(), "--dropped", "-", vcf});
                                     }),
              dropped);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("m.loc created\n"), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes(dir / "m.loc"), master);

    r = Vcf({"--female", "F", "--male", "M", "--output", "-", "--split", vcf});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quillmar-vcf: --split needs a master file that can be read again, not -\n");

    if (kWindowsFileNames) {
        // A device name there is refused before anything is written: the table's before the master is begun.
        WriteBytes(dir / "m.loc", "older");
        r = Vcf({"--female", "F", "--male", "M", "--output", (dir / "m.loc").string(), "--dropped", "nul", vcf});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(": Cannot create file nul: NUL is a device name on Windows.\n"), std::string::npos)
            << r.err;
        EXPECT_EQ(ReadBytes(dir / "m.loc"), "older");
        EXPECT_EQ(dir.Files(), (Lines{"f.vcf", "m.loc", "out"}));
        GTEST_SKIP() << "symbolic links and devices: POSIX";
    }
    fs::create_directory(dir / "kept");
    WriteBytes(dir / "kept" / "m.loc", "older");
    fs::create_symlink(fs::path("kept") / "m.loc", dir / "link.loc");
    r = Vcf({"--female", "F", "--male", "M", "--name", "fam", "--output", (dir / "link.loc").string(), vcf});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "link.loc")));
    EXPECT_EQ(ReadBytes(dir / "kept" / "m.loc"), master);
    EXPECT_EQ(TempDir::FilesIn(dir / "kept"), (Lines{"m.loc"}));
#if !defined(_WIN32)
    r = Vcf({"--female", "F", "--male", "M", "--output", "/dev/null", vcf});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
    r = Vcf({"--female", "F", "--male", "M", "--output", "/dev/full", vcf});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(": Stream write error: /dev/full: disk full.\n"), std::string::npos) << r.err;
    EXPECT_EQ(fs::status("/dev/full").type(), fs::file_type::character);
#endif
    EXPECT_EQ(dir.Files(), (Lines{"f.vcf", "kept", "link.loc", "m.loc", "out"}));
}

// Nothing a sample is called can change the master file's structure: blanks, ';' (a comment) and control
// characters become '_', and a name that would read as a header line (a population of its own) is given a
// '_' in front; a warning names every name changed. Split, the master gives the one population with all its
// individuals, in order.
TEST(VcfNames, IndividualNamesCannotChangeTheMastersStructure) {
    TempDir dir;
    const Lines samples{"F", "M", ";K3", "name = pop-evil", "name=pop-x", "a b", std::string("k\x1a") + "z", "nind=3"};
    WriteBytes(dir / "f.vcf",
               VcfText(samples, {Record(1, "A,C", {"0/1", "0/0", "0/0", "0/1", "0/0", "0/1", "0/0", "0/1"})}));
    const Result r =
        Vcf({"--female", "F", "--male", "M", "--output", (dir / "f.loc").string(), (dir / "f.vcf").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("warning: population f: individual names written in a form the master file reads as a "
                         "name (6): \";K3\" as _K3, \"name = pop-evil\" as name_=_pop-evil, \"name=pop-x\" as "
                         "_name=pop-x, \"a b\" as a_b, \"k\\x1Az\" as k_z, \"nind=3\" as _nind=3\n"),
              std::string::npos)
        << r.err;
    const std::string master = ReadBytes(dir / "f.loc");
    EXPECT_EQ(master,
              test::CrLf({"name = pop-f", "nind = 6", "popt = CP", "c1_1 <lmxll> ll lm ll lm ll lm",
                          "individual names:", "_K3", "name_=_pop-evil", "_name=pop-x", "a_b", "k_z", "_nind=3"}));
    test::RecordingHost host;
    host.allowInspection = false;
    EXPECT_EQ(test::SplitFile(dir / "f.loc", host), "");
    EXPECT_EQ(host.Log.Lines(), (Lines{"fA.loc created", "fM.loc created", "fF.loc created"}));
    // The names section is copied as written.
    EXPECT_TRUE(ReadBytes(dir / "fA.loc")
                    .ends_with(test::CrLf(
                        {"individual names:", "_K3", "name_=_pop-evil", "_name=pop-x", "a_b", "k_z", "_nind=3"})));
}

// A population's NAME line gets "pop-" once, in whatever case the name has it already; a name that gives no
// file name, or that holds a control character, is refused before anything is written.
TEST(VcfNames, APopulationIsNamedPopOnceAndItsNameMustGiveAFileName) {
    const std::pair<std::string, std::string> cases[] = {
        {"ptremula", "name = pop-ptremula"},
        {"pop-ptremula", "name = pop-ptremula"},
        {"POP-Tremula", "name = POP-Tremula"},
        {"popcorn", "name = pop-popcorn"},
        {"pop-", "error: population pop-: it gives no file name: nothing after \"pop-\""},
        {"Pop-", "error: population Pop-: it gives no file name: nothing after \"pop-\""},
        {"a\nname = pop-b", "error: population a\\x0Aname = pop-b: it holds a control character."},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        TempDir dir;
        WriteBytes(dir / "f.vcf", VcfText(kSamples, {Record(1, "A,C", {"0/1", "0/0", "0/0", "0/1", "0/0", "0/1"})}));
        const Result r = Vcf({"--female", "F", "--male", "M", "--name", name, "--output", (dir / "m.loc").string(),
                              (dir / "f.vcf").string()});
        if (expected.starts_with("error: ")) {
            EXPECT_EQ(r.status, 1);
            EXPECT_TRUE(r.err.ends_with(": " + expected.substr(7) + "\n")) << r.err;
            EXPECT_EQ(dir.Files(), (Lines{"f.vcf"}));
            continue;
        }
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string master = ReadBytes(dir / "m.loc");
        EXPECT_EQ(master.substr(0, master.find("\r\n")), expected);
    }
}

// A sample named outside ASCII in bytes that are not UTF-8 (Latin-1 "M\xE8re") is listed, and found, in its
// UTF-8 form, as the window lists it, and also by its bytes; a failure lists the samples in that form.
TEST(VcfNames, SamplesAreFoundByTheirBytesOrByTheirShownForm) {
    TempDir dir;
    const Lines samples{"M\xE8re", "P\xC3\xA8re", "K1", "K2"};
    WriteBytes(dir / "f.vcf", VcfText(samples, {Record(1, "A,C", {"0/1", "0/0", "0/0", "0/1"})}));
    const std::string vcf = (dir / "f.vcf").string();
    EXPECT_EQ(VcfSampleNames(dir / "f.vcf", vcf), (Lines{"M\xC3\xA8re", "P\xC3\xA8re", "K1", "K2"}));
    for (const char* female : {"M\xC3\xA8re", "M\xE8re"}) {
        const Result r = Vcf({"--female", female, "--male", "P\xC3\xA8re", "--output", (dir / "m.loc").string(), vcf});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Loci(dir / "m.loc").at("c1_1"), "<lmxll> ll lm");
    }
    const Result r = Vcf({"--female", "Mere", "--male", "P\xC3\xA8re", vcf});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no sample named \"Mere\"; the samples are: M\xC3\xA8re, P\xC3\xA8re, K1, K2."),
              std::string::npos)
        << r.err;
}

// The hooks of an import run in-process: Progress() calls `onProgress` with the bytes read so far.
class HookedImportHost : public VcfImportHost {
public:
    explicit HookedImportHost(std::function<void(std::uint64_t)> onProgress) : m_onProgress(std::move(onProgress)) {}
    void Progress(std::uint64_t done, std::uint64_t) override { m_onProgress(done); }

private:
    std::function<void(std::uint64_t)> m_onProgress;
};

// The import of `vcf` into `master` for F x M, through `host`: the failure's message, "" when none.
std::string Import(const fs::path& vcf, const fs::path& master, VcfImportHost& host) {
    VcfImportRequest request;
    request.vcf = vcf;
    request.vcfShown = vcf.filename().string();
    request.master = master;
    request.masterShown = master.filename().string();
    request.families.push_back(Family{"fam", {"F"}, {"M"}, {}});
    try {
        ImportVcf(request, host);
    } catch (const SplitError& e) {
        return e.what();
    }
    return "";
}

// A plain VCF written to while it is read (here as its first records are read) gives no master file mixing
// two VCFs: the import fails and says so, and an older master stays as it was.
TEST(VcfFailures, AVcfWrittenWhileItIsReadFails) {
    TempDir dir;
    const Lines calls{"0/1", "0/0", "0/0", "0/1", "0/0", "0/1"};
    WriteBytes(dir / "f.vcf", VcfText(kSamples, {Record(1, "A,C", calls), Record(2, "A,C", calls)}));
    // Written earlier, so that the rewrite gives it another time at any clock's step.
    fs::last_write_time(dir / "f.vcf", fs::last_write_time(dir / "f.vcf") - std::chrono::hours(1));
    WriteBytes(dir / "f.loc", "older");
    bool rewritten = false;
    HookedImportHost host([&](std::uint64_t) {
        if (!rewritten)
            WriteBytes(dir / "f.vcf", VcfText(kSamples, {Record(1, "A,G", calls), Record(3, "A,G", calls)}));
        rewritten = true;
    });
    const std::string message = Import(dir / "f.vcf", dir / "f.loc", host);
    EXPECT_TRUE(rewritten);
    if (ReadBytes(dir / "f.vcf").find("A\tG") == std::string::npos) {
        // Windows keeps writers away from a file that is being read: it could not change.
        EXPECT_TRUE(kWindowsFileNames);
        EXPECT_EQ(message, "");
        return;
    }
    EXPECT_EQ(message, "the file changed while it was read");
    EXPECT_EQ(ReadBytes(dir / "f.loc"), "older");
    EXPECT_EQ(dir.Files(), (Lines{"f.loc", "f.vcf"}));
    // Left alone, the same file is read.
    HookedImportHost quiet([](std::uint64_t) {});
    EXPECT_EQ(Import(dir / "f.vcf", dir / "f.loc", quiet), "");
}

// A last line without its line end that is cut inside its record (short of the header's columns, or its last
// genotype cut from "0/1" to "0") is an error, never a short master file; a whole last line without its line
// end is read.
TEST(VcfFailures, ALastLineCutInsideItsRecordFails) {
    const Lines calls{"0/1", "0/0", "0/0", "0/1", "0/0", "0/1"};
    const std::string head = VcfText(kSamples, {Record(1, "A,C", calls)});
    const std::string last = "c1\t2\t.\tA\tC\t50\t.\t.\tGT\t0/1\t0/0\t0/0\t0/1\t0/0\t0/1";
    for (const std::size_t cut : {std::size_t{4}, last.size() - 8, last.size() - 2, last.size()}) {
        SCOPED_TRACE(last.substr(0, cut));
        TempDir dir;
        WriteBytes(dir / "f.vcf", head + last.substr(0, cut));
        const Result r = Vcf({"--female", "F", "--male", "M", (dir / "f.vcf").string()});
        if (cut == last.size()) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(Loci(dir / "f.loc").size(), 2u);
            continue;
        }
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("f.vcf: record 2 (after c1:1): the file ends inside this record (its last line has no "
                             "line end)\n"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(dir.Files(), (Lines{"f.vcf"}));
    }
}

// A header line (gzip) or a record (bgzip) longer than a master file's longest line is refused with its own
// message as soon as it is that long, in a few hundred megabytes however long it goes on, and writes nothing.
TEST(VcfFailures, ALineLongerThanAMasterFilesLongestIsRefusedAtThatLength) {
    QUILLMAR_NEEDS_CHILD_PROCESS();
    const std::string head = VcfText(kSamples, {});
    const std::size_t beyond = (std::size_t{256} << 20) + (std::size_t{16} << 20);
    struct Case {
        const char* what;
        const char* mode; // bgzf_open's: "wg" gzip, "w" bgzip
        std::string before, filler, message;
    } cases[] = {
        {"a header line in gzip", "wg", "##fileformat=VCFv4.2\n##note=", "x",
         "f.vcf.gz: header line 2: line too long: no line end within 268435456 bytes."},
        {"a record in bgzip", "w", head + "c1\t1\t.\tA\tC\t50\t.\t.\tGT\t0/1", "\t0/1",
         "f.vcf.gz: record 1: line too long: no line end within 268435456 bytes."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        BGZF* out = bgzf_open((dir / "f.vcf.gz").string().c_str(), c.mode);
        ASSERT_NE(out, nullptr);
        std::string block;
        while (block.size() < (std::size_t{1} << 20))
            block += c.filler;
        ASSERT_EQ(bgzf_write(out, c.before.data(), c.before.size()), static_cast<ssize_t>(c.before.size()));
        for (std::size_t written = 0; written < beyond; written += block.size())
            ASSERT_EQ(bgzf_write(out, block.data(), block.size()), static_cast<ssize_t>(block.size()));
        ASSERT_EQ(bgzf_write(out, "\n", 1), 1);
        ASSERT_EQ(bgzf_close(out), 0);
        const test::ChildResult r = test::RunInChild([&] {
            const Result v = Vcf({"--female", "F", "--male", "M", (dir / "f.vcf.gz").string()});
            return std::to_string(v.status) + " " + v.err;
        });
        ASSERT_TRUE(r.finished);
        EXPECT_TRUE(r.message.starts_with("1 ")) << r.message;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        // The sanitizer's allocator keeps what is freed for a while: memory is measured without it.
        if (!kAddressSanitizer) {
            EXPECT_LT(r.peakMemoryKb, 400 * 1024);
        }
        EXPECT_EQ(dir.Files(), (Lines{"f.vcf.gz"}));
    }
}

// A bare master name is written from the current folder: its bytes wait in a file without a name there (none
// that kill -9 could leave), and what an earlier import killed there left is removed first.
TEST(VcfFiles, ABareMasterNameIsWrittenFromTheCurrentFolderAndLeftoversGo) {
    TempDir dir;
    WriteBytes(dir / "f.vcf", VcfText(kSamples, {Record(1, "A,C", {"0/1", "0/0", "0/0", "0/1", "0/0", "0/1"})}));
    // The leftover of a process that has ended, written an hour ago.
    const std::string leftover = ".quillmar-999999999-1-1.tmp";
    WriteBytes(dir / leftover, "partial master");
    fs::last_write_time(dir / leftover, fs::last_write_time(dir / leftover) - std::chrono::hours(1));
    const fs::path was = fs::current_path();
    fs::current_path(dir.path());
    Lines during;
    HookedImportHost host([&](std::uint64_t) { during = dir.Files(); });
    const std::string message = Import("f.vcf", "m.loc", host);
    fs::current_path(was);
    EXPECT_EQ(message, "");
    EXPECT_EQ(dir.Files(), (Lines{"f.vcf", "m.loc"}));
    std::FILE* probe = CreateUnnamedFile(dir.path());
    if (probe == nullptr)
        GTEST_SKIP() << "this file system has no files without a name";
    std::fclose(probe);
    EXPECT_EQ(during, (Lines{"f.vcf"}));
}

// A BCF of the text of a VCF, as bcftools would write it.
void WriteBcf(const fs::path& bcf, const fs::path& vcf) {
    htsFile* in = hts_open(vcf.string().c_str(), "r");
    ASSERT_NE(in, nullptr);
    bcf_hdr_t* header = bcf_hdr_read(in);
    ASSERT_NE(header, nullptr);
    htsFile* out = hts_open(bcf.string().c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(bcf_hdr_write(out, header), 0);
    bcf1_t* rec = bcf_init();
    while (bcf_read(in, header, rec) == 0)
        ASSERT_EQ(bcf_write(out, header, rec), 0);
    bcf_destroy(rec);
    bcf_hdr_destroy(header);
    hts_close(in);
    ASSERT_EQ(hts_close(out), 0);
}

// Threads decompressing a bgzipped VCF or a BCF change nothing: from a file of many blocks, any number of them
// gives the master, the table of dropped sites and the summary of none, and a block damaged inside the file
// fails at the same record with the same message. A number out of range is refused.
TEST(VcfThreads, AnyNumberOfThreadsGivesTheSameFilesAndFailures) {
    TempDir dir;
    const char* const genotypes[] = {"0/0", "0/1", "1/1", "1|0", "./.", "0/2", "2/1"};
    Lines records;
    std::uint32_t state = 12345;
    for (int pos = 1; pos <= 30000; ++pos) {
        Lines calls;
        for (std::size_t s = 0; s < kSamples.size(); ++s) {
            state = state * 1103515245u + 12345u;
            calls.push_back(genotypes[(state >> 16) % 7]);
        }
        records.push_back(Record(pos, "A,C,G", calls));
    }
    const std::string text = VcfText(kSamples, records);
    // Many bgzip blocks (64 kB each), and more than the 1 MB the reader asks for at once before the damage.
    ASSERT_GT(text.size(), std::size_t{2} << 20);
    WriteBytes(dir / "f.vcf", text);
    WriteBgzip(dir / "f.vcf.gz", text);
    WriteBcf(dir / "f.bcf", dir / "f.vcf");
    // A byte of the compressed data flipped three quarters through, the end-of-file block kept.
    for (const char* name : {"f.vcf.gz", "f.bcf"}) {
        std::string bytes = ReadBytes(dir / name);
        bytes[bytes.size() * 3 / 4] = static_cast<char>(bytes[bytes.size() * 3 / 4] ^ 0x55);
        WriteBytes(dir / (std::string("damaged-") + name), bytes);
    }
    for (const char* name : {"f.vcf.gz", "f.bcf", "damaged-f.vcf.gz", "damaged-f.bcf"}) {
        SCOPED_TRACE(name);
        const auto run = [&](const std::string& threads) {
            fs::remove(dir / "m.loc");
            fs::remove(dir / "d.tsv");
            const Result r =
                Vcf({"--female", "F", "--male", "M", "--name", "fam", "--threads", threads, "--output",
                     (dir / "m.loc").string(), "--dropped", (dir / "d.tsv").string(), (dir / name).string()});
            const bool written = fs::exists(dir / "m.loc");
            return std::to_string(r.status) + "\n" + r.out + r.err + (written ? ReadBytes(dir / "m.loc") : "") +
                   (written ? ReadBytes(dir / "d.tsv") : "");
        };
        const std::string alone = run("0");
        EXPECT_TRUE(alone.starts_with(std::string(name).starts_with("damaged") ? "1\n" : "0\n")) << alone;
        if (std::string(name).starts_with("damaged"))
            EXPECT_NE(alone.find(": record "), std::string::npos) << alone;
        else
            EXPECT_EQ(Loci(dir / "m.loc").size() + Dropped(dir / "d.tsv").size(), records.size());
        // htslib (1.16) keeps the 32 bytes of a damaged block's result when its threads meet it: the sanitizer's
        // leak check would fail the whole test program for them.
        if (kAddressSanitizer && std::string(name).starts_with("damaged"))
            continue;
        for (const char* threads : {"1", "3", "64"})
            EXPECT_EQ(run(threads), alone) << threads << " threads";
    }
    for (const char* wrong : {"-1", "65", "two"}) {
        const Result r = Vcf({"--female", "F", "--male", "M", "--threads", wrong, (dir / "f.vcf.gz").string()});
        EXPECT_EQ(r.status, 2) << wrong;
        EXPECT_NE(r.err.find("--threads"), std::string::npos) << r.err;
    }
}

// What is wrong with a VCF is said, not taken for something else: a VCF without GT (today's "parent missing"),
// one without samples, one of haploid or polyploid calls (its ploidy named, nothing written; in part, a
// warning); an option after the VCF's name is an option; a warning of thousands of progeny names the first ten
// and counts the rest.
TEST(VcfMessages, SayWhatIsWrong) {
    const Lines calls{"0/1", "0/0", "0/0", "0/1", "0/0", "0/1"};
    const std::string noGt = "##fileformat=VCFv4.2\n##contig=<ID=c1>\n"
                             "##FORMAT=<ID=DP,Number=1,Type=Integer,Description=\"Depth\">\n"
                             "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tF\tM\tK1\tK2\tK3\tK4\n"
                             "c1\t1\t.\tA\tC\t50\t.\t.\tDP\t5\t5\t5\t5\t5\t5\n"
                             "c1\t2\t.\tA\tC\t50\t.\t.\tDP\t5\t5\t5\t5\t5\t5\n";
    const auto calledAs = [](const Lines& gts) {
        Lines out;
        for (const std::string& g : gts)
            out.push_back(g + ":20:50");
        return out;
    };
    const struct {
        const char* what;
        std::string vcf;
        Lines options;
        int status;
        std::string err; // found in standard error
    } cases[] = {
        {"no FORMAT/GT",
         noGt,
         {},
         1,
         "f.vcf: none of its 2 sites has genotype calls (FORMAT/GT): the markers are coded from the parents' and the "
         "progeny's GT.\n"},
        {"no samples",
         "##fileformat=VCFv4.2\n##contig=<ID=c1>\n#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\nc1\t1\t.\tA\tC\t50\t."
         "\t.\n",
         {},
         1,
         "f.vcf: the VCF has no samples, so no genotype calls: it is a VCF of sites alone.\n"},
        {"haploid",
         VcfText(kSamples, {Record(1, "A,C", calledAs({"0", "1", "0", "1", "1", "0"})),
                            Record(2, "A,C", calledAs({"1", "1", "0", "1", "1", "0"}))}),
         {},
         1,
         "f.vcf: its calls are not diploid: haploid (1 allele) at 2 of 2 sites; a CP family's markers are coded from "
         "diploid calls.\n"},
        {"tetraploid",
         VcfText(kSamples,
                 {Record(1, "A,C", calledAs({"0/0/1/1", "0/0/0/0", "0/0/0/1", "0/0/1/1", "0/0/0/0", "0/1/1/1"}))}),
         {},
         1,
         "f.vcf: its calls are not diploid: tetraploid (4 alleles) at 1 of 1 sites; a CP family's markers are coded "
         "from diploid calls.\n"},
        {"haploid in part",
         VcfText(kSamples, {Record(1, "A,C", calls), Record(2, "A,C", calledAs({"0", "1", "0", "1", "1", "0"})),
                            Record(3, "A,C", calledAs({"0/1", "0/0", "0/0/1", "0/1", "0/0", "0/1"}))}),
         {},
         0,
         "warning: population f: 2 sites dropped whose calls are not diploid: haploid (1 allele) at 1, triploid (3 "
         "alleles) at 1\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteBytes(dir / "f.vcf", c.vcf);
        WriteBytes(dir / "f.loc", "older\n");
        Lines args{"--female", "F", "--male", "M"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back((dir / "f.vcf").string());
        const Result r = Vcf(args);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.what << ": " << r.err;
        if (c.status != 0) {
            EXPECT_EQ(ReadBytes(dir / "f.loc"), "older\n") << c.what;
            EXPECT_EQ(dir.Files(), (Lines{"f.loc", "f.vcf"})) << c.what;
        }
    }

    // The VCF's name before the options that follow it.
    TempDir dir;
    WriteBytes(dir / "x.vcf", VcfText(kSamples, {Record(1, "A,C", calls)}));
    const Result after =
        Vcf({"--female", "F", "--male", "M", (dir / "x.vcf").string(), "--output", (dir / "m.loc").string()});
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(Loci(dir / "m.loc").at("c1_1"), "<lmxll> ll lm ll lm");
    const Result replicates = Vcf({"--female", "F", "--female", "K1", "--male", "M", (dir / "x.vcf").string(),
                                   "--output", (dir / "r.loc").string()});
    EXPECT_EQ(replicates.status, 0) << replicates.err;
    EXPECT_NE(replicates.err.find("taken as progeny (3): K2, K3, K4\n"), std::string::npos) << replicates.err;

    // 25 progeny: the first ten named.
    Lines many{"F", "M"};
    Lines manyCalls{"0/1", "0/0"};
    for (int i = 1; i <= 25; ++i) {
        many.push_back(std::to_string(i));
        many.back().insert(0, 1, 'S');
        manyCalls.push_back("0/0");
    }
    WriteBytes(dir / "many.vcf", VcfText(many, {Record(1, "A,C", manyCalls)}));
    const Result r = Vcf({"--female", "F", "--male", "M", (dir / "many.vcf").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("warning: population many: no progeny given, every other sample taken as progeny (25): S1, "
                         "S2, S3, S4, S5, S6, S7, S8, S9, S10 and 15 more\n"),
              std::string::npos)
        << r.err;
}

// Sites both parents call homozygous but a quarter or more of whose called progeny are otherwise (a parent
// miscalled) are marked in the table of dropped sites and counted, among the sites not informative, in the
// summary.
TEST(VcfRules, HomozygousParentsWithSegregatingProgenyAreMarked) {
    CheckSites({
        {"aa x aa, two of four heterozygous",
         "A,C",
         {"0/0", "0/0", "0/1", "0/0", "0/1", "0/0"},
         "dropped: not informative, but the progeny segregate"},
        {"aa x bb, one of four not ab",
         "A,C",
         {"0/0", "1/1", "0/1", "0/1", "0/1", "1/1"},
         "dropped: not informative, but the progeny segregate"},
        {"aa x aa, none otherwise", "A,C", {"0/0", "0/0", "0/0", "0/0", "0/0", "0/0"}, "dropped: not informative"},
    });
    TempDir dir;
    WriteBytes(dir / "f.vcf", VcfText(kSamples, {Record(1, "A,C", {"0/0", "0/0", "0/1", "0/0", "0/1", "0/0"}),
                                                 Record(2, "A,C", {"0/0", "0/0", "0/0", "0/0", "0/0", "0/0"})}));
    const Result r = Vcf({"--female", "F", "--male", "M", (dir / "f.vcf").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("      not informative                         2\n"
                         "        with segregating progeny              1\n"
                         "      more than four alleles                  0\n"),
              std::string::npos)
        << r.err;
}

// "-" is standard input: the VCF read from it, plain or bgzipped, gives the master file the named VCF gives;
// with the master on standard output too, the population needs a name; without --output, the master needs one.
TEST(VcfPipes, StandardInputIsTheVcf) {
    TempDir dir;
    const Lines calls{"0/1", "0/0", "0/0", "0/1", "0/0", "0/1"};
    const std::string text = VcfText(kSamples, {Record(1, "A,C", calls), Record(2, "A,C", calls)});
    WriteBytes(dir / "f.vcf", text);
    ASSERT_EQ(Vcf({"--female", "F", "--male", "M", "--output", (dir / "named.loc").string(), "--name", "fam",
                   (dir / "f.vcf").string()})
                  .status,
              0);
    const std::string expected = ReadBytes(dir / "named.loc");
    WriteBgzip(dir / "f.vcf.gz", text);
    for (const char* input : {"f.vcf", "f.vcf.gz"}) {
        Result r{};
        {
            const test::StandardInputFrom in(dir / input);
            r = Vcf({"--female", "F", "--male", "M", "--name", "fam", "--output", (dir / "in.loc").string(), "-"});
        }
        EXPECT_EQ(r.status, 0) << input << ": " << r.err;
        EXPECT_EQ(ReadBytes(dir / "in.loc"), expected) << input;
        std::string piped;
        {
            const test::StandardInputFrom in(dir / input);
            piped = test::StandardOutputOf(dir / "out", "", [&] {
                r = Vcf({"--female", "F", "--male", "M", "--name", "fam", "--output", "-", "-"});
            });
        }
        EXPECT_EQ(r.status, 0) << input << ": " << r.err;
        EXPECT_EQ(piped, expected) << input;
    }
    const Result unnamed = Vcf({"--female", "F", "--male", "M", "-"});
    EXPECT_EQ(unnamed.status, 2);
    EXPECT_EQ(unnamed.err, "quillmar-vcf: --output is needed when the VCF is standard input (-)\n");
    const Result nameless = Vcf({"--female", "F", "--male", "M", "--output", "-", "-"});
    EXPECT_EQ(nameless.status, 2);
    EXPECT_EQ(nameless.err,
              "quillmar-vcf: --name is needed when the VCF is standard input and the master file standard output\n");
}

} // namespace
} // namespace quillmar
