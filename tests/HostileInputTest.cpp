// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of master files no one should write but someone will.
//
// Master files no one should write but someone will: binary data, NUL bytes inside lines, one line of
// 200 MB, a million tiny populations, base names far beyond the file system's limit or made of dots and
// separators. Each runs to its end or to a clear message, with memory bounded by the longest line rather
// than by the size of the file, and nothing is written outside the output folder.
#include "ChildProcess.h"
#include "TestSupport.h"
#include "core/base/SplitError.h"
#include "core/platform/Platform.h"
#include "core/reading/LineReader.h"
#include "core/run/SplitRun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <random>

namespace quillmar {
namespace {

using test::CrLf;
using test::ReadBytes;
using test::RecordingHost;
using test::RunInChild;
using test::TempDir;
using test::WriteBytes;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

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

// A text made of pieces, each repeated some number of times; streamed, never held whole.
struct Piece {
    std::string text;
    std::uint64_t times = 1;
};
using Pieces = std::vector<Piece>;

std::uint64_t SizeOf(const Pieces& pieces) {
    std::uint64_t n = 0;
    for (const Piece& p : pieces)
        n += p.text.size() * p.times;
    return n;
}

// Hands out the bytes a generator makes, piece by piece; the generator returns false at the end.
class GeneratedSource : public ByteSource {
public:
    explicit GeneratedSource(std::function<bool(std::string&)> next) : m_next(std::move(next)) {}
    static GeneratedSource Of(const Pieces& pieces) {
        std::size_t i = 0;
        std::uint64_t done = 0;
        return GeneratedSource([pieces, i, done](std::string& out) mutable {
            // Batch small repeated pieces so each call hands out a good block of bytes.
            out.clear();
            while (i < pieces.size() && out.size() < (std::size_t{1} << 16)) {
                if (done == pieces[i].times) {
                    ++i;
                    done = 0;
                    continue;
                }
                out += pieces[i].text;
                ++done;
            }
            return !out.empty();
        });
    }
    std::size_t Read(char* buffer, std::size_t size) override {
        while (m_pos == m_piece.size()) {
            m_pos = 0;
            if (m_done || !m_next(m_piece)) {
                m_done = true;
                m_piece.clear();
                return 0;
            }
        }
        const std::size_t n = std::min(size, m_piece.size() - m_pos);
        std::memcpy(buffer, m_piece.data() + m_pos, n);
        m_pos += n;
        return n;
    }

private:
    std::function<bool(std::string&)> m_next;
    std::string m_piece;
    std::size_t m_pos = 0;
    bool m_done = false;
};

// True when the file holds exactly the bytes of `pieces`; compared block by block.
::testing::AssertionResult FileHolds(const fs::path& file, const Pieces& pieces) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec)
        return ::testing::AssertionFailure() << file << " is missing";
    if (size != SizeOf(pieces))
        return ::testing::AssertionFailure() << file << " has " << size << " bytes, not " << SizeOf(pieces);
    std::FILE* f = OpenForReading(file);
    GeneratedSource expected = GeneratedSource::Of(pieces);
    std::vector<char> got(std::size_t{1} << 20), want(got.size());
    std::uint64_t offset = 0;
    for (;;) {
        const std::size_t n = std::fread(got.data(), 1, got.size(), f);
        std::size_t m = 0;
        while (m < n) {
            const std::size_t k = expected.Read(want.data() + m, n - m);
            if (k == 0)
                break;
            m += k;
        }
        if (m != n || std::memcmp(got.data(), want.data(), n) != 0) {
            std::fclose(f);
            return ::testing::AssertionFailure() << file << " differs in the block at " << offset;
        }
        offset += n;
        if (n < got.size())
            break;
    }
    std::fclose(f);
    return ::testing::AssertionSuccess();
}

