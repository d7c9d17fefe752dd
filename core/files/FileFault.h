// SPDX-License-Identifier: GPL-2.0-or-later
// Why an output file could not be made or written, in the messages' words.
#pragma once

#include "core/base/SplitError.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace quillmar {

// Why an output file could not be made or written, in the words messages use: "permission denied", "disk
// full", "file too large", "name too long", "a folder of that name exists", "I/O error 5", ...
std::string FileFaultReason(int errorNumber);

// Why a file could not be made in `folder`: as FileFaultReason, but "no free inodes" for a full disk whose
// file system has no room for one more file although it may have room for bytes.
std::string CreateFaultReason(int errorNumber, const std::filesystem::path& folder);

// The reason given for an existing output file that the user may not write.
inline constexpr std::string_view kReadOnlyReason = "it is read-only";

// "Cannot create file NAME: REASON" and "Stream write error: NAME: REASON", NAME being the output file's
// bare name as messages show it (never a temporary file's).
SplitError CannotCreateFile(std::string_view shownName, std::string_view reason);
SplitError StreamWriteError(std::string_view shownName, std::string_view reason);

} // namespace quillmar
