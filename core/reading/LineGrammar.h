// SPDX-License-Identifier: GPL-2.0-or-later
// How the significant lines of a master file are told apart and tidied: header lines by their first word,
// locus lines by their type, cells a spreadsheet quoted, types without brackets or glued to a neighbour,
// column-header rows, comma-separated files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillmar {

// The header lines of a population.
enum class HeaderKind { None, Name, Nind, Popt, Nloc };

// The kind of header line an upper-cased line is: one whose first word is NAME, NIND, POPT or NLOC followed
// by "=" (blanks allowed around it), whatever its value holds ("NAME = CROSS <A X B>" is a NAME line).
HeaderKind HeaderKindOf(std::string_view line);
// The keyword of a header kind ("NAME", ...); empty for None.
std::string_view HeaderKeyword(HeaderKind kind);

// A locus line: not a header line, and holding a "<".
bool IsLocusLine(std::string_view line);

// The value of a header line: the text after its first "=", without blanks at either end (spreadsheet
// exports pad values with runs of TABs).
std::string_view HeaderValue(std::string_view line);

// A line (NAME line or locus line) that shows the file was saved as comma-separated values: commas between
// its cells (a comma next to another comma, an "=", a double quote, a "<" or a ">", or commas at the end of
// the line).
bool LooksCommaSeparated(std::string_view line);

// The segregation type of a line that names it without its angle brackets: the second token of a line that
// is no header line and holds no "<", when it is a type of the type table with its brackets taken off
// ("M1 NNXNP {-1} NN NP" gives "NNXNP"); empty otherwise.
std::string_view BareTypeOf(std::string_view line);

// A spreadsheet's column-header row ("LOCUS TYPE PHASE IND1 IND2 ..."): no header line and no "<", its first
// cell the title of a column of locus names (LOCUS, MARKER, NAME, ID, ...) or its second that of a column of
// types (TYPE, SEGREGATION, ...).
bool IsColumnHeaderRow(std::string_view line);

// What tidying a line did.
struct Tidied {
    bool changed = false;   // the line differs from what was read
    bool unquoted = false;  // some cell had double quotes around it
    bool bracketed = false; // its type was written without angle brackets (see BareTypeOf)
};

// The line with every cell that is wrapped in double quotes (and holds none inside) without them, into
// `upperOut` and, when `asRead` is not empty, `asReadOut`: `upper` and `asRead` are the same line upper-cased
// and as read, cut into cells alike. True when some cell lost its quotes.
bool UnquoteCells(std::string_view upper, std::string_view asRead, std::string& upperOut, std::string& asReadOut);

// Tidies a significant line read from the master: a cell wrapped in double quotes (none inside) loses them; a
// type written without its angle brackets gets them ("m1 nnxnp nn np" reads as "m1 <nnxnp> nn np"); in a
// locus line the type is set apart by blanks from a name or genotype glued to it ("L1<lmxll>ll lm" reads as
// "L1 <lmxll> ll lm"). `upper` and `asRead` are the same line upper-cased and as read; both are tidied alike
// into `upperOut` and `asReadOut` (left alone when nothing changes). `asRead` may be empty when not kept.
Tidied TidyLine(std::string_view upper, std::string_view asRead, std::string& upperOut, std::string& asReadOut);

// The number of genotypes of a locus line: its tokens after the name and the type, phase and classification
// tokens left out.
std::size_t GenotypeCountOf(std::string_view locus);

} // namespace quillmar
