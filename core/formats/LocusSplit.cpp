// SPDX-License-Identifier: GPL-2.0-or-later
// The joinmap split of a locus line: the line writer that fills a parent's genotype part token by token
// through the type table's recoding tables, and counts the codes a type does not know (the run's hot path).
#include "core/formats/LocusSplit.h"

#include "core/base/Text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace quillmar {

namespace {

// The tables below hold every two-byte code of letters and "-", by CodeIndex: each byte's number (the
// letters 1 to 26, "-" 27, any other byte 0) times 32 plus the other's.
constexpr std::size_t kCodes = 32 * 32;
constexpr auto kByteNumbers = [] {
    std::array<std::uint8_t, 256> n{};
    for (int c = 'A'; c <= 'Z'; ++c)
        n[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 'A' + 1);
    n[static_cast<std::size_t>('-')] = 27;
    return n;
}();
constexpr std::size_t CodeIndex(char a, char b) {
    return kByteNumbers[static_cast<unsigned char>(a)] * 32u + kByteNumbers[static_cast<unsigned char>(b)];
}
// CodeIndex of every two bytes, by their value as the first plus 256 times the second, so that the hot loops
// find a code's index in one look-up. Made once, when first asked for (too many steps for a constant).
using BytesIndex = std::array<std::uint16_t, 65536>;
const BytesIndex& CodeIndexOfBytes() {
    static const auto table = [] {
        auto t = std::make_unique<BytesIndex>();
        for (std::size_t v = 0; v < t->size(); ++v)
            (*t)[v] = static_cast<std::uint16_t>(CodeIndex(static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)));
        return t;
    }();
    return *table;
}
inline std::size_t CodeIndex(const BytesIndex& index, const char* code) {
    return index[static_cast<unsigned char>(code[0]) | (std::size_t{static_cast<unsigned char>(code[1])} << 8)];
}
// The code of an index, when both its numbers stand for a byte.
constexpr bool CodeAt(std::size_t k, char (&code)[2]) {
    const std::size_t a = k / 32, b = k % 32;
    const auto byte = [](std::size_t n) { return n == 27 ? '-' : static_cast<char>('A' + n - 1); };
    if (a == 0 || b == 0 || a > 27 || b > 27)
        return false;
    code[0] = byte(a);
    code[1] = byte(b);
    return true;
}

constexpr bool Holds(std::string_view g, char c) {
    for (const char x : g)
        if (x == c)
            return true;
    return false;
}

// The integrated line of a recoded type: a code holding "U" becomes "--"; every other token stays as read.
constexpr std::string_view IntegratedCode(std::string_view g) {
    return Holds(g, 'U') ? std::string_view("--") : g;
}

// What a genotype token is for the counts, besides its codes.
enum CodeFlag : std::uint8_t {
    kRecodedAsMissing = 1, // not valid for the type, and a parent's recoding table does not know it
    kInvalidKept = 2,      // not valid for the type, kept as read or read in either letter order
    kNotInTables = 4,      // a byte that is no letter and no "-": the token is looked at one by one
};

constexpr std::uint8_t FlagsOf(const SegTypeRow& row, bool newCodes, std::string_view g) {
    if (g.empty() || IsPhaseToken(g) || IsClassificationToken(g) || IsValidGenotype(row.type, g))
        return 0;
    const Pass female = newCodes ? row.femaleNewPass : row.femalePass;
    const Pass male = newCodes ? row.maleNewPass : row.malePass;
    if (IsRecodingPass(female)) {
        bool femaleKnows = false, maleKnows = false;
        Recode(RecodingOf(female), g, &femaleKnows);
        Recode(RecodingOf(male), g, &maleKnows);
        if (!femaleKnows || !maleKnows)
            return kRecodedAsMissing;
    }
    return kInvalidKept;
}

// One code of a pass's table: a blank, the code, and a spare byte, so that a slot is written in one move.
using Slot = std::array<char, 4>;
using SlotTable = std::array<Slot, kCodes>;
using FlagTable = std::array<std::uint8_t, kCodes>;

