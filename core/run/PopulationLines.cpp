// SPDX-License-Identifier: GPL-2.0-or-later
// The lines of one population in its three lists. AddLocus is the run's hot path: one call per locus line.
#include "core/run/PopulationLines.h"

#include "core/lists/LineList.h"
#include "core/types/SegregationTypes.h"

namespace quillmar {

void PopulationLines::Start(bool integratedOnly, bool newCodes, OutputFormat format) {
    m_integratedOnly = integratedOnly;
    m_newCodes = newCodes;
    m_headerLines = 0;
    m_namesInA = 0;
    m_namesInParents = 0;
    if (!m_format || m_format->Format() != format)
        m_format = MakeFileFormat(format);
    m_format->BeginPopulation(integratedOnly, newCodes);
}

void PopulationLines::AddNameLine(std::string_view upper, std::string_view asRead) {
    if (!m_format->HasHeader()) {
        ++m_headerLines;
        return;
    }
    const std::string_view L = m_format->HeaderLineOf("NAME", upper, asRead);
    m_scratch.assign(L);
    m_scratch.append("_F");
    List(PopulationFile::Female).Insert(0, m_scratch);
    List(PopulationFile::Integrated).Insert(0, L);
    m_scratch.assign(L);
    m_scratch.append("_M");
    List(PopulationFile::Male).Insert(0, m_scratch);
    ++m_headerLines;
}

void PopulationLines::AddHeaderLine(std::size_t position, std::string_view keyword, std::string_view upper,
                                    std::string_view asRead) {
    if (!m_format->HasHeader()) {
        if (position > m_headerLines)
            ThrowUnableToInsert();
        ++m_headerLines;
        return;
    }
    const std::string_view L = m_format->HeaderLineOf(keyword, upper, asRead);
    List(PopulationFile::Female).Insert(position, L);
    List(PopulationFile::Integrated).Insert(position, L);
    List(PopulationFile::Male).Insert(position, L);
    ++m_headerLines;
}

void PopulationLines::AddNamesLine(std::string_view line) {
    if (!m_format->KeepsNamesSection())
        return;
    List(PopulationFile::Integrated).Append(line);
    ++m_namesInA;
    if (!m_integratedOnly) {
        List(PopulationFile::Female).Append(line);
        List(PopulationFile::Male).Append(line);
        ++m_namesInParents;
    }
}

const FileLines& PopulationLines::AddLocus(std::string_view upper, std::string_view asRead) {
    const FileLines& lines = m_format->LinesOf(upper, asRead);
    if (lines.hasIntegrated)
        List(PopulationFile::Integrated).Append(lines.integrated);
    if (lines.hasFemale)
        List(PopulationFile::Female).Append(lines.female);
    if (lines.hasMale)
        List(PopulationFile::Male).Append(lines.male);
    return lines;
}

void PopulationLines::CountLocus(std::string_view upper) {
    const SegTypeRow& row = RowOf(Classify(SegregationTypeOf(upper)));
    List(PopulationFile::Integrated).Append({});
    if (row.female)
        List(PopulationFile::Female).Append({});
    if (row.male)
        List(PopulationFile::Male).Append({});
}

void PopulationLines::PlaceCount(PopulationFile file, bool atEnd) {
    if (!m_format->HasHeader())
        return;
    LineList& list = List(file);
    const std::size_t names = file == PopulationFile::Integrated ? m_namesInA : m_namesInParents;
    const auto n = static_cast<long long>(list.Count()) - static_cast<long long>(m_headerLines + names);
    list.Insert(1, m_format->CountLineOf(n, atEnd));
}

} // namespace quillmar
