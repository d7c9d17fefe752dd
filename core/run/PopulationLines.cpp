// SPDX-License-Identifier: GPL-2.0-or-later
// The lines of one population in its three lists. AddLocus is the run's hot path: one call per locus line.
#include "core/run/PopulationLines.h"

#include "core/base/SplitError.h"
#include "core/base/Text.h"
#include "core/lists/LineList.h"
#include "core/report/PopulationReport.h"
#include "core/screening/GenotypeColumns.h"
#include "core/types/SegregationTypes.h"

#include <algorithm>
#include <iterator>

namespace quillmar {

// Turns the header, names and locus lines of one population into the contents of its three lists,
// leaving the shape of each line to the file format. Start must come first, as it makes the format
// the other methods use and forgets the previous population's drops and counts. NAME goes in
// before NIND and POPT, which are inserted at positions counted from it, and PlaceCount comes
// last, working out the locus count from the list's size. AddLocus and CountLocus follow the same
// routing, one with real lines and one with empty ones.
void PopulationLines::Start(const RunOptions& options) {
    m_options = options;
    m_headerLines = 0;
    m_namesInA = 0;
    m_namesInParents = 0;
    std::fill(std::begin(m_seen), std::end(m_seen), false);
    m_lociSeen = false;
    m_givenName = false;
    m_popt.clear();
    m_drops.reset();
    m_locus = 0;
    m_individual = 0;
    // The format object is kept from one population to the next and remade only when the output
    // format changes; a new one must be told to send its pieces here.
    if (!m_format || m_format->Format() != options.format) {
        m_format = MakeFileFormat(options.format);
        m_format->SendPiecesTo(this);
    }
    m_format->BeginPopulation(options.splitOnly, options.newCodes);
    m_format->WritePhaseTokens(options.phaseTokens);
}

void PopulationLines::AddNameLine(std::string_view upper, std::string_view asRead) {
    // A renamed population's files name it by its new name.
    std::string renamedUpper, renamedAsRead;
    if (const PopulationRename* rename = RenameOf(m_options.renames, upper)) {
        renamedAsRead = GivenNameLine(rename->to);
        renamedUpper = renamedAsRead;
        // The new name needs both forms, as the upper-cased line stands in for upper and the plain
        // one for asRead. Both strings live outside the if block because the views point into
        // them.
        UpperCaseInPlace(renamedUpper.data(), renamedUpper.data() + renamedUpper.size());
        upper = renamedUpper;
        asRead = renamedAsRead;
    }
    AddNameLineAsGiven(upper, asRead);
}

// The base name is set even for a format without a header, which gets no NAME line in its lists.
void PopulationLines::AddNameLineAsGiven(std::string_view upper, std::string_view asRead) {
    m_format->SetBaseName(BaseNameOf(upper));
    if (!m_format->HasHeader()) {
        ++m_headerLines;
        return;
    }
    const std::string_view L = m_format->HeaderLineOf("NAME", upper, asRead);
    m_scratch.assign(L);
    m_scratch.append(NameLineSuffixOf(PopulationFile::Female));
    List(PopulationFile::Female).Insert(0, m_scratch);
    List(PopulationFile::Integrated).Insert(0, L);
    m_scratch.assign(L);
    m_scratch.append(NameLineSuffixOf(PopulationFile::Male));
    List(PopulationFile::Male).Insert(0, m_scratch);
    ++m_headerLines;
}

// The loci test comes first, so a repeated line after the loci is reported as "after the loci",
// not as "second".
std::string_view PopulationLines::HeaderOutOfPlace(HeaderKind kind) const {
    if (m_lociSeen)
        return "after the loci";
    if (m_seen[static_cast<std::size_t>(kind)])
        return "second";
    return {};
}

void PopulationLines::AddHeaderLine(HeaderKind kind, std::string_view upper, std::string_view asRead) {
    const std::string_view problem = HeaderOutOfPlace(kind);
    if (!problem.empty())
        throw SplitError(std::string(problem));
    // The files' NIND counts the individuals that stay.
    if (kind == HeaderKind::Nind && m_drops && m_drops->individualsDropped > 0) {
        if (const std::optional<long long> nind = NumberAfterEquals(upper)) {
            // With "NIND = 100" and 3 individuals dropped the line becomes 97; the floor of 0
            // covers a header that states fewer individuals than were dropped.
            const long long left = std::max(0LL, *nind - static_cast<long long>(m_drops->individualsDropped));
            const std::optional<std::string> line = WithNindValue(upper, left);
            const std::optional<std::string> lineAsRead = WithNindValue(asRead, left);
            // Both forms are replaced or neither, so the upper-cased and as-read lines cannot
            // disagree. The new text is kept in members because upper and asRead are only views.
            if (line && lineAsRead) {
                m_nind = *line;
                m_nindAsRead = *lineAsRead;
                upper = m_nind;
                asRead = m_nindAsRead;
            }
        }
    }
    // If POPT comes first it takes position 1, and NIND, inserted later at 1, pushes it to 2. If
    // NIND is already in, POPT goes straight to 2.
    const bool nindSeen = m_seen[static_cast<std::size_t>(HeaderKind::Nind)];
    m_seen[static_cast<std::size_t>(kind)] = true;
    if (kind == HeaderKind::Nind) {
        // This reads the line after any lowering above, so the format learns the number of
        // individuals that stay. A missing or zero number is not passed on.
        if (const std::optional<long long> nind = NumberAfterEquals(upper); nind && *nind > 0)
            m_format->SetNind(*nind);
    } else if (kind == HeaderKind::Popt) {
        m_popt = HeaderValue(upper);
    } else {
        // No line is inserted, so m_headerLines must not grow here, or PlaceCount would come out
        // one locus short.
        return; // NLOC: counted afresh when the lists are saved
    }
    // NIND right after the NAME line, POPT after NIND whichever came first.
    const std::size_t position = kind == HeaderKind::Nind ? 1 : nindSeen ? 2 : 1;
    if (!m_format->HasHeader()) {
        ++m_headerLines;
        return;
    }
    const std::string_view L = m_format->HeaderLineOf(HeaderKeyword(kind), upper, asRead);
    List(PopulationFile::Female).Insert(position, L);
    List(PopulationFile::Integrated).Insert(position, L);
    List(PopulationFile::Male).Insert(position, L);
    ++m_headerLines;
}

void PopulationLines::AddGivenName(std::string_view name) {
    const std::string asRead = GivenNameLine(name);
    std::string upper = asRead;
    UpperCaseInPlace(upper.data(), upper.data() + upper.size());
    AddNameLineAsGiven(upper, asRead);
    m_givenName = true;
}

// Works once per named population: the flag is cleared on the first call, and after a locus has
// been met nothing is added. It must therefore run before AddLocus or CountLocus sees that first
// locus.
std::string PopulationLines::CompleteGivenHeader(std::string_view firstLocus) {
    if (!m_givenName || m_lociSeen)
        return {};
    m_givenName = false;
    std::string nind;
    if (!m_seen[static_cast<std::size_t>(HeaderKind::Nind)]) {
        nind = "NIND = " + std::to_string(GenotypeCountOf(firstLocus));
        const std::string asRead = "nind = " + std::to_string(GenotypeCountOf(firstLocus));
        // AddHeaderLine takes dropped individuals off the line it inserts, while the string
        // returned keeps the full genotype count of the locus.
        AddHeaderLine(HeaderKind::Nind, nind, asRead);
    }
    if (!m_seen[static_cast<std::size_t>(HeaderKind::Popt)])
        AddHeaderLine(HeaderKind::Popt, "POPT = CP", "popt = CP");
    return nind;
}

// A refusal by the format takes precedence over the reason for an empty file.
std::string PopulationLines::WhyNotWritten(PopulationFile file) const {
    const auto i = static_cast<std::size_t>(file);
    std::string why = m_format->WhyRefused(i);
    return why.empty() ? m_format->WhyEmpty(i) : why;
}

// Only lines with a name advance m_individual, so the opening line of the section does not shift
// the index by which individuals are dropped. Lines that are copied are tallied, since PlaceCount
// has to subtract them.
void PopulationLines::AddNamesLine(std::string_view whole, std::string_view name) {
    // A dropped individual's name leaves the section, and is none of the format's.
    if (!name.empty() && m_drops && m_drops->DropsIndividual(m_individual++))
        return;
    if (!name.empty())
        m_format->IndividualName(name);
    if (!m_format->KeepsNamesSection())
        return;
    EndLine(0, whole);
    ++m_namesInA;
    if (!IntegratedOnly()) {
        EndLine(1, whole);
        EndLine(2, whole);
        ++m_namesInParents;
    }
}

// Marks the line as begun, so that EndLine knows there is earlier text to join its rest to.
void PopulationLines::Piece(std::size_t file, std::string_view bytes) {
    m_inPieces[file] = true;
    if (m_lists[file]->TakesPieces())
        m_lists[file]->AppendPiece(bytes);
    else
        m_pieces[file].append(bytes);
}

void PopulationLines::EndLine(std::size_t file, std::string_view rest) {
    LineList& list = *m_lists[file];
    if (list.TakesPieces()) {
        // A long line given whole goes in pieces too, where it is never held beside the file.
        if (rest.size() > kLinePiece) {
            list.AppendPiece(rest);
            // The text has already gone out as a piece; the Append below then only ends the line.
            rest = {};
        }
        list.Append(rest);
    } else if (!m_inPieces[file]) {
        list.Append(rest);
    } else {
        // The list takes whole lines only, so the rest completes the buffered pieces, and the
        // buffer is emptied for the next locus.
        m_pieces[file].append(rest);
        list.Append(m_pieces[file]);
        m_pieces[file].clear();
    }
    m_inPieces[file] = false;
}

void PopulationLines::DropIndividuals(std::string_view& upper, const LetterCase*& asRead) {
    m_upperKept.clear();
    AppendWithoutIndividuals(upper, m_drops->individuals, m_upperKept);
    m_asReadKept.clear();
    // The as-read text is derived from the full line, so this must happen before upper is pointed
    // at the shortened one. Both forms lose the same individuals, which keeps the case marks in
    // step with the letters.
    AppendWithoutIndividuals(asRead->AsRead(upper), m_drops->individuals, m_asReadKept);
    m_caseKept = LetterCase(m_upperKept, m_asReadKept);
    upper = m_upperKept;
    asRead = &m_caseKept;
}

const FileLines& PopulationLines::AddLocus(std::string_view upper, const LetterCase& asRead) {
    m_lociSeen = true;
    const std::uint8_t gone = m_drops ? m_drops->FilesLeft(m_locus) : 0;
    // Counted even for a locus that is left out entirely, because the drops are looked up by the
    // locus's place among all those read.
    ++m_locus;
    // A locus left out of every file is none of the format's: it makes no line and no warning.
    if (gone & PopulationDrops::kWholeLocus) {
        m_kept = {};
        return m_kept;
    }
    const LetterCase* letters = &asRead;
    if (m_drops && m_drops->individualsDropped > 0)
        DropIndividuals(upper, letters);
    const FileLines* made = &m_format->LinesOf(upper, *letters);
    if (gone != 0) {
        // The flags are cleared on a copy, as the format's own result is const. The caller thus
        // sees just the files that got a line, and the copy holds until a later call overwrites
        // it.
        m_kept = *made;
        m_kept.hasIntegrated = m_kept.hasIntegrated && (gone & GenotypeStore::kIntegrated) == 0;
        m_kept.hasFemale = m_kept.hasFemale && (gone & GenotypeStore::kFemale) == 0;
        m_kept.hasMale = m_kept.hasMale && (gone & GenotypeStore::kMale) == 0;
        made = &m_kept;
    }
    const FileLines& lines = *made;
    if (lines.hasIntegrated)
        EndLine(0, lines.integrated);
    if (lines.hasFemale)
        EndLine(1, lines.female);
    if (lines.hasMale)
        EndLine(2, lines.male);
    return lines;
}

// Must advance m_locus and apply the drops exactly as AddLocus does, or the number of lines would
// differ from that of the real lists.
void PopulationLines::CountLocus(std::string_view upper, const LetterCase& asRead) {
    m_lociSeen = true;
    const std::uint8_t gone = m_drops ? m_drops->FilesLeft(m_locus) : 0;
    ++m_locus;
    if (gone & PopulationDrops::kWholeLocus)
        return;
    // Which files a locus goes to may follow from its genotype count: that of the individuals that stay.
    const LetterCase* letters = &asRead;
    if (m_drops && m_drops->individualsDropped > 0)
        DropIndividuals(upper, letters);
    const LocusFiles files = m_format->FilesOf(upper, *letters);
    if (files.integrated && (gone & GenotypeStore::kIntegrated) == 0)
        List(PopulationFile::Integrated).Append({});
    if (files.female && (gone & GenotypeStore::kFemale) == 0)
        List(PopulationFile::Female).Append({});
    if (files.male && (gone & GenotypeStore::kMale) == 0)
        List(PopulationFile::Male).Append({});
}

// Call it once for each list after its last locus, since the count is taken from the list's size
// at that moment.
void PopulationLines::PlaceCount(PopulationFile file, bool atEnd) {
    LineList& list = List(file);
    const bool header = m_format->HasHeader();
    const std::size_t names = file == PopulationFile::Integrated ? m_namesInA : m_namesInParents;
    // A list of 10 lines with 3 header lines and 2 names lines holds 5 loci. Without a header,
    // m_headerLines still counts the lines met, but none were inserted, so 0 is subtracted
    // instead.
    const auto n = static_cast<long long>(list.Count()) - static_cast<long long>((header ? m_headerLines : 0) + names);
    if (header)
        list.Insert(1, m_format->CountLineOf(n, atEnd));
    // These go in after the count line, which relies on NAME still being at position 0. Inserting
    // at 0, 1, 2 and so on keeps them in the format's order, ahead of the rest.
    const std::vector<HeadLine> leading = m_format->LeadingLinesOf(static_cast<std::size_t>(file), n);
    for (std::size_t i = 0; i < leading.size(); ++i)
        list.InsertHead(i, leading[i]);
}

} // namespace quillmar
