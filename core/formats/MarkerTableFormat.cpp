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

// Writes the text of every genotype from `p` on (where there is room for them); returns where it ends.
template <std::size_t Width>
char* PutGenotypes(char* p, const LocusGenotypes& genotypes, const char (&text)[kMeanings][64],
                   const std::uint8_t (&size)[kMeanings]) {
    for (const Meaning m : genotypes) {
        std::memcpy(p, text[m], Width);
        p += size[m];
    }
    return p;
}

} // namespace

MarkerTableFormat::MarkerTableFormat() = default;
MarkerTableFormat::~MarkerTableFormat() = default;

void MarkerTableFormat::BeginPopulation(bool integratedOnly, bool /*newCodes*/) {
    m_integratedOnly = integratedOnly;
    m_baseName.clear();
    m_nind = -1;
    m_firstCount = -1;
    m_names.clear();
    m_locusNumber = 0;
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
    m_names.emplace_back(name);
}

void MarkerTableFormat::LeftOut(std::size_t file, std::string_view why) {
    if (m_wants[file])
        m_leftOut.Add(file, why);
}

long long MarkerTableFormat::Individuals() const {
    return m_nind >= 0 ? m_nind : m_firstCount;
}

bool MarkerTableFormat::Files(const SegTypeRow& row, std::string_view name, std::size_t genotypes,
                              std::uint64_t nameHash) {
    ++m_locusNumber;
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

LocusFiles MarkerTableFormat::FilesOf(std::string_view upper, std::string_view asRead) {
    const SegTypeRow& row = RowOf(Classify(SegregationTypeOf(upper)));
    std::string_view data = upper;
    const std::string_view upperName = CutToken(data);
    const std::string_view name =
        asRead.substr(static_cast<std::size_t>(upperName.data() - upper.data()), upperName.size());
    CutToken(data);
    // Only the run itself refuses names: the files a locus has a line in do not depend on them.
    if (!Files(row, name, row.type == SegType::Unknown ? 0 : LocusGenotypes::CountIn(data), 0))
        return {};
    return {m_has[0], m_has[1], m_has[2]};
}

const MarkerTableFormat::Slots& MarkerTableFormat::SlotsOf(const SegTypeRow& row, std::size_t file, std::size_t form) {
    std::unique_ptr<Slots>& slots = m_slots[(static_cast<std::size_t>(row.type) * 3 + file) * kForms + form];
    if (slots)
        return *slots;
    const LineForm made = MakeForm(row, file, form);
    slots = std::make_unique<Slots>();
    slots->start = made.start;
    for (std::size_t m = 0; m < kMeanings; ++m) {
        const std::string& text = made.genotypes[m];
        const std::size_t size = std::min(text.size(), Slots::kWidest);
        std::memcpy(slots->text[m], text.data(), size);
        slots->size[m] = static_cast<std::uint8_t>(size);
        slots->lost[m] = made.lost[m];
        slots->longest = std::max(slots->longest, size);
    }
    slots->width = slots->longest <= 8 ? 8 : Slots::kWidest;
    return *slots;
}

const FileLines& MarkerTableFormat::LinesOf(std::string_view upper, std::string_view asRead) {
    m_lines.hasIntegrated = m_lines.hasFemale = m_lines.hasMale = false;
    const SegTypeRow& row = RowOf(Classify(SegregationTypeOf(upper)));
    std::string_view data = upper;
    const std::string_view upperName = CutToken(data);
    const std::string_view name =
        asRead.substr(static_cast<std::size_t>(upperName.data() - upper.data()), upperName.size());
    CutToken(data);
    // The name's place in the set of names met is fetched while the genotypes are read.
    const std::uint64_t nameHash = std::hash<std::string_view>{}(name) | 1;
    if (NeedsUniqueMarkerNames())
        m_markerNames.Prefetch(nameHash);
    if (row.type != SegType::Unknown)
        m_genotypes.Read(row, data);
    if (!Files(row, name, row.type == SegType::Unknown ? 0 : m_genotypes.Count(), nameHash))
        return m_lines;

    bool* present[3] = {&m_lines.hasIntegrated, &m_lines.hasFemale, &m_lines.hasMale};
    std::string_view* lines[3] = {&m_lines.integrated, &m_lines.female, &m_lines.male};
    bool lost[kMeanings] = {};
    for (std::size_t i = 0; i < 3; ++i) {
        if (!m_has[i])
            continue;
        const Slots& slots = SlotsOf(row, i, FormOf(row, i, m_genotypes));
        m_start.clear();
        StartLine(m_start, name, m_locusNumber);
        m_start.append(slots.start);
        // Room for every genotype at its longest, and the last move's spare bytes; the buffer only grows, so that
        // its bytes are not cleared for every line.
        std::vector<char>& buffer = m_made[i];
        const std::size_t room = m_start.size() + m_genotypes.Count() * slots.longest + slots.width;
        if (buffer.size() < room)
            buffer.resize(std::max(room, buffer.size() * 2));
        std::memcpy(buffer.data(), m_start.data(), m_start.size());
        char* const from = buffer.data() + m_start.size();
        char* const to = slots.width == 8 ? PutGenotypes<8>(from, m_genotypes, slots.text, slots.size)
                                          : PutGenotypes<Slots::kWidest>(from, m_genotypes, slots.text, slots.size);
        *lines[i] = std::string_view(buffer.data(), static_cast<std::size_t>(to - buffer.data()));
        *present[i] = true;
        for (std::size_t m = 0; m < kMeanings; ++m)
            lost[m] = lost[m] || slots.lost[m];
    }

    // What the lines wrote as missing, with the first of each as read.
    const auto asReadOf = [&](std::string_view g) {
        return asRead.substr(static_cast<std::size_t>(g.data() - upper.data()), g.size());
    };
    const auto count = [&](WarningCount& warning, auto which) {
        std::size_t n = 0;
        std::string_view first;
        for (std::size_t m = 0; m < kMeanings; ++m) {
            const auto meaning = static_cast<Meaning>(m);
            if (!which(meaning) || m_genotypes.CountOf(meaning) == 0)
                continue;
            n += m_genotypes.CountOf(meaning);
            const std::string_view g = m_genotypes.FirstOf(meaning);
            if (first.empty() || g.data() < first.data())
                first = g;
        }
        if (n > 0)
            warning.Add(name, n, asReadOf(first));
    };
    count(m_invalidCodes, [](Meaning m) { return m == kInvalid; });
    count(m_dominantLost, [&](Meaning m) { return IsDominant(m) && lost[m]; });
    count(m_partlyLost, [&](Meaning m) { return IsPartlyKnown(m) && lost[m]; });
    if (m_genotypes.HasPhase() || m_genotypes.HasClassification())
        m_tokensDropped.Add(name);
    return m_lines;
}

std::string MarkerTableFormat::GeneratedName(std::size_t individual) {
    return "ind" + std::to_string(individual + 1);
}

std::vector<std::string> MarkerTableFormat::Names() const {
    if (!m_names.empty())
        return m_names;
    std::vector<std::string> names;
    const long long n = std::max<long long>(Individuals(), 0);
    names.reserve(static_cast<std::size_t>(n));
    for (long long i = 0; i < n; ++i)
        names.push_back(GeneratedName(static_cast<std::size_t>(i)));
    return names;
}

std::vector<std::string> MarkerTableFormat::LeadingLinesOf(std::size_t file, long long loci) const {
    return HeadOf(file, loci, Names());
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
    if (!m_names.empty() && individuals >= 0 && static_cast<long long>(m_names.size()) != individuals)
        return "its individual names section names " + std::to_string(m_names.size()) + ", its loci have " +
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
