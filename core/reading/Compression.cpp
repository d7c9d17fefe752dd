// SPDX-License-Identifier: GPL-2.0-or-later
// The magic bytes of the compressed formats.
#include "core/reading/Compression.h"

namespace quillmar {

Compression CompressionOf(std::string_view start) {
    using namespace std::string_view_literals;
    if (start.starts_with("\x1f\x8b"sv)) {
        // bgzip: deflate, the extra-field flag, and a first extra subfield "BC" (its bytes 12 and 13).
        const bool bgzip =
            start.size() >= 14 && start[2] == '\x08' && (start[3] & 0x04) != 0 && start[12] == 'B' && start[13] == 'C';
        return bgzip ? Compression::Bgzip : Compression::Gzip;
    }
    if (start.starts_with("PK\x03\x04"sv) || start.starts_with("PK\x05\x06"sv))
        return Compression::Zip;
    if (start.starts_with("\xFD\x37\x7A\x58\x5A\x00"sv)) // "\xFD" "7zXZ" NUL
        return Compression::Xz;
    return Compression::None;
}

} // namespace quillmar