// Splits a master file made by `source` into `out` in a forked child; the message and the child's peak memory.
test::ChildResult SplitInChild(const std::function<std::unique_ptr<ByteSource>()>& source, const fs::path& out,
                               bool splitOnly = false) {
    return RunInChild([&] {
        RecordingHost host;
        host.allowInspection = false;
        host.splitOnly = splitOnly;
        auto input = source();
        host.outputFolder = out;
        RunSplit(*input, "master.loc", host);
        return std::string();
    });
}

long long MiB(long long n) {
    return n << 20;
}

// The peak memory of a child that splits a small master file: what the process needs before any data.
long BaselineKb(const fs::path& out) {
    static long baseline = 0;
    if (baseline == 0)
        baseline = SplitInChild(
                       [] {
                           return std::make_unique<StringByteSource>(CrLf({"name = tiny", "l <abxaa> ab"}));
                       },
                       out)
                       .peakMemoryKb;
    return baseline;
}

// Every failure a run may end with, whatever the input.
bool IsRunMessage(const std::string& message) {
    return message.empty() || message == "Unable to insert a line" || message == "Stream write error" ||
           message.starts_with("Cannot create file ") ||
           (message.starts_with("Duplicate population name ") && message.size() > 26);
}

TEST(HostileInput, BinaryDataRunsToItsEndOrAClearMessage) {
    // Random bytes over the whole byte range, and over an alphabet rich in markers and line ends so that
    // populations, headers and locus lines of every kind turn up.
    const std::string markers[] = {"NAME",    "name = ", "-",       "NIND",    "POPT",
                                   "<",       ">",       "<ABXCD>", "<abxac>", "<abxaa>",
                                   "<AAXAB>", "<abxab>", " ",       "\t",      "\r",
                                   "\n",      "\r\n",    ";",       "=",       "U",
                                   "AC",      "bd",      "..",      "/",       std::string(1, '\0'),
                                   "\x1a",    "\xff",    "x"};
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        std::string data;
        const bool wholeRange = seed % 2 == 1;
        while (data.size() < (std::size_t{1} << 20)) {
            if (wholeRange)
                data.push_back(static_cast<char>(random() & 0xff));
            else
                data += markers[random() % std::size(markers)];
        }
        TempDir dir;
        RecordingHost host;
        host.allowInspection = false;
        StringByteSource source(data, 4093);
        std::string message;
        try {
            host.outputFolder = dir.path();
            RunSplit(source, "random.loc", host);
        } catch (const SplitError& e) {
            message = e.what();
        }
        EXPECT_TRUE(IsRunMessage(message)) << "seed " << seed << ": " << message;
        // Exactly the files logged as created are there: no temporary file, nothing half written.
        Lines created;
        for (const auto& line : host.Log.Lines())
            if (line.ends_with(" created"))
                created.push_back(line.substr(0, line.size() - 8));
        std::sort(created.begin(), created.end());
        EXPECT_EQ(dir.Files(), created) << "seed " << seed;
    }
}

