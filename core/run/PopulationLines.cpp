// SPDX-License-Identifier: GPL-2.0-or-later
// The lines of one population in its three lists. AddLocus is the run's hot path: one call per locus line.
#include "core/run/PopulationLines.h"

#include "core/base/SplitError.h"
#include "core/lists/LineList.h"
#include "core/types/SegregationTypes.h"

namespace quillmar {

// Turns the header, names and locus lines of a population into entries of its three lists, through
// m_writer for the other formats and directly for the default one, which has none. Start must come
// first, as it resets the counters and picks the writer. The methods that add lines keep count of
// header and names lines, and PlaceCount, called last, subtracts these from a list's size to get
// its number of loci.
void PopulationLines::Start(bool integratedOnly, bool newCodes, OutputFormat format) {
    m_integratedOnly = integratedOnly;
    m_newCodes = newCodes;
    m_headerLines = 0;
    m_namesInA = 0;
    m_namesInParents = 0;
    m_unknownLoci = 0;
    // An empty m_writer is how the other methods recognise the default format. A writer already of
    // the right format is kept from one population to the next.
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
            // Counted although no list gets the line, because AddHeaderLine checks its position
            // against this count.
            ++m_headerLines;
            return;
        }
        m_header = FormatWriter::HeaderLine("NAME", upper, asRead);
        L = m_header;
    }
    // L views `upper` or m_header, never m_scratch, so it is still intact when the male name is
    // built. In the default format "NAME=POP1" becomes "NAME=POP1_F" and "NAME=POP1_M" for the
    // parents.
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
    std::string_view L = upper;
    if (m_writer) {
        if (!m_writer->HasHeader()) {
            // No header lines in the files, but a NIND or POPT line out of place fails as in the default.
            if (position > m_headerLines)
                ThrowUnableToInsert();
            // After NAME the count is 1, so NIND at position 1 passes and makes it 2, and POPT at
            // 2 passes. POPT straight after NAME fails, as 2 is more than 1.
            ++m_headerLines;
            return;
        }
        m_header = FormatWriter::HeaderLine(keyword, upper, asRead);
        L = m_header;
    }
    List(PopulationFile::Female).Insert(position, L);
    List(PopulationFile::Integrated).Insert(position, L);
    List(PopulationFile::Male).Insert(position, L);
    // Raised once for the three insertions: it is the number of header lines in each list, not in
    // all together.
    ++m_headerLines;
}

void PopulationLines::AddNamesLine(std::string_view line) {
    if (m_writer)
        return; // neither program reads an individual names section
    List(PopulationFile::Integrated).Append(line);
    // Names lines add to a list's size, so PlaceCount has to take them off. The parents have a
    // counter of their own because their lists get none when only the integrated file is made.
    ++m_namesInA;
    if (!m_integratedOnly) {
        List(PopulationFile::Female).Append(line);
        List(PopulationFile::Male).Append(line);
        ++m_namesInParents;
    }
}

LocusLines PopulationLines::AddLocus(std::string_view upper, std::string_view asRead) {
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
    // m_split is a member filled anew for each locus; a parent without a value gets no line.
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

// Looks at neither m_writer nor m_integratedOnly, so it may be called only when CanCountByType()
// holds. The parents chosen here must match those AddLocus would choose, or the count lines will
// differ.
void PopulationLines::CountLocus(std::string_view upper) {
    const SegTypeRow& row = RowOf(Classify(SegregationTypeOf(upper)));
    List(PopulationFile::Integrated).Append({});
    if (row.female)
        List(PopulationFile::Female).Append({});
    if (row.male)
        List(PopulationFile::Male).Append({});
}

void PopulationLines::PlaceCount(PopulationFile file, const char* prefix) {
    LineList& list = List(file);
    const std::size_t names = file == PopulationFile::Integrated ? m_namesInA : m_namesInParents;
    // With 3 header lines, 10 names and 50 loci the list holds 63 lines, and 63 - (3 + 10) = 50.
    // The count line itself is not allowed for, so a second call on the same list would give 51.
    const auto n = static_cast<long long>(list.Count()) - static_cast<long long>(m_headerLines + names);
    // Position 1 is just below the NAME line; NIND and POPT move down by one. A format without a
    // header gets no count line.
    if (!m_writer)
        list.Insert(1, prefix + std::to_string(n));
    else if (m_writer->HasHeader())
        list.Insert(1, FormatWriter::CountLine(n));
}

std::vector<std::string> PopulationLines::FormatWarnings(std::string_view shownBaseName) const {
    // The default format has no warnings here; its loci of unknown type are told by UnknownLoci().
    if (!m_writer)
        return {};
    return m_writer->Warnings(shownBaseName);
}

} // namespace quillmar
