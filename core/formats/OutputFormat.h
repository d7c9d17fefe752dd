// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace quillmar {

// The shape of the written files: the joinmap locus-file style (the default, upper-cased, CR LF), or files
// that load as written in R/qtl's "mapqtl" reader or in Crosslink.
enum class OutputFormat { Joinmap, Rqtl, Crosslink };

// "joinmap", "rqtl", "crosslink".
constexpr std::string_view FormatName(OutputFormat format) {
    switch (format) {
    case OutputFormat::Rqtl:
        return "rqtl";
    case OutputFormat::Crosslink:
        return "crosslink";
    case OutputFormat::Joinmap:
        break;
    }
    return "joinmap";
}

constexpr std::optional<OutputFormat> FormatNamed(std::string_view name) {
    for (const OutputFormat f : {OutputFormat::Joinmap, OutputFormat::Rqtl, OutputFormat::Crosslink})
        if (FormatName(f) == name)
            return f;
    return std::nullopt;
}

} // namespace quillmar
