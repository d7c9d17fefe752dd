// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of how a master file is read as people keep it.
//
// How a master file is read as people keep it: comment lines, inline comments, names sections, wrapped
// genotypes, byte-order marks, UTF-16 and text hidden behind the end-of-file mark.
#include "TestSupport.h"
#include "core/base/SplitError.h"
#include "core/reading/LineReader.h"
#include "core/reading/LocusFileRules.h"
#include "core/reading/Utf16Source.h"
#include "core/run/MasterFileLines.h"
#include "core/run/SplitRun.h"

#include <gtest/gtest.h>

#include <map>

namespace quillmar {
namespace {

using namespace std::string_literals;
using test::CrLf;
using test::ReadBytes;
using test::RecordingHost;
using test::TempDir;
using Lines = std::vector<std::string>;

// Checks reading one layer at a time, from single lines up to whole runs. The first tests call the
// line rules and DetectEncoding directly on strings. The next group drives a LineReader over
// in-memory bytes in several chunk sizes, so that the result cannot depend on how the bytes
// arrive. The run tests write a master file into a temporary folder, call RunSplit with a
// recording host and compare the files, warnings, reports or exception that come out. A rule that
// holds for a line alone is thus checked again where it meets locus joining, counting and file
// naming.
TEST(ReadingRules, LineTests) {
    struct Case {
        std::string line;
        bool comment;
        std::string withoutComment;
        bool startsNames, endsNames, noGenotypes, continues;
    };
    const Case cases[] = {
        {";x", true, ";x", false, false, true, true},
        {"\t; SEE NAME LIST", true, "", false, false, true, true},
        {"   ; NOTE <ABXAA>", true, "", false, false, true, true},
        {" \t ", false, " \t ", false, false, true, true},
        {"L1 <ABXAA> AB AA ; RENAMED FROM X1", false, "L1 <ABXAA> AB AA", false, false, false, false},
        {"L1 <ABXAA> AB;AA", false, "L1 <ABXAA> AB;AA", false, false, false, false}, // no blank before ";"
        {"NAME = POP-X\t; FIRST CROSS", false, "NAME = POP-X", false, true, false, false},
        {"L2 <ABXAA>  ; GENOTYPES BELOW", false, "L2 <ABXAA>", false, false, true, false},
        {"L3 <LMXLL> {0-} (A)", false, "L3 <LMXLL> {0-} (A)", false, false, true, false},
        {"  INDIVIDUAL NAMES:\t", false, "  INDIVIDUAL NAMES:\t", true, false, true, false},
        {"AB AA LL", false, "AB AA LL", false, false, false, true},
        {"NLOC = 3", false, "NLOC = 3", false, false, false, false},
    };
    for (const Case& c : cases) {
        // The comment test gets the line as read. Stripping first would lose the evidence: "\t;
        // SEE NAME LIST" becomes an empty string, with no semicolon left to recognise.
        EXPECT_EQ(IsCommentLine(c.line), c.comment) << c.line;
        EXPECT_EQ(WithoutInlineComment(c.line), c.withoutComment) << c.line;
        EXPECT_EQ(StartsNamesSection(c.line), c.startsNames) << c.line;
        // The end of a names section is judged on the stripped line, so "NAME = POP-X\t; FIRST
        // CROSS" is seen as "NAME = POP-X". The start is judged above on the line as read.
        EXPECT_EQ(EndsNamesSection(WithoutInlineComment(c.line)), c.endsNames) << c.line;
        // The last two rules are asked only of lines that are not comments, so the last two values
        // in the comment rows of the table are not compared with anything.
        if (!c.comment) {
            EXPECT_EQ(HasNoGenotypes(WithoutInlineComment(c.line)), c.noGenotypes) << c.line;
            // A blank line and a line of bare genotypes may both continue a locus. A header line
            // such as "NLOC = 3" may not, and neither may a line with a type of its own, even one
            // that still lacks genotypes.
            EXPECT_EQ(CanContinueLocus(WithoutInlineComment(c.line)), c.continues) << c.line;
        }
    }
}

// The mark must be complete: two of the three UTF-8 mark bytes count as plain text. Without a
// mark, the NULs must fill one alternate position and leave the other free, so eight NULs in a row
// are plain, as is "n\0a\x05", where the second pair breaks the pattern. The s suffix matters in
// these literals, because without it a string would end at its first NUL.
TEST(ReadingRules, EncodingIsToldByTheFirstBytes) {
    // clang-format off
    const std::pair<std::string, TextEncoding> cases[] = {
        {"\xEF\xBB\xBFname", TextEncoding::Utf8Bom}, {"\xFF\xFEn\0"s, TextEncoding::Utf16LE},
        {"\xFE\xFF\0n"s, TextEncoding::Utf16BE},      {"name", TextEncoding::Plain},
        {"\xEF\xBB", TextEncoding::Plain},            {"", TextEncoding::Plain},
        // Without a mark: a NUL in every other position.
        {"n\0a\0"s, TextEncoding::Utf16LENoMark},       {"\0n\0a"s, TextEncoding::Utf16BENoMark},
        {"n\0"s, TextEncoding::Utf16LENoMark},          {"\xFC\0"s "x\0"s, TextEncoding::Utf16LENoMark},
        {"n\0a\x05"s, TextEncoding::Plain},             {"x\0y\r\n"s, TextEncoding::Plain},
        {std::string(8, '\0'), TextEncoding::Plain},    {"n"s, TextEncoding::Plain},
        {"\0"s, TextEncoding::Plain},
    };
    // clang-format on
    for (const auto& [start, encoding] : cases)
        EXPECT_EQ(DetectEncoding(start), encoding) << start;
    // Only the first bytes are looked at.
    std::string le;
    // Two bytes are added each turn, so half the sample size in turns fills the sample with
    // little-endian pairs.
    for (std::size_t i = 0; i < kEncodingSample / 2; ++i)
        le += "a\0"s;
    // The trailing "bc" has no NUL and would break the pattern, but it lies behind the sample.
    EXPECT_EQ(DetectEncoding(le + "bc"), TextEncoding::Utf16LENoMark);
    // The reverse case: the sample is filled with letters, so the NULs behind it come too late to
    // count.
    EXPECT_EQ(DetectEncoding(std::string(kEncodingSample, 'a') + "\0b\0"s), TextEncoding::Plain);
    // One letter in front moves the NULs to offsets 2, 4, 6 and so on. Offset 0 holds a letter and
    // offset 1 is not NUL, so neither byte order fits.
    EXPECT_EQ(DetectEncoding("a" + le), TextEncoding::Plain);
}

// UTF-16 of an ASCII-and-beyond text, little or big endian, with its byte-order mark or without.
std::string Utf16(const std::u16string& text, bool bigEndian, bool mark = true) {
    std::string out = !mark ? "" : bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t u : text) {
        // Works on code units, not characters: U+00FC splits into 00 and FC, and a character
        // beyond U+FFFF passes through as its two surrogates, four bytes in all.
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        // The braces build a string of exactly two chars, so a zero high byte is kept. Built from
        // a C string, it would end the text.
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

// Reads the data to its end and returns the lines without their line ends. Callers repeat it with
// different chunk values and expect equal results.
std::vector<std::string> AllLines(const std::string& data, std::size_t chunk) {
    StringByteSource source(data, chunk);
    // The 8 does not limit the length of a line: the tests get much longer lines back whole. The
    // limit is set separately, through SetLongestLine.
    LineReader reader(source, 8);
    std::vector<std::string> out;
    std::string_view line;
    // Each view is copied into a string before the next ReadLine, so the result does not rely on
    // how long the reader keeps the bytes of a line.
    while (reader.ReadLine(line))
        out.emplace_back(line);
    return out;
}

// The mark is not part of the first line, and a file holding nothing but a mark has no lines.
// Damaged UTF-16 does not stop the reading: a lone high surrogate D83D before "b" gives U+FFFD and
// then "b", while a lone low surrogate followed by a single leftover byte gives U+FFFD twice.
TEST(ReadingRulesReader, ByteOrderMarksAndUtf16AreReadAsUtf8) {
    const struct {
        std::string data;
        Lines lines;
    } cases[] = {
        {"\xEF\xBB\xBF; c\r\nname = a", {"; c", "name = a"}},
        {"\xEF\xBB\xBF", {}},
        {Utf16(u"; c\r\nname = pop-m\u00FCller \u5317\r\n", false), {"; c", "name = pop-m\xC3\xBCller \xE5\x8C\x97"}},
        {Utf16(u"; c\r\nname = pop-m\u00FCller \u5317\r\n", true), {"; c", "name = pop-m\xC3\xBCller \xE5\x8C\x97"}},
        // A surrogate pair gives one four-byte character; broken halves and an odd last byte give U+FFFD.
        {Utf16(u"x\U0001F331y", false), {"x\xF0\x9F\x8C\xB1y"}},
        {Utf16(u"a", false) + "\x3D\xD8"
                              "b\0"s,
         {"a\xEF\xBF\xBD"
          "b"}},
        {Utf16(u"a", true) + "\xDC\x00"s + "\x00"s, {"a\xEF\xBF\xBD\xEF\xBF\xBD"}},
        // Without a mark, told by its NUL bytes.
        {Utf16(u"; c\r\nname = pop-m\u00FCller\r\n", false, false), {"; c", "name = pop-m\xC3\xBCller"}},
        {Utf16(u"; c\r\nname = pop-m\u00FCller\r\n", true, false), {"; c", "name = pop-m\xC3\xBCller"}},
        {Utf16(u"x", false, false), {"x"}},
    };
    for (const auto& c : cases)
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, SIZE_MAX})
            EXPECT_EQ(AllLines(c.data, chunk), c.lines) << "chunk " << chunk;
}

// The bytes looked at to tell the encoding are read again as lines, with their offsets; a read error while
// they are taken comes where the reading passes them.
TEST(ReadingRulesReader, TheBytesThatTellTheEncodingAreReadAsLines) {
    // The middle line is three times as long as the sample, so the bytes taken to tell the
    // encoding end before the text does and the reader has to join them to the rest without a gap
    // or a repeat.
    const std::string text = "; c\r\n" + std::string(3 * kEncodingSample, 'x') + "\r\nname = a\r\n";
    for (const std::string& data : {text, "\xEF\xBB\xBF" + text}) {
        StringByteSource source(data, 7);
        LineReader reader(source, 8);
        std::string_view line;
        std::vector<std::uint64_t> starts;
        std::vector<std::string> lines;
        while (reader.ReadLine(line)) {
            lines.emplace_back(line);
            // The start belongs to the line just returned, so it is taken before the next
            // ReadLine.
            starts.push_back(reader.LastLineStart()->offset);
        }
        EXPECT_EQ(lines, (Lines{"; c", std::string(3 * kEncodingSample, 'x'), "name = a"}));
        // The length of the byte-order mark: 0 for the plain text, 3 for the marked one.
        const std::uint64_t mark = data.size() - text.size();
        // Offsets count bytes of the file, mark included. "; c" and its CR LF take 5 bytes, so the
        // second line starts at mark + 5; its x's and another CR LF put the third at mark + 7 + 3
        // * kEncodingSample.
        EXPECT_EQ(starts, (std::vector<std::uint64_t>{mark, mark + 5, mark + 7 + 3 * kEncodingSample}));
        // Equality shows that the sampled bytes are counted once, although they are looked at and
        // then read as lines.
        EXPECT_EQ(reader.BytesRead(), data.size());
    }
}

TEST(ReadingRulesReader, TextAfterTheEndMarkIsFoundAndItsLineKnown) {
    // clang-format off
    const std::pair<std::string, std::size_t> cases[] = {
        {"a\r\nb\x1a", 0},
        {"a\r\nb\x1a \t\r\n\x1a\n", 0},
        {"a\r\nb\x1a\r\nlost line\r\n", 2},
        {"a\x1a" "b", 1},
        {"a\r\n\r\n\x1a\r\n" + std::string(100, ' ') + "x", 3},
    };
    // clang-format on
    for (const auto& [data, line] : cases)
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{5}, SIZE_MAX}) {
            StringByteSource source(data, chunk);
            LineReader reader(source, 8);
            std::string_view l;
            // The lines are read to the end first; the text behind the mark is asked for only
            // after ReadLine has returned false.
            while (reader.ReadLine(l)) {
            }
            EXPECT_EQ(reader.TextAfterEndMark(), line) << "chunk " << chunk;
        }
}

