// SPDX-License-Identifier: GPL-2.0-or-later
// The formats of marker tables: the files a locus belongs in, its genotypes read once and written in each
// line's codes (LinesOf is the hot path), the names and counts that lead every file, and what is refused.
#include "core/formats/MarkerTableFormat.h"

#include "core/base/Text.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace quillmar {

// One form of a line, as the hot loop writes it: each meaning's text padded to `width` bytes, written in one
// move of that many bytes and followed by the next from its own length on.
struct MarkerTableFormat::Slots {
    static constexpr std::size_t kWidest = 64;
    std::string start;
    std::size_t width = 8;
    std::size_t longest = 0;
    char text[kMeanings][kWidest] = {};
    std::uint8_t size[kMeanings] = {};
    bool lost[kMeanings] = {};
};

namespace {

// Writes the text of the genotypes [from, to) from `p` on (where there is room for them); returns where it ends.
template <std::size_t Width>
char* PutGenotypes(char* p, const Meaning* from, const Meaning* to, const char (&text)[kMeanings][64],
                   const std::uint8_t (&size)[kMeanings]) {
    for (; from != to; ++from) {
        std::memcpy(p, text[*from], Width);
        p += size[*from];
    }
    return p;
}

// The genotypes a line is written in at a time, where pieces go: the line is handed on between them once it
// has grown past a piece.
constexpr std::size_t kGenotypesAtATime = 1 << 14;

} // namespace

MarkerTableFormat::MarkerTableFormat() = default;
MarkerTableFormat::~MarkerTableFormat() = default;

void MarkerTableFormat::BeginFormatPopulation(bool integratedOnly, bool /*newCodes*/) {
    m_integratedOnly = integratedOnly;
    m_baseName.clear();
    m_nind = -1;
    m_firstCount = -1;
    m_names = std::make_shared<std::vector<std::string>>();
    m_refused.clear();
    m_markerNames.Clear();
    for (std::size_t i = 0; i < 3; ++i)
        m_wanted[i] = m_got[i] = 0;
    m_leftOut.Clear();
    m_unknownType = {};
    m_otherCount = {};
    m_notIntegrated = {};
    m_invalidCodes = {};
    m_dominantLost = {};
    m_partlyLost = {};
    m_tokensDropped = {};
}

void MarkerTableFormat::IndividualName(std::string_view name) {
    if (m_refused.empty())
        if (const std::string_view fault = IndividualNameFault(name); !fault.empty())
            m_refused = std::string(ProgramName()) + " cannot take the individual name \"" + ShownName(name) +
                        "\": " + std::string(fault);
    m_names->emplace_back(name);
}

void MarkerTableFormat::LeftOut(std::size_t file, std::string_view why) {
    if (m_wants[file])
        m_leftOut.Add(file, why);
}

long long MarkerTableFormat::Individuals() const {
    return m_nind >= 0 ? m_nind : m_firstCount;
}

bool MarkerTableFormat::HasFileLine(const SegTypeRow& row, std::size_t file) const {
    return (file == 0 || (!m_integratedOnly && (file == 1 ? row.female : row.male))) && HasLine(row, file);
}

bool MarkerTableFormat::Files(const SegTypeRow& row, std::string_view name, std::size_t genotypes,
                              std::uint64_t nameHash) {
    m_wants[0] = true;
    m_wants[1] = !m_integratedOnly && row.female;
    m_wants[2] = !m_integratedOnly && row.male;
    for (std::size_t i = 0; i < 3; ++i)
        m_wanted[i] += m_wants[i] ? 1 : 0;
    if (row.type == SegType::Unknown) {
        m_unknownType.Add(name);
        LeftOut(0, "of types it does not know");
        return false;
    }
    // Every line has the same number of genotypes as the individuals the file names.
    if (Individuals() < 0)
        m_firstCount = static_cast<long long>(genotypes);
    if (static_cast<long long>(genotypes) != Individuals()) {
        m_otherCount.Add(name);
        for (std::size_t i = 0; i < 3; ++i)
            LeftOut(i, "with other genotype counts than its individuals'");
        return false;
    }
    if (m_refused.empty() && nameHash != 0) {
        if (const std::string_view fault = MarkerNameFault(name); !fault.empty())
            m_refused = std::string(ProgramName()) + " cannot take the marker name \"" + ShownName(name) +
                        "\": " + std::string(fault);
        else if (NeedsUniqueMarkerNames() && !m_markerNames.Insert(nameHash))
            m_refused =
                std::string(ProgramName()) + " reads no file with two markers named \"" + ShownName(name) + "\"";
    }
    bool any = false;
    for (std::size_t i = 0; i < 3; ++i) {
        m_has[i] = m_wants[i] && HasLine(row, i);
        if (m_wants[i] && !m_has[i])
            LeftOut(i, "of types it does not read");
        m_got[i] += m_has[i] ? 1 : 0;
        any = any || m_has[i];
    }
    if (!m_has[0])
        m_notIntegrated.Add(name);
    return any;
}