// The slots of recoding `p` for every code; p == kRecodingCount: the integrated line's. The tables are made as
// Recode and IntegratedCode read each code, straight from the recoding table's rows (a test holds the two
// readings together).
constexpr SlotTable MakeSlots(std::size_t p) {
    SlotTable t{};
    for (std::size_t k = 0; k < kCodes; ++k) {
        char code[2] = {'-', '-'};
        const bool isCode = CodeAt(k, code);
        const std::string_view r =
            p < kRecodingCount || !isCode ? std::string_view("--") : IntegratedCode(std::string_view(code, 2));
        t[k] = {' ', r[0], r[1], ' '};
    }
    if (p == kRecodingCount)
        return t;
    for (std::string_view rows = kRecodings[p].codes; rows.size() >= 5; rows.remove_prefix(rows.size() > 5 ? 6 : 5)) {
        const Slot slot = {' ', rows[3], rows[4], ' '};
        t[CodeIndex(rows[0], rows[1])] = slot;
        if (kRecodings[p].eitherOrder)
            t[CodeIndex(rows[1], rows[0])] = slot;
    }
    return t;
}

// The flags of every code, as FlagsOf reads each.
constexpr FlagTable MakeFlags(const SegTypeRow& row, bool newCodes) {
    FlagTable t{};
    const Pass female = newCodes ? row.femaleNewPass : row.femalePass;
    const Pass male = newCodes ? row.maleNewPass : row.malePass;
    const bool recoded = IsRecodingPass(female);
    for (std::size_t k = 0; k < kCodes; ++k) {
        char code[2];
        t[k] = !CodeAt(k, code)               ? std::uint8_t{kNotInTables}
               : row.type == SegType::Unknown ? std::uint8_t{0}
               : recoded                      ? std::uint8_t{kRecodedAsMissing}
                                              : std::uint8_t{kInvalidKept};
    }
    if (row.type == SegType::Unknown)
        return t;
    // The valid codes: each class's, "UU" where it is missing, "--".
    t[CodeIndex('-', '-')] = 0;
    if (row.uuMissing)
        t[CodeIndex('U', 'U')] = 0;
    for (std::size_t i = 0; i < ClassCount(row); ++i)
        for (std::string_view codes = row.classes[i].codes; codes.size() >= 2;
             codes.remove_prefix(codes.size() > 2 ? 3 : 2)) {
            const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
            t[CodeIndex(upper(codes[0]), upper(codes[1]))] = 0;
        }
    if (!recoded)
        return t;
    // An invalid code that both tables know (in either letter order) is kept, not written as missing.
    std::array<unsigned char, kCodes> known{};
    for (const Pass pass : {female, male})
        for (std::string_view rows = RecodingOf(pass).codes; rows.size() >= 5;
             rows.remove_prefix(rows.size() > 5 ? 6 : 5)) {
            known[CodeIndex(rows[0], rows[1])] |= pass == female ? 1 : 2;
            if (RecodingOf(pass).eitherOrder)
                known[CodeIndex(rows[1], rows[0])] |= pass == female ? 1 : 2;
        }
    for (std::size_t k = 0; k < kCodes; ++k)
        if (t[k] == kRecodedAsMissing && known[k] == 3)
            t[k] = kInvalidKept;
    return t;
}

// Each table is a constant of its own, so that no one evaluation grows past the compilers' step limits.
template <std::size_t P> constexpr SlotTable kSlotsOf = MakeSlots(P);
template <std::size_t T, bool NewCodes> constexpr FlagTable kFlagsOf = MakeFlags(kTypeTable[T], NewCodes);

template <std::size_t... P> constexpr std::array<const SlotTable*, sizeof...(P)> SlotTables(std::index_sequence<P...>) {
    return {&kSlotsOf<P>...};
}
template <bool NewCodes, std::size_t... T>
constexpr std::array<const FlagTable*, sizeof...(T)> FlagTables(std::index_sequence<T...>) {
    return {&kFlagsOf<T, NewCodes>...};
}

constexpr auto kSlots = SlotTables(std::make_index_sequence<kRecodingCount + 1>{});
constexpr const SlotTable& kIntegratedSlots = *kSlots[kRecodingCount];
constexpr std::array<std::array<const FlagTable*, kTypeCount>, 2> kFlags = {
    FlagTables<false>(std::make_index_sequence<kTypeCount>{}),
    FlagTables<true>(std::make_index_sequence<kTypeCount>{}),
};

// Counts a token whose flags say it is not valid for the type.
void Note(std::uint8_t flags, std::string_view g, LocusSplit& out) {
    if (flags & kRecodedAsMissing) {
        if (out.recodedAsMissing++ == 0)
            out.firstRecodedAsMissing = g;
    } else if (flags & kInvalidKept) {
        if (out.invalidKept++ == 0)
            out.firstInvalidKept = g;
    }
}

