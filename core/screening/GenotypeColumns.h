// SPDX-License-Identifier: GPL-2.0-or-later
// A locus line and a NIND line without the individuals a population's files leave out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// Appends to `out` the locus line `line` without the genotypes of the individuals `dropped` names by position
// (the genotype tokens after the type token, phase and classification tokens not counted, as the report counts
// them): the name, the type, those tokens and the genotypes that stay keep their bytes and the blanks before
// them.
void AppendWithoutIndividuals(std::string_view line, const std::vector<bool>& dropped, std::string& out);

// A "NIND" line with `individuals` for its value, its other bytes kept; nothing when its value is no number.
std::optional<std::string> WithNindValue(std::string_view line, long long individuals);

} // namespace quillmar
