// SPDX-License-Identifier: GPL-2.0-or-later
// Makes the output format of each name, from the list of formats; the files of a locus told by its lines.
#include "core/formats/FileFormat.h"

namespace quillmar {

LocusFiles FileFormat::FilesOf(std::string_view upper, std::string_view asRead) {
    const FileLines& lines = LinesOf(upper, asRead);
    return {lines.hasIntegrated, lines.hasFemale, lines.hasMale};
}

std::unique_ptr<FileFormat> MakeFileFormat(OutputFormat format) {
    for (const OutputFormatEntry& entry : kOutputFormats)
        if (entry.format == format)
            return entry.make();
    return kOutputFormats[0].make();
}

bool FormatNeedsPhaseTokens(OutputFormat format) {
    return MakeFileFormat(format)->NeedsPhaseTokens();
}

} // namespace quillmar