// The bulk of a genotype part is codes of two bytes, each followed by one blank: they are looked up in the
// tables while at least three bytes are left. `visit(k, f)` takes each such code at `c` by its index and flags;
// the walk stops at the first other token (or a flag of kNotInTables), which the caller reads as a token.
template <class Visit>
inline const char* WalkShortCodes(const char* c, const char* e, const FlagTable& flags, Visit visit) {
    if (e - c < 3)
        return c;
    const BytesIndex& index = CodeIndexOfBytes();
    for (const char* const last = e - 3; c <= last && c[2] == ' '; c += 3) {
        const std::size_t k = CodeIndex(index, c);
        const std::uint8_t f = flags[k];
        if (f >= kNotInTables)
            break;
        visit(c, k, f);
    }
    return c;
}

// The genotype codes of a copied type, counted without being changed.
void CountCopiedCodes(const SegTypeRow& row, const FlagTable& flags, std::string_view data, LocusSplit& out) {
    const char* c = data.data();
    const char* const e = c + data.size();
    while (c != e) {
        c = WalkShortCodes(c, e, flags, [&](const char* at, std::size_t, std::uint8_t f) {
            if (f != 0)
                Note(f, std::string_view(at, 2), out);
        });
        if (c == e)
            break;
        const std::string_view g = NextToken(c, e);
        Note(FlagsOf(row, false, g), g, out);
    }
}

// One code written in the three lines of a recoded type, and its flags: the slots of the integrated, female and
// male lines side by side, so that a code is written from one place.
struct CodeEntry {
    Slot slots[3];
    std::uint8_t flags;
};
using EntryTable = std::array<CodeEntry, kCodes>;

// The entries of the recoded types, by type and then with the new codes, made once when first asked for; those
// of a copied type are never read.
const EntryTable& EntriesOf(SegType type, bool newCodes) {
    static const std::vector<EntryTable> tables = [] {
        std::vector<EntryTable> t(kTypeCount * 2);
        for (std::size_t ti = 0; ti < kTypeCount; ++ti) {
            const SegTypeRow& row = kTypeTable[ti];
            for (const bool newer : {false, true}) {
                const Pass female = newer ? row.femaleNewPass : row.femalePass;
                const Pass male = newer ? row.maleNewPass : row.malePass;
                if (!IsRecodingPass(female) || !IsRecodingPass(male))
                    continue;
                EntryTable& table = t[ti * 2 + (newer ? 1 : 0)];
                const FlagTable& flags = *kFlags[newer ? 1 : 0][ti];
                for (std::size_t k = 0; k < kCodes; ++k)
                    table[k] = {{kIntegratedSlots[k], (*kSlots[static_cast<std::size_t>(female)])[k],
                                 (*kSlots[static_cast<std::size_t>(male)])[k]},
                                flags[k]};
            }
        }
        return t;
    }();
    return tables[static_cast<std::size_t>(type) * 2 + (newCodes ? 1 : 0)];
}

// The genotype part of one line being written: a cursor into room made ahead in its string. Where pieces go,
// a line that has grown past a piece is handed on there at a token's end, and goes on empty.
class Part {
public:
    Part(std::string& s, std::size_t room, std::size_t file, LinePieces* pieces)
        : m_s(s), m_room(room), m_file(file), m_pieces(pieces) {
        MakeRoom(m_s.size());
    }
    void Ensure(std::size_t n) {
        if (static_cast<std::size_t>(m_end - m_p) < n) {
            const std::size_t used = Used();
            m_s.resize(std::max(m_s.size() * 2, used + n));
            m_p = m_s.data() + used;
            m_end = m_s.data() + m_s.size();
        }
    }
    std::size_t Used() const { return static_cast<std::size_t>(m_p - m_s.data()); }
    void Put(char c) { *m_p++ = c; }
    // A blank and a token (a code, or a phase or classification token as read).
    void PutToken(std::string_view token) {
        *m_p++ = ' ';
        std::memcpy(m_p, token.data(), token.size());
        m_p += token.size();
    }
    // A phase token in a parent's line keeps only that parent's phase: "{x-}" for the female, "{-y}" for
    // the male.
    void PutPhase(std::string_view g, bool female) {
        const char x = g.size() > 1 ? g[1] : '-';
        const char y = g.size() > 2 ? g[2] : '-';
        m_p[0] = ' ';
        m_p[1] = '{';
        m_p[2] = female ? x : '-';
        m_p[3] = female ? '-' : y;
        m_p[4] = '}';
        m_p += 5;
    }
    // Where the codes written from a table go: `Slot`s of four bytes at 3 * i, each over the spare byte of the
    // one before; Advance(3 * n) once n of them are written.
    char* Cursor() const { return m_p; }
    void Advance(std::size_t bytes) { m_p += bytes; }
    // Hands the line so far on as a piece, when pieces go and it has grown past one.
    void HandOnWhenLong() {
        if (m_pieces == nullptr || Used() < kLinePiece)
            return;
        Finish();
        m_pieces->Piece(m_file, m_s);
        m_s.clear();
        MakeRoom(0);
    }
    void Finish() { m_s.resize(Used()); }

private:
    void MakeRoom(std::size_t base) {
        m_s.resize(base + m_room);
        m_p = m_s.data() + base;
        m_end = m_s.data() + m_s.size();
    }

