// SPDX-License-Identifier: GPL-2.0-or-later
// The lines of one population in its three lists: header lines, count lines, the names section, and each
// locus routed to the files it belongs in, in the population's output format.
#pragma once

#include "core/formats/FormatWriter.h"
#include "core/formats/LocusSplit.h"
#include "core/formats/OutputFormat.h"
#include "core/run/PopulationFiles.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

class LineList;

// The files one locus got a line in.
struct LocusLines {
    bool integrated = false;
    bool female = false;
    bool male = false;
};

// Fills a population's integrated, female and male lists. The header lines go to the first positions and
// the count line is placed last, before the lists are saved: it counts the locus lines only.
class PopulationLines {
public:
    PopulationLines(LineList& integrated, LineList& female, LineList& male) : m_lists{&integrated, &female, &male} {}

    LineList& List(PopulationFile file) { return *m_lists[static_cast<std::size_t>(file)]; }

    // A population begins (or, before the first, the run): its counts start afresh, with its options.
    void Start(bool integratedOnly, bool newCodes, OutputFormat format);
    OutputFormat Format() const { return m_writer ? m_writer->Format() : OutputFormat::Joinmap; }
    bool IntegratedOnly() const { return m_integratedOnly; }
    bool NewCodes() const { return m_newCodes; }
    // The formats other than the default keep names as the master file writes them: lines are then read
    // with their bytes as read beside the upper-cased ones.
    bool WantsAsRead() const { return m_writer.has_value(); }
    // Whether the files end their lines with LF alone (otherwise CR LF).
    bool LfLineEnds() const { return m_writer.has_value(); }

    // The "NAME" line, first in every list, with "_F" and "_M" added in the parents' lists.
    void AddNameLine(std::string_view upper, std::string_view asRead);
    // A "NIND" (position 1) or "POPT" (position 2) line; throws SplitError when a list cannot take it there.
    void AddHeaderLine(std::size_t position, std::string_view keyword, std::string_view upper, std::string_view asRead);
    // A line of an individual names section, copied as read.
    void AddNamesLine(std::string_view line);
    // A locus line, `upper` with its bytes `asRead`.
    LocusLines AddLocus(std::string_view upper, std::string_view asRead);
    // Whether a locus can be counted by its type alone, where only the number of lines matters.
    bool CanCountByType() const { return !m_writer && !m_integratedOnly; }
    // Appends empty lines where AddLocus would append a locus's lines.
    void CountLocus(std::string_view upper);
    // Inserts a list's count line; `prefix` is the default format's ("NLOC=" or "nloc=").
    void PlaceCount(PopulationFile file, const char* prefix);

    // Loci of a type the default format does not know (their lines went to the integrated file alone).
    std::size_t UnknownLoci() const { return m_unknownLoci; }
    // What the format left out or changed, each led by `shownBaseName` and ": ".
    std::vector<std::string> FormatWarnings(std::string_view shownBaseName) const;

private:
    LineList* m_lists[3];
    bool m_integratedOnly = false;
    bool m_newCodes = false;
    std::size_t m_headerLines = 0;
    std::size_t m_namesInA = 0;
    std::size_t m_namesInParents = 0;
    std::size_t m_unknownLoci = 0;
    // The writer of the population's format (none for the default).
    std::optional<FormatWriter> m_writer;
    LocusSplit m_split;
    FormatLines m_lines;
    std::string m_header;
    std::string m_scratch;
};

} // namespace quillmar
