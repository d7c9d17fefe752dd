// SPDX-License-Identifier: GPL-2.0-or-later
// Taking the genotypes of dropped individuals out of locus lines, and the NIND line that follows.
#include "core/screening/GenotypeColumns.h"

#include "core/base/Text.h"
#include "core/types/SegregationTypes.h"

namespace quillmar {

void AppendWithoutIndividuals(std::string_view line, const std::vector<bool>& dropped, std::string& out) {
    std::string_view rest = line;
    CutToken(rest); // the name
    CutToken(rest); // the type
    if (rest.empty()) {
        out.append(line); // no genotype part
        return;
    }
    // The blank the type's token took goes with the first genotype, as every other goes with the one after it.
    std::size_t start = static_cast<std::size_t>(rest.data() - line.data());
    if (start > 0 && IsBlank(line[start - 1]))
        --start;
    out.append(line.substr(0, start));
    const char* c = line.data() + start;
    const char* const e = line.data() + line.size();
    std::size_t individual = 0;
    while (c != e) {
        const char* const separator = c;
        while (c != e && IsBlank(*c))
            ++c;
        const char* const begin = c;
        while (c != e && !IsBlank(*c))
            ++c;
        const std::string_view token(begin, static_cast<std::size_t>(c - begin));
        const bool genotype = !token.empty() && !IsPhaseToken(token) && !IsClassificationToken(token);
        const bool drop = genotype && individual < dropped.size() && dropped[individual];
        individual += genotype ? 1 : 0;
        if (!drop)
            out.append(separator, static_cast<std::size_t>(c - separator));
    }
}

std::optional<std::string> WithNindValue(std::string_view line, long long individuals) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    std::size_t from = eq + 1;
    while (from < line.size() && IsBlank(line[from]))
        ++from;
    std::size_t to = from;
    while (to < line.size() && line[to] >= '0' && line[to] <= '9')
        ++to;
    if (to == from)
        return std::nullopt;
    std::string out(line.substr(0, from));
    out += std::to_string(individuals);
    out.append(line.substr(to));
    return out;
}

} // namespace quillmar