    std::string& m_s;
    std::size_t m_room;
    std::size_t m_file;
    LinePieces* m_pieces;
    char* m_p = nullptr;
    char* m_end = nullptr;
};

void StartLine(std::string& out, std::string_view name, std::string_view type) {
    out.clear();
    out.append(name);
    out.push_back(' ');
    out.append(type);
    out.push_back(' ');
}

// The genotype part of a copied type as read, its given first token before the rest.
struct CopiedData {
    std::string_view first;
    std::string_view rest;
    bool Empty() const { return first.empty() && rest.empty(); }
};

// Appends the copied genotype part to `line`, the line of `file`; where pieces go and the line would outgrow a
// piece, it goes on as pieces instead.
void AppendCopied(std::string& line, const CopiedData& data, std::size_t file, LinePieces* pieces) {
    const auto append = [&](std::string_view bytes) {
        if (pieces != nullptr && line.size() + bytes.size() > kLinePiece) {
            pieces->Piece(file, line);
            line.clear();
            pieces->Piece(file, bytes);
            return;
        }
        line.append(bytes);
    };
    if (!data.first.empty()) {
        append(data.first);
        if (!data.rest.empty())
            append(" ");
    }
    append(data.rest);
}

void CopiedLine(std::optional<std::string>& out, bool present, std::string_view name, std::string_view t,
                const CopiedData& data, std::size_t file, LinePieces* pieces) {
    if (!present || data.Empty()) {
        out.reset();
        return;
    }
    if (!out)
        out.emplace();
    StartLine(*out, name, t);
    AppendCopied(*out, data, file, pieces);
}

// The input bytes a genotype part is written in, where pieces go: each part's line is handed on after about so
// many, at a token's end.
constexpr std::size_t kSegment = kLinePiece / 2;

} // namespace

