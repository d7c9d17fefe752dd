// SPDX-License-Identifier: GPL-2.0-or-later
// The MAPpoly format: the dosages of each meaning, its names, its header row and its warnings.
#include "core/formats/MappolyFormat.h"

#include "core/formats/IndividualFieldsLine.h"

#include <set>

namespace quillmar {

namespace {

// The header row's own columns, before the individuals.
constexpr std::string_view kColumns[] = {"marker", "P1", "P2", "chrom", "genome_pos"};

} // namespace

std::unique_ptr<FileFormat> MakeMappolyFormat() {
    return std::make_unique<MappolyFormat>();
}

// File 0 takes the loci whose type has a two-allele form; files 1 and 2 take those the row marks
// for the female and the male, so one locus may have a line in several files.
bool MappolyFormat::HasLine(const SegTypeRow& row, std::size_t file) const {
    if (file == 0)
        return row.twoAllele != SegType::Unknown;
    return file == 1 ? row.female : row.male;
}

// Makes everything of a line that depends only on its type and file: the fixed columns after the
// marker name, and for each meaning the text to append, its comma included. A dosage counts the
// alleles that differ from `first`.
MarkerTableFormat::LineForm MappolyFormat::MakeForm(const SegTypeRow& row, std::size_t file,
                                                    std::size_t /*form*/) const {
    // A per-parent line of a multi-allelic type carries that parent's pair alone, its first allele the one not
    // counted; a two-allele type's first allele is the female's first.
    const bool multi = row.twoAllele == SegType::Unknown;
    const bool female = !multi || file == 1;
    const bool male = !multi || file == 2;
    // With parents ab and cd in a multi-allelic type, file 2 takes c as `first`, so the male
    // column is 0 + 1 = 1 and the female column, not carried, is 0.
    const char first = multi && file == 2 ? row.maleAlleles[0] : row.femaleAlleles[0];
    const auto copies = [&](char x) { return x == first ? 0 : 1; };
    const auto pairDosage = [&](const char(&pair)[2], bool carried) {
        return carried ? copies(pair[0]) + copies(pair[1]) : 0;
    };
    LineForm made;
    made.start.append(",").append(std::to_string(pairDosage(row.femaleAlleles, female)));
    // The two NA fill the chrom and genome_pos columns of the header row.
    made.start.append(",").append(std::to_string(pairDosage(row.maleAlleles, male))).append(",NA,NA");
    for (std::size_t i = 0; i < kMeanings; ++i) {
        const auto m = static_cast<Meaning>(i);
        const unsigned char f = FemaleOf(m);
        const unsigned char g = MaleOf(m);
        // An allele the line carries must be known where its parent's two differ.
        const bool femaleKnown = !female || row.femaleAlleles[0] == row.femaleAlleles[1] || f != kUnknownAllele;
        // A parent with two equal alleles passes on the same one either way, so an unknown allele
        // from it doesn't hide the dosage.
        const bool maleKnown = !male || row.maleAlleles[0] == row.maleAlleles[1] || g != kUnknownAllele;
        if (m >= kMissing || !femaleKnown || !maleKnown) {
            made.genotypes[i] = ",NA";
            // Marks a meaning that did say something but is written NA: a dominant one, or one
            // where a carried parent's allele is known and the other's is not. An allele of a
            // parent the line leaves out doesn't count.
            made.lost[i] =
                IsDominant(m) || (m < kMissing && ((female && f != kUnknownAllele) || (male && g != kUnknownAllele)));
            continue;
        }
        // Index 0 stands in for an unknown allele only where the parent's two are equal, so either
        // index gives the same count. For aa x ab with the female's allele unknown and the male's
        // second, this is 0 + 1, written ",1".
        const int dosage = (female ? copies(row.femaleAlleles[f == kUnknownAllele ? 0 : f]) : 0) +
                           (male ? copies(row.maleAlleles[g == kUnknownAllele ? 0 : g]) : 0);
        made.genotypes[i].append(",").append(std::to_string(dosage));
    }
    return made;
}

// No comma follows the name, since the form's `start` begins with one.
void MappolyFormat::StartLine(std::string& line, std::string_view name, std::size_t /*number*/) const {
    line.append(name);
}

// Either character would break up or quote a field of the comma-separated line. An empty result
// means the name can be written; a name with both is reported for its comma.
std::string_view MappolyFormat::MarkerNameFault(std::string_view name) const {
    if (name.find(',') != std::string_view::npos)
        return "a comma";
    if (name.find('"') != std::string_view::npos)
        return "a double quote";
    return {};
}

std::string_view MappolyFormat::IndividualNameFault(std::string_view name) const {
    return MarkerNameFault(name);
}

// The header is the same for each file: the five fixed columns joined by commas, then the
// individuals.
std::vector<HeadLine> MappolyFormat::HeadOf(std::size_t /*file*/, long long /*loci*/,
                                            const IndividualNames& names) const {
    std::string columns;
    for (const std::string_view column : kColumns) {
        if (!columns.empty())
            columns.push_back(',');
        columns.append(column);
    }
    return {HeadLine(std::make_shared<IndividualFieldsLine>(std::move(columns), ",", names))};
}

// True when the name is already a syntactic R name, which read.csv leaves as it is by default.
bool MappolyFormat::KeptByReadCsv(std::string_view name) {
    static constexpr std::string_view kReserved[] = {
        "if",   "else", "repeat", "while", "function",    "for",      "next", "break", "TRUE",          "FALSE",
        "NULL", "Inf",  "NaN",    "NA",    "NA_integer_", "NA_real_", "in",   "...",   "NA_character_", "NA_complex_"};
    if (name.empty())
        return false;
    for (const std::string_view word : kReserved)
        if (name == word)
            return false;
    const auto letter = [](char c) {
        // Bytes from 0x80 up pass as letters, so UTF-8 names are accepted without being decoded.
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80;
    };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // A leading dot is fine unless a digit follows: ".x" passes, ".5" does not. A leading digit or
    // underscore fails.
    if (!(letter(name[0]) || (name[0] == '.' && !(name.size() > 1 && digit(name[1])))))
        return false;
    // "..1", "..2": R's names of the arguments of "...".
    if (name.size() > 2 && name[0] == '.' && name[1] == '.' && digit(name[2]))
        return false;
    for (const char c : name)
        if (!(letter(c) || digit(c) || c == '.' || c == '_'))
            return false;
    return true;
}

void MappolyFormat::AddWarnings(std::vector<std::string>& out, std::string_view shownBaseName, bool /*written*/) const {
    WarningCount changed;
    // Starting from the fixed columns makes an individual called "P1" count as a repeat.
    std::set<std::string_view> seen(std::begin(kColumns), std::end(kColumns));
    // The first use of a name is kept and each later one counted, as read.csv renames repeats.
    for (const std::string& name : NamesSection())
        if (!KeptByReadCsv(name) || !seen.insert(name).second)
            changed.Add(name);
    changed.Warn(out, shownBaseName, "individual names that R's read.csv changes for MAPpoly");
}

} // namespace quillmar
