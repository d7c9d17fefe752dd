// SPDX-License-Identifier: GPL-2.0-or-later
// The names a VCF gives the master file it becomes: markers, individuals and populations, each in a form
// that cannot change the master file's structure.
#pragma once

#include <string>
#include <string_view>

namespace quillmar {

// A marker's or an individual's name as the master file writes it: blanks, ';' (a comment in a locus file),
// '<' and '>' (a type) and control characters (a line end, the end-of-file byte 26) each become '_'.
std::string SafeName(std::string_view raw);

// An individual's name as the "individual names:" section writes it: SafeName(), and a name that would read
// as a header line ("name=pop-x" would start a population) or as the section's own first line gets a '_' in
// front.
std::string IndividualName(std::string_view raw);

// The NAME line of a family's population: "name = pop-NAME", or "name = NAME" for a name that starts with
// "pop-" already (in any case).
std::string PopulationNameLine(std::string_view family);

// Why a family's name cannot name a population of the master file, in a message's words ("it holds a control
// character", "it gives no file name: nothing after \"pop-\""); empty when it can.
std::string PopulationNameFault(std::string_view family);

} // namespace quillmar
