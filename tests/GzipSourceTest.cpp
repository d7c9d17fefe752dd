// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of compressed master files read as their text: gzip and bgzip members, damaged and cut streams, second
// sources at offsets for reading ahead, and what a master file's first bytes make it.
#include "core/reading/GzipSource.h"
#include "GzipBytes.h"
#include "TestSupport.h"
#include "core/base/SplitError.h"
#include "core/reading/MasterFileSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quillmar {
namespace {

using test::BgzipBytes;
using test::GzipBytes;

// Numbered lines, enough of them for `bytes` bytes of text.
std::string Text(std::size_t bytes) {
    std::string text;
    for (std::size_t i = 0; text.size() < bytes; ++i) {
        text += 'L';
        text += std::to_string(i);
        text += " <abxaa> ab aa ab aa ab\r\n";
    }
    return text;
}

// All a source hands out, in reads of `chunk` bytes.
std::string ReadAll(ByteSource& source, std::size_t chunk = 1 << 16) {
    std::string out, block(chunk, '\0');
    while (const std::size_t n = source.Read(block.data(), block.size()))
        out.append(block.data(), n);
    return out;
}

std::unique_ptr<GzipSource> Gzipped(const std::string& bytes, bool bgzip, std::size_t chunk = SIZE_MAX) {
    return std::make_unique<GzipSource>(std::make_unique<StringByteSource>(bytes, chunk), bgzip);
}

// Whatever the members and however the compressed bytes arrive, the text comes out whole, and progress goes by
// the compressed bytes up to their size.
TEST(GzipSource, HandsOutTheTextOfEveryMember) {
    const std::string text = Text(300000);
    const struct {
        const char* what;
        std::string bytes;
        bool bgzip;
    } cases[] = {
        {"one gzip member", GzipBytes(text), false},
        {"two gzip members, as cat writes them", GzipBytes(text.substr(0, 1000)) + GzipBytes(text.substr(1000)), false},
        {"bgzip blocks", BgzipBytes(text), true},
        {"bgzip blocks of a few bytes", BgzipBytes(text, 7), true},
        {"an empty member among them", GzipBytes(text.substr(0, 5)) + GzipBytes("") + GzipBytes(text.substr(5)), false},
    };
    for (const auto& c : cases)
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{4093}, SIZE_MAX}) {
            const auto source = Gzipped(c.bytes, c.bgzip, chunk == 1 ? 1 : SIZE_MAX);
            EXPECT_EQ(ReadAll(*source, chunk == SIZE_MAX ? 1 << 20 : chunk), text) << c.what << " " << chunk;
            EXPECT_EQ(source->SizeRead(), c.bytes.size()) << c.what;
            EXPECT_EQ(source->Size(), c.bytes.size()) << c.what;
        }
    EXPECT_EQ(ReadAll(*Gzipped(BgzipBytes(""), true)), "");
}

// A stream that is cut short or damaged fails with what is wrong; so does a bgzip file cut after a block,
// which would otherwise end cleanly.
TEST(GzipSource, FailsOnADamagedOrCutStream) {
    const std::string text = Text(100000);
    const std::string gzip = GzipBytes(text);
    std::string flippedCheck = gzip;
    flippedCheck[flippedCheck.size() - 6] ^= 0x01;
    std::string flippedHeader = gzip;
    flippedHeader[2] = 0x07; // no deflate
    const struct {
        const char* what;
        std::string bytes;
        bool bgzip;
        std::string message;
    } cases[] = {
        {"cut inside a member", gzip.substr(0, gzip.size() / 2), false,
         "Cannot read the compressed file: its gzip stream ends early, the file is cut short"},
        {"cut inside the trailer", gzip.substr(0, gzip.size() - 3), false,
         "Cannot read the compressed file: its gzip stream ends early, the file is cut short"},
        {"only a header", gzip.substr(0, 10), false,
         "Cannot read the compressed file: its gzip stream ends early, the file is cut short"},
        {"a wrong check sum", flippedCheck, false,
         "Cannot read the compressed file: its gzip stream is damaged: incorrect data check"},
        {"not deflate", flippedHeader, false,
         "Cannot read the compressed file: its gzip stream is damaged: unknown compression method"},
        {"bytes after the last member", gzip + std::string(4, '\0'), false,
         "Cannot read the compressed file: its gzip stream is damaged: incorrect header check"},
        {"bgzip without its end-of-file block", BgzipBytes(text, 65280, false), true,
         "Cannot read the compressed file: its bgzip end-of-file block is missing, the file is cut short"},
    };
    for (const auto& c : cases) {
        const auto source = Gzipped(c.bytes, c.bgzip);
        std::string got;
        try {
            got = ReadAll(*source);
            ADD_FAILURE() << c.what << ": no failure";
        } catch (const SplitError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
            EXPECT_EQ(e.Line(), 0u) << c.what;
        }
    }
}

