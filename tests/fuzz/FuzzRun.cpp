// SPDX-License-Identifier: GPL-2.0-or-later
// The fuzz target of a whole split run, checked against a small model.
//
// Fuzzes a whole split run into a fresh output folder. The first byte sets "split only" (bit 0), the size
// of the pieces in which the master file arrives (bits 1-3), whether a population name is given for bare
// loci (bit 4) and, unless split only, whether phase tokens are written where a locus has none (bit 5: the
// token goes after the type, so every line the model expects still starts as it says, and no count changes);
// the rest is the master file.
//
// Alongside the run, a small model follows the significant lines and keeps, for each list, what each line
// must be: a header line exactly, or a locus line that must start with its locus name and the type its file
// may carry. It follows the master file's grammar on its own: header lines by their first word in any order
// whatever their value holds, quoted cells (wrapped genotypes too), types without brackets, glued types,
// lines before the first population and the population a given name opens at a locus there, names sections
// copied as read, comma-separated lines. It also knows which failure, if any, ends the run. After the run:
// - the run ended with exactly the model's message (or none);
// - the output folder holds exactly the files of the populations saved before that point, each logged as
//   created, and nothing else (no temporary file); nothing appeared beside it or in the current folder;
// - in every file the count line equals the number of locus lines the file holds, every locus line keeps its
//   locus name, and female and male files hold only lines of types that segregate in that parent.
#include "FuzzSupport.h"
#include "MemoryHost.h"
#include "core/base/SplitError.h"
#include "core/base/Text.h"
#include "core/base/Utf8Text.h"
#include "core/lists/LineList.h"
#include "core/reading/LineReader.h"
#include "core/run/SplitRun.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

using namespace quillmar;
namespace fs = std::filesystem;

namespace {

// A line a file must hold: a header line (exactly `text`), or a locus line, which is exactly `text` when
// copied as read and otherwise starts with `text` (locus name, blank, type, blank).
struct Expected {
    bool locus;
    bool exact;
    std::string text;
};
using ExpectedList = std::vector<Expected>;

class Model {
public:
    Model(bool splitOnly, std::string givenName) : m_splitOnly(splitOnly), m_givenName(std::move(givenName)) {}

    // Follows the significant lines as read; returns the failure message, or "" when the run completes.
    std::string Follow(const std::vector<std::string>& asRead) {
        std::vector<std::string> lines;
        for (const std::string& line : asRead)
            lines.push_back(fuzz::Upper(line));
        try {
            bool inNames = false;
            bool locusBefore = false; // a locus came before the first population
            for (std::size_t i = 0; i < lines.size();) {
                const std::string& read = lines[i];
                const std::string& original = asRead[i++];
                // Every test looks at the line without its inline comment; only a names section's lines are
                // copied, as read. A names section runs to the next NAME line; its lines are no loci.
                const std::string untidied = WithoutComment(read);
                if (inNames) {
                    if (HeaderOf(untidied) != "NAME") {
                        NamesLine(original);
                        continue;
                    }
                    inNames = false;
                } else if (Trim(untidied) == "INDIVIDUAL NAMES:") {
                    inNames = true;
                    NamesLine(original);
                    continue;
                }
                // Quoted cells lose their quotes; a type without its brackets gets them; a type glued to a
                // neighbour is set apart.
                std::string L = Unglue(Bracket(Unquote(untidied)));
                const std::string header = HeaderOf(L);
                const bool isLocus = header.empty() && Contains(L, "<");
                if (!header.empty())
                    while (!L.empty() && IsBlankChar(L.back()))
                        L.pop_back(); // the blanks after a header value are not part of it
                std::string locus = L;
                if (isLocus && NoGenotypes(locus)) {
                    // A wrapped locus: its genotypes follow on lines without markers, their quotes taken off.
                    while (i < lines.size()) {
                        const std::string more = Unquote(Trim(WithoutComment(lines[i])));
                        if (HoldsMarkerOrEquals(more) || more == "INDIVIDUAL NAMES:")
                            break;
                        ++i;
                        if (more.empty())
                            continue;
                        while (!locus.empty() && IsBlankChar(locus.back()))
                            locus.pop_back();
                        locus += ' ' + more;
                    }
                }
                // Lines before the first population reach no file, but a first locus there is refused as a
                // population's is, and starts the population of the name given, if any.
                if (!m_started && header != "NAME") {
                    if (isLocus && !locusBefore && CommaSeparated(untidied))
                        throw std::string(kCommaSeparated);
                    locusBefore = locusBefore || isLocus;
                    if (!isLocus || m_givenName.empty())
                        continue;
                    Name(fuzz::Upper("NAME = " + m_givenName));
                    m_given = true;
                }
                if ((header == "NAME" || (isLocus && !m_lociSeen)) && CommaSeparated(untidied))
                    throw std::string(kCommaSeparated);
                if (header == "NAME") {
                    Name(L);
                    m_given = false;
                } else if (!header.empty()) {
                    Header(header, L);
                }
                if (isLocus) {
                    if (m_given && !m_lociSeen) {
                        // A population named from outside: NIND from its first locus, POPT CP.
                        Header("NIND", "NIND = " + std::to_string(GenotypeCount(locus)));
                        Header("POPT", "POPT = CP");
                    }
                    m_lociSeen = true;
                    Locus(locus);
                }
            }
            if (!m_base.empty())
                Save("nloc=");
        } catch (const std::string& message) {
            return message;
        }
        return "";
    }

