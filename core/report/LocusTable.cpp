// SPDX-License-Identifier: GPL-2.0-or-later
// The per-locus table's rows, written as tab-separated text.
#include "core/report/LocusTable.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

namespace quillmar {

namespace {

constexpr std::size_t kFlushAt = std::size_t{1} << 16;

// A text field: TABs and line ends, which would break the table, become spaces.
void AppendField(std::string& out, std::string_view text) {
    // Almost every field has no such byte, and is appended whole.
    const bool plain =
        std::none_of(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; });
    if (plain) {
        out.append(text);
        return;
    }
    for (const char c : text)
        out.push_back(c == '\t' || c == '\r' || c == '\n' ? ' ' : c);
}

template <typename Number> void AppendNumber(std::string& out, Number n) {
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

// Ten significant digits, as R prints with digits = 10; no locale, so always a decimal point.
void AppendReal(std::string& out, double x) {
    char digits[40];
    const auto end = std::to_chars(digits, digits + sizeof digits, x, std::chars_format::general, 10).ptr;
    out.append(digits, end);
}

const char* Logical(bool b) {
    return b ? "TRUE" : "FALSE";
}

void AppendTest(std::string& out, const GoodnessOfFit& fit) {
    AppendReal(out, fit.chiSquare);
    out.push_back('\t');
    AppendNumber(out, fit.df);
    out.push_back('\t');
    AppendReal(out, fit.p);
}

constexpr unsigned kTestTextPlaces = 1u << 12;

std::uint64_t Bits(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

} // namespace

LocusTestTexts::LocusTestTexts() : m_entries(kTestTextPlaces) {}

void LocusTestTexts::Append(std::string& out, const GoodnessOfFit& fit) {
    const std::uint64_t chiSquare = Bits(fit.chiSquare), p = Bits(fit.p);
    const std::uint64_t hash = (chiSquare ^ static_cast<std::uint64_t>(fit.df)) * 0x9E3779B97F4A7C15ULL;
    Entry& e = m_entries[static_cast<std::size_t>(hash >> (64 - std::countr_zero(kTestTextPlaces)))];
    if (e.df == fit.df && e.df != 0 && e.chiSquare == chiSquare && e.p == p) {
        out.append(e.text, e.size);
        return;
    }
    const std::size_t start = out.size();
    AppendTest(out, fit);
    const std::size_t size = out.size() - start;
    if (fit.df != 0 && size <= sizeof e.text) {
        e.chiSquare = chiSquare;
        e.p = p;
        e.df = fit.df;
        e.size = static_cast<std::uint8_t>(size);
        std::memcpy(e.text, out.data() + start, size);
    }
}

std::string_view LocusTableHeader() {
    return "population\tlocus\ttype\tgenotyped\tmissing\tclasses\tchisq\tdf\tp\tinvalid_codes\t"
           "wrong_genotype_count\tduplicate_name\tdominant_set_aside\n";
}

void AppendLocusRow(std::string& out, std::string_view population, const PopulationDetails::Row& row,
                    LocusTestTexts* texts) {
    AppendField(out, population);
    out.push_back('\t');
    AppendField(out, row.name);
    out.push_back('\t');
    AppendField(out, row.type);
    out.push_back('\t');
    AppendNumber(out, row.Genotyped());
    out.push_back('\t');
    AppendNumber(out, row.missing);
    out.push_back('\t');
    const ClassScheme& scheme = SchemeOf(row.segType);
    bool first = true;
    for (std::size_t c = 0; row.segType != SegType::Unknown && c < scheme.classes; ++c) {
        if (c >= scheme.full && row.counts[c] == 0)
            continue;
        if (!first)
            out.push_back(' ');
        first = false;
        out.append(scheme.labels[c]);
        out.push_back(':');
        AppendNumber(out, row.counts[c]);
    }
    out.push_back('\t');
    if (row.fit.tested) {
        if (texts != nullptr)
            texts->Append(out, row.fit);
        else
            AppendTest(out, row.fit);
    } else {
        out.append("\t");
    }
    out.push_back('\t');
    AppendNumber(out, row.invalid);
    out.push_back('\t');
    out.append(Logical(row.flags & kLocusWrongCount));
    out.push_back('\t');
    out.append(Logical(row.flags & kLocusDuplicate));
    out.push_back('\t');
    AppendNumber(out, row.dominantSetAside);
    out.push_back('\n');
}

LocusTableFile::LocusTableFile(const std::filesystem::path& path) : m_file(path, path.filename().string()) {
    m_file.Write(LocusTableHeader());
    m_reported = m_file.Size();
}

void LocusTableFile::Row(std::string_view population, const PopulationDetails::Row& row) {
    AppendLocusRow(m_buffer, population, row, &m_texts);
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
    DropUnreported();
    m_file.Commit();
}

} // namespace quillmar
