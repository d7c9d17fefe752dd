// SPDX-License-Identifier: GPL-2.0-or-later
// What a run asks of an output format: header, count and leading lines, the lines of each locus, line ends, the
// names section, the files it refuses, and the warnings and notes of a population.
#pragma once

#include "core/formats/OutputFormat.h"
#include "core/lists/HeadLine.h"
#include "core/reading/LetterCase.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// A line longer than this is handed on in pieces of about this size as it is made (see LinePieces), so that
// no line is ever held whole beside the locus it comes from.
inline constexpr std::size_t kLinePiece = std::size_t{1} << 20;

// Where a format hands the first pieces of a line longer than kLinePiece, file by file (0 integrated, 1
// female, 2 male), as it makes them: a line's pieces in order, then its rest in the FileLines of its locus.
class LinePieces {
public:
    virtual void Piece(std::size_t file, std::string_view bytes) = 0;

protected:
    ~LinePieces() = default;
};

// The lines one locus gives in a population's integrated, female and male files: each present or left
// out; of a line handed on in pieces, its rest. The views stay valid until the format's next call.
struct FileLines {
    std::string_view integrated, female, male;
    bool hasIntegrated = false;
    bool hasFemale = false;
    bool hasMale = false;
};

// What a format makes of one locus line by the line alone, kept until the locus is committed (see
// FileFormat::PrepareLocus): each format keeps its own kind in it.
class LocusMade {
public:
    virtual ~LocusMade() = default;
};

// The files one locus has a line in (integrated, female, male), without the lines.
struct LocusFiles {
    bool integrated = false;
    bool female = false;
    bool male = false;
};

// An output format: how a population's lines are written in its three files. The run places the lines it
// is given (header lines first, the count line counted last) and saves the files; the format decides what
// the lines are.
class FileFormat {
public:
    virtual ~FileFormat() = default;

    virtual OutputFormat Format() const = 0;
    // Whether the format writes names as the master file writes them: the run then reads lines with their
    // bytes as read beside the upper-cased ones.
    virtual bool WantsAsRead() const = 0;
    // Whether the files end their lines with LF alone (otherwise CR LF).
    virtual bool LfLineEnds() const = 0;
    // Whether the program the files are for reads no locus without a phase token ("{0-}").
    virtual bool NeedsPhaseTokens() const { return false; }

    // Whether the files start with header lines: the population's "NAME", "NIND" and "POPT" lines and a
    // count line.
    virtual bool HasHeader() const = 0;
    // The header line a master's "NAME", "NIND" or "POPT" line (`keyword`) gives, from the line upper-cased
    // and as read; valid until the next call.
    virtual std::string_view HeaderLineOf(std::string_view keyword, std::string_view upper,
                                          std::string_view asRead) = 0;
    // The count line of a file of `loci` loci; `atEnd`: the population ended at the end of the master file.
    virtual std::string CountLineOf(long long loci, bool atEnd) const = 0;
    // Whether the files keep the master's individual names section (copied as read).
    virtual bool KeepsNamesSection() const = 0;
    // Whether the format writes every form of a missing genotype as missing, so that none is an invalid code.
    virtual bool WritesEveryMissingForm() const = 0;

    // A new population: its counts start afresh. With `integratedOnly` ("Split only") only the integrated file
    // is written; `newCodes` recodes "<ABXCD>" loci in the new CP codes where the format has a choice.
    void BeginPopulation(bool integratedOnly, bool newCodes) {
        m_loci = 0;
        BeginFormatPopulation(integratedOnly, newCodes);
    }
    // The lines of one locus line, `upper` (upper-cased) with the marks of its lower-case letters `asRead`
    // (none when the format does not want them): its pieces as read. A line longer than kLinePiece goes to the
    // pieces given (see SendPiecesTo) as it is made, all but its rest; without them, it is made whole. The
    // locus is prepared and committed in one (see PrepareLocus).
    const FileLines& LinesOf(std::string_view upper, const LetterCase& asRead);
    // Where lines longer than kLinePiece go in pieces from now on; null: nowhere, they are made whole.
    void SendPiecesTo(LinePieces* pieces) { m_pieces = pieces; }