// A whole run over a master file: the files written (name → content), the warnings and the failure message.
struct RunResult {
    std::map<std::string, std::string> files;
    Lines warnings;
    // Stays empty when the run throws no SplitError.
    std::string message;
};

// Runs the splitter on the given bytes in a folder of its own. A SplitError becomes the message
// instead of ending the test, and files and warnings are gathered after a failure too. The
// contents are read into strings here because the folder is local to this call.
RunResult RunOver(const std::string& master, bool report = false) {
    TempDir dir;
    RecordingHost host;
    host.allowInspection = false;
    host.report = report;
    test::WriteBytes(dir / "m.loc", master);
    RunResult r;
    try {
        RunSplit(dir / "m.loc", host);
    } catch (const SplitError& e) {
        r.message = e.what();
    }
    for (const std::string& f : dir.Files())
        if (f != "m.loc")
            r.files[f] = ReadBytes(dir / f);
    r.warnings = host.warnings;
    return r;
}

// The expected files also show what the run does besides dropping comments: "pop-a" gives the base
// name "a", lines are upper-cased, and an nloc line with the counted loci follows NAME. In the
// wrapped case six lines follow the name, but they make two loci, hence nloc=2. Lines of a names
// section keep their case as well as their comments.
TEST(ReadingRulesRun, CommentsNeverActAsData) {
    const struct {
        const char* what;
        std::string master;
        std::map<std::string, std::string> files; // integrated files only are compared
        Lines warnings;
    } cases[] = {
        {"indented comment before the first population",
         CrLf({"\t; see name list", "name = pop-a", "l1 <abxaa> ab"}),
         {{"aA.loc", CrLf({"NAME = POP-A", "nloc=1", "L1 <ABXAA> AB"})}},
         {}},
        {"indented comment holding a locus marker is not a locus",
         CrLf({"name = pop-a", "nind = 1", "   ; note <abxaa>", "l1 <abxaa> ab"}),
         {{"aA.loc", CrLf({"NAME = POP-A", "nloc=1", "NIND = 1", "L1 <ABXAA> AB"})}},
         {}},
        {"inline comment holding NAME does not start a population",
         CrLf({"name = pop-a", "L1 <abxaa> ab aa ; renamed from X1", "L2 <abxaa> aa ab"}),
         {{"aA.loc", CrLf({"NAME = POP-A", "nloc=2", "L1 <ABXAA> AB AA", "L2 <ABXAA> AA AB"})}},
         {}},
        {"inline comment holding POPT is not a POPT line",
         CrLf({"name = pop-a", "nind = 1", "popt = CP", "L1 <abxaa> ab ; popt check"}),
         {{"aA.loc", CrLf({"NAME = POP-A", "nloc=1", "NIND = 1", "POPT = CP", "L1 <ABXAA> AB"})}},
         {}},
        {"the base name and header lines come without their comment",
         CrLf({"name = pop-x ; first cross", "nind = 1 ; one plant", "L1 <abxaa> ab"}),
         {{"xA.loc", CrLf({"NAME = POP-X", "nloc=1", "NIND = 1", "L1 <ABXAA> AB"})}},
         {}},
        {"a wrapped locus with comments on every line",
         CrLf({"name = pop-w", "L1 <abxaa> ; wrapped", "  ab aa ; first part", "; whole-line comment",
               "\t; indented comment", "  aa ab", "L2 <abxaa> ab"}),
         {{"wA.loc", CrLf({"NAME = POP-W", "nloc=2", "L1 <ABXAA> AB AA AA AB", "L2 <ABXAA> AB"})}},
         {}},
        {"names section lines are copied as read, comments and all",
         CrLf({"name = pop-n", "L1 <abxaa> ab", "individual names: ; two", "plant1 ; first", "plant2"}),
         {{"nA.loc",
           CrLf({"NAME = POP-N", "nloc=1", "L1 <ABXAA> AB", "individual names: ; two", "plant1 ; first", "plant2"})}},
         {}},
    };
    for (const auto& c : cases) {
        const RunResult r = RunOver(c.master);
        EXPECT_EQ(r.message, "") << c.what;
        for (const auto& [name, content] : c.files) {
            // Ends the test here if the file is missing, since at() below would throw without
            // saying which case failed.
            ASSERT_TRUE(r.files.count(name)) << c.what << ": " << name;
            EXPECT_EQ(r.files.at(name), content) << c.what;
        }
        // Counting the integrated files catches a population started by mistake, which the loop
        // over the expected names would not notice. The size test comes first because size() - 5
        // would wrap around for a shorter name.
        std::size_t integrated = 0;
        for (const auto& [name, content] : r.files)
            integrated += name.size() > 5 && name.substr(name.size() - 5) == "A.loc";
        EXPECT_EQ(integrated, c.files.size()) << c.what;
        EXPECT_EQ(r.warnings, c.warnings) << c.what;
    }
}

