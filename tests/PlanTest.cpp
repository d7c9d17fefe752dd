// SPDX-License-Identifier: GPL-2.0-or-later
// Tests that a population read ahead foretells its files exactly.
//
// A run reads each population ahead to tell lists that write straight into their files how those files
// start. The plan must be exactly what the list holds when it is saved, whatever the master file holds.
#include "GzipBytes.h"
#include "TestSupport.h"
#include "core/base/SplitError.h"
#include "core/lists/StreamingLineList.h"
#include "core/reading/GzipSource.h"
#include "core/reading/LineReader.h"
#include "core/run/SplitRun.h"

#include <gtest/gtest.h>

#include <random>

namespace quillmar {
namespace {

using test::CrLf;
using test::TempDir;

// An in-memory list that wants a plan and checks, when saved, that the plan foretold it.
class PlanCheckingList : public MemoryLineList {
public:
    bool WantsPlan() const override { return true; }
    void Plan(const ListPlan& plan) override {
        m_plan = plan;
        m_planned = true;
    }
    void Clear() override {
        MemoryLineList::Clear();
        m_planned = false;
    }
    void SaveToFile(const std::filesystem::path& file, const std::string& shownName) override {
        Check(file, shownName, false);
        MemoryLineList::SaveToFile(file, shownName);
    }
    void SaveToFileLf(const std::filesystem::path& file, const std::string& shownName) override {
        Check(file, shownName, true);
        MemoryLineList::SaveToFileLf(file, shownName);
    }
    int saves = 0, unplanned = 0;

private:
    void Check(const std::filesystem::path& file, const std::string& shownName, bool lf) {
        ++saves;
        if (!m_planned) {
            ++unplanned;
        } else {
            EXPECT_EQ(m_plan.target, file);
            EXPECT_EQ(m_plan.shownName, shownName);
            EXPECT_EQ(m_plan.lf, lf) << shownName;
            ASSERT_LE(m_plan.head.size(), Count());
            for (std::size_t i = 0; i < m_plan.head.size(); ++i)
                EXPECT_EQ(m_plan.head[i], Line(i)) << "line " << i << " of " << shownName;
            EXPECT_GE(m_plan.head.size(), std::min<std::size_t>(Count(), 2)) << shownName;
        }
    }

    ListPlan m_plan;
    bool m_planned = false;
};

// Options that change between populations (as at a pause in the window): a population read ahead with the
// options of the one before is read again.
class TogglingHost : public test::MemoryHost {
public:
    void Repaint(LineList& list) override {
        MemoryHost::Repaint(list);
        if (toggle && &list == &log()) {
            newCodes = !newCodes;
            splitOnly = !splitOnly;
        }
    }
    bool toggle = false;
};

class PlanHost : public TogglingHost {
public:
    LineList& IntegratedLines() override { return a; }
    LineList& FemaleLines() override { return f; }
    LineList& MaleLines() override { return m; }
    PlanCheckingList a, f, m;
};

std::string RandomMaster(std::mt19937& rng) {
    // clang-format off
    static const char* kLines[] = {
        "name = pop-a",
        "name = pop-b",
        "name = ",
        "nind = 2",
        "popt = CP",
        "nloc = 3",
        "; comment",
        "  ; indented",
        "L1 <abxaa> ab aa",
        "L2 <aaxab> aa ab ; note",
        "L3 <abxac> ac bu",
        "L4 <abxcd> ad uu",
        "L5 <lmxll> {0-} ll lm",
        "L6 <hkxhk> hh kk",
        "L7 <zzxzz> x",
        "L8 <abxab>",
        "  ab aa",
        "individual names:",
        "plant1",
        "",
        "L9 <efxeg> ee fg",
        "name = pop-c ; third",
        "LNAME <abxaa> ab",
        // Shapes of real files: types alone, glued types, quoted cells, header words in names, padded and
        // other header lines (in whatever order the picks give them).
        "L10 <lmxll>",
        "L11 <nnxnp> {-0}",
        "L12 <abxcd>",
        "L13<lmxll>ll lm",
        "L14 <hkxhk>{01} hh kh",
        "\"L15\" \"<nnxnp>\" \"nn\" np",
        "L16 <abxcd> \"(ac,ad,bc,bd)\" ac bd",
        "RENAMED <abxab> aa ab",
        "APOPT1 <abxaa> ab aa",
        "nind = 2\t\t\t",
        "popt = HAP",
        "NLOC=2",
        ("name = Gr\xC3\xB6\xC3\x9F" "e\t\t"), // two literals: "\x9Fe" would be one escape
        // Spreadsheet and export shapes: types without brackets, column-header rows and other lines that are
        // neither loci nor header lines, quoted wrapped genotypes, names sections in mixed case, NAME values
        // that hold a type, every letter of a name lower-cased.
        "m20 lmxll ll lm",
        "\"m21\" \"nnxnp\" {-0} nn \"np\"",
        "m22\thkxhk\thh\tkk",
        "locus\ttype\tg1\tg2",
        "a note",
        "\"ll\" \"lm\"",
        "Individual Names:",
        "Plant_a ; first",
        "name = F1 <a x b> -d",
        "name = pop-\xC8\x98iria",
    };
    // clang-format on
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kLines) - 1);
    std::uniform_int_distribution<int> length(0, 30);
    std::vector<std::string> lines;
    const int n = length(rng);
    for (int i = 0; i < n; ++i)
        lines.emplace_back(kLines[pick(rng)]);
    return CrLf(lines);
}

