// SPDX-License-Identifier: GPL-2.0-or-later
// The output formats a run can write, by name: the one list that the command line, the window, the run and
// the tests take them from; each row makes its format.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

namespace quillmar {

class FileFormat;

// The shape of the written files: the joinmap locus-file style (the default, upper-cased, CR LF), or files
// that load as written in R/qtl's "mapqtl" reader or in Crosslink.
enum class OutputFormat { Joinmap, Rqtl, Crosslink };

// The makers of the formats, each beside its format's class (core/formats/JoinmapFormat.cpp, ...).
std::unique_ptr<FileFormat> MakeJoinmapFormat();
std::unique_ptr<FileFormat> MakeRqtlFormat();
std::unique_ptr<FileFormat> MakeCrosslinkFormat();

// A format as users choose it: its name, a note for the command line's help (empty for none), and what makes
// the object that writes it.
struct OutputFormatEntry {
    OutputFormat format;
    std::string_view name;
    std::string_view note;
    std::unique_ptr<FileFormat> (*make)();
};

// Every format, the default first, in the order the command line's help and the window's menu show them.
inline constexpr OutputFormatEntry kOutputFormats[] = {
    {OutputFormat::Joinmap, "joinmap", "the default", &MakeJoinmapFormat},
    {OutputFormat::Rqtl, "rqtl", "R/qtl's mapqtl reader", &MakeRqtlFormat},
    {OutputFormat::Crosslink, "crosslink", "", &MakeCrosslinkFormat},
};

// "joinmap", "rqtl", "crosslink".
constexpr std::string_view FormatName(OutputFormat format) {
    for (const OutputFormatEntry& entry : kOutputFormats)
        if (entry.format == format)
            return entry.name;
    return kOutputFormats[0].name;
}

constexpr std::optional<OutputFormat> FormatNamed(std::string_view name) {
    for (const OutputFormatEntry& entry : kOutputFormats)
        if (entry.name == name)
            return entry.format;
    return std::nullopt;
}

} // namespace quillmar
