// SPDX-License-Identifier: GPL-2.0-or-later
// Master files as pipelines hand them to the command line: gzip- and bgzip-compressed, damaged or cut short on
// the way, and on standard input.
#include "CommandSupport.h"
#include "GzipBytes.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quillmar {
namespace {

using test::BgzipBytes;
using test::Command;
using test::CrLf;
using test::GzipBytes;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using Lines = std::vector<std::string>;

const std::filesystem::path kExamples = std::filesystem::path(QUILLMAR_SOURCE_DIR) / "examples";

// The process's standard input read from a file while it lives, as a shell's "< FILE" gives it.
class StandardInputFrom {
public:
    explicit StandardInputFrom(const std::filesystem::path& file) {
        std::fflush(stdin);
#if defined(_WIN32)
        m_saved = _dup(0);
        const int fd = _wopen(file.c_str(), _O_RDONLY | _O_BINARY);
        _dup2(fd, 0);
        _close(fd);
#else
        m_saved = dup(0);
        const int fd = open(file.c_str(), O_RDONLY);
        dup2(fd, 0);
        close(fd);
#endif
    }
    ~StandardInputFrom() {
#if defined(_WIN32)
        _dup2(m_saved, 0);
        _close(m_saved);
#else
        dup2(m_saved, 0);
        close(m_saved);
#endif
    }
    StandardInputFrom(const StandardInputFrom&) = delete;
    StandardInputFrom& operator=(const StandardInputFrom&) = delete;

private:
    int m_saved = -1;
};

// The example split from its gzip and bgzip forms (bgzip blocks of every size, down to a few bytes, so that
// lines and populations start inside blocks) gives its expected files byte for byte and the same log, in
// every format; so does a check.
TEST(Pipelines, CompressedMastersGiveTheFilesOfTheirText) {
    const std::string text = ReadBytes(kExamples / "twopops.loc");
    const struct {
        const char* what;
        std::string bytes;
    } forms[] = {
        {"gzip", GzipBytes(text)},
        {"bgzip", BgzipBytes(text)},
        {"bgzip in blocks of 5 bytes", BgzipBytes(text, 5)},
        {"two gzip members", GzipBytes(text.substr(0, 300)) + GzipBytes(text.substr(300))},
    };
    for (const std::string format : {"joinmap", "crosslink"}) {
        TempDir plain;
        WriteBytes(plain / "twopops.loc", text);
        const test::CommandResult expected = Command(
            {"--format", format, "--report", "--output-dir", plain.path().string(), (plain / "twopops.loc").string()});
        ASSERT_EQ(expected.status, 0) << expected.err;
        for (const auto& f : forms) {
            TempDir dir;
            WriteBytes(dir / "twopops.loc.gz", f.bytes);
            const std::string master = (dir / "twopops.loc.gz").string();
            const test::CommandResult r = Command({"--format", format, "--report", master});
            EXPECT_EQ(r.status, 0) << f.what << ": " << r.err;
            EXPECT_EQ(r.out, expected.out) << f.what;
            std::string err = expected.err;
            for (std::size_t at; (at = err.find((plain / "twopops.loc").string())) != std::string::npos;)
                err.replace(at, (plain / "twopops.loc").string().size(), master);
            EXPECT_EQ(r.err, err) << f.what;
            Lines files = plain.Files();
            std::replace(files.begin(), files.end(), std::string("twopops.loc"), std::string("twopops.loc.gz"));
            EXPECT_EQ(dir.Files(), files) << f.what;
            for (const std::string& file : plain.Files()) {
                if (file != "twopops.loc") {
                    EXPECT_EQ(ReadBytes(dir / file), ReadBytes(plain / file)) << f.what << " " << file;
                }
            }
            const test::CommandResult check = Command({"--check", "--format", format, master});
            const test::CommandResult plainCheck =
                Command({"--check", "--format", format, (plain / "twopops.loc").string()});
            EXPECT_EQ(check.status, plainCheck.status) << f.what << ": " << check.err;
            EXPECT_EQ(check.out, plainCheck.out) << f.what;
        }
    }
}

// A compressed master damaged or cut short on the way fails, naming the file and what is wrong, and nothing of
// it is put in place: not even its first population, which was read whole before the damage was met (a gzip
// stream tells damage only at its end, so the whole file is made sure of before a population's files go in
// place). The next FILE still runs.
TEST(Pipelines, ADamagedOrCutCompressedMasterWritesNothing) {
    std::string text = ReadBytes(kExamples / "twopops.loc");
    // A population large enough that the damage falls well after the first population's end.
    for (int i = 0; i < 20000; ++i) {
        text += 'Z';
        text += std::to_string(i);
        text += " <abxaa> ab aa ab aa ab aa\r\n";
    }
    const std::string gzip = GzipBytes(text);
    std::string flipped = gzip;
    flipped[flipped.size() - 7] ^= 0x10; // the check sum
    const std::string cut = "Cannot read the compressed file: its gzip stream ends early, the file is cut short.";
    const struct {
        const char* what;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"cut short", gzip.substr(0, gzip.size() - 40), cut},
        {"cut in its header", gzip.substr(0, 6), cut},
        {"a wrong check sum", flipped,
         "Cannot read the compressed file: its gzip stream is damaged: incorrect data check."},
        {"bgzip without its end-of-file block", BgzipBytes(text, 65280, false),
         "Cannot read the compressed file: its bgzip end-of-file block is missing, the file is cut short."},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteBytes(dir / "m.loc.gz", c.bytes);
        WriteBytes(dir / "good.loc", CrLf({"name = pop-g", "L <abxaa> ab"}));
        const std::string master = (dir / "m.loc.gz").string();
        const test::CommandResult r = Command({"--quiet", master, (dir / "good.loc").string()});
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.err, "quillmar-split: " + master + ": " + c.message + "\n") << c.what;
        EXPECT_EQ(dir.Files(), (Lines{"gA.loc", "gF.loc", "gM.loc", "good.loc", "m.loc.gz"})) << c.what;
    }
}

