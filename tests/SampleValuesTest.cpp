// SPDX-License-Identifier: GPL-2.0-or-later
// The import's own reading of a VCF line's sample columns against htslib's parse of the same line: a table of
// the forms callers write and the unusual ones, and many random lines of valid and broken fields.
#include "core/vcf/SampleValues.h"

#include <htslib/hts_log.h>
#include <htslib/kseq.h>
#include <htslib/kstring.h>
#include <htslib/vcf.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace quillmar {
namespace {

using Header = std::unique_ptr<bcf_hdr_t, decltype(&bcf_hdr_destroy)>;
using Record = std::unique_ptr<bcf1_t, decltype(&bcf_destroy)>;

constexpr int kSamples = 3;

// How a header declares GT, DP and GQ.
enum class Declared { Usual, FloatQuality, IntegerGenotype, FloatDepth };

// A header of three samples declaring what callers write: GQ as Integer or as Float, DP also as INFO, MQ as
// INFO only, and a FORMAT flag, which htslib cannot read; or GT as an Integer, which htslib then reads as one,
// or DP as a Float, which the depth filters cannot read.
Header MakeHeader(Declared declared) {
    std::string text = "##fileformat=VCFv4.2\n##contig=<ID=c1>\n"
                       "##INFO=<ID=DP,Number=1,Type=Integer,Description=\"Total depth\">\n"
                       "##INFO=<ID=MQ,Number=1,Type=Integer,Description=\"Mapping quality\">\n"
                       "##FORMAT=<ID=GT,Number=1,Type=";
    text += declared == Declared::IntegerGenotype ? "Integer" : "String";
    text += ",Description=\"Genotype\">\n"
            "##FORMAT=<ID=DP,Number=1,Type=";
    text += declared == Declared::FloatDepth ? "Float" : "Integer";
    text += ",Description=\"Depth\">\n"
            "##FORMAT=<ID=GQ,Number=1,Type=";
    text += declared == Declared::FloatQuality ? "Float" : "Integer";
    text += ",Description=\"Quality\">\n"
            "##FORMAT=<ID=AD,Number=R,Type=Integer,Description=\"Allelic depths\">\n"
            "##FORMAT=<ID=PL,Number=G,Type=Integer,Description=\"Likelihoods\">\n"
            "##FORMAT=<ID=GL,Number=G,Type=Float,Description=\"Log likelihoods\">\n"
            "##FORMAT=<ID=PID,Number=1,Type=String,Description=\"Phase set\">\n"
            "##FORMAT=<ID=FL,Number=0,Type=Flag,Description=\"A flag\">\n"
            "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tS1\tS2\tS3\n";
    Header header(bcf_hdr_init("r"), &bcf_hdr_destroy);
    EXPECT_EQ(bcf_hdr_parse(header.get(), text.data()), 0);
    return header;
}

// htslib's parse of a line; false when it refuses it or marks it in any way.
bool HtslibParse(bcf_hdr_t* header, const std::string& line, bcf1_t* rec, int maxUnpack) {
    kstring_t text{0, 0, nullptr};
    EXPECT_GE(kputsn(line.data(), line.size(), &text), 0);
    rec->max_unpack = maxUnpack;
    const int status = vcf_parse(&text, header, rec);
    std::free(text.s);
    return status == 0 && rec->errcode == 0;
}

std::string Bytes(const void* p, std::size_t n) {
    return n == 0 ? std::string() : std::string(static_cast<const char*>(p), n);
}

// Reads a VCF line both ways, DP and GQ as `depth` and `quality` ask: by the import's own reading of its sample
// columns from `format` (the FORMAT column's offset) on, and by htslib's parse; `taken` tells whether the
// import's reading took them. Any difference is described, none is "".
std::string Compare(bcf_hdr_t* header, const std::string& line, std::size_t format, bool depth, bool quality,
                    bool& taken) {
    SampleValues text(header, depth, quality);
    taken = text.FromText(line.c_str() + format, line.c_str() + line.size());
    if (!taken)
        return {};
    Record whole(bcf_init(), &bcf_destroy);
    if (!HtslibParse(header, line, whole.get(), 0))
        return "htslib refuses or marks a line the import's reading takes";
    SampleValues parsed(header, depth, quality);
    parsed.FromRecord(whole.get());
    std::string difference;
    const auto check = [&](const char* what, const std::string& a, const std::string& b) {
        if (a != b)
            difference += std::string(what) + " differs; ";
    };
    if (text.Ploidy() != parsed.Ploidy())
        return "ploidy " + std::to_string(text.Ploidy()) + " against htslib's " + std::to_string(parsed.Ploidy());
    const auto n = [&](int per) { return static_cast<std::size_t>(per * bcf_hdr_nsamples(header)) * 4; };
    check("GT", Bytes(text.Genotypes(), n(text.Ploidy())), Bytes(parsed.Genotypes(), n(parsed.Ploidy())));
    if (text.DepthsPer() != parsed.DepthsPer() || text.QualitiesPer() != parsed.QualitiesPer())
        return "values per sample differ";
    check("DP", Bytes(text.Depths(), n(text.DepthsPer())), Bytes(parsed.Depths(), n(parsed.DepthsPer())));
    if (text.QualityIsFloat() != parsed.QualityIsFloat())
        return "GQ's type differs";
    if (text.QualityIsFloat())
        check("GQ", Bytes(text.QualitiesFloat(), n(text.QualitiesPer())),
              Bytes(parsed.QualitiesFloat(), n(parsed.QualitiesPer())));
    else
        check("GQ", Bytes(text.QualitiesInt(), n(text.QualitiesPer())),
              Bytes(parsed.QualitiesInt(), n(parsed.QualitiesPer())));
    // The line's other columns, parsed by htslib only as far as INFO, as the import then does.
    Record sites(bcf_init(), &bcf_destroy);
    if (!HtslibParse(header, line, sites.get(), BCF_UN_SHR))
        return "htslib refuses the line's first columns alone";
    if (sites->rid != whole->rid || sites->pos != whole->pos || sites->rlen != whole->rlen ||
        sites->n_allele != whole->n_allele || sites->n_info != whole->n_info ||
        Bytes(sites->shared.s, sites->shared.l) != Bytes(whole->shared.s, whole->shared.l))
        difference += "the first columns differ; ";
    return difference;
}

// `before`, a NUL, `after`.
std::string WithNul(const char* before, const char* after) {
    std::string text = before;
    text.push_back('\0');
    return text.append(after);
}

// The sample columns `columns` (FORMAT on) of a record of a header declared as `declared`, compared.
std::string CompareColumns(Declared declared, const std::string& columns, bool depth, bool quality, bool& taken) {
    const Header header = MakeHeader(declared);
    const std::string line = "c1\t100\trs1\tA\tC,G\t50\tPASS\tDP=7\t" + columns;
    return Compare(header.get(), line, line.size() - columns.size(), depth, quality, taken);
}

class QuietHtslib : public ::testing::Test {
protected:
    void SetUp() override {
        m_level = hts_get_log_level();
        hts_set_log_level(HTS_LOG_OFF);
    }
    void TearDown() override { hts_set_log_level(m_level); }

private:
    htsLogLevel m_level = HTS_LOG_WARNING;
};

using SampleValuesAgainstHtslib = QuietHtslib;

// Each form: taken by the import's reading or not, without the depth and quality filters and with them, and
// where taken read to the bit as htslib reads it.
TEST_F(SampleValuesAgainstHtslib, TheFormsCallersWriteAndTheUnusualOnes) {
    struct Case {
        const char* what;
        std::string columns;
        bool plain, filtered; // taken without DP and GQ read, and with them
        Declared declared = Declared::Usual;
    };
    const std::vector<Case> cases{
        {"GT:DP:GQ", "GT:DP:GQ\t0/1:12:99\t1|0:3:.\t./.:0:5", true, true},
        {"GT alone", "GT\t0/1\t1/1\t0/0", true, true},
        {"haploid and diploid", "GT:DP\t0:5\t1/1:6\t.:7", true, true},
        {"all haploid", "GT\t0\t1\t.", true, true},
        {"alleles of several digits", "GT\t10/2\t0/11\t1234567|4", true, true},
        {"phased, missing and half missing", "GT\t.|.\t0|.\t.|1", true, true},
        {"dropped trailing fields", "GT:DP:GQ\t0/1\t1/1:4\t0/0:5:6", true, true},
        {"GT last", "DP:GQ:GT\t4:5:0/1\t.:.:1/1\t7:8:0/0", true, true},
        {"other fields", "GT:AD:DP:GQ:PL:GL:PID\t0/1:3,4:7:20:10,0,30:-1.5,-0.1,-3.0:a_b\t1/1:0,9:9:27:.,.,.:.:.\t0/0",
         true, true},
        {"missing in lists", "GT:AD:PL\t0/1:.,.:.\t1/1:.:0,0,0\t0/0:1,.:.", true, true},
        {"negative numbers in fields not read", "GT:AD:GL\t0/1:-1,2:-0.5\t1/1:0,-3:-2\t0/0:1,1:0", true, true},
        {"a string of commas, bars and slashes", "GT:PID\t0|1:a,b|c/d\t1|0:.\t0/0:", true, true},
        {"a GT that is not first, dropped", "DP:GT\t4\t5:0/1\t6:1/1", false, false},
        {"a negative DP", "GT:DP\t0/1:-1\t1/1:3\t0/0:4", true, false},
        {"two DP values", "GT:DP\t0/1:3,4\t1/1:3\t0/0:4", true, false},
        {"a GQ with a fraction, declared Float", "GT:GQ\t0/1:20.5\t1/1:3\t0/0:4", true, false, Declared::FloatQuality},
        {"a whole GQ declared Float", "GT:GQ\t0/1:20\t1/1:.\t0/0", true, true, Declared::FloatQuality},
        {"a GQ with a fraction, declared Integer", "GT:GQ\t0/1:20.5\t1/1:3\t0/0:4", false, false},
        {"a number of ten digits", "GT:DP\t0/1:1234567890\t1/1:3\t0/0:4", false, false},
        {"an allele of eight digits", "GT\t12345678/0\t0/1\t0/0", false, false},
        {"no GT", "DP:GQ\t4:5\t6:7\t8:9", false, false},
        {"FORMAT .", ".\t.\t.\t.", false, false},
        {"an undeclared key", "GT:ZZ\t0/1:x\t1/1:y\t0/0:z", false, false},
        {"a key twice", "GT:DP:DP\t0/1:1:2\t1/1:3:4\t0/0:5:6", false, false},
        {"a flag key", "GT:FL\t0/1:1\t1/1:1\t0/0:1", false, false},
        {"an empty key", "GT::DP\t0/1::1\t1/1::3\t0/0::5", false, false},
        {"a column too many", "GT\t0/1\t1/1\t0/0\t0/1", false, false},
        {"a column too few", "GT\t0/1\t1/1", false, false},
        {"a trailing tab", "GT\t0/1\t1/1\t0/0\t", false, false},
        {"more fields than keys", "GT\t0/1:5\t1/1\t0/0", false, false},
        {"an empty field", "GT:DP\t0/1:\t1/1:3\t0/0:4", false, false},
        {"an empty column", "GT\t\t1/1\t0/0", false, false},
        {"triploid", "GT\t0/1/1\t1/1\t0/0", false, false},
        {"triploid, an allele of two digits first", "GT\t10/1/1\t1/1\t0/0", false, false},
        {"GT declared Integer", "GT\t0/1\t1/1\t0/0", false, false, Declared::IntegerGenotype},
        {"DP declared Float", "GT:DP\t0/1:3\t1/1:4\t0/0:5", true, false, Declared::FloatDepth},
        {"a key declared as INFO only", "GT:MQ\t0/1:3\t1/1:4\t0/0:5", false, false},
        {"a phase mark first", "GT\t|0|1\t1/1\t0/0", false, false},
        {"not an allele", "GT\t0/a\t1/1\t0/0", false, false},
        {"two marks", "GT\t0//1\t1/1\t0/0", false, false},
        {"a letter after the alleles", "GT\t0/1x\t1/1\t0/0", false, false},
        {"an exponent", "GT:GL\t0/1:1e-5\t1/1:0\t0/0:0", false, false},
        {"a fraction without digits before or after", "GT:GL\t0/1:.5,1.\t1/1:0\t0/0:0", false, false},
        {"a fraction in an Integer field", "GT:AD\t0/1:1.5\t1/1:0\t0/0:0", false, false},
        {"a CR in a column", "GT\t0/1\r\t1/1\t0/0", false, false},
        {"a NUL in a string", WithNul("GT:PID\t0/1:a", "b\t1/1:c\t0/0:d"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool filtered : {false, true}) {
            bool taken = false;
            EXPECT_EQ(CompareColumns(c.declared, c.columns, filtered, filtered, taken), "") << "filtered: " << filtered;
            EXPECT_EQ(taken, filtered ? c.filtered : c.plain) << "filtered: " << filtered;
        }
    }
}

// Random lines from pools of valid and broken values of every type, in random FORMAT columns (keys missing,
// repeated, undeclared, in any order), with fields dropped and columns too many or too few: wherever the
// import's reading takes a line, htslib reads it alike. The seed is fixed, so that a failure comes again.
TEST_F(SampleValuesAgainstHtslib, RandomLinesAreReadAsHtslibReadsThem) {
    // Each pool's valid values first.
    struct Pool {
        std::vector<std::string> values;
        std::size_t valid;
    };
    const Pool genotypes{{"0/1",  "1|0", "./.", ".",    "0",         "1",          "0/0",    "1/1",  "2/1",
                          "10/3", "0|.", ".|1", "3|3",  "1234567/0", "0/1/2",      "10/1/1", "|0/1", "0/",
                          "/1",   "",    "a",   "0//1", "0/1x",      "12345678/0", "0/-1",   "+1/0", "./.|."},
                         14};
    const Pool integers{{"0", "7", "42", "999999999", ".", "-1", "-0", "1,2", "3,.,4", ".,.", "007", "1234567890", "",
                         "1.5", "x", "+3", "1,,2", "1,"},
                        11};
    const Pool floats{{"0", "-1.5", "2.25", ".", "-0.0,-1.2", "3", "12.000", "0.1,0.2,0.3", "1,.", "1e-3", ".5", "1.",
                       "nan", "", "x", "-", "-."},
                      9};
    const Pool strings{{"abc", "a,b", "a|b/c", "", ".", "x y", "0/1", std::string("a\0b", 3)}, 7};
    struct Key {
        const char* name;
        const Pool* pool;
    };
    const std::vector<Key> keys{{"GT", &genotypes}, {"DP", &integers}, {"GQ", &integers}, {"AD", &integers},
                                {"PL", &integers},  {"GL", &floats},   {"PID", &strings}, {"FL", &strings},
                                {"ZZ", &strings},   {"MQ", &integers}};
    std::mt19937 random(20250103);
    const auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    int taken = 0, lines = 0;
    for (int i = 0; i < 6000; ++i) {
        // The FORMAT column: mostly GT first and declared keys, now and then anything.
        std::vector<const Key*> format;
        if (!chance(10))
            format.push_back(&keys[0]);
        const std::size_t more = below(5);
        for (std::size_t k = 0; k < more; ++k) {
            const Key* key = &keys[1 + below(chance(10) ? keys.size() - 1 : 6)];
            if (chance(90))
                for (const Key* other : format)
                    if (other == key)
                        key = nullptr;
            if (key != nullptr)
                format.push_back(key);
        }
        if (format.empty())
            format.push_back(&keys[0]);
        if (chance(10))
            std::swap(format.front(), format[below(format.size())]);
        const Declared declared = chance(30)  ? Declared::FloatQuality
                                  : chance(3) ? Declared::IntegerGenotype
                                  : chance(3) ? Declared::FloatDepth
                                              : Declared::Usual;
        std::string columns;
        for (const Key* key : format)
            columns.append(columns.empty() ? "" : ":").append(key->name);
        // The sample columns, mostly valid values, some fields dropped.
        const int samples = chance(95) ? kSamples : kSamples + (chance(50) ? 1 : -1);
        for (int s = 0; s < samples; ++s) {
            columns += '\t';
            const std::size_t given = chance(85) ? format.size() : 1 + below(format.size());
            for (std::size_t f = 0; f < given; ++f) {
                const Pool& pool = format[f]->name == std::string("GQ") && declared == Declared::FloatQuality
                                       ? floats
                                       : *format[f]->pool;
                columns +=
                    (f == 0 ? "" : ":") + pool.values[chance(85) ? below(pool.valid) : below(pool.values.size())];
            }
        }
        const bool depth = chance(50), quality = chance(50);
        bool took = false;
        const std::string difference = CompareColumns(declared, columns, depth, quality, took);
        ASSERT_EQ(difference, "") << "line " << i << ": " << columns << "\nDP read: " << depth
                                  << ", GQ read: " << quality << ", header " << static_cast<int>(declared);
        taken += took ? 1 : 0;
        ++lines;
    }
    // Both readings are exercised: many lines taken, many handed to htslib.
    EXPECT_GT(taken, lines / 3);
    EXPECT_LT(taken, lines * 9 / 10);
}

// Every line of the real VCF (GATK's GT:AD:DP:GQ:PGT:PID:PL:PS, phased and unphased calls, missing ones),
// with the filters' fields read and without: all taken, and read as htslib reads them.
TEST_F(SampleValuesAgainstHtslib, TheRealVcfIsReadAsHtslibReadsIt) {
    const std::string path = std::string(QUILLMAR_REALDATA_DIR) + "/reads2map_ptremula_gatk_subset.vcf.gz";
    htsFile* file = hts_open(path.c_str(), "r");
    if (file == nullptr)
        GTEST_SKIP() << "no real data beside the repository";
    const Header header(bcf_hdr_read(file), &bcf_hdr_destroy);
    ASSERT_NE(header, nullptr);
    kstring_t line{0, 0, nullptr};
    int lines = 0, taken = 0;
    while (hts_getline(file, KS_SEP_LINE, &line) >= 0) {
        const std::string text(line.s, line.l);
        std::size_t format = 0;
        for (int tabs = 0; tabs < 8; ++tabs)
            format = text.find('\t', format) + 1;
        for (const bool filtered : {false, true}) {
            bool took = false;
            ASSERT_EQ(Compare(header.get(), text, format, filtered, filtered, took), "") << text.substr(0, 200);
            taken += took ? 1 : 0;
        }
        ++lines;
    }
    std::free(line.s);
    hts_close(file);
    EXPECT_EQ(lines, 1003);
    EXPECT_EQ(taken, 2 * lines);
}

} // namespace
} // namespace quillmar
