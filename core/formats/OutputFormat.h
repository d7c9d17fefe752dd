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
// that load as written in R/qtl's "mapqtl" reader, in Crosslink, in OneMap's reader of raw files, in Lep-MAP3
// or in MAPpoly's reader of CSV files.
enum class OutputFormat { Joinmap, Rqtl, Crosslink, Onemap, Lepmap3, Mappoly };

// The makers of the formats, each beside its format's class (core/formats/JoinmapFormat.cpp, ...).
std::unique_ptr<FileFormat> MakeJoinmapFormat();
std::unique_ptr<FileFormat> MakeRqtlFormat();
std::unique_ptr<FileFormat> MakeCrosslinkFormat();
std::unique_ptr<FileFormat> MakeOnemapFormat();
std::unique_ptr<FileFormat> MakeLepmapFormat();
std::unique_ptr<FileFormat> MakeMappolyFormat();

// A format as users choose it: its name, a note for the command line's help (empty for none), whether it
// writes the female and male files besides the integrated one, and what makes the object that writes it.
struct OutputFormatEntry {
    OutputFormat format;
    std::string_view name;
    std::string_view note;
    bool parentFiles;
    std::unique_ptr<FileFormat> (*make)();
};

// Every format, the default first, in the order the command line's help and the window's menu show them.
inline constexpr OutputFormatEntry kOutputFormats[] = {
    {OutputFormat::Joinmap, "joinmap", "the default", true, &MakeJoinmapFormat},
    {OutputFormat::Rqtl, "rqtl", "R/qtl's mapqtl reader", true, &MakeRqtlFormat},
    {OutputFormat::Crosslink, "crosslink", "", true, &MakeCrosslinkFormat},
    {OutputFormat::Onemap, "onemap", "OneMap's raw files", true, &MakeOnemapFormat},
    // Lep-MAP3 reads both parents' meioses from one file of the family (its informativeMask chooses a parent's).
    {OutputFormat::Lepmap3, "lepmap3", "one file per population", false, &MakeLepmapFormat},
    {OutputFormat::Mappoly, "mappoly", "MAPpoly's CSV, ploidy 2", true, &MakeMappolyFormat},
};

// "joinmap", "rqtl", "crosslink", ...
constexpr std::string_view FormatName(OutputFormat format) {
    for (const OutputFormatEntry& entry : kOutputFormats)
        if (entry.format == format)
            return entry.name;
    return kOutputFormats[0].name;
}

// Whether the format writes a population's female and male files besides its integrated file.
constexpr bool FormatWritesParentFiles(OutputFormat format) {
    for (const OutputFormatEntry& entry : kOutputFormats)
        if (entry.format == format)
            return entry.parentFiles;
    return true;
}

constexpr std::optional<OutputFormat> FormatNamed(std::string_view name) {
    for (const OutputFormatEntry& entry : kOutputFormats)
        if (entry.name == name)
            return entry.format;
    return std::nullopt;
}

} // namespace quillmar