// The header values agree with the data once their comments are gone: two genotypes for nind 2 and
// one locus for nloc 1. A comment word taken for a genotype or a value would show up in the
// figures or as a problem.
TEST(ReadingRulesRun, TheReportReadsValuesWithoutTheirComments) {
    TempDir dir;
    RecordingHost host;
    host.report = true;
    test::WriteBytes(dir / "m.loc", CrLf({"name = pop-r", "nind = 2 ; two plants", "nloc = 1 ; one locus",
                                          "L1 <abxaa> ab aa ; fine"}));
    RunSplit(dir / "m.loc", host);
    // Must hold before reports[0] is touched.
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].nind, 2);
    EXPECT_EQ(host.reports[0].declaredNloc, 1);
    EXPECT_EQ(host.reports[0].Problems(), 0u);
}

TEST(ReadingRulesRun, ByteOrderMarksAndUtf16GiveTheFilesOfPlainText) {
    // The same master twice, as UTF-8 here and as UTF-16 below. The two texts must be changed
    // together, or the comparison fails for a reason unrelated to encoding.
    const std::string plain = CrLf({"; first comment", "name = pop-m\xC3\xBCller", "nind = 2", "popt = CP",
                                    "L1 <abxac> ac bc", "L2 <abxaa> ab aa"});
    const std::u16string text = u"; first comment\r\nname = pop-m\u00FCller\r\nnind = 2\r\npopt = CP\r\n"
                                u"L1 <abxac> ac bc\r\nL2 <abxaa> ab aa\r\n";
    const RunResult expected = RunOver(plain);
    // Guards the comparison below: if the plain run wrote nothing, empty results would match each
    // other and prove nothing.
    ASSERT_EQ(expected.files.size(), 3u);
    EXPECT_TRUE(expected.files.count("m\xC3\xBCllerA.loc"));
    for (const std::string& master : {"\xEF\xBB\xBF" + plain, Utf16(text, false), Utf16(text, true)}) {
        const RunResult r = RunOver(master);
        // Compares names and contents at once, so a mark carried into an output file or a wrongly
        // decoded file name fails here.
        EXPECT_EQ(r.files, expected.files);
        EXPECT_EQ(r.warnings, Lines{});
    }
}

