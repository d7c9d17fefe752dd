// SPDX-License-Identifier: GPL-2.0-or-later
// Names in UTF-8 whatever code page the master file was saved in, and lower-casing that knows letters
// beyond ASCII.
#pragma once

#include <string>
#include <string_view>

namespace quillmar {

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view text);

// `text` in UTF-8: as it is when it is valid UTF-8, otherwise read as Windows-1252 (the code page of most
// files written on Windows), each byte its character there.
std::string AsUtf8Name(std::string_view text);

// Bytes of mixed origin shown in UTF-8, byte for byte as far as it can: every well-formed UTF-8 sequence stays as
// it is, every other byte becomes its Windows-1252 character (bytes 0x80-0x9F) or the Latin-1 character of the
// same value (the rest, and the five bytes that code page leaves undefined). For display only: the files keep
// their bytes.
std::string MixedBytesAsUtf8(std::string_view bytes);

// A UTF-8 text lower-cased character by character by the Unicode simple lower-case mapping (see
// SimpleLowerCase: "ÄPFEL" gives "äpfel", "ȘIRIA" gives "șiria"), the same on every system. Characters without
// a lower case, and any byte that is not part of a well-formed character, stay as they are.
std::string LowerCaseUtf8(std::string_view text);

} // namespace quillmar
