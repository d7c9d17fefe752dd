// SPDX-License-Identifier: GPL-2.0-or-later
// Reading popmaps and sample lists.
#include "core/vcf/FamilyFiles.h"

#include "core/base/SplitError.h"
#include "core/platform/Platform.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace quillmar {

namespace {

// Gathers the file in blocks of up to 65536 bytes. An empty file gives an empty string, which both
// callers then refuse as naming no sample. errno is cleared first so that the message cannot show
// a code left by an earlier call.
std::string ReadWhole(const std::filesystem::path& file, const std::string& shown) {
    errno = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(OpenForReading(file), &std::fclose);
    if (!in)
        throw SplitError("Cannot open file " + shown + ": " + IoErrorMessage(errno != 0 ? errno : ENOENT));
    std::string text;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0)
        text.append(buffer, n);
    // fread returns 0 both at the end of the file and on an error; without this test a failed read
    // would pass for a shorter file.
    if (std::ferror(in.get()))
        throw SplitError("Cannot read file " + shown + ": " + IoErrorMessage(errno != 0 ? errno : EIO));
    return text;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// The fields of a line, separated by blanks.
std::vector<std::string_view> Fields(std::string_view line) {
    // The fields are views into the caller's text, not copies, so they hold only as long as that
    // text does.
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsSpace(line[i]))
            ++i;
        // Trailing blanks leave start at the end of the line. The test keeps them from adding an
        // empty field, which ForEachLine relies on when it looks at the first character.
        if (i > start)
            fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

// Calls `each(line, number)` for every line that is neither empty nor a '#' comment.
template <typename Each> void ForEachLine(std::string_view text, Each each) {
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline gives npos: substr has then taken the rest, and removing
        // the whole text ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Skipped lines count too, so the number in an error message is the line's place in the
        // file.
        ++number;
        const auto fields = Fields(line);
        if (fields.empty() || fields.front().front() == '#')
            continue;
        each(fields, number);
    }
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

} // namespace

std::vector<Family> ParsePopmap(std::string_view text, const std::string& shown) {
    std::vector<Family> families;
    ForEachLine(text, [&](const std::vector<std::string_view>& fields, std::size_t number) {
        // Names with blanks are refused here, as they split into more than three fields; a sample
        // list accepts them.
        if (fields.size() != 3)
            throw VcfFileError(shown, "a popmap line is \"population role sample\"", number);
        const std::string role = Lower(fields[1]);
        if (role != "female" && role != "male" && role != "progeny")
            throw VcfFileError(shown, "unknown role \"" + std::string(fields[1]) + "\" (female, male or progeny)",
                               number);
        // The lines of a population need not stand together. The pointer is looked up anew for
        // each line because push_back may move the families.
        Family* family = nullptr;
        for (Family& f : families)
            if (f.name == fields[0])
                family = &f;
        if (family == nullptr) {
            families.push_back(Family{std::string(fields[0]), {}, {}, {}});
            family = &families.back();
        }
        (role == "female" ? family->female : role == "male" ? family->male : family->progeny).emplace_back(fields[2]);
    });
    if (families.empty())
        throw VcfFileError(shown, "the popmap names no sample");
    // Checked after the last line, since the roles may come in any order.
    for (const Family& f : families)
        if (f.female.empty() || f.male.empty() || f.progeny.empty())
            throw VcfFileError(shown, "population " + f.name + " needs a female, a male and progeny");
    return families;
}

std::vector<Family> ReadPopmap(const std::filesystem::path& file, const std::string& shown) {
    return ParsePopmap(ReadWhole(file, shown), shown);
}

std::vector<std::string> ParseSampleList(std::string_view text) {
    std::vector<std::string> samples;
    ForEachLine(text, [&](const std::vector<std::string_view>& fields, std::size_t) {
        // A name may hold blanks: the line, trimmed.
        const char* begin = fields.front().data();
        // Both fields point into the same text, so the span between them keeps inner blanks: "
        // plant 7 \r" gives "plant 7".
        const char* end = fields.back().data() + fields.back().size();
        samples.emplace_back(begin, static_cast<std::size_t>(end - begin));
    });
    return samples;
}

std::vector<std::string> ReadSampleList(const std::filesystem::path& file, const std::string& shown) {
    std::vector<std::string> samples = ParseSampleList(ReadWhole(file, shown));
    if (samples.empty())
        throw VcfFileError(shown, "the file names no sample");
    return samples;
}

} // namespace quillmar
