// SPDX-License-Identifier: GPL-2.0-or-later
// The fuzz target of the gzip byte source.
//
// Fuzzes the source that reads compressed master files. The first byte picks the mode. Even: the rest is a
// compressed file as it may come (damaged, cut short, any bytes at all, bgzip when bit 1 says so): reading it
// hands out bytes or fails with SplitError, and a second source at the point where the first failed or ended
// fails or ends there too. Odd: the rest is text, compressed here in bgzip members of (first byte >> 1) + 1
// bytes each (or one gzip member when that is 128): read back in reads of every size it is exactly the text,
// progress ends at the compressed size, and second sources at offsets taken from the text (behind the first
// source, where it stands, ahead of it) each hand out exactly the text from there.
#include "FuzzSupport.h"
#include "GzipBytes.h"
#include "core/base/SplitError.h"
#include "core/reading/GzipSource.h"

#include <cstdint>
#include <memory>
#include <string>

using namespace quillmar;

namespace {

// All a source hands out, in reads of 1 to 4096 bytes in turn; `failed` tells whether it ended in a failure.
std::string ReadAll(ByteSource& source, bool& failed) {
    std::string out, block(4096, '\0');
    failed = false;
    try {
        for (std::size_t i = 0;; ++i) {
            const std::size_t n = source.Read(block.data(), 1 + (i * 37) % block.size());
            if (n == 0)
                break;
            out.append(block.data(), n);
        }
    } catch (const SplitError& e) {
        fuzz::Check(e.what()[0] != '\0', "a failure has a message");
        failed = true;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0)
        return 0;
    const unsigned mode = bytes[0];
    const std::string data(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    if ((mode & 1) == 0) {
        const bool bgzip = (mode & 2) != 0;
        GzipSource source(std::make_unique<StringByteSource>(data, 1 + (mode >> 2)), bgzip);
        bool failed = false;
        const std::string text = ReadAll(source, failed);
        fuzz::Check(source.SizeRead() <= data.size(), "no more compressed bytes read than there are");
        // A second source from where the reading ended ends or fails there too.
        if (const std::unique_ptr<ByteSource> again = source.OpenAt(text.size())) {
            bool againFailed = false;
            const std::string rest = ReadAll(*again, againFailed);
            fuzz::Check(rest.empty() || failed, "a second source at the end has nothing more", rest);
        }
        return 0;
    }
    const std::size_t member = (mode >> 1) + 1;
    const std::string compressed = member == 128 ? test::GzipBytes(data) : test::BgzipBytes(data, member);
    GzipSource source(std::make_unique<StringByteSource>(compressed), member != 128);
    // Half of the text read first, then second sources at offsets the text's own bytes give.
    std::string first(data.size() / 2, '\0');
    for (std::size_t got = 0; got < first.size();) {
        const std::size_t n = source.Read(first.data() + got, first.size() - got);
        fuzz::Check(n > 0, "the text is handed out whole");
        got += n;
    }
    fuzz::Check(first == data.substr(0, first.size()), "the first half is the text's");
    for (std::size_t i = 0; i < 4 && i < data.size(); ++i) {
        const std::size_t offset = static_cast<unsigned char>(data[i]) * data.size() / 255;
        const std::unique_ptr<ByteSource> second = source.OpenAt(offset);
        fuzz::Check(second != nullptr, "a second source can be had over a string");
        bool failed = false;
        fuzz::Check(ReadAll(*second, failed) == data.substr(offset) && !failed,
                    "a second source hands out the text from its offset");
    }
    bool failed = false;
    fuzz::Check(first + ReadAll(source, failed) == data && !failed, "the first source reads on as if alone");
    fuzz::Check(source.SizeRead() == compressed.size(), "progress ends at the compressed size");
    return 0;
}
