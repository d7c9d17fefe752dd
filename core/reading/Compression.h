// SPDX-License-Identifier: GPL-2.0-or-later
// The compressed formats a file's first bytes show.
#pragma once

#include <string_view>

namespace quillmar {

// How a file is compressed, told by its magic bytes: gzip, bgzip (the block gzip of htslib: gzip with a "BC"
// extra field), a ZIP archive, xz.
enum class Compression { None, Gzip, Bgzip, Zip, Xz };

// The compression of a file that starts with `start`.
Compression CompressionOf(std::string_view start);

} // namespace quillmar