TEST(HostileInput, NulBytesInsideLinesAreKeptLikeAnyOtherByte) {
    using namespace std::string_literals;
    TempDir dir;
    RecordingHost host;
    host.allowInspection = false;
    // ("nul" alone is a device name on Windows, refused everywhere.)
    StringByteSource source(CrLf({"name = pop-nuls", "nind = 2\0x"s, "popt = CP", "l\0one <abxcd> ac\0 bd u\0"s,
                                  "l2 <abxaa> \0\0"s, "\0; not a comment"s}));
    host.outputFolder = dir.path();
    RunSplit(source, "master.loc", host);
    EXPECT_EQ(ReadBytes(dir / "nulsA.loc"), CrLf({"NAME = POP-NULS", "nloc=2", "NIND = 2\0X"s, "POPT = CP",
                                                  "L\0ONE <ABXCD>   AC\0 BD --"s, "L2 <ABXAA> \0\0"s}));
    // The recoded per-parent lines write "--" for the codes their tables do not know, "AC\0" and "U\0".
    EXPECT_EQ(ReadBytes(dir / "nulsF.loc"), CrLf({"NAME = POP-NULS_F", "nloc=2", "NIND = 2\0X"s, "POPT = CP",
                                                  "L\0ONE <ABxAA>   -- Ba --"s, "L2 <ABXAA> \0\0"s}));
    EXPECT_EQ(ReadBytes(dir / "nulsM.loc"),
              CrLf({"NAME = POP-NULS_M", "nloc=1", "NIND = 2\0X"s, "POPT = CP", "L\0ONE <AAxAB>   -- ab --"s}));

    // A NUL byte cannot stand in a file name: the message shows it as "\0"; nothing is written.
    TempDir other;
    StringByteSource named(CrLf({"name = pop-n\0x"s, "l <abxaa> ab"}));
    std::string message;
    try {
        host.outputFolder = other.path();
        RunSplit(named, "master.loc", host);
    } catch (const SplitError& e) {
        message = e.what();
    }
    EXPECT_EQ(message, "Cannot create file n\\0xA.loc: holds a control character");
    EXPECT_TRUE(other.Files().empty());
}

TEST(HostileInput, ALineOf200MegabytesIsSplitWholeInMemoryBoundedByTheLine) {
    QUILLMAR_NEEDS_CHILD_PROCESS();                               // its peak memory is measured in a child
    const std::uint64_t repeats = (std::uint64_t{200} << 20) / 6; // " ac bd": six bytes, two genotypes
    const Pieces master{
        {CrLf({"name = pop-big", "nind = 2", "popt = CP"}) + "big <abxcd>"}, {" ac bd", repeats}, {"\r\n"}};
    TempDir dir;
    const test::ChildResult r =
        SplitInChild([&] { return std::make_unique<GeneratedSource>(GeneratedSource::Of(master)); }, dir.path());
    ASSERT_TRUE(r.finished) << r.message;
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(dir.Files(), (Lines{"bigA.loc", "bigF.loc", "bigM.loc"}));
    const std::string header = CrLf({"nloc=1", "NIND = 2", "POPT = CP"});
    EXPECT_TRUE(FileHolds(dir / "bigA.loc",
                          {{"NAME = POP-BIG\r\n" + header + "BIG <ABXCD>  "}, {" AC BD", repeats}, {"\r\n"}}));
    EXPECT_TRUE(FileHolds(dir / "bigF.loc",
                          {{"NAME = POP-BIG_F\r\n" + header + "BIG <ABxAA>  "}, {" Aa Ba", repeats}, {"\r\n"}}));
    EXPECT_TRUE(FileHolds(dir / "bigM.loc",
                          {{"NAME = POP-BIG_M\r\n" + header + "BIG <AAxAB>  "}, {" Aa ab", repeats}, {"\r\n"}}));

    // The line is held several times over (the reader's block, the split's three lines and the three lists,
    // each growing by doubling), but memory grows with the line, not without bound.
    const long long line = static_cast<long long>(SizeOf(master));
    const long long peak =
        static_cast<long long>(r.peakMemoryKb) * 1024 - static_cast<long long>(BaselineKb(dir.path())) * 1024;
    EXPECT_LT(peak, 16 * line) << "peak " << (peak >> 20) << " MiB over the baseline for a " << (line >> 20)
                               << " MiB line";
}

// Counts the log's lines instead of keeping them: the log of a million populations is not what is measured.
class CountingLog : public LineList {
public:
    void Append(std::string_view line) override {
        if (line.ends_with(" created"))
            created.emplace_back(line.substr(0, line.size() - 8));
        else
            ++others[std::string(line)];
    }
    void Insert(std::size_t, std::string_view line) override { Append(line); }
    std::size_t Count() const override { return 0; }
    void Clear() override {}
    void SaveToFile(const fs::path&, const std::string&) override {}