// "-" reads the master file from standard input, plain or compressed, and its files go to the current folder
// (or --output-dir); a file of bare loci is named with --name as any file is; a VCF on standard input is
// refused as a VCF file is.
TEST(Pipelines, StandardInputIsAMasterFile) {
    const std::string text = ReadBytes(kExamples / "twopops.loc");
    TempDir dir;
    std::filesystem::create_directory(dir / "out");
    const std::string expectedLog = "apple1A.loc created\napple1M.loc created\napple1F.loc created\n"
                                    "apple2A.loc created\napple2M.loc created\napple2F.loc created\n";
    const auto expectFiles = [](const std::filesystem::path& folder, const std::string& what) {
        EXPECT_EQ(TempDir::FilesIn(folder).size(), 6u) << what;
        for (const auto& e : std::filesystem::directory_iterator(kExamples / "expected"))
            EXPECT_EQ(ReadBytes(folder / e.path().filename()), ReadBytes(e.path())) << what << " " << e.path();
    };
    for (const auto& [what, bytes] : {std::pair<std::string, std::string>{"plain", text},
                                      std::pair<std::string, std::string>{"gzip", GzipBytes(text)}}) {
        WriteBytes(dir / "in", bytes);
        {
            const StandardInputFrom input(dir / "in");
            const test::CommandResult r = Command({"--output-dir", (dir / "out").string(), "-"});
            EXPECT_EQ(r.status, 0) << what << ": " << r.err;
            EXPECT_EQ(r.out, expectedLog) << what;
            EXPECT_EQ(r.err, "") << what;
        }
        expectFiles(dir / "out", what);
        for (const std::string& file : TempDir::FilesIn(dir / "out"))
            std::filesystem::remove(dir / "out" / file);
    }
    // Into the current folder.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::create_directory(dir / "here");
    std::filesystem::current_path(dir / "here");
    WriteBytes(dir / "in", text);
    test::CommandResult here;
    {
        const StandardInputFrom input(dir / "in");
        here = Command({"-"});
    }
    std::filesystem::current_path(before);
    EXPECT_EQ(here.status, 0) << here.err;
    expectFiles(dir / "here", "the current folder");

    const struct {
        const char* what;
        std::string bytes;
        Lines options;
        int status;
        std::string out, err;
    } cases[] = {
        {"bare loci, named",
         CrLf({"L1 <abxaa> ab aa"}),
         {"--name", "pop-s"},
         0,
         "standard input: no NAME line: split as population pop-s (NIND 2 from its first locus, POPT CP)\n"
         "sA.loc created\nsM.loc created\nsF.loc created\n",
         ""},
        {"bare loci, not named",
         CrLf({"L1 <abxaa> ab aa"}),
         {},
         0,
         "",
         "quillmar-split: -: warning: no population found in standard input: 1 locus lines and no NAME line; give "
         "them a population name with --name NAME\n"},
        {"a VCF",
         "##fileformat=VCFv4.2\n#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\n",
         {},
         1,
         "",
         "quillmar-split: -: a VCF file, not a locus file: quillmar-vcf (in the window, File > Import VCF...) "
         "writes a master file from it.\n"},
    };
    for (const auto& c : cases) {
        TempDir out;
        WriteBytes(dir / "in", c.bytes);
        Lines args = c.options;
        args.insert(args.end(), {"--output-dir", out.path().string(), "-"});
        const StandardInputFrom input(dir / "in");
        const test::CommandResult r = Command(args);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.out, c.out) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
    }
}

} // namespace
} // namespace quillmar