TEST(ReadingRulesRun, TextAfterTheEndMarkIsWarnedAbout) {
    const std::string head = CrLf({"name = pop-e", "L1 <abxaa> ab"});
    // Line ends, a blank and a second end mark are not text, so no warning is given.
    const RunResult quiet = RunOver(head + "\x1a\r\n \x1a");
    EXPECT_EQ(quiet.warnings, Lines{});
    const RunResult lost = RunOver(head + "\x1a" + CrLf({"L2 <abxaa> aa"}));
    // Byte 26 is the value of the mark, 0x1A, not its position: the mark stands at offset 29,
    // after lines of 14 and 15 bytes.
    EXPECT_EQ(lost.warnings, Lines{"text after the end-of-file mark (byte 26) at line 3 ignored"});
    // The locus behind the mark is neither written nor counted.
    EXPECT_EQ(lost.files.at("eA.loc"), CrLf({"NAME = POP-E", "nloc=1", "L1 <ABXAA> AB"}));
}

TEST(ReadingRulesRun, FailuresCarryTheLineThatCausedThem) {
    const struct {
        std::string master;
        std::string message;
        std::size_t line;
        std::string reason;
    } cases[] = {
        {CrLf({"; c", "name = x", "nind = 3", "nind = 3"}), "A second NIND line in population x", 4, ""},
        {CrLf({"name = x", "L <abxaa> ab", "popt = CP"}), "A POPT line after the loci of population x", 3, ""},
        {CrLf({"name = pop-a", "l <abxaa> ab", "", "name = set-a", "l <abxaa> aa"}), "Duplicate population name a", 4,
         ""},
        {CrLf({"name = x|y", "l <abxaa> ab"}), "Cannot create file x|yA.loc: holds '|'", 1, ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        RecordingHost host;
        test::WriteBytes(dir / "m.loc", c.master);
        try {
            RunSplit(dir / "m.loc", host);
            // Reached only when RunSplit returns, which for these masters is itself a failure.
            ADD_FAILURE() << c.message;
        } catch (const SplitError& e) {
            EXPECT_EQ(e.what(), c.message);
            EXPECT_EQ(e.Line(), c.line) << c.message;
            EXPECT_EQ(e.Reason(), c.reason) << c.message;
        }
    }
}

// An endless source: a locus line without genotypes, then genotypes on every line after it, never an end.
class EndlessWrappedLocus : public ByteSource {
public:
    // Fills the whole buffer on each call. The position carries over between calls, so the header
    // comes once and the 7-byte row then repeats: position 33 is 7 past the 26 header bytes, and 7
    // % 7 gives the row's first letter again.
    std::size_t Read(char* buffer, std::size_t size) override {
        std::size_t n = 0;
        for (; n < size; ++n, ++m_at) {
            const std::string_view head = "name = pop-e\r\nL1 <lmxll>\r\n", row = "ll lm\r\n";
            buffer[n] = m_at < head.size() ? head[m_at] : row[(m_at - head.size()) % row.size()];
        }
        return n;
    }

private:
    std::size_t m_at = 0;
};

// A locus wrapped over many lines is held to the longest line as a line is, with the message of a long line
// at the locus's first line; one of that length is read.
TEST(ReadingRulesRun, AWrappedLocusIsHeldToTheLongestLine) {
    // Reads a source under the given limit and returns the last whole locus, or an empty string if
    // the first one fails. The message and line of a failure go to the two reference arguments.
    const auto whole = [](ByteSource& source, std::size_t longest, std::string& message, std::size_t& at) {
        LineReader reader(source, 8);
        reader.SetLongestLine(longest);
        MasterFileLines lines(reader);
        MasterLine line;
        std::string locus;
        // Cleared on each call, because the callers reuse the same two variables and an earlier
        // failure would otherwise show through.
        message.clear();
        at = 0;
        try {
            while (lines.Next(line)) {
                if (line.locus) {
                    std::string_view l;
                    LetterCase asRead;
                    // Next gives only the line that opens the locus; WholeLocus joins its
                    // continuation lines. The view is copied at once into the string that is
                    // returned.
                    lines.WholeLocus(line, l, asRead);
                    locus = l;
                }
            }
        } catch (const SplitError& e) {
            message = e.what();
            at = e.Line();
        }
        return locus;
    };
    std::string message;
    std::size_t at = 0;
    // "L1 <LMXLL>" and 9 pieces of " LL LM": 64 bytes.
    std::string master = "name = pop-w\r\nL1 <lmxll>\r\n";
    for (int i = 0; i < 9; ++i)
        master += "  ll lm\r\n";
    for (const std::size_t chunk : {std::size_t{3}, SIZE_MAX}) {
        StringByteSource fits(master, chunk);
        // The limit applies to the joined text, not to the bytes read: the locus takes 93 bytes in
        // the file, but wrapping blanks shrink to one and line ends vanish, leaving 64.
        EXPECT_EQ(whole(fits, 64, message, at).size(), 64u);
        EXPECT_EQ(message, "");
        StringByteSource longer(master, chunk);
        whole(longer, 63, message, at);
        EXPECT_EQ(message, "Line too long: no line end within 63 bytes");
        EXPECT_EQ(at, 2u);
    }
    EndlessWrappedLocus endless;
    // Only the limit ends this call, since the source has no end and each further line continues
    // the locus.
    whole(endless, 4096, message, at);
    EXPECT_EQ(message, "Line too long: no line end within 4096 bytes");
    EXPECT_EQ(at, 2u);
}

TEST(ReadingRulesRun, StopEndsTheRunBetweenLinesAndKeepsWhatWasWritten) {
    TempDir dir;
    RecordingHost host;
    host.allowInspection = false;
    // Asked before each of the three lines, then before each file: the fourth answer lets the first file be
    // written, the fifth stops the run before the second. A population is written whole or not at all: the
    // first file is put back (here: removed, as there was none before).
    host.stopAfterLines = 4;
    test::WriteBytes(dir / "m.loc", CrLf({"name = pop-a", "L1 <abxaa> ab", "name = pop-b", "L2 <abxaa> ab"}));
    try {
        RunSplit(dir / "m.loc", host);
        // A stop leaves RunSplit as an exception, so a normal return means that the run was not
        // stopped.
        ADD_FAILURE() << "not stopped";
    } catch (const RunStopped& e) {
        EXPECT_STREQ(e.what(), "run stopped");
    }
    // Looked at after the exception, so the first population's file must already be gone by then,
    // and the second population must have left nothing either.
    EXPECT_EQ(dir.Files(), (Lines{"m.loc"}));
}

} // namespace
} // namespace quillmar
