// SPDX-License-Identifier: GPL-2.0-or-later
// The fuzz target of the block line reader.
//
// Fuzzes the block line reader. The first byte picks how the bytes arrive (the source's chunk size) and
// the reader's starting block size, so line ends, CR LF pairs and long lines fall across refills and
// buffer growth; the rest is the master file. Properties: the lines and the significant lines are
// exactly those of a plain byte-by-byte reading, and the byte count never passes the data's size.
#include "FuzzSupport.h"
#include "core/reading/LineReader.h"

#include <cstdint>

using namespace quillmar;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0)
        return 0;
    const unsigned options = bytes[0];
    const std::string data(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    const std::size_t chunk = (options & 8) != 0 ? SIZE_MAX : 1 + (options & 7);
    const std::size_t block = 1 + (options >> 4);

    {
        StringByteSource source(data, chunk);
        LineReader reader(source, block);
        std::size_t textAfterMark = 0;
        const std::vector<std::string> expected = fuzz::PlainLines(data, &textAfterMark);
        std::size_t n = 0;
        std::string_view line;
        while (reader.ReadLine(line)) {
            fuzz::Check(n < expected.size(), "no more lines than the plain reading", line);
            fuzz::Check(line == expected[n], "each line equals the plain reading's", line);
            fuzz::Check(reader.BytesRead() <= data.size(), "bytes read stay within the data");
            ++n;
        }
        fuzz::Check(n == expected.size(), "no line is lost");
        fuzz::Check(!reader.ReadLine(line), "the end of input stays the end");
        fuzz::Check(reader.TextAfterEndMark() == textAfterMark, "text after the end mark is found on its line");
    }
    {
        StringByteSource source(data, chunk);
        LineReader reader(source, block);
        const std::vector<std::string> expected = fuzz::PlainSignificantLines(data);
        std::size_t n = 0;
        std::string_view line;
        while (ReadSignificantLine(reader, line)) {
            fuzz::Check(n < expected.size(), "no more significant lines than the plain reading", line);
            fuzz::Check(line == expected[n], "each significant line equals the plain reading's, upper-cased", line);
            ++n;
        }
        fuzz::Check(n == expected.size(), "no significant line is lost");
    }
    return 0;
}
