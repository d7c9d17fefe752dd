// SPDX-License-Identifier: GPL-2.0-or-later
// The lines of one population in its three lists: header lines, count lines, the names section, and each
// locus routed to the files it belongs in, as the population's output format makes them.
#pragma once

#include "core/formats/FileFormat.h"
#include "core/reading/LetterCase.h"
#include "core/reading/LineGrammar.h"
#include "core/run/OutputNaming.h"
#include "core/run/RunOptions.h"
#include "core/screening/PopulationDrops.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

class LineList;

// Fills a population's integrated, female and male lists. The header lines go to the first positions and
// the count line is placed last, before the lists are saved: it counts the locus lines only. A long line the
// format makes in pieces goes to its list piece by piece where the list takes pieces, and is put together
// first for any other list.
class PopulationLines final : private LinePieces {
public:
    PopulationLines(LineList& integrated, LineList& female, LineList& male) : m_lists{&integrated, &female, &male} {}

    LineList& List(PopulationFile file) { return *m_lists[static_cast<std::size_t>(file)]; }

    // A population begins (or, before the first, the run): its counts start afresh, with the options that
    // shape its lines (see SameLines), and nothing dropped.
    void Start(const RunOptions& options);
    // What the population's files leave out, decided as it was read ahead; after Start, before its lines. The
    // NIND line counts the individuals that stay.
    void UseDrops(std::shared_ptr<const PopulationDrops> drops) { m_drops = std::move(drops); }
    const FileFormat& Format() const { return *m_format; }
    bool IntegratedOnly() const { return m_options.IntegratedOnly(); }

    // The "NAME" line, first in every list, with "_F" and "_M" added in the parents' lists; for a population the
    // options rename, the line of its new name.
    void AddNameLine(std::string_view upper, std::string_view asRead);
    // What is wrong with a header line of this kind coming now: "after the loci" (of its population),
    // "second" (one came before), or nothing.
    std::string_view HeaderOutOfPlace(HeaderKind kind) const;
    // A NIND, POPT or NLOC line, in whatever order they come after the NAME line: the files put NIND and POPT
    // in that order after it (a NLOC line is counted afresh, not copied). Throws SplitError when the header
    // line is out of place (see HeaderOutOfPlace).
    void AddHeaderLine(HeaderKind kind, std::string_view upper, std::string_view asRead);
    // A population named by the front end (a file of bare loci): its NAME line, made from the name.
    void AddGivenName(std::string_view name);
    // Before the first locus of a population named by the front end: the NIND line (the locus's genotype
    // count) and the POPT line (CP) it lacks. Returns the NIND line added (upper-cased), or nothing.
    std::string CompleteGivenHeader(std::string_view firstLocus);
    // The population's type as its POPT line gives it (upper-cased); empty when it has none.
    const std::string& PopulationType() const { return m_popt; }
    // Why a file of the population is not to be written: the program it is for could not read it, or it would
    // hold no locus although the population has loci for it (the format leaves every one out); empty otherwise.
    std::string WhyNotWritten(PopulationFile file) const;
    // A line of an individual names section (`whole`, as read), copied where the format keeps the section; `name`
    // is the individual's name it gives (empty for the line that opens the section). A dropped individual's
    // line is left out.
    void AddNamesLine(std::string_view whole, std::string_view name);
    // A locus line, `upper` with the marks of its lower-case letters `asRead`; tells which files got a line.
    const FileLines& AddLocus(std::string_view upper, const LetterCase& asRead);
    // Whether a locus can be counted by its type alone, where only the number of lines matters.
    bool CanCountByType() const { return m_format->LinesFollowType(); }
    // Appends empty lines where AddLocus would append a locus's lines.
    void CountLocus(std::string_view upper, const LetterCase& asRead);
    // Inserts a list's count line, and the lines the format starts its files with; `atEnd`: the population
    // ended at the end of the master file.
    void PlaceCount(PopulationFile file, bool atEnd);

private:
    // The NAME line as it is given, renamed or not.
    // The locus line `upper` with the letters' case `asRead` made the same line without the dropped individuals'
    // genotypes (kept here).
    void DropIndividuals(std::string_view& upper, const LetterCase*& asRead);
    void AddNameLineAsGiven(std::string_view upper, std::string_view asRead);
    // A piece of a locus's long line, on its way to its list.
    void Piece(std::size_t file, std::string_view bytes) override;
    // Ends a locus's line in list `file` with its rest.
    void EndLine(std::size_t file, std::string_view rest);

    LineList* m_lists[3];
    std::unique_ptr<FileFormat> m_format;
    RunOptions m_options;
    std::size_t m_headerLines = 0;
    std::size_t m_namesInA = 0;
    std::size_t m_namesInParents = 0;
    bool m_seen[5] = {};      // header lines of each kind met in the population (by HeaderKind)
    bool m_lociSeen = false;  // a locus of the population has been met
    bool m_givenName = false; // the population was named by the front end; its header is completed
    std::string m_popt;
    std::string m_scratch;
    // Per file: the pieces of the locus's line so far, for a list that takes no pieces; whether it had some.
    std::string m_pieces[3];
    bool m_inPieces[3] = {};
    std::shared_ptr<const PopulationDrops> m_drops;
    std::size_t m_locus = 0;      // locus lines of the population so far
    std::size_t m_individual = 0; // names of individuals so far
    std::string m_upperKept, m_asReadKept, m_nind, m_nindAsRead;
    LetterCase m_caseKept; // of m_upperKept
    FileLines m_kept;
};

} // namespace quillmar
