// SPDX-License-Identifier: GPL-2.0-or-later
// The line grammar of a master file: which lines carry header keywords, loci or individual names, and loci
// whose genotypes are wrapped onto the lines after them.
#pragma once

#include "core/reading/LetterCase.h"
#include "core/reading/LineGrammar.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace quillmar {

class LineReader;

// The name of a locus line (its first token) as the master file writes it, from the line and its letters' case,
// made in `scratch`.
std::string_view NameAsRead(std::string_view locus, const LetterCase& asRead, std::string& scratch);

// One significant line of a master file, upper-cased, as a run acts on it.
struct MasterLine {
    enum class Kind {
        NamesStart, // the "individual names:" line that opens a names section
        Names,      // a line inside a names section
        Data,       // any other line: header keywords, a locus, or neither
    };
    Kind kind = Kind::Data;
    std::string_view whole;       // the line as the reader gave it, inline comment and all
    std::string_view wholeAsRead; // `whole` as read (not upper-cased) for the lines of a names section and the
                                  // line that may open one; `whole` otherwise
    std::string_view text;        // the line without its inline comment: what every test looks at
    // `text` as read (not upper-cased) for the lines of a names section, and for header lines when lines are
    // kept as read; `text` otherwise.
    std::string_view asRead;
    // Which letters of `text` were lower case (see LetterCase): its pieces as read, whenever lines are kept as
    // read.
    LetterCase textCase;
    std::size_t lineNumber = 0;
    // What a data line is: a header line (by its first word, see HeaderKindOf), a locus line, or neither.
    HeaderKind header = HeaderKind::None;
    bool locus = false;
    // Some cell of the line was wrapped in double quotes, which were taken off.
    bool unquoted = false;
    // The line's type was written without its angle brackets, which were added (see BareTypeOf).
    bool bracketed = false;
    // The line as read has commas between cells (see LooksCommaSeparated).
    bool commaSeparated = false;

    // The individual's name a line of a names section gives: the line as read, without its inline comment and
    // the blanks around it. Empty for any other line.
    std::string_view IndividualName() const;
};

// Reads a master file's significant lines (see ReadSignificantLine) and tells what each holds. A names
// section runs from its "individual names:" line to the next NAME line; its lines are taken as they are, and
// kept as read. Data lines are tidied (see TidyLine: quoted cells, types without brackets, glued types); a
// header line loses the blanks after its value. Views stay valid until the next call. A line is copied as
// read only where it is a names section's or a header line; the pieces of any other line are told as read
// from the marks of its lower-case letters, so that a long locus line is held once.
class MasterFileLines {
public:
    explicit MasterFileLines(LineReader& input) : m_input(input) {}

    LineReader& Input() { return m_input; }
    // Whether the lines read from now on are also kept as read, for the formats that write names as the
    // master file writes them.
    void KeepAsRead(bool keep) { m_keepAsRead = keep; }

    bool Next(MasterLine& line);
    // The locus of a data line that holds one, with the genotypes that exports wrap onto the following lines
    // joined to it (single blanks between the pieces, their cells unquoted as any line's), and which of its
    // letters were lower case when lines are kept as read. The line after the locus is kept for Next().
    // Returns the number of the first wrapped line whose quotes were taken off, 0 when none. A locus longer
    // than the longest line (LineReader::LongestLine), however it is wrapped, throws SplitError as a long line
    // does, with the number of its first line.
    std::size_t WholeLocus(const MasterLine& line, std::string_view& locus, LetterCase& locusCase);

private:
    bool Read(std::string_view& line);
    std::string_view AsRead(std::string_view line, std::string_view part) const;

    LineReader& m_input;
    bool m_keepAsRead = false;
    bool m_haveAsRead = false; // m_asRead holds the line last read, as read
    std::string m_asRead;
    LetterCase m_case;          // of the line last read
    std::string m_headerAsRead; // a header line's text as read
    LetterCase m_tidiedCase;
    bool m_inNames = false;
    bool m_pending = false; // m_pendingLine was read past a wrapped locus and is still to be taken
    std::string_view m_pendingLine;
    std::string m_joined;
    std::string m_joinedAsRead;
    std::string m_tidied;
    std::string m_tidiedAsRead;
    std::string m_moreTidied; // a wrapped line of genotypes, tidied
    std::string m_moreTidiedAsRead;
};

} // namespace quillmar
