// SPDX-License-Identifier: GPL-2.0-or-later
// Makes the output format of each name, from the list of formats; the files of a locus told by its lines.
#include "core/formats/FileFormat.h"

namespace quillmar {

const FileLines& FileFormat::LinesOf(std::string_view upper, const LetterCase& asRead) {
    if (!m_made)
        m_made = NewLocusMade();
    PrepareLocus(upper, asRead, NextLocusNumber(), *m_made, m_pieces);
    return Commit(upper, asRead, *m_made);
}

LocusFiles FileFormat::FilesOfLocus(std::string_view upper, const LetterCase& asRead) {
    if (!m_made)
        m_made = NewLocusMade();
    PrepareLocus(upper, asRead, m_loci, *m_made, nullptr);
    const FileLines& lines = CommitLocus(upper, asRead, *m_made);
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