    // A locus's lines in two steps, so that the loci of a population can be made on several threads: what the
    // line gives by itself, prepared into a LocusMade of the format's own kind (NewLocusMade) without changing
    // anything of the format, on any thread, each locus with its own; then, in the order of the loci, each
    // committed: its counts taken, and which of its lines the files hold told.
    virtual std::unique_ptr<LocusMade> NewLocusMade() const = 0;
    // `number`: the locus's number in its population, from 1 (see NextLocusNumber). A line longer than kLinePiece
    // goes to `pieces` as it is made, when given; only where the locus is committed next, with no other locus
    // committed in between: pieces of a line the files take are all that go on, as the format stands then.
    virtual void PrepareLocus(std::string_view upper, const LetterCase& asRead, std::size_t number, LocusMade& made,
                              LinePieces* pieces) const = 0;
    virtual const FileLines& CommitLocus(std::string_view upper, const LetterCase& asRead, LocusMade& made) = 0;
    // The number in its population of the locus given to the format next.
    std::size_t NextLocusNumber() const { return m_loci + 1; }
    // About the most bytes the files get per byte of a locus line: the loci made at a time are so many as keep
    // what is made of them to a few megabytes.
    virtual std::size_t Widening() const { return 4; }
    // Whether the files a locus has a line in can be told without making its lines (see FilesOf), so that lines
    // can be counted where their text does not matter.
    virtual bool LinesFollowType() const { return false; }
    // The files LinesOf would give the locus a line in, with the same counts kept; only asked where
    // LinesFollowType() says so.
    LocusFiles FilesOf(std::string_view upper, const LetterCase& asRead) {
        ++m_loci;
        return FilesOfLocus(upper, asRead);
    }
    // A name of the population's individual names section, as read (its inline comment and the blanks around
    // it left out), for the formats that name the individuals.
    virtual void IndividualName(std::string_view /*name*/) {}
    // The lines a file (0 integrated, 1 female, 2 male) of `loci` loci starts with, before everything else;
    // asked once the population's lines are all given, and empty for formats that start with header lines.
    virtual std::vector<HeadLine> LeadingLinesOf(std::size_t /*file*/, long long /*loci*/) const { return {}; }
    // The population's base name (see BaseNameOf), given as its NAME line comes.
    virtual void SetBaseName(std::string_view /*baseName*/) {}
    // The population's NIND value, a positive whole number, when its NIND line gives one.
    virtual void SetNind(long long /*nind*/) {}
    // Why a file of the population (0 integrated, 1 female, 2 male) would hold no locus although the
    // population has loci for it; empty when it holds one or has none to hold.
    virtual std::string WhyEmpty(std::size_t /*file*/) const { return {}; }
    // Why the program a file of the population is for could not read it (a name it cannot take, individuals it
    // cannot count): none of the population's files is written. Empty when it can.
    virtual std::string WhyRefused(std::size_t /*file*/) const { return {}; }
    // Whether some of the loci a file leaves out are left out only for want of a phase token, which
    // WritePhaseTokens(true) would write.
    virtual bool LeavesOutForPhase(std::size_t /*file*/) const { return false; }
    // Whether a locus without a phase token is written with the token that claims no phase (see
    // NeutralPhaseToken); set before each population. A format that writes one on every locus anyway, or none,
    // has nothing to change.
    virtual void WritePhaseTokens(bool /*write*/) {}
    // What the population's files left out or changed, each led by `shownBaseName` and ": "; `written`: the
    // files were written, not only checked.
    virtual std::vector<std::string> PopulationWarnings(std::string_view shownBaseName, bool written) const = 0;
    // What the written files leave out that the program they are for has no place for (phase tokens, say),
    // each led by `shownBaseName` and ": ": notes for the log, not warnings.
    virtual std::vector<std::string> PopulationNotes(std::string_view /*shownBaseName*/) const { return {}; }

    // Commits a locus prepared apart (see PrepareLocus), counting it.
    const FileLines& Commit(std::string_view upper, const LetterCase& asRead, LocusMade& made) {
        ++m_loci;
        return CommitLocus(upper, asRead, made);
    }

protected:
    virtual void BeginFormatPopulation(bool integratedOnly, bool newCodes) = 0;
    // See FilesOf; by default, from the lines.
    virtual LocusFiles FilesOfLocus(std::string_view upper, const LetterCase& asRead);
    // Appends `bytes` to `line`, the line of `file` being made; where pieces go (`pieces`) and the line would
    // outgrow a piece, what it holds and `bytes` go on as pieces instead and it starts again empty.
    static void AppendToLine(std::string& line, std::string_view bytes, std::size_t file, LinePieces* pieces) {
        if (pieces != nullptr && line.size() + bytes.size() > kLinePiece) {
            pieces->Piece(file, line);
            line.clear();
            pieces->Piece(file, bytes);
            return;
        }
        line.append(bytes);
    }

private:
    LinePieces* m_pieces = nullptr;
    std::unique_ptr<LocusMade> m_made; // LinesOf's own
    std::size_t m_loci = 0;            // given to the format in the population
};

// The format of that name (made by its row of kOutputFormats).
std::unique_ptr<FileFormat> MakeFileFormat(OutputFormat format);
// Whether that format's program reads no locus without a phase token (see FileFormat::NeedsPhaseTokens).
bool FormatNeedsPhaseTokens(OutputFormat format);

} // namespace quillmar
