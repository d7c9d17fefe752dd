// SPDX-License-Identifier: GPL-2.0-or-later
// The naming rule of a population's files: the base name its NAME line gives, the files' names, and which
// file names are ones a run writes.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// The three files of a population, in the order of their lists.
enum class PopulationFile { Integrated, Female, Male };
inline constexpr std::array<PopulationFile, 3> kPopulationFiles = {PopulationFile::Integrated, PopulationFile::Female,
                                                                   PopulationFile::Male};

// The population base name of a "NAME" line: value after "=", the part after its first "-", spaces and TABs
// removed, in UTF-8 (see AsUtf8Name) and lower case (see LowerCaseUtf8).
std::string BaseNameOf(std::string_view nameLine);

// The NAME line, as read, of a population the front end names (a file of bare loci): "name = NAME".
std::string GivenNameLine(std::string_view populationName);

// A population the front end renames: the population whose NAME line gives the base name that `from` gives as
// a name (so "pop-apple1" and "apple1" both name population "pop-apple1"), split as if its NAME line were
// GivenNameLine(to).
struct PopulationRename {
    std::string from;
    std::string to;
    friend bool operator==(const PopulationRename&, const PopulationRename&) = default;
};
// The rename of the population of NAME line `nameLine` (upper-cased or as read), if one of `renames` names it.
const PopulationRename* RenameOf(const std::vector<PopulationRename>& renames, std::string_view nameLine);

// A file's name: the population's base name and the file's suffix ("A.loc", "F.loc", "M.loc").
std::string FileNameOf(std::string_view baseName, PopulationFile file);

// What the file's NAME line adds to the population's: "_F" and "_M" in the parents' files.
std::string_view NameLineSuffixOf(PopulationFile file);

// Why the files of a population of this base name cannot be made in `folder` ("Cannot create file NAME:
// REASON", see OutputNameFault); empty when they can.
std::string NameFaultOf(std::string_view baseName, const std::filesystem::path& folder);
// The same where the longest name the folder takes is known already (see OutputNameFault).
std::string NameFaultOf(std::string_view baseName, std::size_t longestName);

// A file name (UTF-8) that a run may write: a base name before one of the suffixes, these in either case.
struct OutputFileName {
    std::string base; // as the name has it, not lower-cased
    PopulationFile file = PopulationFile::Integrated;
};
std::optional<OutputFileName> OutputFileNameOf(std::string_view fileName);

// The name of a path's last part in UTF-8 (on systems other than Windows, its bytes as they are); empty when
// it has none.
std::string FileNameText(const std::filesystem::path& path);

} // namespace quillmar
