// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the block line reader and of significant lines.
#include "core/reading/LineReader.h"
#include "TestSupport.h"
#include "core/base/SplitError.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace quillmar {
namespace {

std::vector<std::string> AllLines(const std::string& data, std::size_t chunk, std::size_t block = 8) {
    StringByteSource source(data, chunk);
    LineReader reader(source, block);
    std::vector<std::string> out;
    std::string_view line;
    while (reader.ReadLine(line))
        out.emplace_back(line);
    return out;
}

std::vector<std::string> Significant(const std::string& data, std::size_t chunk = SIZE_MAX) {
    StringByteSource source(data, chunk);
    LineReader reader(source, 8);
    std::vector<std::string> out;
    std::string_view line;
    while (ReadSignificantLine(reader, line))
        out.emplace_back(line);
    return out;
}

TEST(LineReader, LineEndsAreCrLfLoneCrAndLoneLf) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"a\n\rb", {"a", "", "b"}}, // LF then CR: two line ends
        {"a\r\rb", {"a", "", "b"}},
        {"a\r\n\nb", {"a", "", "b"}}, // one LF belongs to the CR, the next is a line of its own
        {"last", {"last"}},           // no end at all
        {"a\x1a"
         "b\r\nc",
         {"a"}}, // byte 26 ends the input
        {"\x1a", {""}},
        {"", {}},
        {"a\r", {"a"}},
        {std::string("x\0y\r\n", 5), {std::string("x\0y", 3)}},
    };
    // Every chunk size puts the CR/LF pairs and line ends across buffer refills somewhere.
    for (const auto& [data, expected] : cases)
        for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, SIZE_MAX})
            EXPECT_EQ(AllLines(data, chunk), expected) << "chunk " << chunk << " data |" << data << "|";
}

TEST(LineReader, KeepsLinesLongerThanTheBlockIntact) {
    const std::string longLine(100000, 'g');
    EXPECT_EQ(AllLines("a\r\n" + longLine + "\r\nb", 4096, 16), (std::vector<std::string>{"a", longLine, "b"}));
    EXPECT_EQ(AllLines(longLine, 3, 8), (std::vector<std::string>{longLine}));
}

TEST(LineReaderSignificantLines, SkipsEmptyAndCommentLinesAndUpperCases) {
    // A comment line is one whose first byte other than a blank is ";", indented or not.
    EXPECT_EQ(Significant(";comment\r\n\r\n ;indented\r\n\t; see name list\r\n\t\r\nname = x\r\n;\r\n x ;y\r\n"),
              (std::vector<std::string>{"\t", "NAME = X", " X ;Y"}));
    EXPECT_EQ(Significant("l1 <abxaa> aa\nl2 <abxaa> ab", 1),
              (std::vector<std::string>{"L1 <ABXAA> AA", "L2 <ABXAA> AB"}));
}

class FailingSource : public ByteSource {
public:
    std::size_t Read(char* buffer, std::size_t size) override {
        if (m_calls++ == 0) {
            const std::string first = "name = a\r\npartial";
            const std::size_t n = std::min(size, first.size());
            std::copy_n(first.data(), n, buffer);
            return n;
        }
        throw SplitError(IoErrorMessage(EIO));
    }

private:
    int m_calls = 0;
};

TEST(LineReader, ReadErrorEndsReadingWithItsMessage) {
    FailingSource source;
    LineReader reader(source, 64);
    std::string_view line;
    ASSERT_TRUE(ReadSignificantLine(reader, line));
    EXPECT_EQ(line, "NAME = A");
    try {
        ReadSignificantLine(reader, line);
        FAIL() << "no error";
    } catch (const SplitError& e) {
        EXPECT_STREQ(e.what(), "I/O error 5");
    }
}

