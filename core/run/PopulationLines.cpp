// SPDX-License-Identifier: GPL-2.0-or-later
// The lines of one population in its three lists. AddLocus is the run's hot path: one call per locus line.
#include "core/run/PopulationLines.h"

#include "core/base/SplitError.h"
#include "core/base/Text.h"
#include "core/lists/LineList.h"
#include "core/report/PopulationReport.h"
#include "core/types/SegregationTypes.h"

#include <algorithm>
#include <iterator>

namespace quillmar {

void PopulationLines::Start(bool integratedOnly, bool newCodes, OutputFormat format) {
    m_integratedOnly = integratedOnly;
    m_newCodes = newCodes;
    m_headerLines = 0;
    m_namesInA = 0;
    m_namesInParents = 0;
    m_unknownLoci = 0;
    std::fill(std::begin(m_seen), std::end(m_seen), false);
    m_lociSeen = false;
    m_givenName = false;
    m_popt.clear();
    if (format == OutputFormat::Joinmap)
        m_writer.reset();
    else if (!m_writer || m_writer->Format() != format)
        m_writer.emplace(format);
    if (m_writer)
        m_writer->StartPopulation(integratedOnly);
}

void PopulationLines::AddNameLine(std::string_view upper, std::string_view asRead) {
    std::string_view L = upper;
    if (m_writer) {
        if (!m_writer->HasHeader()) {
            ++m_headerLines;
            return;
        }
        m_header = FormatWriter::HeaderLine("NAME", upper, asRead);
        L = m_header;
    }
    m_scratch.assign(L);
    m_scratch.append("_F");
    List(PopulationFile::Female).Insert(0, m_scratch);
    List(PopulationFile::Integrated).Insert(0, L);
    m_scratch.assign(L);
    m_scratch.append("_M");
    List(PopulationFile::Male).Insert(0, m_scratch);
    ++m_headerLines;
}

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
    const bool nindSeen = m_seen[static_cast<std::size_t>(HeaderKind::Nind)];
    m_seen[static_cast<std::size_t>(kind)] = true;
    if (kind == HeaderKind::Nind) {
        if (const std::optional<long long> nind = NumberAfterEquals(upper); nind && *nind > 0 && m_writer)
            m_writer->SetNind(*nind);
    } else if (kind == HeaderKind::Popt) {
        m_popt = HeaderValue(upper);
    } else {
        return; // NLOC: counted afresh when the lists are saved
    }
    // NIND right after the NAME line, POPT after NIND whichever came first.
    const std::size_t position = kind == HeaderKind::Nind ? 1 : nindSeen ? 2 : 1;
    std::string_view L = upper;
    if (m_writer) {
        if (!m_writer->HasHeader()) {
            ++m_headerLines;
            return;
        }
        m_header = FormatWriter::HeaderLine(HeaderKeyword(kind), upper, asRead);
        L = m_header;
    }
    List(PopulationFile::Female).Insert(position, L);
    List(PopulationFile::Integrated).Insert(position, L);
    List(PopulationFile::Male).Insert(position, L);
    ++m_headerLines;
}

void PopulationLines::AddGivenName(std::string_view name) {
    const std::string asRead = "name = " + std::string(name);
    std::string upper = asRead;
    UpperCaseInPlace(upper.data(), upper.data() + upper.size());
    AddNameLine(upper, asRead);
    m_givenName = true;
}

std::string PopulationLines::CompleteGivenHeader(std::string_view firstLocus) {
    if (!m_givenName || m_lociSeen)
        return {};
    m_givenName = false;
    std::string nind;
    if (!m_seen[static_cast<std::size_t>(HeaderKind::Nind)]) {
        nind = "NIND = " + std::to_string(GenotypeCountOf(firstLocus));
        const std::string asRead = "nind = " + std::to_string(GenotypeCountOf(firstLocus));
        AddHeaderLine(HeaderKind::Nind, nind, asRead);
    }
    if (!m_seen[static_cast<std::size_t>(HeaderKind::Popt)])
        AddHeaderLine(HeaderKind::Popt, "POPT = CP", "popt = CP");
    return nind;
}

std::string PopulationLines::WhyEmpty(PopulationFile file) const {
    return m_writer ? m_writer->WhyEmpty(static_cast<std::size_t>(file)) : std::string();
}

void PopulationLines::AddNamesLine(std::string_view line) {
    if (m_writer)
        return; // neither program reads an individual names section
    List(PopulationFile::Integrated).Append(line);
    ++m_namesInA;
    if (!m_integratedOnly) {
        List(PopulationFile::Female).Append(line);
        List(PopulationFile::Male).Append(line);
        ++m_namesInParents;
    }
}

LocusLines PopulationLines::AddLocus(std::string_view upper, std::string_view asRead) {
    m_lociSeen = true;
    if (m_writer) {
        m_writer->Locus(upper, asRead, m_lines);
        if (m_lines.hasIntegrated)
            List(PopulationFile::Integrated).Append(m_lines.integrated);
        if (m_lines.hasFemale)
            List(PopulationFile::Female).Append(m_lines.female);
        if (m_lines.hasMale)
            List(PopulationFile::Male).Append(m_lines.male);
        return {m_lines.hasIntegrated, m_lines.hasFemale, m_lines.hasMale};
    }
    if (m_integratedOnly) {
        List(PopulationFile::Integrated).Append(upper);
        return {true, false, false};
    }
    DivideLocusLine(upper, m_split, SplitOptions{m_newCodes});
    List(PopulationFile::Integrated).Append(m_split.integrated);
    if (m_split.female)
        List(PopulationFile::Female).Append(*m_split.female);
    if (m_split.male)
        List(PopulationFile::Male).Append(*m_split.male);
    if (m_split.unknownType)
        ++m_unknownLoci;
    return {true, m_split.female.has_value(), m_split.male.has_value()};
}

void PopulationLines::CountLocus(std::string_view upper) {
    m_lociSeen = true;
    const ParentLines parents = ParentLinesOf(upper, SplitOptions{m_newCodes});
    List(PopulationFile::Integrated).Append({});
    if (parents.female)
        List(PopulationFile::Female).Append({});
    if (parents.male)
        List(PopulationFile::Male).Append({});
}

void PopulationLines::PlaceCount(PopulationFile file, const char* prefix) {
    LineList& list = List(file);
    const std::size_t names = file == PopulationFile::Integrated ? m_namesInA : m_namesInParents;
    const auto n = static_cast<long long>(list.Count()) - static_cast<long long>(m_headerLines + names);
    if (!m_writer)
        list.Insert(1, prefix + std::to_string(n));
    else if (m_writer->HasHeader())
        list.Insert(1, FormatWriter::CountLine(n));
}

std::vector<std::string> PopulationLines::FormatWarnings(std::string_view shownBaseName) const {
    if (!m_writer)
        return {};
    return m_writer->Warnings(shownBaseName);
}

} // namespace quillmar