    Lines created;
    std::map<std::string, std::size_t> others;
};

TEST(HostileInput, AMillionTinyPopulationsRunInBoundedMemory) {
    QUILLMAR_NEEDS_CHILD_PROCESS(); // its peak memory is measured in a child
    // A million populations; every thousandth is named, the others have an empty base name and are skipped,
    // so the run goes through a million population changes but writes three thousand files. The
    // address-sanitized build maps and unmaps every population's list blocks and slows down badly under
    // load, so it runs a fiftieth of them.
    constexpr std::size_t kPopulations = kAddressSanitizer ? 20000 : 1000000;
    constexpr std::size_t kEvery = 1000;
    const auto master = [] {
        return std::make_unique<GeneratedSource>([i = std::size_t{0}](std::string& out) mutable {
            out.clear();
            for (; i < kPopulations && out.size() < (std::size_t{1} << 16); ++i) {
                if (i % kEvery == kEvery - 1)
                    out += "name = pop-p" + std::to_string(i) + "\r\nnind = 2\r\npopt = CP\r\nl" + std::to_string(i) +
                           " <abxcd> ac ud\r\n";
                else
                    out += "name = pop-\r\nnind = 2\r\npopt = CP\r\nl <abxaa> ab aa\r\n";
            }
            return !out.empty();
        });
    };
    TempDir dir;
    const test::ChildResult r = RunInChild([&] {
        RecordingHost host;
        CountingLog log;
        struct Host : RecordingHost {
            LineList* counted = nullptr;
            LineList& log() override { return *counted; }
            // Counted in the log only: a million warnings must not be kept.
            void Warning(std::string_view text) override { counted->Append(text); }
        } counting;
        counting.counted = &log;
        counting.allowInspection = false;
        auto input = master();
        counting.outputFolder = dir.path();
        RunSplit(*input, "master.loc", counting);
        // Report what the log saw; the parent checks it.
        return std::to_string(log.created.size()) + " created, " +
               std::to_string(log.others["unnamed population skipped"]) + " skipped, " +
               std::to_string(log.others.size()) + " other kinds";
    });
    ASSERT_TRUE(r.finished) << r.message;
    constexpr std::size_t kNamed = kPopulations / kEvery;
    EXPECT_EQ(r.message, std::to_string(3 * kNamed) + " created, " + std::to_string(kPopulations - kNamed) +
                             " skipped, 1 other kinds");
    EXPECT_EQ(dir.Files().size(), 3 * kNamed);
    EXPECT_EQ(ReadBytes(dir / "p999M.loc"),
              CrLf({"NAME = POP-P999_M", "NLOC=1", "NIND = 2", "POPT = CP", "L999 <AAxAB>   Aa ab"}));
    const std::string last = std::to_string(kPopulations - 1);
    EXPECT_EQ(ReadBytes(dir / ("p" + last + "F.loc")),
              CrLf({"NAME = POP-P" + last + "_F", "nloc=1", "NIND = 2", "POPT = CP", "L" + last + " <ABxAA>   Aa --"}));

    // The master file streams through: memory stays near the baseline, far below the file's size. An
    // address-sanitized build holds freed blocks back for a while (its quarantine), so it gets that much more.
    const long long input = static_cast<long long>(kPopulations) * 50;
    const long long allowance = MiB(24) + (kAddressSanitizer ? MiB(256) : 0);
    const long long peak =
        static_cast<long long>(r.peakMemoryKb) * 1024 - static_cast<long long>(BaselineKb(dir.path())) * 1024;
    EXPECT_LT(peak, allowance) << "peak " << (peak >> 20) << " MiB over the baseline; the master file has "
                               << (input >> 20) << " MiB";
}

struct NameCase {
    std::string nameLine;
    std::string message; // "" when the files are written
    Lines files;         // in the output folder afterwards
};

