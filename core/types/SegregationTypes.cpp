// SPDX-License-Identifier: GPL-2.0-or-later
// The type table's look-ups: a locus line's type, its row, and the codes a type knows.
#include "core/types/SegregationTypes.h"

#include "core/base/Text.h"

#include <utility>

namespace quillmar {

namespace {

constexpr bool TableIsWellFormed() {
    if (kTypeTable[kTypeCount - 1].type != SegType::Unknown)
        return false;
    for (std::size_t i = 0; i < kTypeCount; ++i) {
        const SegTypeRow& r = kTypeTable[i];
        if (static_cast<std::size_t>(r.type) != i)
            return false;
        for (const auto& [f, m] : {std::pair{r.femalePass, r.malePass}, std::pair{r.femaleNewPass, r.maleNewPass}}) {
            // A row is recoded in both parents or in neither, and has a line exactly where it segregates.
            if (IsRecodingPass(f) != IsRecodingPass(m) || r.female != (f != Pass::None) || r.male != (m != Pass::None))
                return false;
        }
    }
    return true;
}
static_assert(TableIsWellFormed(), "type table: rows in SegType order, Unknown last, a line where a type segregates");

} // namespace

std::string_view SegregationTypeOf(std::string_view line) {
    const std::size_t p = line.find('<');
    const std::size_t q = line.find('>');
    if (p != std::string_view::npos && q != std::string_view::npos && q >= p)
        return line.substr(p, q - p + 1);
    return {};
}

const SegTypeRow& RowOf(SegType type) {
    return kTypeTable[static_cast<std::size_t>(type)];
}

SegType Classify(std::string_view t) {
    if (t.size() != 7)
        return SegType::Unknown;
    for (std::size_t i = 0; i + 1 < kTypeCount; ++i)
        if (t == kTypeTable[i].text)
            return kTypeTable[i].type;
    return SegType::Unknown;
}

bool HasCode(const SegTypeRow& row, std::string_view code) {
    std::string_view codes = row.codes;
    while (!codes.empty())
        if (CutToken(codes) == code)
            return true;
    return false;
}

bool IsValidGenotype(SegType type, std::string_view code) {
    return code == "--" || type == SegType::Unknown || HasCode(RowOf(type), code);
}

} // namespace quillmar
