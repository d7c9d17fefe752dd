// SPDX-License-Identifier: GPL-2.0-or-later
// Checks an output file name against what file names may hold on every system and in the output folder.
#include "core/files/OutputNames.h"

#include "core/base/Text.h"
#include "core/files/FileFault.h"
#include "core/platform/Platform.h"

#include <cerrno>

namespace quillmar {

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// A name with separators that starts at a root or climbs out of the folder with "..".
bool LeadsOutside(std::string_view name) {
    if (!name.empty() && IsSeparator(name.front()))
        return true;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || IsSeparator(name[i])) {
            if (name.substr(start, i - start) == "..")
                return true;
            start = i + 1;
        }
    }
    return false;
}

} // namespace

std::string OutputNameFault(std::string_view fileName, const std::filesystem::path& folder) {
    return OutputNameFault(fileName, LongestNameIn(folder));
}

std::string OutputNameFault(std::string_view fileName, std::size_t longestName) {
    for (const char c : fileName)
        if (static_cast<unsigned char>(c) < 32)
            return "holds a control character";
    for (const char c : fileName) {
        if (IsSeparator(c) && LeadsOutside(fileName))
            return "leads outside the output folder";
        switch (c) {
        case '<':
        case '>':
        case ':':
        case '"':
        case '/':
        case '\\':
        case '|':
        case '?':
        case '*':
            return std::string("holds '") + c + "'";
        default:
            break;
        }
    }
    if (IsWindowsDeviceName(fileName)) {
        std::string device(fileName.substr(0, fileName.find('.')));
        for (char& c : device)
            c = UpperChar(c);
        return device + " is a device name on Windows";
    }
    if (PathFromName(fileName).native().size() > longestName)
        return FileFaultReason(ENAMETOOLONG);
    return {};
}

} // namespace quillmar
