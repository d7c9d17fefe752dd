// SPDX-License-Identifier: GPL-2.0-or-later
// The type table's look-ups of a locus line's type, and the checks that keep the table and its recoding
// tables consistent.
#include "core/types/SegregationTypes.h"

#include <utility>

namespace quillmar {

namespace {

// Whether every code of the row, each spelling of each class and "UU" where it is missing, is listed by the
// recoding table, and every code the table lists is one of the row's.
constexpr bool RecodesEveryCode(const SegTypeRow& r, const Recoding& recoding) {
    for (std::size_t i = 0; i < ClassCount(r); ++i)
        for (std::string_view codes = r.classes[i].codes; !codes.empty();) {
            const char code[2] = {static_cast<char>(codes[0] - 'a' + 'A'),
                                  codes[1] == '-' ? '-' : static_cast<char>(codes[1] - 'a' + 'A')};
            bool known = false;
            Recode(recoding, std::string_view(code, 2), &known);
            if (!known)
                return false;
            codes.remove_prefix(codes.size() > 2 ? 3 : 2);
        }
    bool uuKnown = false;
    Recode(recoding, "UU", &uuKnown);
    if (r.uuMissing && !uuKnown)
        return false;
    for (std::string_view rows = recoding.codes; rows.size() >= 5; rows.remove_prefix(rows.size() > 5 ? 6 : 5))
        if (!HasCode(r, rows.substr(0, 2)))
            return false;
    return true;
}

// Whether no code is listed twice (in either letter order, for a table that reads both).
constexpr bool ListsEachCodeOnce(const Recoding& recoding) {
    for (std::string_view a = recoding.codes; a.size() >= 5; a.remove_prefix(a.size() > 5 ? 6 : 5))
        for (std::string_view b = a.substr(a.size() > 5 ? 6 : 5); b.size() >= 5; b.remove_prefix(b.size() > 5 ? 6 : 5))
            if ((a[0] == b[0] && a[1] == b[1]) || (recoding.eitherOrder && a[0] == b[1] && a[1] == b[0]))
                return false;
    return true;
}

constexpr bool TableIsWellFormed() {
    if (kTypeTable[kTypeCount - 1].type != SegType::Unknown)
        return false;
    for (std::size_t i = 0; i < kRecodingCount; ++i)
        if (static_cast<std::size_t>(kRecodings[i].pass) != i || !IsRecodingPass(kRecodings[i].pass) ||
            !ListsEachCodeOnce(kRecodings[i]))
            return false;
    for (std::size_t i = 0; i < kTypeCount; ++i) {
        const SegTypeRow& r = kTypeTable[i];
        if (static_cast<std::size_t>(r.type) != i)
            return false;
        if (r.type != SegType::Unknown && (r.name.size() != 7 || ClassCount(r) < 2))
            return false;
        // The fully classified classes come first, and each label is a code of two letters or a dominant score.
        bool partly = false;
        for (std::size_t c = 0; c < ClassCount(r); ++c) {
            const SegClass& k = r.classes[c];
            if ((partly && k.weight > 0) || k.codes.size() % 3 != 2)
                return false;
            partly = partly || k.weight == 0;
        }
        for (const auto& [f, m] : {std::pair{r.femalePass, r.malePass}, std::pair{r.femaleNewPass, r.maleNewPass}}) {
            // A row is recoded in both parents or in neither, and has a line exactly where it segregates.
            if (IsRecodingPass(f) != IsRecodingPass(m) || r.female != (f != Pass::None) || r.male != (m != Pass::None))
                return false;
            // Its recoding tables know every code of the type, and only those.
            if (IsRecodingPass(f) && !(RecodesEveryCode(r, RecodingOf(f)) && RecodesEveryCode(r, RecodingOf(m))))
                return false;
        }
    }
    return true;
}
static_assert(TableIsWellFormed(), "type table: rows in SegType order, Unknown last, a line where a type "
                                   "segregates, recoding tables in Pass order that know every code of their types");

// The names as an upper-cased line writes them, for Classify.
constexpr auto kUpperNames = [] {
    std::array<std::array<char, 7>, kTypeCount> names{};
    for (std::size_t i = 0; i < kTypeCount; ++i)
        for (std::size_t k = 0; k < kTypeTable[i].name.size(); ++k) {
            const char c = kTypeTable[i].name[k];
            names[i][k] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
    return names;
}();

} // namespace

std::string_view SegregationTypeOf(std::string_view line) {
    const std::size_t p = line.find('<');
    const std::size_t q = line.find('>');
    if (p != std::string_view::npos && q != std::string_view::npos && q >= p)
        return line.substr(p, q - p + 1);
    return {};
}

SegType Classify(std::string_view t) {
    if (t.size() != 7)
        return SegType::Unknown;
    for (std::size_t i = 0; i + 1 < kTypeCount; ++i)
        if (t == std::string_view(kUpperNames[i].data(), 7))
            return kTypeTable[i].type;
    return SegType::Unknown;
}

} // namespace quillmar
