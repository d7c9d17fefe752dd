// SPDX-License-Identifier: GPL-2.0-or-later
// Deciding what a population's files leave out, from its genotypes and what the checks found.
#pragma once

#include "core/screening/DropOptions.h"
#include "core/screening/GenotypeStore.h"
#include "core/screening/PopulationDrops.h"
#include "core/screening/ScreenResult.h"

#include <string_view>
#include <vector>

namespace quillmar {

// What the files of a population leave out under `drops`: first the individuals (named, or flagged in
// `result`), then, judged on the individuals that stay, the loci with invalid codes, those missing too many
// genotypes, those too distorted (in that order, each locus recorded once, for the first reason it meets),
// and last, among the loci that stay in each file, every locus of a bin there but its representative.
// `store` holds every locus line of the population, `names` their names as the master writes them.
PopulationDrops DecideDrops(const DropOptions& drops, const ScreenResult& result, const GenotypeStore& store,
                            const std::vector<std::string_view>& names);

} // namespace quillmar