LocusFiles MarkerTableFormat::FilesOfLocus(std::string_view upper, const LetterCase& asRead) {
    const SegTypeRow& row = RowOf(Classify(SegregationTypeOf(upper)));
    std::string_view data = upper;
    const std::string name = asRead.AsRead(CutToken(data));
    CutToken(data);
    // Only the run itself refuses names: the files a locus has a line in do not depend on them.
    if (!Files(row, name, row.type == SegType::Unknown ? 0 : LocusGenotypes::CountIn(data), 0))
        return {};
    return {m_has[0], m_has[1], m_has[2]};
}

const MarkerTableFormat::Slots& MarkerTableFormat::SlotsOf(const SegTypeRow& row, std::size_t file,
                                                           std::size_t form) const {
    const std::size_t at = (static_cast<std::size_t>(row.type) * 3 + file) * kForms + form;
    if (const Slots* made = m_slots[at].load(std::memory_order_acquire))
        return *made;
    const std::lock_guard lock(m_slotsMaking);
    if (const Slots* made = m_slots[at].load(std::memory_order_relaxed))
        return *made;
    const LineForm form0 = MakeForm(row, file, form);
    auto slots = std::make_unique<Slots>();
    slots->start = form0.start;
    for (std::size_t m = 0; m < kMeanings; ++m) {
        const std::string& text = form0.genotypes[m];
        const std::size_t size = std::min(text.size(), Slots::kWidest);
        std::memcpy(slots->text[m], text.data(), size);
        slots->size[m] = static_cast<std::uint8_t>(size);
        slots->lost[m] = form0.lost[m];
        slots->longest = std::max(slots->longest, size);
    }
    slots->width = slots->longest <= 8 ? 8 : Slots::kWidest;
    m_slotsMade[at] = std::move(slots);
    m_slots[at].store(m_slotsMade[at].get(), std::memory_order_release);
    return *m_slotsMade[at];
}

namespace {

// A locus made by a marker-table format: its name, its genotypes read, and the lines it has where its
// genotypes are those of the population's individuals.
struct MarkerLocus final : LocusMade {
    const SegTypeRow* row = nullptr;
    std::string name; // as read
    std::uint64_t nameHash = 0;
    LocusGenotypes genotypes;
    bool lost[kMeanings] = {}; // meanings some line made writes as missing
    std::string start;
    std::vector<char> made[3];
    FileLines lines;
};

} // namespace

std::unique_ptr<LocusMade> MarkerTableFormat::NewLocusMade() const {
    return std::make_unique<MarkerLocus>();
}

void MarkerTableFormat::PrepareLocus(std::string_view upper, const LetterCase& asRead, std::size_t number,
                                     LocusMade& made, LinePieces* pieces) const {
    auto& m = static_cast<MarkerLocus&>(made);
    m.lines = {};
    const SegTypeRow& row = RowOf(Classify(SegregationTypeOf(upper)));
    m.row = &row;
    std::string_view data = upper;
    const std::string_view upperName = CutToken(data);
    m.name.clear();
    asRead.AppendAsRead(m.name, upperName);
    const std::string_view name = m.name;
    CutToken(data);
    m.nameHash = std::hash<std::string_view>{}(name) | 1;
    std::fill(std::begin(m.lost), std::end(m.lost), false);
    if (row.type == SegType::Unknown)
        return;
    LocusGenotypes& genotypes = m.genotypes;
    genotypes.Read(row, data);
    // A locus with another number of genotypes than the individuals known so far has no line (see Files):
    // none is made, so that no piece of one goes on.
    if (const long long individuals = Individuals();
        individuals >= 0 && static_cast<long long>(genotypes.Count()) != individuals)
        return;

    bool* present[3] = {&m.lines.hasIntegrated, &m.lines.hasFemale, &m.lines.hasMale};
    std::string_view* lines[3] = {&m.lines.integrated, &m.lines.female, &m.lines.male};
    for (std::size_t i = 0; i < 3; ++i) {
        if (!HasFileLine(row, i))
            continue;
        const Slots& slots = SlotsOf(row, i, FormOf(row, i, genotypes));
        m.start.clear();
        StartLine(m.start, name, number);
        m.start.append(slots.start);
        // Room for every genotype at its longest (where pieces go, those written at a time: the line so far is
        // handed on whenever the next of them might not fit), and the last move's spare bytes; the buffer only
        // grows, so that its bytes are not cleared for every line.
        const std::size_t atATime = std::min(pieces != nullptr ? kGenotypesAtATime : SIZE_MAX, genotypes.Count());
        std::vector<char>& buffer = m.made[i];
        const std::size_t room = m.start.size() + atATime * slots.longest + slots.width;
        if (buffer.size() < room)
            buffer.resize(std::max(room, buffer.size() * 2));
        std::memcpy(buffer.data(), m.start.data(), m.start.size());
        char* to = buffer.data() + m.start.size();
        for (const Meaning* g = genotypes.begin(); g != genotypes.end();) {
            const auto n = std::min(atATime, static_cast<std::size_t>(genotypes.end() - g));
            if (static_cast<std::size_t>(buffer.data() + buffer.size() - to) < n * slots.longest + slots.width) {
                pieces->Piece(i, std::string_view(buffer.data(), static_cast<std::size_t>(to - buffer.data())));
                to = buffer.data();
            }
            to = slots.width == 8 ? PutGenotypes<8>(to, g, g + n, slots.text, slots.size)
                                  : PutGenotypes<Slots::kWidest>(to, g, g + n, slots.text, slots.size);
            g += n;
        }
        *lines[i] = std::string_view(buffer.data(), static_cast<std::size_t>(to - buffer.data()));
        *present[i] = true;
        for (std::size_t k = 0; k < kMeanings; ++k)
            m.lost[k] = m.lost[k] || slots.lost[k];
    }
}

