// SPDX-License-Identifier: GPL-2.0-or-later
// The choices of a VCF import: where each lives in a request.
#include "core/vcf/VcfOptions.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace quillmar {

// Maps each choice to its field, in the request or its filters, through one optional number
// whatever the field's own type. The getter and the setter switch over the same choices and must
// stay in step, so that a value read can be set back. The argument text is built from the getter
// by walking kVcfOptions, and so comes in that table's order.
std::optional<double> VcfOptionValue(const VcfImportRequest& request, const VcfOption& option) {
    const VcfFilters& f = request.filters;
    switch (option.choice) {
    case VcfChoice::MinDepth:
        return f.minDepth;
    case VcfChoice::MinQuality:
        return f.minQuality;
    case VcfChoice::ParentMinDepth:
        return f.parentMinDepth;
    case VcfChoice::ParentMinQuality:
        return f.parentMinQuality;
    case VcfChoice::ParentAgree:
        return f.parentAgree > 0 ? std::optional<double>(f.parentAgree) : std::nullopt;
    case VcfChoice::MaxMissing:
        return f.maxMissing;
    case VcfChoice::MaxImpossible:
        return f.maxImpossible;
    case VcfChoice::BiallelicOnly:
        return f.biallelicOnly ? 1 : 0;
    case VcfChoice::SnpsOnly:
        return f.snpsOnly ? 1 : 0;
    case VcfChoice::PhaseTokens:
        return request.phaseTokens ? 1 : 0;
    }
    return std::nullopt;
}

void SetVcfOptionValue(VcfImportRequest& request, const VcfOption& option, std::optional<double> value) {
    VcfFilters& f = request.filters;
    const double v = value.value_or(0);
    // Rounds to the nearest whole number, halves away from zero: 2.5 becomes 3. A value not given
    // arrives as 0, which for ParentAgree means its default.
    const int whole = static_cast<int>(std::lround(v));
    switch (option.choice) {
    case VcfChoice::MinDepth:
        f.minDepth = whole;
        break;
    case VcfChoice::MinQuality:
        f.minQuality = v;
        break;
    case VcfChoice::ParentMinDepth:
        f.parentMinDepth = whole;
        break;
    case VcfChoice::ParentMinQuality:
        f.parentMinQuality = v;
        break;
    case VcfChoice::ParentAgree:
        f.parentAgree = whole;
        break;
    case VcfChoice::MaxMissing:
        // Stores the optional itself, not v: a share of 0 is a real limit, while nothing turns the
        // filter off.
        f.maxMissing = value;
        break;
    case VcfChoice::MaxImpossible:
        f.maxImpossible = value;
        break;
    case VcfChoice::BiallelicOnly:
        f.biallelicOnly = v != 0;
        break;
    case VcfChoice::SnpsOnly:
        f.snpsOnly = v != 0;
        break;
    case VcfChoice::PhaseTokens:
        request.phaseTokens = v != 0;
        break;
    }
}

std::string VcfOptionsAsArguments(const VcfImportRequest& request) {
    std::string arguments;
    for (const VcfOption& option : kVcfOptions) {
        const std::optional<double> value = VcfOptionValue(request, option);
        // A share is given or not; any other value is off at 0.
        if (!value || (option.kind != VcfValueKind::Share && *value == 0))
            continue;
        if (!arguments.empty())
            arguments += ' ';
        arguments += option.flag;
        // A flag that is off was skipped above as 0, so its name alone says it is on.
        if (option.kind == VcfValueKind::Flag)
            continue;
        // As short as it reads: "10", "0.2", "20.5".
        std::ostringstream number;
        // The classic locale keeps the decimal point whatever the global locale is, so 0.2 cannot
        // come out as "0,2".
        number.imbue(std::locale::classic());
        number << *value;
        arguments += ' ' + number.str();
    }
    return arguments;
}

std::string VcfOptionHelpLine(const VcfOption& option) {
    // A copy, as the table is constant.
    std::string line(option.help);
    for (char& c : line)
        if (c == '\n')
            c = ' ';
    return line;
}

} // namespace quillmar
