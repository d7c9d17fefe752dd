// SPDX-License-Identifier: GPL-2.0-or-later
// Tests that OneMap, Lep-MAP3 and MAPpoly read the files of their formats as the master file means them.
//
// The onemap, lepmap3 and mappoly formats read by the programs they are for: OneMap's read_onemap (and its
// find_bins run on what it read), Lep-MAP3's own parser (ParentCall2 printing the data as it read it), MAPpoly's
// read_geno_csv. Every file of the example, of the real files, of the master written from the real VCF and of a
// file of missing, dominant and invalid scores loads, holds the master's individuals (names and count) and its
// loci (names, count and order), and every genotype means for the program what the master meant: the allele each
// parent gave, as far as the file's line carries that parent, checked individual by individual and counted type
// by type. What a program has no code for is missing in it, and as many as the split warned of. Lep-MAP3 then
// maps the simulated file of ten linkage groups into its ten groups.
#include "ReaderSupport.h"
#include "SplitCommand.h"
#include "TestSupport.h"
#include "VcfCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace quillmar {
namespace {

using test::CommandLine;
using test::ReadBytes;
using test::RunTool;
using test::TempDir;
using test::ToolResult;
using test::WriteBytes;
using Lines = std::vector<std::string>;

const std::filesystem::path kSource(QUILLMAR_SOURCE_DIR);
const std::filesystem::path kRealData(QUILLMAR_REALDATA_DIR);
const std::filesystem::path kReaders(QUILLMAR_READERS_DIR);
const std::filesystem::path kRscript(QUILLMAR_RSCRIPT);
const std::filesystem::path kJava(QUILLMAR_JAVA);
const std::filesystem::path kLepmap(QUILLMAR_LEPMAP3_CLASSES);
const std::filesystem::path kScripts = kSource / "tests" / "readers";

Lines Fields(const std::string& line) {
    std::istringstream in(line);
    Lines fields;
    for (std::string f; in >> f;)
        fields.push_back(f);
    return fields;
}

Lines SplitAt(const std::string& text, char separator) {
    Lines parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

std::string Trimmed(const std::string& text) {
    const std::size_t from = text.find_first_not_of(" \t\r");
    if (from == std::string::npos)
        return {};
    return text.substr(from, text.find_last_not_of(" \t\r") - from + 1);
}

// ---- What the master file means ----------------------------------------------------------------------------

// What a genotype of the master says, by the definitions of the CP codes: two characters, the allele the female
// gave and the allele the male gave, each "0" or "1" (the first or second of that parent's pair, as the type
// names them) or "?" (unknown); "H" a heterozygote of two parents of one pair (which gave which is not said);
// "D0" and "D1" the dominant scores of the pair's first and second allele; "??" for missing and for codes the
// type does not know.
// clang-format off
const std::map<std::string, std::map<std::string, std::string>> kMeanings = {
    {"<abxaa>", {{"aa", "00"}, {"ab", "10"}}},
    {"<aaxab>", {{"aa", "00"}, {"ab", "01"}}},
    {"<abxab>", {{"aa", "00"}, {"ab", "H"}, {"bb", "11"}, {"a-", "D0"}, {"b-", "D1"}}},
    {"<abxac>", {{"aa", "00"}, {"ac", "01"}, {"ba", "10"}, {"bc", "11"},
                 {"au", "0?"}, {"bu", "1?"}, {"ua", "?0"}, {"uc", "?1"}}},
    {"<abxcd>", {{"ac", "00"}, {"ad", "01"}, {"bc", "10"}, {"bd", "11"},
                 {"au", "0?"}, {"bu", "1?"}, {"uc", "?0"}, {"ud", "?1"}}},
    {"<lmxll>", {{"ll", "00"}, {"lm", "10"}}},
    {"<nnxnp>", {{"nn", "00"}, {"np", "01"}}},
    // "kh", the ordered heterozygote of phase-known data: none of the three programs holds the order.
    {"<hkxhk>", {{"hh", "00"}, {"hk", "H"}, {"kh", "H"}, {"kk", "11"}, {"h-", "D0"}, {"k-", "D1"}}},
    {"<efxeg>", {{"ee", "00"}, {"ef", "10"}, {"fe", "10"}, {"eg", "01"}, {"ge", "01"}, {"fg", "11"}, {"gf", "11"},
                 {"fu", "1?"}, {"uf", "1?"}, {"gu", "?1"}, {"ug", "?1"}}},
};
// clang-format on

std::string MeaningOf(const std::string& type, const std::string& code) {
    const auto& codes = kMeanings.at(type);
    const auto it = codes.find(Lower(code));
    return it == codes.end() ? "??" : it->second;
}

bool IsMultiAllelic(const std::string& type) {
    return type == "<abxac>" || type == "<abxcd>" || type == "<efxeg>";
}
bool SegregatesIn(const std::string& type, bool female) {
    const std::string pair = type.substr(female ? 1 : 4, 2);
    return pair[0] != pair[1];
}

struct MasterLocus {
    std::string name, type;
    Lines codes;
    std::size_t number = 0; // in its population, from 1
};
struct MasterPopulation {
    std::string baseName;
    long long nind = -1;
    Lines names;
    std::vector<MasterLocus> loci;
    // The comment lines before each locus ("; group 003 markers 51"), by locus number.
    std::map<std::size_t, std::string> comments;

    std::size_t Individuals() const {
        if (nind > 0)
            return static_cast<std::size_t>(nind);
        return loci.empty() ? 0 : loci.front().codes.size();
    }
};

// The populations of a master file as its definition reads them: NAME, NIND and locus lines, comments after a
// ";", phase and classification tokens (which are not genotypes), an individual names section. A file of
// bare loci is one population of `givenBase`.
std::vector<MasterPopulation> ReadMaster(const std::filesystem::path& file, const std::string& givenBase = {}) {
    std::vector<MasterPopulation> pops;
    if (!givenBase.empty())
        pops.push_back({givenBase, -1, {}, {}, {}});
    bool inNames = false;
    std::string comment;
    for (std::string line : SplitAt(ReadBytes(file), '\n')) {
        line = Trimmed(line);
        const std::string lower = Lower(line);
        if (line.empty())
            continue;
        if (line[0] == ';') {
            comment = line;
            continue;
        }
        if (lower.rfind("name", 0) == 0 && lower.find('=') != std::string::npos) {
            std::string value = Trimmed(line.substr(line.find('=') + 1));
            value = value.substr(0, value.find(';'));
            value = Trimmed(value.substr(value.find('-') + 1));
            pops.push_back({Lower(value), -1, {}, {}, {}});
            inNames = false;
            continue;
        }
        if (inNames) {
            pops.back().names.push_back(Trimmed(line.substr(0, line.find(';'))));
            continue;
        }
        if (lower == "individual names:") {
            inNames = true;
            continue;
        }
        if (lower.rfind("nind", 0) == 0) {
            pops.back().nind = std::stoll(line.substr(line.find('=') + 1));
            continue;
        }
        if (line.find('<') == std::string::npos)
            continue;
        const Lines fields = Fields(line.substr(0, line.find(" ;")));
        MasterLocus locus{fields.at(0), Lower(fields.at(1)), {}, pops.back().loci.size() + 1};
        for (std::size_t i = 2; i < fields.size(); ++i)
            if (fields[i][0] != '{' && fields[i][0] != '(')
                locus.codes.push_back(fields[i]);
        if (!comment.empty())
            pops.back().comments[locus.number] = comment;
        comment.clear();
        pops.back().loci.push_back(locus);
    }
    return pops;
}

// ---- What each file holds, by the formats' rules -----------------------------------------------------------

enum class Program { Onemap, Lepmap3, Mappoly };
constexpr const char* kFormatNames[] = {"onemap", "lepmap3", "mappoly"};
void PrintTo(Program program, std::ostream* out) {
    *out << kFormatNames[static_cast<int>(program)];
}
const Lines kKinds = {"A", "F", "M"};

// The parents a file's line of a locus carries: "FM" both, "F" the female, "M" the male.
std::string Carried(const std::string& type, const std::string& kind) {
    const bool female = SegregatesIn(type, true), male = SegregatesIn(type, false);
    if (female && male && IsMultiAllelic(type) && kind != "A")
        return kind;
    return female && male ? "FM" : female ? "F" : "M";
}

bool HasLine(Program program, const std::string& type, const std::string& kind) {
    if (kind == "A")
        return program != Program::Mappoly || !IsMultiAllelic(type);
    return program != Program::Lepmap3 && SegregatesIn(type, kind == "F");
}

// OneMap's C.8: a locus of two like parents scored only dominantly, "D0" or "D1" its dominant score.
std::string DominantOnly(const MasterLocus& locus) {
    std::set<std::string> said;
    for (const std::string& code : locus.codes)
        if (const std::string m = MeaningOf(locus.type, code); m != "??")
            said.insert(m);
    if (said.count("D0") != 0 && said.size() == 1 + said.count("11"))
        return "D0";
    if (said.count("D1") != 0 && said.size() == 1 + said.count("00"))
        return "D1";
    return {};
}

// What a genotype meaning `m` of a locus is to the program in a line carrying `carried`; "??" for missing. Lost
// meanings (a program has no code for them) are missing, and counted.
struct Expectation {
    std::size_t lostPartly = 0, lostDominant = 0;
    std::string Of(Program program, const MasterLocus& locus, const std::string& carried, const std::string& m) {
        if (m == "??")
            return m;
        if (carried == "F")
            return m[0] == '?' || m.size() != 2 ? "??" : std::string(1, m[0]) + "?";
        if (carried == "M")
            return m[1] == '?' || m.size() != 2 ? "??" : "?" + std::string(1, m[1]);
        if (program == Program::Lepmap3)
            return m;
        if (m.size() == 2 && m.find('?') != std::string::npos) {
            ++lostPartly;
            return "??";
        }
        if (m[0] == 'D' && (program == Program::Mappoly || DominantOnly(locus).empty())) {
            ++lostDominant;
            return "??";
        }
        return m;
    }
};

// ---- What each program read --------------------------------------------------------------------------------

// One marker as a program holds it: its name, its type (OneMap's), and per individual the meaning (as in
// kMeanings, as far as the line carries the parents) or, for Lep-MAP3, the genotypes of its ten it allows.
struct ReadMarker {
    std::string name, type;
    Lines genotypes;
};
struct ReadFile {
    std::size_t individuals = 0, markers = 0, bins = 0;
    Lines names;
    std::vector<ReadMarker> loci;
};

std::map<std::string, ReadFile> ReadWithR(const std::filesystem::path& script, const std::filesystem::path& reader,
                                          const std::vector<std::filesystem::path>& files, const TempDir& dir) {
    std::vector<std::filesystem::path> args{script, reader};
    args.insert(args.end(), files.begin(), files.end());
    const ToolResult r = RunTool(CommandLine(kRscript, args), dir);
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<std::string, ReadFile> read;
    ReadFile* current = nullptr;
    for (const std::string& line : SplitAt(r.out, '\n')) {
        Lines f = Fields(line);
        if (f.empty())
            continue;
        const std::string key = f[0];
        f.erase(f.begin());
        if (key == "file")
            current = &read[f.at(0)];
        else if (current == nullptr)
            continue;
        else if (key == "individuals")
            current->individuals = std::stoul(f.at(0));
        else if (key == "markers")
            current->markers = std::stoul(f.at(0));
        else if (key == "bins")
            current->bins = std::stoul(f.at(0));
        else if (key == "names")
            current->names = f;
        else
            current->loci.push_back({key, {}, f});
    }
    return read;
}

// OneMap's codes of each type (read_onemap's codif_data: 0 missing, then in Wu's order) as meanings; C.8's "a"
// is the dominant score of the master's locus.
void OnemapMeanings(ReadMarker& marker, const MasterLocus& locus) {
    marker.type = marker.genotypes.at(0);
    marker.genotypes.erase(marker.genotypes.begin());
    const std::string dominant = DominantOnly(locus);
    const std::map<std::string, Lines> codes = {
        {"A.1", {"00", "01", "10", "11"}}, {"A.2", {"00", "01", "10", "11"}},
        {"B3.7", {"00", "H", "11"}},       {"C.8", {dominant, dominant == "D0" ? "11" : "00"}},
        {"D1.10", {"0?", "1?"}},           {"D2.15", {"?0", "?1"}}};
    for (std::string& g : marker.genotypes) {
        const std::size_t code = std::stoul(g);
        g = code == 0 ? "??" : codes.count(marker.type) != 0 ? codes.at(marker.type).at(code - 1) : "bad " + g;
    }
}

// MAPpoly's dosages (3 missing) as meanings of the parents the parents' dosages say the line carries.
void MappolyMeanings(ReadMarker& marker) {
    marker.type = marker.genotypes.at(0) + "," + marker.genotypes.at(1);
    marker.genotypes.erase(marker.genotypes.begin(), marker.genotypes.begin() + 2);
    for (std::string& g : marker.genotypes) {
        const int dose = std::stoi(g);
        if (dose == 3)
            g = "??";
        else if (marker.type == "1,1")
            g = dose == 0 ? "00" : dose == 1 ? "H" : "11";
        else if (marker.type == "1,0")
            g = std::to_string(dose) + "?";
        else if (marker.type == "0,1")
            g = "?" + std::to_string(dose);
        else
            g = "bad " + g;
    }
}

// Lep-MAP3's data as its parser read it (ParentCall2 printing it raw: each individual's ten likelihoods scaled
// to the largest): per marker its contig and position, and per individual the genotypes of likelihood 1.
ReadFile ReadWithLepmap(const std::filesystem::path& file, const TempDir& dir) {
    const ToolResult r =
        RunTool(CommandLine(kJava, {"-cp", kLepmap, "ParentCall2", "data=" + file.string(), "outputRaw=1"}), dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("rror"), std::string::npos) << r.err;
    static const Lines order = {"AA", "AC", "AG", "AT", "CC", "CG", "CT", "GG", "GT", "TT"};
    ReadFile read;
    std::size_t pedigree = 0;
    for (const std::string& line : SplitAt(r.out, '\n')) {
        if (line.empty() || line[0] == '#')
            continue;
        const Lines columns = SplitAt(line, '\t');
        if (pedigree++ < 6) {
            if (pedigree == 2)
                read.names.assign(columns.begin() + 2, columns.end());
            continue;
        }
        ReadMarker marker{columns.at(0), columns.at(1), {}};
        for (std::size_t i = 2; i < columns.size(); ++i) {
            const Lines values = Fields(columns[i]);
            EXPECT_EQ(values.size(), 10u) << line;
            std::string allowed;
            for (std::size_t j = 0; j < values.size(); ++j)
                if (std::stod(values[j]) > 0.5)
                    allowed += (allowed.empty() ? "" : "/") + order[j];
            marker.genotypes.push_back(allowed);
        }
        read.loci.push_back(marker);
    }
    read.individuals = read.names.size();
    read.markers = read.loci.size();
    return read;
}

// Lep-MAP3's genotype of two of a type's letters: the type's alleles are A, C, G, T in the order the type names
// them.
std::string LepmapGenotype(const std::string& type, char x, char y) {
    std::string letters;
    for (const std::size_t i : {1, 2, 4, 5})
        if (letters.find(type[i]) == std::string::npos)
            letters += type[i];
    const std::string nucleotides = "ACGT";
    std::string genotype{nucleotides.at(letters.find(x)), nucleotides.at(letters.find(y))};
    std::sort(genotype.begin(), genotype.end());
    return genotype;
}

// Lep-MAP3's genotypes a meaning allows; "??" allows all ten.
std::string LepmapGenotypes(const std::string& type, const std::string& m) {
    if (m == "??")
        return "AA/AC/AG/AT/CC/CG/CT/GG/GT/TT";
    std::set<std::string> allowed;
    for (std::size_t f = 0; f < 2; ++f)
        for (std::size_t g = 0; g < 2; ++g) {
            const char x = type[1 + f], y = type[4 + g];
            bool fits;
            if (m == "H")
                fits = f != g;
            else if (m[0] == 'D')
                fits = x == type[1 + (m[1] - '0')] || y == type[1 + (m[1] - '0')];
            else
                fits = (m[0] == '?' || m[0] - '0' == static_cast<int>(f)) &&
                       (m[1] == '?' || m[1] - '0' == static_cast<int>(g));
            if (fits)
                allowed.insert(LepmapGenotype(type, x, y));
        }
    std::string text;
    for (const std::string& g : allowed)
        text += (text.empty() ? "" : "/") + g;
    return text;
}

// ---- The check ---------------------------------------------------------------------------------------------

// A master file to split and how: its description, its path, and the population name for bare loci.
struct Input {
    const char* what;
    std::filesystem::path (*make)(const TempDir& dir); // empty path: not beside the repository
    const char* givenName;                             // "" when the file names its populations
};

std::filesystem::path Real(const char* name) {
    const std::filesystem::path path = kRealData / name;
    return std::filesystem::exists(path) ? path : std::filesystem::path();
}

const Input kInputs[] = {
    {"twopops", [](const TempDir&) { return kSource / "examples" / "twopops.loc"; }, ""},
    {"scores", [](const TempDir&) { return kScripts / "fixtures" / "scores.loc"; }, ""},
    {"rgxha", [](const TempDir&) { return Real("crosslink_rgxha_strawberry_RGxHA.loc"); }, "pop-rgxha"},
    {"group000", [](const TempDir&) { return Real("crosslink_000_strawberry_RGxHA_group000_phased.loc"); }, "pop-g0"},
    {"tengroups", [](const TempDir&) { return Real("crosslink_test01_orig_SIMULATED_10groups.loc"); }, "pop-sim"},
    // The master file quillmar-vcf writes from the real VCF, as a user writes it.
    {"vcf",
     [](const TempDir& dir) {
         const std::filesystem::path vcf = Real("reads2map_ptremula_gatk_subset.vcf.gz");
         if (vcf.empty())
             return vcf;
         const std::string master = (dir / "ptremula.loc").string(), vcfName = vcf.string();
         const char* argv[] = {"quillmar-vcf", "--female", "PT_F",         "--male",
                               "PT_M",         "--output", master.c_str(), vcfName.c_str()};
         std::ostringstream o, e;
         EXPECT_EQ(RunVcfCommand(8, argv, o, e), 0) << e.str();
         return dir / "ptremula.loc";
     },
     ""},
};

// Splits `master` in `format` into `out` with quillmar-split as a user would; returns its standard error.
std::string Split(const std::filesystem::path& master, const std::string& format, const char* givenName,
                  const TempDir& out) {
    const std::string masterName = master.string(), outName = out.path().string();
    std::vector<const char*> argv = {"quillmar-split", "-q",           "--format",
                                     format.c_str(),   "--output-dir", outName.c_str()};
    if (*givenName != '\0') {
        argv.push_back("--name");
        argv.push_back(givenName);
    }
    argv.push_back(masterName.c_str());
    std::ostringstream o, e;
    EXPECT_EQ(RunSplitCommand(static_cast<int>(argv.size()), argv.data(), o, e), 0) << e.str();
    return e.str();
}

class MapperReader : public testing::TestWithParam<std::tuple<Program, std::size_t>> {};

TEST_P(MapperReader, ReadsEveryGenotypeAsTheMasterMeansIt) {
    const auto [program, inputIndex] = GetParam();
    const Input& input = kInputs[inputIndex];
    const std::string format = kFormatNames[static_cast<int>(program)];
    TempDir dir, out;
    const std::filesystem::path master = input.make(dir);
    if (master.empty())
        GTEST_SKIP() << "no real data beside the repository";
    const std::string warnings = Split(master, format, input.givenName, out);
    const std::vector<MasterPopulation> pops =
        ReadMaster(master, *input.givenName != '\0' ? std::string(input.givenName).substr(4) : std::string());
    ASSERT_FALSE(pops.empty());

    for (const MasterPopulation& pop : pops) {
        const std::size_t individuals = pop.Individuals();
        Lines names = pop.names;
        for (std::size_t i = names.size(); i < individuals && pop.names.empty(); ++i)
            names.push_back("ind" + std::to_string(i + 1));
        // Every file of the population read by its program.
        std::map<std::string, ReadFile> read;
        for (const std::string& kind : kKinds) {
            const std::filesystem::path file = out / (pop.baseName + kind + ".loc");
            if (program == Program::Lepmap3) {
                if (kind == "A")
                    read[kind] = ReadWithLepmap(file, dir);
                else
                    EXPECT_FALSE(std::filesystem::exists(file)) << file;
                continue;
            }
            const auto [script, reader] =
                program == Program::Onemap
                    ? std::pair(kScripts / "onemap_genotypes.R", kReaders / "onemap")
                    : std::pair(kScripts / "mappoly_genotypes.R", kReaders / "mappoly" / "read_mappoly_csv.R");
            read[kind] = ReadWithR(script, reader, {file}, dir)[file.filename().string()];
        }
        Expectation expectation;
        for (const auto& [kind, got] : read) {
            SCOPED_TRACE(format + " " + input.what + " " + pop.baseName + kind);
            // The master's individuals: Lep-MAP3 names the parents first.
            Lines expectedNames = names;
            if (program == Program::Lepmap3)
                expectedNames.insert(expectedNames.begin(), {"female", "male"});
            EXPECT_EQ(got.names, expectedNames);
            EXPECT_EQ(got.individuals, expectedNames.size());
            // The master's loci that the file holds, in order.
            std::vector<const MasterLocus*> loci;
            for (const MasterLocus& locus : pop.loci)
                if (kMeanings.count(locus.type) != 0 && locus.codes.size() == individuals &&
                    HasLine(program, locus.type, kind))
                    loci.push_back(&locus);
            EXPECT_EQ(got.markers, loci.size());
            ASSERT_EQ(got.loci.size(), loci.size());
            if (program == Program::Onemap) {
                EXPECT_GE(got.bins, 1u); // find_bins ran on what OneMap read
                EXPECT_LE(got.bins, loci.size());
            }
            // Individual by individual, and counted by type and meaning.
            std::map<std::string, std::size_t> expectedCounts, readCounts;
            std::size_t compared = 0, differing = 0;
            for (std::size_t l = 0; l < loci.size(); ++l) {
                const MasterLocus& locus = *loci[l];
                ReadMarker marker = got.loci[l];
                const std::string carried = Carried(locus.type, kind);
                if (program == Program::Lepmap3) {
                    EXPECT_EQ(marker.name, locus.name);
                    EXPECT_EQ(marker.type, std::to_string(locus.number)); // the position column
                    ASSERT_EQ(marker.genotypes.size(), individuals + 2) << locus.name;
                    // The parents' genotypes follow from the type, as called.
                    const std::string& t = locus.type;
                    EXPECT_EQ(marker.genotypes[0], LepmapGenotype(t, t[1], t[2])) << locus.name;
                    EXPECT_EQ(marker.genotypes[1], LepmapGenotype(t, t[4], t[5])) << locus.name;
                    marker.genotypes.erase(marker.genotypes.begin(), marker.genotypes.begin() + 2);
                } else {
                    EXPECT_EQ(marker.name, locus.name);
                    if (program == Program::Onemap)
                        OnemapMeanings(marker, locus);
                    else
                        MappolyMeanings(marker);
                }
                ASSERT_EQ(marker.genotypes.size(), individuals) << locus.name;
                for (std::size_t i = 0; i < individuals; ++i) {
                    const std::string m = MeaningOf(locus.type, locus.codes[i]);
                    const std::string want = program == Program::Lepmap3 ? LepmapGenotypes(locus.type, m)
                                                                         : expectation.Of(program, locus, carried, m);
                    ++expectedCounts[locus.type + " " + m + " as " + want];
                    ++readCounts[locus.type + " " + m + " as " + marker.genotypes[i]];
                    ++compared;
                    if (marker.genotypes[i] != want && differing++ < 10)
                        ADD_FAILURE() << locus.name << " individual " << i + 1 << " (" << locus.codes[i] << "): read "
                                      << marker.genotypes[i] << ", meant " << want;
                }
            }
            EXPECT_EQ(differing, 0u);
            EXPECT_EQ(compared, loci.size() * individuals);
            EXPECT_EQ(readCounts, expectedCounts);
        }
        // What a program has no code for was warned of, as many as were lost (counted in the integrated file,
        // where every such genotype is).
        if (program != Program::Lepmap3) {
            Expectation integrated;
            for (const MasterLocus& locus : pop.loci)
                if (kMeanings.count(locus.type) != 0 && locus.codes.size() == individuals &&
                    HasLine(program, locus.type, "A"))
                    for (const std::string& code : locus.codes)
                        integrated.Of(program, locus, Carried(locus.type, "A"), MeaningOf(locus.type, code));
            const std::string missing = program == Program::Onemap ? "-" : "NA";
            for (const auto& [n, what] : {std::pair(integrated.lostDominant, " dominant scores written as " + missing),
                                          std::pair(integrated.lostPartly, " genotypes that give one parent's allele "
                                                                           "only written as " +
                                                                               missing)}) {
                const std::string warning = pop.baseName + ": " + std::to_string(n) + what;
                EXPECT_EQ(warnings.find(warning) != std::string::npos, n > 0) << warning << "\n" << warnings;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, MapperReader,
                         testing::Combine(testing::Values(Program::Onemap, Program::Lepmap3, Program::Mappoly),
                                          testing::Range(std::size_t{0}, std::size(kInputs))),
                         [](const testing::TestParamInfo<MapperReader::ParamType>& param) {
                             return std::string(kFormatNames[static_cast<int>(std::get<0>(param.param))]) + "_" +
                                    kInputs[std::get<1>(param.param)].what;
                         });

// A mapping result: Lep-MAP3's ParentCall2, Filtering2 and SeparateChromosomes2 on the simulated file of ten
// linkage groups put its markers into ten groups, each the markers of one of the file's groups (its comment
// lines give them).
TEST(MapperReaders, LepMap3MapsTheTenGroupsIntoTenGroups) {
    TempDir dir, out;
    const std::filesystem::path master = Real("crosslink_test01_orig_SIMULATED_10groups.loc");
    if (master.empty())
        GTEST_SKIP() << "no real data beside the repository";
    Split(master, "lepmap3", "pop-sim", out);
    const auto step = [&](const std::string& module, const std::vector<std::filesystem::path>& args,
                          const std::filesystem::path& into) {
        std::vector<std::filesystem::path> all{"-cp", kLepmap, module};
        all.insert(all.end(), args.begin(), args.end());
        const ToolResult r = RunTool(CommandLine(kJava, all), dir);
        ASSERT_EQ(r.status, 0) << module << ": " << r.err;
        WriteBytes(into, r.out);
    };
    step("ParentCall2", {"data=" + (out / "simA.loc").string()}, dir / "called.txt");
    step("Filtering2", {"data=" + (dir / "called.txt").string()}, dir / "filtered.txt");
    step("SeparateChromosomes2", {"data=" + (dir / "filtered.txt").string(), "lodLimit=10"}, dir / "map.txt");
    // The map: a comment line, then each marker's group in the order of the data, 0 for none.
    Lines groups;
    for (const std::string& line : SplitAt(ReadBytes(dir / "map.txt"), '\n'))
        if (!line.empty() && line[0] != '#')
            groups.push_back(Trimmed(line));
    const MasterPopulation pop = ReadMaster(master, "sim").at(0);
    ASSERT_EQ(groups.size(), pop.loci.size());
    std::map<std::string, std::set<std::string>> foundOf, trueOf;
    std::string group;
    for (std::size_t l = 0; l < pop.loci.size(); ++l) {
        if (pop.comments.count(l + 1) != 0)
            group = pop.comments.at(l + 1);
        ASSERT_NE(groups[l], "0") << pop.loci[l].name << " in no group";
        foundOf[group].insert(groups[l]);
        trueOf[groups[l]].insert(group);
    }
    EXPECT_EQ(foundOf.size(), 10u);
    EXPECT_EQ(trueOf.size(), 10u);
    for (const auto& [g, found] : foundOf)
        EXPECT_EQ(found.size(), 1u) << g << " is split";
    for (const auto& [g, truth] : trueOf)
        EXPECT_EQ(truth.size(), 1u) << "group " << g << " mixes groups";
}

// The checks can fail: the default format's files load in neither OneMap nor Lep-MAP3.
TEST(MapperReaders, TheDefaultFormatLoadsInNeither) {
    TempDir dir, out;
    Split(kSource / "examples" / "twopops.loc", "joinmap", "", out);
    const std::filesystem::path file = out / "apple1A.loc";
    EXPECT_NE(RunTool(CommandLine(kRscript, {kScripts / "onemap_genotypes.R", kReaders / "onemap", file}), dir).status,
              0);
    const ToolResult lepmap =
        RunTool(CommandLine(kJava, {"-cp", kLepmap, "ParentCall2", "data=" + file.string(), "outputRaw=1"}), dir);
    EXPECT_TRUE(lepmap.status != 0 || lepmap.err.find("rror") != std::string::npos) << lepmap.err;
}

} // namespace
} // namespace quillmar
