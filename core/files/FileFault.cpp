// SPDX-License-Identifier: GPL-2.0-or-later
// System error codes in the words the messages use.
#include "core/files/FileFault.h"

#include "core/platform/Platform.h"

#include <cerrno>

namespace quillmar {

// Turns errno values into the reason that ends a message, and joins a shown name and a reason into
// an error. Codes that mean the same to a user share one text. CreateFaultReason() looks at the
// folder first and otherwise falls back on FileFaultReason(). The last two functions only build a
// SplitError; the caller throws it.
std::string FileFaultReason(int errorNumber) {
    switch (errorNumber) {
    case EACCES:
    case EPERM:
        return "permission denied";
    case EROFS:
        return "the disk is read-only";
    case ENOSPC:
        return "disk full";
#if defined(EDQUOT)
    case EDQUOT:
        return "disk quota exceeded";
#endif
    case EFBIG:
        return "file too large";
    case ENAMETOOLONG:
        return "name too long";
    case EISDIR:
        return "a folder of that name exists";
    case EBUSY:
        return "it is in use by another program";
    case ENOENT:
    case ENOTDIR:
        return "the folder does not exist";
    case EMFILE:
    case ENFILE:
        return "too many open files";
    case ENOMEM:
        return "out of memory";
    case EPIPE:
        return "the reading end is closed";
    case ELOOP:
        return "too many symbolic links";
    default:
        // Zero means the failed call left no code, so it counts as EIO: where EIO is 5, both 0 and
        // 5 give "I/O error 5".
        return "I/O error " + std::to_string(errorNumber != 0 ? errorNumber : EIO);
    }
}

std::string CreateFaultReason(int errorNumber, const std::filesystem::path& folder) {
    // ENOSPC is reported both for missing bytes and for missing inodes, so only that code makes
    // the folder worth asking.
    if (errorNumber == ENOSPC && NoFreeInodesIn(folder))
        return "no free inodes";
    return FileFaultReason(errorNumber);
}

SplitError CannotCreateFile(std::string_view shownName, std::string_view reason) {
    return SplitError("Cannot create file " + std::string(shownName) + ": " + std::string(reason));
}

SplitError StreamWriteError(std::string_view shownName, std::string_view reason) {
    return SplitError("Stream write error: " + std::string(shownName) + ": " + std::string(reason));
}

} // namespace quillmar
