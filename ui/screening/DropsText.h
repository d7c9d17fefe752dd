// SPDX-License-Identifier: GPL-2.0-or-later
// What a run's files leave out, in the words of the window's confirmation and status.
#pragma once

#include "core/screening/DropOptions.h"

#include <QString>

namespace quillmar {

// The drops chosen, in a line: "loci over 20% missing, below p = 0.001, with invalid codes and all but one of
// each bin; the individuals the checks flag and 2 named (P7, P9)"; empty when nothing is dropped.
QString DropsText(const DropOptions& drops);

} // namespace quillmar