    // Every file the run must have written before it ended, with its lines.
    std::map<std::string, ExpectedList> written;

private:
    static constexpr const char* kCommaSeparated =
        "The file looks comma-separated (CSV): save it as TAB- or blank-separated text";

    // The keyword of a header line: its first word is NAME, NIND, POPT or NLOC, followed by "=", whatever
    // comes after. Empty for any other line.
    static std::string HeaderOf(std::string_view L) {
        const std::string_view t = Trim(L);
        std::size_t end = 0;
        while (end < t.size() && !IsBlankChar(t[end]) && t[end] != '=')
            ++end;
        const std::string word(t.substr(0, end));
        if (word != "NAME" && word != "NIND" && word != "POPT" && word != "NLOC")
            return {};
        const std::string_view rest = Trim(t.substr(end));
        if (rest.empty() || rest[0] != '=')
            return {};
        return word;
    }
    // The blank-separated words of a line.
    static std::vector<std::string_view> Words(std::string_view L) {
        std::vector<std::string_view> words;
        for (std::size_t i = 0; i < L.size();) {
            if (IsBlankChar(L[i])) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < L.size() && !IsBlankChar(L[j]))
                ++j;
            words.push_back(L.substr(i, j - i));
            i = j;
        }
        return words;
    }
    // A line that is no header line and holds no "<", whose second word is one of the nine types without
    // brackets: the brackets go around that word.
    static std::string Bracket(std::string L) {
        if (Contains(L, "<") || !HeaderOf(L).empty())
            return L;
        const std::vector<std::string_view> words = Words(L);
        if (words.size() < 2)
            return L;
        for (const char* type : {"ABXAA", "AAXAB", "ABXAB", "ABXAC", "ABXCD", "LMXLL", "NNXNP", "HKXHK", "EFXEG"}) {
            if (words[1] != type)
                continue;
            const auto at = static_cast<std::size_t>(words[1].data() - L.data());
            L.insert(at + 5, ">");
            L.insert(at, "<");
            break;
        }
        return L;
    }
    // The genotypes of a locus: its words after the name and the type that are no phase or class token.
    static std::size_t GenotypeCount(std::string_view locus) {
        const std::vector<std::string_view> words = Words(locus);
        std::size_t n = 0;
        for (std::size_t k = 2; k < words.size(); ++k)
            n += words[k][0] != '{' && words[k][0] != '(';
        return n;
    }
    // Cells wrapped in double quotes, with none inside, lose them.
    static std::string Unquote(std::string_view L) {
        std::string out;
        for (std::size_t i = 0; i < L.size();) {
            if (IsBlankChar(L[i])) {
                out.push_back(L[i++]);
                continue;
            }
            std::size_t j = i;
            while (j < L.size() && !IsBlankChar(L[j]))
                ++j;
            const std::string_view cell = L.substr(i, j - i);
            if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"' &&
                cell.substr(1, cell.size() - 2).find('"') == std::string_view::npos)
                out.append(cell.substr(1, cell.size() - 2));
            else
                out.append(cell);
            i = j;
        }
        return out;
    }
    // In a locus line, a blank on each side of the type where a name or a genotype touches it.
    static std::string Unglue(std::string L) {
        if (!HeaderOf(L).empty())
            return L;
        const std::size_t p = L.find('<'), q = L.find('>');
        if (p == std::string::npos || q == std::string::npos || q < p)
            return L;
        if (q + 1 < L.size() && !IsBlankChar(L[q + 1]))
            L.insert(q + 1, " ");
        if (p > 0 && !IsBlankChar(L[p - 1]))
            L.insert(p, " ");
        return L;
    }
    // Commas between cells: next to another comma, an "=", a double quote, a "<" before it or a ">" after it,
    // or at the end.
    static bool CommaSeparated(std::string_view L) {
        const std::string_view t = Trim(L);
        if (!t.empty() && t.back() == ',')
            return true;
        for (std::size_t k = 0; k < t.size(); ++k)
            if (t[k] == ',' &&
                ((k > 0 && (t[k - 1] == ',' || t[k - 1] == '=' || t[k - 1] == '"' || t[k - 1] == '>')) ||
                 (k + 1 < t.size() && (t[k + 1] == ',' || t[k + 1] == '=' || t[k + 1] == '"' || t[k + 1] == '<'))))
                return true;
        return false;
    }

    static std::string BaseName(std::string_view L) {
        const std::size_t eq = L.find('=');
        std::string value(eq == std::string_view::npos ? L : L.substr(eq + 1));
        for (char& c : value)
            c = LowerChar(c);
        if (const std::size_t dash = value.find('-'); dash != std::string::npos)
            value.erase(0, dash + 1);
        std::erase(value, ' ');
        std::erase(value, '\t');                 // TABs cannot stand in a file name
        return LowerCaseUtf8(AsUtf8Name(value)); // UTF-8 names, every letter lower case
    }

    // Why the output file `name` cannot be made, in the splitter's words; empty when it can. Names Windows
    // refuses are refused on every system.
    static std::string NameFault(std::string_view name) {
        for (const char c : name)
            if (static_cast<unsigned char>(c) < 32)
                return "holds a control character";
        for (const char c : name) {
            if ((c == '/' || c == '\\') && LeadsOutside(name))
                return "leads outside the output folder";
            if (std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
                return std::string("holds '") + c + "'";
        }
        if (DeviceName(name)) {
            std::string device(name.substr(0, name.find('.')));
            std::transform(device.begin(), device.end(), device.begin(),
                           [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
            return device + " is a device name on Windows";
        }
        if (name.size() > 255) // the file system's name limit
            return "name too long";
        return {};
    }
    // A name with separators that starts at a root or climbs out of the folder with "..".
    static bool LeadsOutside(std::string_view name) {
        if (!name.empty() && (name.front() == '/' || name.front() == '\\'))
            return true;
        std::size_t start = 0;
        for (std::size_t i = 0; i <= name.size(); ++i) {
            if (i == name.size() || name[i] == '/' || name[i] == '\\') {
                if (name.substr(start, i - start) == "..")
                    return true;
                start = i + 1;
            }
        }
        return false;
    }
    // The names Windows keeps for devices, before a file name's first ".", in any case.
    static bool DeviceName(std::string_view base) {
        std::string stem(base.substr(0, base.find('.')));
        std::transform(stem.begin(), stem.end(), stem.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
        for (const char* d : {"CON", "PRN", "AUX", "NUL"})
            if (stem == d)
                return true;
        for (const std::string port : {"COM", "LPT"})
            for (const std::string n :
                 {"1", "2", "3", "4", "5", "6", "7", "8", "9", "\xC2\xB9", "\xC2\xB2", "\xC2\xB3"})
                if (stem == port + n)
                    return true;
        return false;
    }

    static Expected HeaderLine(std::string text) { return {false, true, std::move(text)}; }

    static bool IsBlankChar(char c) { return c == ' ' || c == '\t'; }
    static std::string_view Trim(std::string_view t) {
        while (!t.empty() && IsBlankChar(t.front()))
            t.remove_prefix(1);
        while (!t.empty() && IsBlankChar(t.back()))
            t.remove_suffix(1);
        return t;
    }
    // A ";" after a blank starts a comment to the end of the line; it goes with the blanks before it.
    static std::string WithoutComment(std::string_view L) {
        for (std::size_t k = 1; k < L.size(); ++k) {
            if (L[k] == ';' && IsBlankChar(L[k - 1])) {
                std::string_view kept = L.substr(0, k);
                while (!kept.empty() && IsBlankChar(kept.back()))
                    kept.remove_suffix(1);
                return std::string(kept);
            }
        }
        return std::string(L);
    }
    // Nothing after the name and type but blanks, phase tokens ("{..") and classification tokens ("(..").
    static bool NoGenotypes(std::string_view locus) {
        CutToken(locus);
        CutToken(locus);
        while (!locus.empty()) {
            const std::string_view g = CutToken(locus);
            if (!g.empty() && g[0] != '{' && g[0] != '(')
                return false;
        }
        return true;
    }
    static bool HoldsMarkerOrEquals(std::string_view L) {
        return Contains(L, "NAME") || Contains(L, "NIND") || Contains(L, "POPT") || Contains(L, "<") ||
               Contains(L, "=");
    }

    void NamesLine(const std::string& L) {
        m_a.push_back(HeaderLine(L));
        if (!m_splitOnly) {
            m_f.push_back(HeaderLine(L));
            m_m.push_back(HeaderLine(L));
        }
    }

    void Name(const std::string& L) {
        if (!m_base.empty())
            Save("NLOC=");
        m_started = true;
        m_lociSeen = false;
        m_seen.clear();
        m_base = BaseName(L);
        m_a = {HeaderLine(L)};
        m_f = {HeaderLine(L + "_F")};
        m_m = {HeaderLine(L + "_M")};
    }

    // NIND, POPT and NLOC in any order before the loci, once each; NIND goes after the NAME line, POPT after
    // NIND, NLOC nowhere.
    void Header(const std::string& keyword, const std::string& L) {
        if (m_lociSeen)
            throw "A " + keyword + " line after the loci of population " + ShownName(m_base);
        if (!m_seen.insert(keyword).second)
            throw "A second " + keyword + " line in population " + ShownName(m_base);
        if (keyword == "NLOC")
            return;
        const std::size_t position = keyword == "NIND" || m_seen.count("NIND") == 0 ? 1 : 2;
        for (ExpectedList* list : {&m_f, &m_a, &m_m})
            list->insert(list->begin() + static_cast<std::ptrdiff_t>(position), HeaderLine(L));
    }

    void Locus(const std::string& L) {
        if (m_splitOnly) {
            m_a.push_back({true, true, L});
            return;
        }
        std::string_view rest = L;
        const std::string name(CutToken(rest));
        CutToken(rest);
        const bool hasData = !rest.empty();
        const std::size_t p = L.find('<');
        const std::size_t q = L.find('>');
        const std::string t = (q != std::string::npos && q >= p) ? L.substr(p, q - p + 1) : std::string();
        m_a.push_back({true, false, name + ' ' + t + ' '});
        // Recoded types carry their parent's type; the others are copied with their own, where they
        // segregate in that parent and have genotypes.
        if (t == "<ABXAC>" || t == "<ABXCD>" || t == "<EFXEG>") {
            const bool lm = t == "<EFXEG>";
            m_f.push_back({true, false, name + (lm ? " <lmxll> " : " <ABxAA> ")});
            m_m.push_back({true, false, name + (lm ? " <nnxnp> " : " <AAxAB> ")});
            return;
        }
        if ((t == "<ABXAA>" || t == "<ABXAB>" || t == "<LMXLL>" || t == "<HKXHK>") && hasData)
            m_f.push_back({true, false, name + ' ' + t + ' '});
        if ((t == "<AAXAB>" || t == "<ABXAB>" || t == "<NNXNP>" || t == "<HKXHK>") && hasData)
            m_m.push_back({true, false, name + ' ' + t + ' '});
    }

    void Save(const std::string& prefix) {
        const std::string aName = m_base + "A.loc";
        // Messages show a name's control bytes as "\0" and "\xNN".
        if (const std::string fault = NameFault(aName); !fault.empty())
            throw "Cannot create file " + ShownName(aName) + ": " + fault;
        if (!m_saved.insert(m_base).second)
            throw "Duplicate population name " + ShownName(m_base);
        Place(m_a, prefix, aName);
        if (!m_splitOnly) {
            Place(m_m, prefix, m_base + "M.loc");
            Place(m_f, prefix, m_base + "F.loc");
        }
    }

    // The count line goes to position 1 and counts the locus lines of the list.
    void Place(ExpectedList list, const std::string& prefix, const std::string& name) {
        const auto loci = std::count_if(list.begin(), list.end(), [](const Expected& e) { return e.locus; });
        list.insert(list.begin() + 1, HeaderLine(prefix + std::to_string(loci)));
        written[name] = std::move(list);
    }

    bool m_splitOnly;
    std::string m_givenName;      // for a file of bare loci
    bool m_given = false;         // the population is that one
    bool m_started = false;       // a population started
    bool m_lociSeen = false;      // a locus of the population came
    std::set<std::string> m_seen; // its header lines
    std::string m_base;
    ExpectedList m_a, m_f, m_m;
    std::set<std::string> m_saved;
};

// sandbox/out receives the files; sandbox/cwd is the current folder during the run. Both must hold nothing
// but what the run was asked to write.
struct Sandbox {
    Sandbox() {
        root = fs::temp_directory_path() / ("quillmar-fuzz-run-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "out");
        fs::create_directories(root / "cwd");
        fs::current_path(root / "cwd");
    }
    ~Sandbox() {
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
        fs::remove_all(root, ec);
    }
    fs::path root;
};

std::vector<std::string> FileLines(const fs::path& file, const std::string& name) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", pos);
        fuzz::Check(end != std::string::npos, "every line of a file ends with CR LF", name);
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static Sandbox sandbox;
    if (size == 0)
        return 0;
    const fs::path out = sandbox.root / "out";
    for (const auto& e : fs::directory_iterator(out))
        fs::remove_all(e.path());

    const bool splitOnly = (bytes[0] & 1) != 0;
    const std::size_t chunk = (bytes[0] & 14) == 14 ? SIZE_MAX : std::size_t{1} << ((bytes[0] >> 1) & 7);
    const std::string givenName = (bytes[0] & 16) != 0 ? "pop-given" : "";
    const bool phaseTokens = !splitOnly && (bytes[0] & 32) != 0;
    const std::string data(reinterpret_cast<const char*>(bytes) + 1, size - 1);

    Model model(splitOnly, givenName);
    const std::string expectedMessage = model.Follow(fuzz::PlainSignificantLinesAsRead(data));

    test::MemoryHost host;
    host.splitOnly = splitOnly;
    host.populationName = givenName;
    host.phaseTokens = phaseTokens;
    StringByteSource source(data, chunk);
    std::string message;
    try {
        host.outputFolder = out;
        RunSplit(source, "fuzz.loc", host);
    } catch (const SplitError& e) {
        message = e.what();
        fuzz::Check(!message.empty(), "a failure has a message");
    }
    fuzz::Check(message == expectedMessage, "the run ends as the model says",
                "got |" + message + "| want |" + expectedMessage + "|");

    // Nothing beside the output folder, nothing in the current folder.
    std::vector<std::string> top;
    for (const auto& e : fs::directory_iterator(sandbox.root))
        top.push_back(e.path().filename().string());
    std::sort(top.begin(), top.end());
    fuzz::Check(top == std::vector<std::string>{"cwd", "out"}, "nothing is written outside the output folder");
    fuzz::Check(fs::is_empty(sandbox.root / "cwd"), "nothing is written into the current folder");

    std::set<std::string> logged;
    for (const std::string& line : host.Log.Lines())
        if (line.size() > 8 && line.ends_with(" created"))
            logged.insert(line.substr(0, line.size() - 8));

    std::set<std::string> present;
    for (const auto& e : fs::directory_iterator(out)) {
        const std::string name = e.path().filename().string();
        fuzz::Check(e.is_regular_file() && !e.is_symlink(), "only regular files are written", name);
        fuzz::Check(model.written.count(name) == 1, "every file belongs to a population saved by the run", name);
        fuzz::Check(logged.count(ShownName(name)) == 1, "every file written is logged as created", name);
        present.insert(name);
    }
    fuzz::Check(present.size() == model.written.size(), "every population saved has all its files");
    fuzz::Check(logged.size() == present.size(), "every file logged as created exists");

    for (const auto& [name, expected] : model.written) {
        const std::vector<std::string> lines = FileLines(out / name, name);
        fuzz::Check(lines.size() == expected.size(), "a file holds its header, count and locus lines", name);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Expected& e = expected[i];
            if (e.exact)
                fuzz::Check(lines[i] == e.text,
                            i == 1 ? "the count line equals the number of locus lines"
                                   : "header lines and lines copied as read are kept exactly",
                            name + ": " + lines[i] + " / " + e.text);
            else
                fuzz::Check(lines[i].starts_with(e.text), "a locus line keeps its name and a type its file may hold",
                            name + ": " + lines[i] + " / " + e.text);
        }
    }
    return 0;
}
