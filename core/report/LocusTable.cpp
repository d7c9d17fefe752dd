// SPDX-License-Identifier: GPL-2.0-or-later
// The per-locus table's rows, written as tab-separated text.
#include "core/report/LocusTable.h"

#include "core/report/TableText.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace quillmar {

namespace {

// Rows are appended to a string as text, one per locus, and LocusTableFile gathers them in a
// buffer that it writes out in pieces of about 64 KiB. A mark, m_reported, holds the file size up
// to the last population ended with EndPopulation. Rows beyond that mark are provisional, whether
// still buffered or already written, and DropUnreported removes them.
constexpr std::size_t kFlushAt = std::size_t{1} << 16;

const char* Logical(bool b) {
    return b ? "TRUE" : "FALSE";
}

void AppendTest(std::string& out, const GoodnessOfFit& fit) {
    AppendTableReal(out, fit.chiSquare);
    out.push_back('\t');
    AppendTableNumber(out, fit.df);
    out.push_back('\t');
    AppendTableReal(out, fit.p);
}

constexpr std::size_t kTestTextPlaces = std::size_t{1} << 12;

} // namespace

LocusTestTexts::LocusTestTexts() : m_texts(kTestTextPlaces) {}

void LocusTestTexts::Append(std::string& out, const GoodnessOfFit& fit) {
    // A fit without degrees of freedom bypasses the memo and is formatted afresh.
    if (fit.df < 1) {
        AppendTest(out, fit);
        return;
    }
    const auto place = m_texts.Find(fit.chiSquare, fit.df);
    Text& text = place.value;
    // The same statistic gives the same p; a text made with another is made again.
    if (place.found && text.size != 0 && std::memcmp(&text.p, &fit.p, sizeof fit.p) == 0) {
        out.append(text.bytes, text.size);
        return;
    }
    // The columns are formatted straight into the row, then copied from its tail into the memo's
    // place.
    const std::size_t start = out.size();
    AppendTest(out, fit);
    const std::size_t size = out.size() - start;
    // Emptied first, so that a text too long for the 61 bytes leaves no earlier test's text behind
    // to be taken for this one.
    text.size = 0;
    if (size <= sizeof text.bytes) {
        text.p = fit.p;
        text.size = static_cast<std::uint8_t>(size);
        std::memcpy(text.bytes, out.data() + start, size);
    }
}

std::string_view LocusTableHeader() {
    return "population\tlocus\ttype\tgenotyped\tmissing\tclasses\tchisq\tdf\tp\tinvalid_codes\t"
           "wrong_genotype_count\tduplicate_name\tdominant_set_aside\n";
}

void AppendLocusRow(std::string& out, std::string_view population, const PopulationDetails::Row& row,
                    LocusTestTexts* texts) {
    AppendTableField(out, population);
    out.push_back('\t');
    AppendTableField(out, row.name);
    out.push_back('\t');
    AppendTableField(out, row.type);
    out.push_back('\t');
    AppendTableNumber(out, row.Genotyped());
    out.push_back('\t');
    AppendTableNumber(out, row.missing);
    out.push_back('\t');
    const ClassScheme& scheme = SchemeOf(row.segType);
    bool first = true;
    for (std::size_t c = 0; row.segType != SegType::Unknown && c < scheme.classes; ++c) {
        // A fully classified class is written even at zero, as in "ll:40 lm:0"; a partly
        // classified one only when it occurs.
        if (c >= scheme.full && row.counts[c] == 0)
            continue;
        if (!first)
            out.push_back(' ');
        first = false;
        out.append(scheme.labels[c]);
        out.push_back(':');
        AppendTableNumber(out, row.counts[c]);
    }
    out.push_back('\t');
    if (row.fit.tested) {
        if (texts != nullptr)
            texts->Append(out, row.fit);
        else
            AppendTest(out, row.fit);
    } else {
        // With the TAB before and the TAB after, these make four in a row, which keeps the later
        // columns in place.
        out.append("\t\t"); // chisq, df and p empty
    }
    out.push_back('\t');
    AppendTableNumber(out, row.invalid);
    out.push_back('\t');
    out.append(Logical(row.flags & kLocusWrongCount));
    out.push_back('\t');
    out.append(Logical(row.flags & kLocusDuplicate));
    out.push_back('\t');
    AppendTableNumber(out, row.dominantSetAside);
    out.push_back('\n');
}

LocusTableFile::LocusTableFile(const std::filesystem::path& path)
    : m_file(path, path.filename().string(), {}, FileUse::Write, TargetRule::Given) {
    // The header counts as reported from the start, so dropping rows cannot cut into it.
    m_file.Write(LocusTableHeader());
    m_reported = m_file.Size();
    m_header = m_reported;
}

void LocusTableFile::Row(std::string_view population, const PopulationDetails::Row& row) {
    AppendLocusRow(m_buffer, population, row, &m_texts);
    // This may write rows of a population not yet reported; m_reported stays where it was, so they
    // can still be cut off.
    if (m_buffer.size() >= kFlushAt) {
        m_file.Write(m_buffer);
        m_buffer.clear();
    }
}

void LocusTableFile::Add(const PopulationReport& report) {
    if (!report.details)
        return;
    report.details->ForEachLocus([&](const PopulationDetails::Row& row) { Row(report.baseName, row); });
    EndPopulation();
}

void LocusTableFile::EndPopulation() {
    // The buffer must be written before the size is taken, or the mark would leave out this
    // population's last rows.
    m_file.Write(m_buffer);
    m_buffer.clear();
    m_reported = m_file.Size();
}

void LocusTableFile::DropUnreported() {
    m_buffer.clear();
    if (m_file.Size() > m_reported)
        m_file.CutBackTo(m_reported);
}

void LocusTableFile::Commit() {
    // Rows not followed by EndPopulation are lost here.
    DropUnreported();
    m_file.Commit();
}

} // namespace quillmar
