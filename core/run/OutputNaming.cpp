// SPDX-License-Identifier: GPL-2.0-or-later
// The naming rule of a population's files.
#include "core/run/OutputNaming.h"

#include "core/base/Text.h"
#include "core/base/Utf8Text.h"
#include "core/files/OutputNames.h"
#include "core/platform/Platform.h"

#include <algorithm>
#include <exception>

namespace quillmar {

namespace {

// clang-format off
constexpr std::string_view kSuffixes[] = {"A.loc", "F.loc", "M.loc"};
constexpr std::string_view kNameLineSuffixes[] = {"", "_F", "_M"};
// clang-format on

} // namespace

std::string BaseNameOf(std::string_view nameLine) {
    std::string value = ValueAfterEquals(nameLine);
    const std::size_t dash = value.find('-');
    if (dash != std::string::npos)
        value.erase(0, dash + 1);
    // TABs cannot stand in a file name; spreadsheet exports end header lines with runs of them.
    std::string base = RemoveSpaces(value);
    base.erase(std::remove(base.begin(), base.end(), '\t'), base.end());
    // File names are UTF-8: a name from a Windows export is read in its code page; every letter is lower-cased.
    return LowerCaseUtf8(AsUtf8Name(base));
}

std::string GivenNameLine(std::string_view populationName) {
    return "name = " + std::string(populationName);
}

const PopulationRename* RenameOf(const std::vector<PopulationRename>& renames, std::string_view nameLine) {
    if (renames.empty())
        return nullptr;
    const std::string base = BaseNameOf(nameLine);
    for (const PopulationRename& rename : renames)
        if (!base.empty() && BaseNameOf(GivenNameLine(rename.from)) == base)
            return &rename;
    return nullptr;
}

std::string FileNameOf(std::string_view baseName, PopulationFile file) {
    std::string name(baseName);
    name.append(kSuffixes[static_cast<std::size_t>(file)]);
    return name;
}

std::string_view NameLineSuffixOf(PopulationFile file) {
    return kNameLineSuffixes[static_cast<std::size_t>(file)];
}

std::string NameFaultOf(std::string_view baseName, const std::filesystem::path& folder) {
    return NameFaultOf(baseName, LongestNameIn(folder));
}

std::string NameFaultOf(std::string_view baseName, std::size_t longestName) {
    // The female and male names differ from the integrated one in a letter that makes no device name and
    // keeps the length: the integrated name speaks for all three.
    const std::string name = FileNameOf(baseName, PopulationFile::Integrated);
    const std::string reason = OutputNameFault(name, longestName);
    return reason.empty() ? reason : "Cannot create file " + ShownName(name) + ": " + reason;
}

std::optional<OutputFileName> OutputFileNameOf(std::string_view fileName) {
    for (const PopulationFile file : kPopulationFiles) {
        const std::string_view suffix = kSuffixes[static_cast<std::size_t>(file)];
        if (fileName.size() <= suffix.size())
            continue;
        const std::string_view end = fileName.substr(fileName.size() - suffix.size());
        if (std::equal(end.begin(), end.end(), suffix.begin(), suffix.end(),
                       [](char a, char b) { return LowerChar(a) == LowerChar(b); }))
            return OutputFileName{std::string(fileName.substr(0, fileName.size() - suffix.size())), file};
    }
    return std::nullopt;
}

std::string FileNameText(const std::filesystem::path& path) {
    try {
        return Utf8FromPath(path.filename());
    } catch (const std::exception&) {
        return {}; // a Windows name that is no UTF-16 (a lone surrogate) names nothing of ours
    }
}

} // namespace quillmar