const FileLines& MarkerTableFormat::CommitLocus(std::string_view /*upper*/, const LetterCase& asRead, LocusMade& made) {
    auto& m = static_cast<MarkerLocus&>(made);
    const SegTypeRow& row = *m.row;
    const std::string_view name = m.name;
    const LocusGenotypes& genotypes = m.genotypes;
    if (!Files(row, name, row.type == SegType::Unknown ? 0 : genotypes.Count(), m.nameHash))
        return m_none;

    // What the lines wrote as missing, with the first of each as read.
    const auto count = [&](WarningCount& warning, auto which) {
        std::size_t n = 0;
        std::string_view first;
        for (std::size_t k = 0; k < kMeanings; ++k) {
            const auto meaning = static_cast<Meaning>(k);
            if (!which(meaning) || genotypes.CountOf(meaning) == 0)
                continue;
            n += genotypes.CountOf(meaning);
            const std::string_view g = genotypes.FirstOf(meaning);
            if (first.empty() || g.data() < first.data())
                first = g;
        }
        if (n > 0)
            warning.Add(name, n, asRead.AsRead(first));
    };
    count(m_invalidCodes, [](Meaning k) { return k == kInvalid; });
    count(m_dominantLost, [&](Meaning k) { return IsDominant(k) && m.lost[k]; });
    count(m_partlyLost, [&](Meaning k) { return IsPartlyKnown(k) && m.lost[k]; });
    if (genotypes.HasPhase() || genotypes.HasClassification())
        m_tokensDropped.Add(name);
    return m.lines;
}

std::vector<HeadLine> MarkerTableFormat::LeadingLinesOf(std::size_t file, long long loci) const {
    return HeadOf(file, loci,
                  IndividualNames(m_names, static_cast<std::size_t>(std::max<long long>(Individuals(), 0))));
}

std::string MarkerTableFormat::WhyEmpty(std::size_t file) const {
    if (file >= 3 || m_wanted[file] == 0 || m_got[file] > 0)
        return {};
    return m_leftOut.WhyNone(ProgramName(), file, m_wanted[file]);
}

std::string MarkerTableFormat::WhyRefused(std::size_t /*file*/) const {
    if (!m_refused.empty())
        return m_refused;
    if (const std::string_view fault = BaseNameFault(m_baseName); !fault.empty())
        return std::string(ProgramName()) + " cannot take the population name \"" + ShownName(m_baseName) +
               "\": " + std::string(fault);
    const long long individuals = Individuals();
    if (!m_names->empty() && individuals >= 0 && static_cast<long long>(m_names->size()) != individuals)
        return "its individual names section names " + std::to_string(m_names->size()) + ", its loci have " +
               std::to_string(individuals) + " genotypes each (" + std::string(ProgramName()) +
               " names every individual)";
    return {};
}

std::vector<std::string> MarkerTableFormat::PopulationWarnings(std::string_view shownBaseName, bool written) const {
    std::vector<std::string> out;
    const std::string missing(MissingText());
    m_unknownType.Warn(out, shownBaseName, "loci of unknown type left out");
    m_otherCount.Warn(out, shownBaseName,
                      "loci whose genotype count is not the population's " + std::to_string(Individuals()) +
                          " individuals left out");
    m_notIntegrated.Warn(out, shownBaseName, LeftOutOfIntegratedWords());
    m_invalidCodes.Warn(out, shownBaseName, std::string(kInvalidCodesWarning) + " written as " + missing);
    m_dominantLost.Warn(out, shownBaseName, "dominant scores written as " + missing);
    m_partlyLost.Warn(out, shownBaseName,
                      "genotypes that give one parent's allele only written as " + missing + " in the integrated file");
    AddWarnings(out, shownBaseName, written);
    return out;
}

std::vector<std::string> MarkerTableFormat::PopulationNotes(std::string_view shownBaseName) const {
    std::vector<std::string> out;
    m_tokensDropped.Warn(out, shownBaseName,
                         "loci written without their phase or classification tokens, which " +
                             std::string(ProgramName()) + " does not read");
    return out;
}

} // namespace quillmar
