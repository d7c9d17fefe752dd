// SPDX-License-Identifier: GPL-2.0-or-later
// The files that name a VCF's families: a popmap (population, role, sample per line) and a list of samples.
#pragma once

#include "core/vcf/VcfImport.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// Reads a popmap: one sample per line as "population role sample", separated by tabs or blanks, the role
// "female", "male" or "progeny" (any case); empty lines and lines starting with '#' are skipped. The families
// in the order of their first line. Throws SplitError naming the file and the line.
std::vector<Family> ReadPopmap(const std::filesystem::path& file, const std::string& shown);
std::vector<Family> ParsePopmap(std::string_view text, const std::string& shown);

// Reads a list of samples, one per line (blanks around it ignored, empty lines and '#' lines skipped).
std::vector<std::string> ReadSampleList(const std::filesystem::path& file, const std::string& shown);
std::vector<std::string> ParseSampleList(std::string_view text);

} // namespace quillmar