TEST(LineReaderSource, OpeningFailuresCarryTheSystemMessages) {
    test::TempDir dir;
    const auto expectMessage = [](const std::filesystem::path& p, const char* message) {
        try {
            FileByteSource source(p);
            ADD_FAILURE() << "opened " << p;
        } catch (const SplitError& e) {
            EXPECT_STREQ(e.what(), message) << p;
        }
    };
    expectMessage(dir / "missing.loc", "File not found");
    expectMessage(dir.path(), "File access denied: it is a folder");
    expectMessage(dir / std::string(5000, 'n'), "Invalid filename");
    test::WriteBytes(dir / "file.loc", "x");
    expectMessage(dir / "file.loc" / "below", "Invalid filename");
    EXPECT_EQ(IoErrorMessage(EMFILE), "Too many open files");
    // A file held open by another program without leave to share it (Windows).
    EXPECT_EQ(IoErrorMessage(EBUSY), "File in use by another program");
    EXPECT_EQ(IoErrorMessage(EIO), "I/O error 5");
}

// A second reader started where any line starts reads the same lines, with the same numbers, as the first
// reads from there on: what a run relies on to read a population ahead.
TEST(LineReader, ASecondReaderFromALinesStartReadsTheSameLines) {
    // clang-format off
    const std::string cases[] = {
        "a\r\nbb\r\n\r\nccc\rd\ne",
        "\xEF\xBB\xBFname = x\r\nl <abxaa> ab\r\n",
        "x\r\ny\x1a"
        "z",
        std::string(40, 'q') + "\r\n" + std::string(3, 'r'),
    };
    // clang-format on
    for (const std::string& data : cases)
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, SIZE_MAX}) {
            StringByteSource source(data, chunk);
            LineReader reader(source, 8);
            std::vector<std::pair<std::string, std::size_t>> lines;
            std::vector<LinePosition> starts;
            std::string_view line;
            while (reader.ReadLine(line)) {
                lines.emplace_back(line, reader.LineNumber());
                ASSERT_TRUE(reader.LastLineStart());
                starts.push_back(*reader.LastLineStart());
            }
            for (std::size_t k = 0; k < starts.size(); ++k) {
                const auto second = source.OpenAt(starts[k].offset);
                ASSERT_TRUE(second);
                LineReader ahead(*second, starts[k], 8);
                std::size_t i = k;
                while (ahead.ReadLine(line)) {
                    ASSERT_LT(i, lines.size());
                    EXPECT_EQ(std::string(line), lines[i].first) << "from line " << k;
                    EXPECT_EQ(ahead.LineNumber(), lines[i].second);
                    ++i;
                }
                EXPECT_EQ(i, lines.size());
            }
        }
    // Decoded text has no byte offsets to start from.
    StringByteSource utf16(std::string("\xFF\xFEx\0\r\0", 6));
    LineReader reader(utf16);
    std::string_view line;
    ASSERT_TRUE(reader.ReadLine(line));
    EXPECT_FALSE(reader.LastLineStart());
}

// A line holds at most a set length in memory: past it the reading fails with the line's number, however the
// bytes arrive, and a line of exactly that length is still read.
TEST(LineReader, ALineWithoutAnEndFailsAtTheLongestLineWithItsNumber) {
    struct Case {
        std::string data;
        std::vector<std::string> lines; // read before the failure, or all of them
        std::string message;            // "" when every line is read
        std::size_t line;
    };
    const std::string limit(64, 'x');
    const Case cases[] = {
        {"a\r\n" + limit + "\r\nb", {"a", limit, "b"}, "", 0},
        {"a\r\n" + limit, {"a", limit}, "", 0},
        {"a\r\nb\n" + limit + "y", {"a", "b"}, "Line too long: no line end within 64 bytes", 3},
        {std::string(1000, '\0'), {}, "Line too long: no line end within 64 bytes", 1},
    };
    for (const auto& c : cases)
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{5}, SIZE_MAX}) {
            StringByteSource source(c.data, chunk);
            LineReader reader(source, 8);
            reader.SetLongestLine(64);
            std::vector<std::string> lines;
            std::string message;
            std::size_t line = 0;
            try {
                std::string_view l;
                while (reader.ReadLine(l))
                    lines.emplace_back(l);
            } catch (const SplitError& e) {
                message = e.what();
                line = e.Line();
            }
            EXPECT_EQ(lines, c.lines) << "chunk " << chunk;
            EXPECT_EQ(message, c.message) << "chunk " << chunk;
            EXPECT_EQ(line, c.line) << "chunk " << chunk;
        }
    EXPECT_EQ(LineReader::kLongestLine, std::size_t{256} << 20);
}

} // namespace
} // namespace quillmar