// The lists the command line uses, which write each line straight into its file when planned.
class StreamingHost : public TogglingHost {
public:
    explicit StreamingHost(const std::filesystem::path& folder) : a(folder), f(folder), m(folder) {}
    LineList& IntegratedLines() override { return a; }
    LineList& FemaleLines() override { return f; }
    LineList& MaleLines() override { return m; }
    StreamingLineList a, f, m;
};

// Runs `master` into `folder`; the failure's message, empty when none. Chunk 0: the master bgzip-compressed in
// blocks of a few bytes, read decompressed (reading ahead continues from a copy of the decompression state).
std::string SplitInto(const std::string& master, std::size_t chunk, test::MemoryHost& host,
                      const std::filesystem::path& folder) {
    StringByteSource plain(master, chunk);
    GzipSource compressed(std::make_unique<StringByteSource>(test::BgzipBytes(master, 7)), true);
    ByteSource& source = chunk == 0 ? static_cast<ByteSource&>(compressed) : plain;
    try {
        host.outputFolder = folder;
        RunSplit(source, "m.loc", host);
    } catch (const SplitError& e) {
        return e.what();
    }
    return {};
}

// Random master files, in every format: each plan foretells the list as it is saved, and the streaming lists
// (planned) write the same files, fail the same way and log the same lines as lists held in memory.
TEST(Plan, EveryPlanForetellsTheSavedListAndStreamingListsWriteTheSameFiles) {
    std::mt19937 rng(20261215);
    // Before the random ones, masters whose loci come after the first lines a plan holds, where reading ahead
    // only counts them: loci without genotypes, glued types and quoted cells, after header lines in an order
    // of their own.
    const std::string fixed[] = {
        CrLf({"name = pop-t", "popt = CP", "nloc = 5", "nind = 2", "L1 <lmxll> ll lm", "L2 <nnxnp> nn np",
              "L3 <hkxhk> hh hk", "L10 <lmxll>", "L11 <nnxnp>", "L12 <abxab>", "L13 <abxcd>", "L4 <lmxll> ll ll"}),
        CrLf({"name = pop-g", "nind = 2", "nloc = 1", "popt = CP", "L1 <lmxll> ll lm", "L2 <nnxnp> nn np",
              "L3 <hkxhk> hh hk", "L5<lmxll>ll lm", "\"L6\" \"<nnxnp>\" \"nn\" np", "L7 <abxaa>ab aa"}),
        // Lines before the first locus (a population named from outside starts there), types without brackets,
        // quoted wrapped genotypes, a names section as written.
        CrLf({"title", "nind = 2", "m1 nnxnp nn np", "m2 lmxll ll lm", "m3 hkxhk hh hk", "L2 <lmxll>", "\"ll\" \"lm\"",
              "m4 efxeg ee fg", "Individual Names:", "Plant_1", "plant_2"}),
        // The formats that count and name the individuals first: loci of another count after the first lines,
        // a names section after the loci, a locus of one parent only among the last.
        CrLf({"name = pop-n", "nind = 3", "n1 <abxcd> {00} ac bd uu", "n2 <hkxhk> hh h- kk", "n3 <abxac> aa ba",
              "n4 <lmxll> ll lm ll", "n5 <nnxnp> nn np np", "n6 <abxab> a- aa bb (a) ab",
              "individual names:", "I_1 ; first", "I_2", "I_3"}),
    };
    int saves = 0, unplanned = 0;
    const int formats = static_cast<int>(std::size(kOutputFormats));
    for (int round = 0; round < 400; ++round) {
        // Each fixed master in every format, split and split only.
        const std::string master =
            round < 2 * formats * static_cast<int>(std::size(fixed)) ? fixed[round / (2 * formats)] : RandomMaster(rng);
        TempDir dir;
        PlanHost host, compressed, reference;
        StreamingHost streaming(dir / "streaming");
        std::filesystem::create_directory(dir / "memory");
        std::filesystem::create_directory(dir / "streaming");
        for (TogglingHost* h : {static_cast<TogglingHost*>(&host), static_cast<TogglingHost*>(&streaming),
                                static_cast<TogglingHost*>(&compressed), static_cast<TogglingHost*>(&reference)}) {
            h->toggle = round % 5 == 4;
            h->allowInspection = false;
            h->splitOnly = (round / formats) % 2 == 1;
            h->newCodes = round % 4 == 1;
            h->format = kOutputFormats[static_cast<std::size_t>(round) % std::size(kOutputFormats)].format;
            h->populationName = round % 7 == 3 ? "pop-given" : "";
            h->phaseTokens = round % 3 == 1;
            h->renames.clear();
            if (round % 8 == 5)
                h->renames = {{"a", "pop-renamed"}, {"pop-c", "b"}};
        }
        for (const std::size_t chunk : {std::size_t{5}, SIZE_MAX}) {
            // A second run into the same folder meets older files; plans do not depend on them.
            const std::string failure = SplitInto(master, chunk, host, dir / "memory");
            EXPECT_EQ(SplitInto(master, chunk, streaming, dir / "streaming"), failure);
        }
        EXPECT_EQ(streaming.Log.Lines(), host.Log.Lines());
        // Compressed, the populations are planned and written as from the text.
        std::filesystem::create_directory(dir / "compressed");
        std::filesystem::create_directory(dir / "reference");
        EXPECT_EQ(SplitInto(master, 0, compressed, dir / "compressed"),
                  SplitInto(master, SIZE_MAX, reference, dir / "reference"));
        EXPECT_EQ(compressed.Log.Lines(), reference.Log.Lines());
        EXPECT_EQ(test::TempDir::FilesIn(dir / "compressed"), test::TempDir::FilesIn(dir / "reference"));
        for (const std::string& file : test::TempDir::FilesIn(dir / "reference"))
            EXPECT_EQ(test::ReadBytes(dir / "compressed" / file), test::ReadBytes(dir / "reference" / file)) << file;
        saves += compressed.a.saves + compressed.f.saves + compressed.m.saves;
        unplanned += compressed.a.unplanned + compressed.f.unplanned + compressed.m.unplanned;
        // A population that failed part way leaves its files unwritten; the lists let go of them when cleared
        // (or destroyed, as the command line's are after each FILE), which removes a named temporary file.
        for (StreamingLineList* list : {&streaming.a, &streaming.f, &streaming.m})
            list->Clear();
        const std::vector<std::string> files = test::TempDir::FilesIn(dir / "memory");
        EXPECT_EQ(test::TempDir::FilesIn(dir / "streaming"), files);
        for (const std::string& file : files)
            EXPECT_EQ(test::ReadBytes(dir / "streaming" / file), test::ReadBytes(dir / "memory" / file)) << file;
        saves += host.a.saves + host.f.saves + host.m.saves;
        unplanned += host.a.unplanned + host.f.unplanned + host.m.unplanned;
        ASSERT_FALSE(HasFailure()) << master;
    }
    EXPECT_GT(saves, 300);
    EXPECT_EQ(unplanned, 0);
}

TEST(Plan, DecodedTextGetsNoPlanAndIsSavedAllTheSame) {
    std::u16string text = u"name = pop-u\r\nL1 <abxaa> ab\r\n";
    std::string master = "\xFF\xFE";
    for (const char16_t c : text)
        master += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    TempDir dir;
    PlanHost host;
    StringByteSource source(master);
    host.outputFolder = dir.path();
    RunSplit(source, "m.loc", host);
    EXPECT_EQ(host.a.saves, 1);
    EXPECT_EQ(host.a.unplanned, 1);
}

} // namespace
} // namespace quillmar
