// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the line lists: in memory, counting and streaming, saved with either line end.
#include "core/lists/LineList.h"
#include "TestSupport.h"
#include "core/base/SplitError.h"
#include "core/formats/IndividualFieldsLine.h"
#include "core/lists/CountingLineList.h"
#include "core/lists/LineIndex.h"
#include "core/lists/StreamingLineList.h"
#include "core/platform/Platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>

namespace quillmar {
namespace {

using test::ReadBytes;
using test::TempDir;

// Mostly short lines, some empty, and now and then one longer than the streaming list's buffer.
std::string RandomLine(std::mt19937& rng) {
    const int kind = static_cast<int>(rng() % 200);
    const std::size_t size = kind < 20 ? 0 : kind == 199 ? (std::size_t{1} << 20) + rng() % 100 : rng() % 200;
    std::string line(size, static_cast<char>('A' + rng() % 26));
    for (std::size_t i = 0; i < std::min<std::size_t>(size, 64); ++i)
        line[i] = static_cast<char>('A' + rng() % 26);
    return line;
}

// Every way this system can make temporary files and copy a body: the seeds take them in turn, so the copy
// other systems use (seek first, then copy) runs here too.
std::vector<FileMethods> AllFileMethods() {
    std::vector<FileMethods> all;
    for (const TemporaryKind kind : {TemporaryKind::Unnamed, TemporaryKind::Named}) {
        all.push_back({kind, &detail::PortableAppend});
#if defined(__linux__)
        all.push_back({kind, &detail::InKernelAppend});
#endif
    }
    return all;
}

// The compact index finds every line where a plain list of starts does, lines of 4 GB and more included.
TEST(LineLists, TheLineIndexFindsEveryLine) {
    std::mt19937 rng(3);
    LineIndex index;
    std::vector<std::uint64_t> starts;
    std::uint64_t at = 12345;
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t size = i == 70 ? (std::uint64_t{5} << 30) : i == 300 ? 0xFFFFFFFFu : rng() % 3000 + 1;
        index.Add(at, size);
        starts.push_back(at);
        at += size;
    }
    ASSERT_EQ(index.Count(), starts.size());
    for (std::size_t k = 0; k < starts.size(); ++k) {
        ASSERT_EQ(index.Start(k), starts[k]) << k;
        ASSERT_EQ(index.Size(k), (k + 1 < starts.size() ? starts[k + 1] : at) - starts[k]) << k;
    }
    EXPECT_EQ(index.End(), at);
    index.Clear();
    EXPECT_EQ(index.Count(), 0u);
}

// A readable streaming list gives back every line the memory list holds, whole or cut, read in any order.
void ExpectReadsAsMemory(StreamingLineList& streaming, const MemoryLineList& memory, std::mt19937& rng,
                         const std::string& what) {
    ASSERT_EQ(streaming.Count(), memory.Count()) << what;
    const std::size_t n = memory.Count();
    for (std::size_t k = 0; k < std::min<std::size_t>(n, 60); ++k) {
        const std::size_t i = k < 20 ? n - 1 - k * (n - 1) / 20 : rng() % n; // backwards, then anywhere
        const std::size_t maxBytes = rng() % 3 == 0 ? 10 : SIZE_MAX;
        bool cut = false;
        const std::string line = streaming.Read(i, maxBytes, cut);
        const std::string_view expected = memory.Line(i);
        ASSERT_EQ(line, expected.substr(0, maxBytes)) << what << ", line " << i;
        ASSERT_EQ(cut, expected.size() > maxBytes) << what << ", line " << i;
    }
}

// The same random sequence of operations on both kinds of list must give the same counts, the same
// failures and byte-identical files.
TEST(LineLists, StreamingListSavesExactlyWhatTheMemoryListSaves) {
    const std::vector<FileMethods> methods = AllFileMethods();
    for (unsigned seed = 1; seed <= 30; ++seed) {
        TempDir dir;
        std::mt19937 rng(seed);
        MemoryLineList memory;
        {
            const bool readable = seed % 2 == 0;
            StreamingLineList streaming(dir.path(), methods[seed % methods.size()], readable);
            for (int step = 0; step < 400; ++step) {
                const int op = static_cast<int>(rng() % 100);
                if (op < 70) {
                    const std::string line = RandomLine(rng);
                    memory.Append(line);
                    streaming.Append(line);
                } else if (op < 85) {
                    const std::size_t position = rng() % 4; // 3 is beyond the end of a short list
                    const std::string line = RandomLine(rng);
                    const bool fits = position <= memory.Count();
                    if (fits) {
                        memory.Insert(position, line);
                        streaming.Insert(position, line);
                    } else {
                        EXPECT_THROW(memory.Insert(position, line), SplitError);
                        EXPECT_THROW(streaming.Insert(position, line), SplitError);
                    }
                } else if (op < 90) {
                    memory.Clear();
                    streaming.Clear();
                } else {
                    const std::string name = "out" + std::to_string(step);
                    memory.SaveToFile(dir / (name + ".mem"), name);
                    streaming.SaveToFile(dir / (name + ".str"), name);
                    ASSERT_EQ(ReadBytes(dir / (name + ".str")), ReadBytes(dir / (name + ".mem")))
                        << "seed " << seed << " step " << step;
                    // With LF line ends, as some formats want them.
                    memory.SaveToFileLf(dir / (name + ".lf.mem"), name);
                    streaming.SaveToFileLf(dir / (name + ".lf.str"), name);
                    ASSERT_EQ(ReadBytes(dir / (name + ".lf.str")), ReadBytes(dir / (name + ".lf.mem")))
                        << "LF, seed " << seed << " step " << step;
                    for (const char* kind : {".mem", ".str", ".lf.mem", ".lf.str"})
                        std::filesystem::remove(dir / (name + kind));
                    if (readable)
                        ExpectReadsAsMemory(streaming, memory, rng, "seed " + std::to_string(seed));
                }
                ASSERT_EQ(streaming.Count(), memory.Count()) << "seed " << seed << " step " << step;
            }
        }
        // The streaming list leaves no temporary file behind.
        EXPECT_TRUE(dir.Files().empty()) << "seed " << seed;
    }
}

struct BodyFailureCase {
    const char* what;
    bool folderMissing;
    int writeError; // writes fail beyond 100 bytes with this error, when not 0
    std::string message;
};

// The list learns its file's name only when it is saved: a body file that could not be made or written is
// reported then, with that name and the reason, never with the temporary file's.
TEST(LineLists, AStreamingListReportsAFailedBodyFileWithTheNameOfItsOutputFile) {
    const BodyFailureCase cases[] = {
        {"the folder is gone", true, 0, "Cannot create file out.loc: the folder does not exist"},
        {"the disk fills while the body is written", false, ENOSPC, "Stream write error: out.loc: disk full"},
        {"a write error", false, EIO, "Stream write error: out.loc: I/O error 5"},
    };
    const std::string line(1000, 'x'); // two thousand of them fill the list's buffer twice over
    for (const FileMethods& methods : AllFileMethods()) {
        for (const auto& c : cases) {
            TempDir dir;
            const std::filesystem::path folder = c.folderMissing ? dir / "gone" : dir.path();
            StreamingLineList list(folder, methods);
            if (c.writeError != 0)
                detail::FailWritesBeyond(100, c.writeError);
            for (int i = 0; i < 2000; ++i)
                list.Append(line);
            std::string message;
            try {
                list.SaveToFile(dir / "out.loc", "out.loc");
            } catch (const SplitError& e) {
                message = e.what();
            }
            detail::FailWritesBeyond(0, 0);
            EXPECT_EQ(message, c.message) << c.what;
            EXPECT_EQ(list.Count(), 2000u) << c.what;
            EXPECT_TRUE(dir.Files().empty()) << c.what; // nothing half written, no temporary file
            // Cleared, the list works again.
            if (c.folderMissing)
                std::filesystem::create_directory(folder);
            list.Clear();
            for (int i = 0; i < 2000; ++i)
                list.Append(line);
            list.SaveToFile(dir / "out.loc", "out.loc");
            EXPECT_EQ(std::filesystem::file_size(dir / "out.loc"), 2000u * 1002u) << c.what;
        }
    }
}

// One population as a run gives it to a list: appends, and inserts among the first lines.
struct ListStep {
    bool insert;
    std::size_t position;
    std::string line;
};

std::vector<ListStep> RandomPopulation(std::mt19937& rng) {
    std::vector<ListStep> steps;
    std::size_t count = 0;
    const int n = static_cast<int>(rng() % 300);
    for (int i = 0; i < n; ++i) {
        const bool insert = rng() % 100 < 10;
        const std::size_t position = insert ? rng() % (std::min<std::size_t>(count, 3) + 1) : 0;
        steps.push_back({insert, position, RandomLine(rng)});
        ++count;
    }
    return steps;
}

void Give(LineList& list, const std::vector<ListStep>& steps) {
    for (const ListStep& step : steps) {
        if (step.insert)
            list.Insert(step.position, step.line);
        else
            list.Append(step.line);
    }
}

// Planned as a run plans it (the same population given to a counting list first), the streaming list writes
// every line straight into its file: the files are byte for byte those of the memory list, with either line
// end, the list is reused population after population, and nothing else is left in the folder.
TEST(LineLists, APlannedStreamingListSavesExactlyWhatTheMemoryListSaves) {
    const std::vector<FileMethods> methods = AllFileMethods();
    for (unsigned seed = 1; seed <= 30; ++seed) {
        TempDir dir;
        std::mt19937 rng(seed);
        {
            const bool readable = seed % 2 == 0;
            StreamingLineList streaming(dir.path(), methods[seed % methods.size()], readable);
            for (int population = 0; population < 4; ++population) {
                const std::vector<ListStep> steps = RandomPopulation(rng);
                const bool lf = rng() % 2 == 0;
                const std::string name = "out" + std::to_string(population);
                CountingLineList counting;
                Give(counting, steps);
                MemoryLineList memory;
                Give(memory, steps);
                streaming.Clear();
                streaming.Plan({dir / (name + ".str"), name, counting.Head(), lf});
                Give(streaming, steps);
                ASSERT_EQ(streaming.Count(), memory.Count());
                const std::string what = "seed " + std::to_string(seed) + " population " + std::to_string(population);
                if (readable)
                    ExpectReadsAsMemory(streaming, memory, rng, what + ", while written");
                if (lf) {
                    memory.SaveToFileLf(dir / (name + ".mem"), name);
                    streaming.SaveToFileLf(dir / (name + ".str"), name);
                } else {
                    memory.SaveToFile(dir / (name + ".mem"), name);
                    streaming.SaveToFile(dir / (name + ".str"), name);
                }
                ASSERT_EQ(ReadBytes(dir / (name + ".str")), ReadBytes(dir / (name + ".mem")))
                    << "seed " << seed << " population " << population << (lf ? " LF" : " CR LF");
                if (readable)
                    ExpectReadsAsMemory(streaming, memory, rng, what + ", saved");
                streaming.Clear(); // lets go of the file it reads from, which Windows will not remove otherwise
                std::filesystem::remove(dir / (name + ".str"));
                std::filesystem::remove(dir / (name + ".mem"));
            }
            // Planned but never saved (a run stopped half way): the file is not written.
            const std::vector<ListStep> steps = RandomPopulation(rng);
            CountingLineList counting;
            Give(counting, steps);
            streaming.Clear();
            streaming.Plan({dir / "never.loc", "never.loc", counting.Head(), false});
            Give(streaming, steps);
        }
        EXPECT_TRUE(dir.Files().empty()) << "seed " << seed;
    }
}

// Rows are read while megabytes of lines are written: from the file, from the buffer being written on the
// background thread, and from the one being filled; planned or not, whatever the kind of temporary file.
TEST(LineLists, AReadableListReadsEveryLineWhileItIsWritten) {
    for (const FileMethods& methods : AllFileMethods()) {
        for (const bool planned : {true, false}) {
            TempDir dir;
            std::mt19937 rng(7);
            std::vector<std::string> lines;
            for (int i = 0; i < 40000; ++i)
                lines.push_back(std::to_string(i) + std::string(rng() % 200, static_cast<char>('a' + i % 26)));
            std::vector<ListStep> steps;
            for (const std::string& line : lines)
                steps.push_back({false, 0, line});
            CountingLineList counting;
            Give(counting, steps);
            StreamingLineList list(dir.path(), methods, true);
            if (planned)
                list.Plan({dir / "out.loc", "out.loc", counting.Head(), false});
            for (std::size_t i = 0; i < lines.size(); ++i) {
                list.Append(lines[i]);
                if (i % 997 == 0) {
                    for (const std::size_t j : {i, i - i / 3, std::size_t{rng() % (i + 1)}}) {
                        bool cut = false;
                        ASSERT_EQ(list.Read(j, SIZE_MAX, cut), lines[j]) << "line " << j << " after " << i;
                    }
                }
            }
            list.SaveToFile(dir / "out.loc", "out.loc");
            for (int k = 0; k < 100; ++k) {
                const std::size_t j = rng() % lines.size();
                bool cut = false;
                ASSERT_EQ(list.Read(j, SIZE_MAX, cut), lines[j]) << "line " << j << ", saved";
            }
            list.Clear();
            EXPECT_EQ(ReadBytes(dir / "out.loc"), test::CrLf(lines));
        }
    }
}

// A planned file that cannot be made or written is reported when the list is saved, with the name of its
// output file and the reason; the lines are still counted, and nothing is left in the folder.
TEST(LineLists, APlannedListReportsAFailedFileWhenSaved) {
    const BodyFailureCase cases[] = {
        {"the folder is gone", true, 0, "Cannot create file out.loc: the folder does not exist"},
        {"the disk fills", false, ENOSPC, "Stream write error: out.loc: disk full"},
    };
    const std::string line(1000, 'x');
    for (const FileMethods& methods : AllFileMethods()) {
        for (const auto& c : cases) {
            TempDir dir;
            const std::filesystem::path folder = c.folderMissing ? dir / "gone" : dir.path();
            std::vector<ListStep> steps = {{true, 0, "NAME = X"}};
            for (int i = 0; i < 1998; ++i)
                steps.push_back({false, 0, line});
            steps.push_back({true, 1, "NLOC=1998"});
            CountingLineList counting;
            Give(counting, steps);
            StreamingLineList list(dir.path(), methods);
            list.Plan({folder / "out.loc", "out.loc", counting.Head(), false});
            if (c.writeError != 0)
                detail::FailWritesBeyond(100, c.writeError);
            Give(list, steps);
            std::string message;
            try {
                list.SaveToFile(folder / "out.loc", "out.loc");
            } catch (const SplitError& e) {
                message = e.what();
            }
            detail::FailWritesBeyond(0, 0);
            EXPECT_EQ(message, c.message) << c.what;
            EXPECT_EQ(list.Count(), 2000u) << c.what;
            EXPECT_TRUE(dir.Files().empty()) << c.what;
        }
    }
}

// Read twice, a population gives the same first lines unless the master file changed in between: then the
// file is not written, and the message says why.
TEST(LineLists, APlannedListWhoseFirstLinesDifferFromThePlanIsNotSaved) {
    TempDir dir;
    StreamingLineList list(dir.path());
    list.Plan({dir / "out.loc", "out.loc", {"NAME = X", "NLOC=1"}, false});
    list.Append("NAME = Y");
    list.Insert(1, "NLOC=1");
    try {
        list.SaveToFile(dir / "out.loc", "out.loc");
        ADD_FAILURE() << "saved";
    } catch (const SplitError& e) {
        EXPECT_STREQ(e.what(), "Cannot create file out.loc: the master file changed while it was read");
    }
    list.Clear();
    EXPECT_TRUE(dir.Files().empty());
}

// A first line made as it is written (the names of many individuals) is the line a plain text would be:
// written whole or in pieces, read back in part, saved by a planned list, and told apart from another line
// by what makes it, so that a plan of other names is never saved.
TEST(LineLists, AMadeFirstLineIsTheLineItsTextWouldBe) {
    auto section = std::make_shared<std::vector<std::string>>();
    for (int i = 0; i < 60000; ++i)
        section->push_back("plant" + std::to_string(i * 7));
    std::string namesText = "CHR\tPOS";
    for (const std::string& name : *section)
        namesText += "\t" + name;
    std::string generatedText;
    for (std::size_t i = 0; i < 70000; ++i) {
        if (i > 0)
            generatedText.push_back(' ');
        generatedText.append(IndividualNames::GeneratedName(i));
    }
    const HeadLine names(std::make_shared<IndividualFieldsLine>("CHR\tPOS", "\t", IndividualNames(section, 0)));
    const HeadLine generated(std::make_shared<IndividualFieldsLine>("", " ", IndividualNames(nullptr, 70000)));
    const HeadLine same(std::make_shared<IndividualFieldsLine>("", "\t", IndividualNames(nullptr, 3), "0"));
    for (const auto& [line, text] : {std::pair{&names, namesText}, std::pair{&generated, generatedText},
                                     std::pair{&same, std::string("0\t0\t0")}}) {
        EXPECT_EQ(line->Whole(), text);
        std::size_t pieces = 0;
        std::string written;
        line->WriteTo([&](std::string_view piece) {
            written += piece;
            ++pieces;
        });
        EXPECT_EQ(written, text);
        EXPECT_EQ(pieces > 1, text.size() > (std::size_t{256} << 10)) << pieces << " pieces";
        for (const std::size_t most :
             {std::size_t{0}, std::size_t{5}, std::size_t{256} << 10, text.size(), text.size() + 1}) {
            bool cut = false;
            EXPECT_EQ(line->Start(most, cut), text.substr(0, most));
            EXPECT_EQ(cut, most < text.size()) << most;
        }
        EXPECT_TRUE(*line == HeadLine(text));
    }
    auto other = std::make_shared<std::vector<std::string>>(*section);
    other->back() += "x";
    EXPECT_TRUE(names ==
                HeadLine(std::make_shared<IndividualFieldsLine>(
                    "CHR\tPOS", "\t", IndividualNames(std::make_shared<std::vector<std::string>>(*section), 0))));
    EXPECT_FALSE(names ==
                 HeadLine(std::make_shared<IndividualFieldsLine>("CHR\tPOS", "\t", IndividualNames(other, 0))));
    EXPECT_FALSE(generated ==
                 HeadLine(std::make_shared<IndividualFieldsLine>("", " ", IndividualNames(nullptr, 69999))));

    // A planned list writes the made line into its file and shows it; saved with the same line, the file is the
    // memory list's; with a line of other names, it is not saved.
    for (const bool changed : {false, true}) {
        TempDir dir;
        {
            StreamingLineList list(dir.path(), FileMethods{}, true);
            list.Plan({dir / "out.loc", "out.loc", {"data type outcross", names, "m1 <abxaa> ab aa"}, false});
            list.Append("m1 <abxaa> ab aa");
            list.InsertHead(0, "data type outcross");
            list.InsertHead(1, changed ? HeadLine(std::make_shared<IndividualFieldsLine>("CHR\tPOS", "\t",
                                                                                         IndividualNames(other, 0)))
                                       : names);
            bool cut = false;
            EXPECT_EQ(list.Read(1, 40, cut), namesText.substr(0, 40));
            EXPECT_TRUE(cut);
            if (!changed) {
                list.SaveToFile(dir / "out.loc", "out.loc");
                EXPECT_EQ(ReadBytes(dir / "out.loc"),
                          test::CrLf({"data type outcross", namesText, "m1 <abxaa> ab aa"}));
            } else {
                EXPECT_THROW(list.SaveToFile(dir / "out.loc", "out.loc"), SplitError);
            }
            list.Clear();
        }
        EXPECT_EQ(dir.Files().size(), changed ? 0u : 1u);
    }
}

// A readable list holds nothing open against the files it shows: a saved file can be moved, removed and
// replaced while its rows are shown (on Windows too, where an open file could be none of these), and rows of
// a file that is no longer the one written read as empty, never as another file's bytes. What it would keep
// under a name in the output folder (a body file once saved, a planned file of a run that failed part way)
// moves to the aside folder, rows read as before.
TEST(LineLists, AReadableListLetsGoOfTheOutputFolder) {
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i)
        lines.push_back(std::to_string(i).append(" <abxaa>").append(100, 'a').append(100, 'b'));
    std::vector<ListStep> steps;
    for (const std::string& line : lines)
        steps.push_back({false, 0, line});
    CountingLineList counting;
    Give(counting, steps);
    const auto readsAll = [&lines](StreamingLineList& list) {
        for (const std::size_t i :
             {std::size_t{0}, std::size_t{2}, std::size_t{3}, std::size_t{1500}, lines.size() - 1}) {
            bool cut = false;
            if (list.Read(i, SIZE_MAX, cut) != lines[i])
                return false;
        }
        return true;
    };
    for (const TemporaryKind kind : {TemporaryKind::Unnamed, TemporaryKind::Named}) {
        const FileMethods methods{kind, &detail::PortableAppend};
        TempDir dir, aside;
        {
            // Saved as planned: the file is in place and nothing else of the list is in the folder.
            StreamingLineList list(dir.path(), methods, true);
            list.SetAsideFolder(aside.path());
            list.Plan({dir / "outA.loc", "outA.loc", counting.Head(), false});
            Give(list, steps);
            list.SaveToFile(dir / "outA.loc", "outA.loc");
            EXPECT_EQ(dir.Files(), std::vector<std::string>{"outA.loc"});
            EXPECT_TRUE(readsAll(list));
            // Rows read before stay in the list's cache; the others are read from the file, which is gone.
            std::filesystem::rename(dir / "outA.loc", dir / "moved.loc");
            bool cut = false;
            EXPECT_EQ(list.Read(100, SIZE_MAX, cut), "");
            std::filesystem::rename(dir / "moved.loc", dir / "outA.loc");
            EXPECT_TRUE(readsAll(list));
            // Replaced by another program's file of the same size: not read.
            const std::string other = ReadBytes(dir / "outA.loc");
            test::WriteBytes(dir / "other.loc", std::string(other.size(), 'x'));
            std::filesystem::rename(dir / "other.loc", dir / "outA.loc");
            EXPECT_EQ(list.Read(100, SIZE_MAX, cut), "");
            EXPECT_EQ(list.Read(0, SIZE_MAX, cut), lines[0]); // kept in memory
            std::filesystem::remove(dir / "outA.loc");
            EXPECT_TRUE(dir.Files().empty());
        }
        {
            // A run that failed before the population was saved: the planned file goes, its rows stay.
            StreamingLineList list(dir.path(), methods, true);
            list.SetAsideFolder(aside.path());
            list.Plan({dir / "outF.loc", "outF.loc", counting.Head(), false});
            Give(list, steps);
            list.LetGoOfOutputFolder();
            EXPECT_TRUE(dir.Files().empty()) << (kind == TemporaryKind::Named ? "named" : "unnamed");
            EXPECT_TRUE(readsAll(list));
        }
        {
            // Not planned (a master file that cannot be read ahead): once saved, the body goes on in the aside
            // folder, read and appended to as before.
            StreamingLineList list(dir.path(), methods, true);
            list.SetAsideFolder(aside.path());
            MemoryLineList memory;
            Give(list, steps);
            Give(memory, steps);
            list.SaveToFile(dir / "outM.loc", "outM.loc");
            EXPECT_EQ(dir.Files(), std::vector<std::string>{"outM.loc"});
            EXPECT_TRUE(readsAll(list));
            list.Append("after");
            memory.Append("after");
            list.SaveToFileLf(dir / "again.loc", "again.loc");
            memory.SaveToFileLf(dir / "again.mem", "again.mem");
            EXPECT_EQ(ReadBytes(dir / "again.loc"), ReadBytes(dir / "again.mem"));
            std::filesystem::remove(dir / "outM.loc");
            std::filesystem::remove(dir / "again.loc");
            std::filesystem::remove(dir / "again.mem");
            EXPECT_TRUE(dir.Files().empty());
            bool cut = false;
            EXPECT_EQ(list.Read(lines.size(), SIZE_MAX, cut), "after");
            EXPECT_TRUE(readsAll(list));
        }
        EXPECT_TRUE(aside.Files().empty());
    }
}

TEST(LineLists, InsertBeyondTheEndFailsWithTheRunsMessage) {
    TempDir dir;
    MemoryLineList memory;
    StreamingLineList streaming(dir.path());
    for (LineList* list : {static_cast<LineList*>(&memory), static_cast<LineList*>(&streaming)}) {
        list->Append("a");
        try {
            list->Insert(2, "b");
            ADD_FAILURE() << "no failure";
        } catch (const SplitError& e) {
            EXPECT_STREQ(e.what(), "Unable to insert a line");
        }
        EXPECT_EQ(list->Count(), 1u);
    }
}

} // namespace
} // namespace quillmar