void DivideLocusLine(std::string_view line, LocusSplit& out, bool newCodes, LinePieces* pieces,
                     std::string_view firstToken) {
    const std::string_view t = SegregationTypeOf(line);
    std::string_view data = line;
    const std::string_view name = CutToken(data);
    CutToken(data); // the type token; the type itself was found above

    const SegTypeRow& row = RowOf(Classify(t));
    out.unknownType = row.type == SegType::Unknown;
    out.recodedAsMissing = out.invalidKept = 0;
    out.firstRecodedAsMissing = out.firstInvalidKept = {};
    StartLine(out.integrated, name, t);
    const FlagTable& flags = *kFlags[newCodes ? 1 : 0][static_cast<std::size_t>(row.type)];

    const Pass femalePass = newCodes ? row.femaleNewPass : row.femalePass;
    const Pass malePass = newCodes ? row.maleNewPass : row.malePass;
    if (!IsRecodingPass(femalePass)) {
        // Copied whole, leading blanks and all. An unrecognised type keeps its genotypes in the integrated
        // line too, so no data is lost; it gets no parental line.
        const CopiedData copied{firstToken, data};
        AppendCopied(out.integrated, copied, 0, pieces);
        CopiedLine(out.female, femalePass == Pass::Copy, name, t, copied, 1, pieces);
        CopiedLine(out.male, malePass == Pass::Copy, name, t, copied, 2, pieces);
        if (!out.unknownType) {
            if (!firstToken.empty())
                Note(FlagsOf(row, false, firstToken), firstToken, out);
            CountCopiedCodes(row, flags, data, out);
        }
        return;
    }
    const std::string_view femaleType = newCodes ? row.femaleNewType : row.femaleType;
    const std::string_view maleType = newCodes ? row.maleNewType : row.maleType;

    // The recoded types: three passes over the genotype tokens, re-joined with single spaces, each genotype
    // part starting with one space of its own. The passes are independent, so one walk over the tokens
    // feeds all three parts.
    if (!out.female)
        out.female.emplace();
    if (!out.male)
        out.male.emplace();
    std::string& I = out.integrated;
    std::string& F = *out.female;
    std::string& M = *out.male;
    StartLine(F, name, femaleType);
    StartLine(M, name, maleType);
    // Each part is written through a pointer into room made ahead: as long as the genotype part itself (or, where
    // pieces go, a segment of it) and a little more, since a code of two bytes and its blank give three; a
    // token that gives more than it takes makes room for the rest of the segment first, so that room is always
    // left for the common tokens.
    const std::size_t room = (pieces != nullptr ? std::min(data.size(), kSegment) : data.size()) + 16;
    Part ip(I, room, 0, pieces), fp(F, room, 1, pieces), mp(M, room, 2, pieces);
    ip.Put(' ');
    fp.Put(' ');
    mp.Put(' ');
    const Recoding& femaleRecoding = RecodingOf(femalePass);
    const Recoding& maleRecoding = RecodingOf(malePass);
    const EntryTable& entries = EntriesOf(row.type, newCodes);
    const BytesIndex& index = CodeIndexOfBytes();
    // A token that is not a code of two bytes and a blank, looked at by itself.
    const auto token = [&](std::string_view g) {
        // A token of k bytes gives at most max(k, 4) + 1 bytes in each part.
        const std::size_t need = std::max<std::size_t>(g.size(), 4) + 1;
        ip.Ensure(need);
        fp.Ensure(need);
        mp.Ensure(need);
        if (IsPhaseToken(g)) {
            ip.PutToken(g);
            fp.PutPhase(g, true);
            mp.PutPhase(g, false);
        } else if (IsClassificationToken(g)) {
            ip.PutToken(g);
            fp.PutToken(g);
            mp.PutToken(g);
        } else {
            ip.PutToken(IntegratedCode(g));
            fp.PutToken(Recode(femaleRecoding, g));
            mp.PutToken(Recode(maleRecoding, g));
            Note(FlagsOf(row, newCodes, g), g, out);
        }
    };
    if (!firstToken.empty())
        token(firstToken);
    const char* c = data.data();
    const char* const e = c + data.size();
    while (c != e) {
        // The bulk: codes of two bytes each followed by one blank, while at least three bytes are left, each
        // written from its entry into the three parts at once; where pieces go, a segment at a time. The room
        // for them is made first: each code gives three bytes for three, and its slot a spare byte.
        std::size_t codes = static_cast<std::size_t>(e - c) / 3;
        if (pieces != nullptr)
            codes = std::min(codes, kSegment / 3);
        ip.Ensure(3 * codes + 4);
        fp.Ensure(3 * codes + 4);
        mp.Ensure(3 * codes + 4);
        char* const i0 = ip.Cursor();
        char* const f0 = fp.Cursor();
        char* const m0 = mp.Cursor();
        std::size_t j = 0;
        for (const std::size_t end = 3 * codes; j < end && c[2] == ' '; c += 3, j += 3) {
            const CodeEntry& entry = entries[CodeIndex(index, c)];
            if (entry.flags != 0) {
                if (entry.flags >= kNotInTables)
                    break;
                Note(entry.flags, std::string_view(c, 2), out);
            }
            std::memcpy(i0 + j, entry.slots[0].data(), 4);
            std::memcpy(f0 + j, entry.slots[1].data(), 4);
            std::memcpy(m0 + j, entry.slots[2].data(), 4);
        }
        ip.Advance(j);
        fp.Advance(j);
        mp.Advance(j);
        ip.HandOnWhenLong();
        fp.HandOnWhenLong();
        mp.HandOnWhenLong();
        if (c == e)
            break;
        if (j == 3 * codes && codes > 0 && e - c >= 3 && c[2] == ' ' &&
            entries[CodeIndex(index, c)].flags < kNotInTables)
            continue; // the end of a segment, not of the codes
        token(NextToken(c, e));
    }
    ip.Finish();
    fp.Finish();
    mp.Finish();
}

ParentLines ParentLinesOf(std::string_view line, bool newCodes) {
    const SegTypeRow& row = RowOf(Classify(SegregationTypeOf(line)));
    const Pass femalePass = newCodes ? row.femaleNewPass : row.femalePass;
    const Pass malePass = newCodes ? row.maleNewPass : row.malePass;
    std::string_view data = line;
    CutToken(data);
    CutToken(data);
    const auto has = [&](Pass p) { return IsRecodingPass(p) || (p == Pass::Copy && !data.empty()); };
    return {has(femalePass), has(malePass)};
}

LocusSplit DivideLocusLine(std::string_view line, bool newCodes) {
    LocusSplit out;
    DivideLocusLine(line, out, newCodes, nullptr);
    return out;
}

} // namespace quillmar
