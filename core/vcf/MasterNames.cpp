// SPDX-License-Identifier: GPL-2.0-or-later
// Marker, individual and population names made safe for a master file.
#include "core/vcf/MasterNames.h"

#include "core/base/Text.h"
#include "core/reading/LineGrammar.h"
#include "core/reading/LocusFileRules.h"
#include "core/run/OutputNaming.h"

namespace quillmar {

namespace {

// Without the cast, a platform with signed char would see the bytes of UTF-8 letters (0x80 and up)
// as negative and take them for control characters.
bool IsControl(char c) {
    return static_cast<unsigned char>(c) < ' ' || c == 127;
}

bool StartsWithPop(std::string_view name) {
    return name.size() >= 4 && UpperChar(name[0]) == 'P' && UpperChar(name[1]) == 'O' && UpperChar(name[2]) == 'P' &&
           name[3] == '-';
}

} // namespace

std::string SafeName(std::string_view raw) {
    std::string name(raw);
    // One byte gives one "_", so the length stays but different names can become equal: "a b" and
    // "a;b" both give "a_b".
    for (char& c : name)
        if (static_cast<unsigned char>(c) <= ' ' || c == 127 || c == ';' || c == '<' || c == '>')
            c = '_';
    return name;
}

std::string IndividualName(std::string_view raw) {
    std::string name = SafeName(raw);
    // The master file's lines are read upper-cased: the rules look at the name so.
    std::string upper = name;
    UpperCaseInPlace(upper.data(), upper.data() + upper.size());
    // The "_" goes into the name itself, not its upper-cased copy, so the letters keep their case.
    if (HeaderKindOf(upper) != HeaderKind::None || StartsNamesSection(upper))
        name.insert(0, 1, '_');
    return name;
}

// A prefix already there in any case is kept, not doubled: "F1" gives "name = pop-F1", "POP-F1"
// gives "name = POP-F1".
std::string PopulationNameLine(std::string_view family) {
    return std::string(StartsWithPop(family) ? "name = " : "name = pop-") + std::string(family);
}

// An empty result means the name can be used.
std::string PopulationNameFault(std::string_view family) {
    for (const char c : family)
        if (IsControl(c))
            return "it holds a control character";
    std::string line = PopulationNameLine(family);
    UpperCaseInPlace(line.data(), line.data() + line.size());
    if (BaseNameOf(line).empty())
        return "it gives no file name: nothing after \"pop-\"";
    return {};
}

} // namespace quillmar