TEST(HostileInput, BaseNamesOfDotsSeparatorsAndExtremeLengthsStayInTheOutputFolder) {
    const std::string limit(250, 'x'); // with "A.loc", exactly the file system's 255-byte limit
    // clang-format off
    const NameCase cases[] = {
        {"name = pop-..", "", {"..A.loc", "..F.loc", "..M.loc", "aA.loc", "aF.loc", "aM.loc"}},
        {"name = pop-.", "", {".A.loc", ".F.loc", ".M.loc", "aA.loc", "aF.loc", "aM.loc"}},
        {"name = pop-~", "", {"aA.loc", "aF.loc", "aM.loc", "~A.loc", "~F.loc", "~M.loc"}},
        {"name = pop-" + limit, "", {"aA.loc", "aF.loc", "aM.loc", limit + "A.loc", limit + "F.loc", limit + "M.loc"}},
        {"name = pop-" + limit + "y", "Cannot create file " + limit + "yA.loc: name too long",
         {"aA.loc", "aF.loc", "aM.loc"}},
        {"name = pop-" + std::string(10000, 'z'), "Cannot create file " + std::string(10000, 'z') + "A.loc: name too long",
         {"aA.loc", "aF.loc", "aM.loc"}},
        {"name = pop-../up", "Cannot create file ../upA.loc: leads outside the output folder", {"aA.loc", "aF.loc", "aM.loc"}},
        {"name = pop-/tmp/x", "Cannot create file /tmp/xA.loc: leads outside the output folder", {"aA.loc", "aF.loc", "aM.loc"}},
        {"name = pop-a/../b", "Cannot create file a/../bA.loc: leads outside the output folder", {"aA.loc", "aF.loc", "aM.loc"}},
        {"name = pop-..\\..", "Cannot create file ..\\..A.loc: leads outside the output folder", {"aA.loc", "aF.loc", "aM.loc"}},
        {"name = pop-a/b", "Cannot create file a/bA.loc: holds '/'", {"aA.loc", "aF.loc", "aM.loc"}},
        {"name = pop-c:d", "Cannot create file c:dA.loc: holds ':'", {"aA.loc", "aF.loc", "aM.loc"}},
        {"name = pop-e|f", "Cannot create file e|fA.loc: holds '|'", {"aA.loc", "aF.loc", "aM.loc"}},
        {"name = pop-g\x01h", "Cannot create file g\\x01hA.loc: holds a control character", {"aA.loc", "aF.loc", "aM.loc"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        TempDir sandbox;
        fs::create_directory(sandbox / "in");
        fs::create_directory(sandbox / "out");
        const std::string master = CrLf({"name = a", "l <abxaa> ab", c.nameLine, "nind = 1", "m <abxcd> ac"});
        WriteBytes(sandbox / "in" / "master.loc", master);
        RecordingHost host;
        host.allowInspection = false;
        std::string message;
        std::size_t line = 0;
        try {
            host.outputFolder = sandbox / "out";
            RunSplit(sandbox / "in" / "master.loc", host);
        } catch (const SplitError& e) {
            message = e.what();
            line = e.Line();
        }
        const std::string what = c.nameLine.substr(0, 40);
        EXPECT_EQ(message, c.message) << what;
        // A refused name fails with the line of its NAME line, before any file of its population is made.
        EXPECT_EQ(line, c.message.empty() ? 0u : 3u) << what;
        EXPECT_EQ(sandbox.Files(), (Lines{"in", "out"})) << what;
        EXPECT_EQ(ReadBytes(sandbox / "in" / "master.loc"), master) << what;
        Lines out;
        for (const auto& e : fs::directory_iterator(sandbox / "out"))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        EXPECT_EQ(out, c.files) << what;
        EXPECT_EQ(ReadBytes(sandbox / "out" / "aA.loc"), CrLf({"NAME = A", "NLOC=1", "L <ABXAA> AB"})) << what;
    }
}

} // namespace
} // namespace quillmar
