// SPDX-License-Identifier: GPL-2.0-or-later
// Tests on public locus files from real crosses.
//
// Public locus files from real crosses (read in place, never copied into the repository).
#include "TestSupport.h"
#include "core/run/SplitRun.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quillmar {
namespace {

using test::ReadBytes;
using test::RecordingHost;
using test::TempDir;

std::vector<std::filesystem::path> RealFiles() {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path dir(QUILLMAR_REALDATA_DIR);
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".loc")
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Checks a written file: header lines, a count line equal to the number of locus lines, CR LF everywhere.
void CheckCounts(const std::filesystem::path& file, std::size_t headerLines) {
    const std::string bytes = ReadBytes(file);
    ASSERT_FALSE(bytes.empty()) << file;
    ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", pos);
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    ASSERT_GE(lines.size(), headerLines);
    const std::string count = lines[1];
    ASSERT_EQ(count.rfind("nloc=", 0), 0u) << file << ": " << count;
    EXPECT_EQ(std::stoul(count.substr(5)), lines.size() - headerLines) << file;
    for (std::size_t i = headerLines; i < lines.size(); ++i)
        ASSERT_NE(lines[i].find('<'), std::string::npos) << file << " line " << i;
}

TEST(RealData, FilesWithoutHeaderLinesWriteNothingAndSayWhy) {
    const auto files = RealFiles();
    if (files.empty())
        GTEST_SKIP() << "no real data beside the repository";
    for (const auto& file : files) {
        TempDir out;
        RecordingHost host;
        host.outputFolder = out.path();
        ASSERT_NO_THROW(RunSplit(file, host)) << file;
        EXPECT_TRUE(out.Files().empty()) << file;
        std::size_t loci = 0;
        for (const char c : ReadBytes(file))
            loci += c == '<' ? 1 : 0; // one type a locus line
        EXPECT_EQ(host.Log.Lines(),
                  (std::vector<std::string>{"no population found in " + file.filename().string() + ": " +
                                            std::to_string(loci) + " locus lines and no NAME " +
                                            "line; give them a population name by a \"name = ...\" line before them"}));
    }
}

std::size_t CountOf(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
        ++n;
    return n;
}

// Given the header lines they lack, the real files split into parental files whose loci match their types,
// and their integrated file is the input itself, upper-cased, as it always was.
TEST(RealData, WithAHeaderEveryFileSplitsByItsTypes) {
    const auto files = RealFiles();
    if (files.empty())
        GTEST_SKIP() << "no real data beside the repository";
    for (const auto& file : files) {
        TempDir out;
        const std::string body = ReadBytes(file);
        test::WriteBytes(out / "master.txt", "name = real\nnind = 0\npopt = CP\n" + body);
        RecordingHost host;
        host.allowInspection = false;
        ASSERT_NO_THROW(RunSplit(out / "master.txt", host)) << file;
        for (const char* f : {"realA.loc", "realF.loc", "realM.loc"})
            CheckCounts(out / f, 4);
        const std::size_t lm = CountOf(body, "<lmxll>"), np = CountOf(body, "<nnxnp>"), hk = CountOf(body, "<hkxhk>");
        const std::size_t loci = CountOf(body, "<");
        ASSERT_EQ(lm + np + hk, loci) << file;
        EXPECT_EQ(host.A.Count(), loci + 4) << file;
        EXPECT_EQ(host.F.Count(), lm + hk + 4) << file;
        EXPECT_EQ(host.M.Count(), np + hk + 4) << file;

        std::string upper = body;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::string expected;
        for (std::size_t pos = 0; pos < upper.size();) {
            const std::size_t end = upper.find('\n', pos);
            const std::string line = upper.substr(pos, end - pos);
            if (!line.empty() && line[0] != ';') // comment lines between the loci are skipped
                expected += line + "\r\n";
            pos = end + 1;
        }
        const std::string a = ReadBytes(out / "realA.loc");
        const std::string head = "NAME = REAL\r\nnloc=" + std::to_string(loci) + "\r\nNIND = 0\r\nPOPT = CP\r\n";
        EXPECT_TRUE(a == head + expected) << file;
    }
}

} // namespace
} // namespace quillmar