// A second source at an offset hands out the text from there, whether the offset is behind the first source
// (within what it keeps, or further back: decompressed again from the start), where it stands, or ahead of it;
// and a second source of a second source does too. The first reads on as if none had been made.
TEST(GzipSource, SecondSourcesAtAnOffsetHandOutTheTextFromThere) {
    const std::string text = Text(3 * GzipSource::kKept);
    for (const bool bgzip : {false, true}) {
        const std::string bytes = bgzip ? BgzipBytes(text) : GzipBytes(text);
        const auto source = Gzipped(bytes, bgzip);
        std::string block(GzipSource::kKept + 12345, '\0');
        std::string first;
        for (int i = 0; i < 2; ++i)
            first.append(block.data(), source->Read(block.data(), block.size()));
        const std::uint64_t at = first.size();
        for (const std::uint64_t offset : {std::uint64_t{0}, at - GzipSource::kKept - 1, at - 1000, at, at + 1,
                                           at + GzipSource::kKept + 7, std::uint64_t{text.size()}}) {
            const std::unique_ptr<ByteSource> second = source->OpenAt(offset);
            ASSERT_NE(second, nullptr) << offset;
            EXPECT_EQ(ReadAll(*second, 1000), text.substr(offset)) << bgzip << " " << offset;
        }
        const std::unique_ptr<ByteSource> second = source->OpenAt(at - 10);
        std::string part(20, '\0');
        for (std::size_t got = 0; got < part.size();)
            got += second->Read(part.data() + got, part.size() - got);
        EXPECT_EQ(part, text.substr(at - 10, 20));
        const std::unique_ptr<ByteSource> third = second->OpenAt(at - 5);
        EXPECT_EQ(ReadAll(*third), text.substr(at - 5)) << bgzip;
        EXPECT_EQ(first + ReadAll(*source), text) << bgzip;
    }
}

// What a master file's first bytes make it: text in any compression it is read from, or refused with what it
// is; a VCF is pointed to the import that reads it, in whatever compression.
TEST(MasterFileSource, ReadsCompressedTextAndRefusesWhatIsNoLocusFile) {
    const std::string master = test::CrLf({"name = pop-a", "L1 <abxaa> ab"});
    const std::string vcf = "##fileformat=VCFv4.2\n#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\n";
    const std::string bcf("BCF\x02\x02\x10\x00\x00\x00##fileformat=VCFv4.2\n", 30);
    std::string markedVcf = "\xEF\xBB\xBF";
    markedVcf += vcf;
    const std::string import =
        ", not a locus file: quillmar-vcf (in the window, File > Import VCF...) writes a master file from it";
    const struct {
        const char* what;
        std::string bytes;
        Compression compression;
        std::string refusal;
    } cases[] = {
        {"plain text", master, Compression::None, ""},
        {"gzip", GzipBytes(master), Compression::Gzip, ""},
        {"bgzip", BgzipBytes(master), Compression::Bgzip, ""},
        {"a VCF", vcf, Compression::None, "a VCF file" + import},
        {"a VCF without meta lines", "#CHROM\tPOS\tID\tREF\tALT\n", Compression::None, "a VCF file" + import},
        {"a bgzipped VCF", BgzipBytes(vcf), Compression::Bgzip, "a VCF file" + import},
        {"a gzipped VCF", GzipBytes(markedVcf), Compression::Gzip, "a VCF file" + import},
        {"a BCF", BgzipBytes(bcf), Compression::Bgzip, "a BCF file" + import},
        {"gzip of no text",
         GzipBytes(std::string("\x7f"
                               "ELF\x02\x01\x01\x00",
                               8)),
         Compression::Gzip, "not a text file"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        test::WriteBytes(dir / "m.loc", c.bytes);
        MasterFileSource source(dir / "m.loc");
        EXPECT_EQ(source.Refusal(), c.refusal) << c.what;
        EXPECT_EQ(source.Compressed(), c.compression) << c.what;
        if (c.refusal.empty()) {
            EXPECT_EQ(ReadAll(source), master) << c.what;
        }
    }
}

} // namespace
} // namespace quillmar
