// Quillmar - split master locus files of CP populations into per-parent files.
// SPDX-License-Identifier: GPL-2.0-or-later
#include "SplitRun.h"

#include "LineReader.h"
#include "LocusSplit.h"
#include "SplitError.h"
#include "Text.h"

#include <set>
#include <string>

namespace quillmar {

bool IsUsableBaseName(std::string_view baseName) {
    for (const char c : baseName) {
        if (static_cast<unsigned char>(c) < 32)
            return false;
        switch (c) {
        case '<':
        case '>':
        case ':':
        case '"':
        case '/':
        case '\\':
        case '|':
        case '?':
        case '*':
            return false;
        default:
            break;
        }
    }
    return true;
}

namespace {

constexpr std::uint64_t kProgressStep = std::uint64_t{4} << 20;

class Run {
public:
    Run(SplitHost& host, std::filesystem::path outputFolder, std::filesystem::path masterPath)
        : m_host(host), m_folder(std::move(outputFolder)), m_master(std::move(masterPath)) {}

    void Execute(LineReader& input, std::string_view masterName) {
        std::string_view L;
        std::uint64_t nextProgress = 0;
        m_host.Progress(0, input.Size());
        while (ReadSignificantLine(input, L)) {
            if (input.BytesRead() >= nextProgress) {
                m_host.Progress(input.BytesRead(), input.Size());
                nextProgress = input.BytesRead() + kProgressStep;
            }
            if (Contains(L, "NAME"))
                StartPopulation(L);
            if (Contains(L, "NIND"))
                InsertHeader(1, L);
            if (Contains(L, "POPT"))
                InsertHeader(2, L);
            if (Contains(L, "<"))
                AddLocus(L);
        }
        m_host.Progress(input.BytesRead(), input.Size());
        if (!m_baseName.empty()) {
            SaveLists("nloc=");
            if (m_host.AllowInspection())
                m_host.Information("files saved");
        } else if (m_sawName) {
            m_host.log().Append("unnamed population skipped");
        }
        if (!m_sawName)
            m_host.log().Append("no population found in " + std::string(masterName));
    }

private:
    void StartPopulation(std::string_view L) {
        if (!m_baseName.empty()) {
            SaveLists("NLOC=");
            m_host.Repaint(m_host.AListBox());
            m_host.Repaint(m_host.MListBox());
            m_host.Repaint(m_host.FListBox());
            m_host.Repaint(m_host.log());
            if (m_host.AllowInspection())
                m_host.Information(m_baseName + " saved");
        } else if (m_sawName) {
            m_host.log().Append("unnamed population skipped");
        }
        m_sawName = true;
        m_host.MListBox().Clear();
        m_host.AListBox().Clear();
        m_host.FListBox().Clear();
        m_baseName = BaseNameOf(L);
        m_headerLines = 0;
        m_unknownLoci = 0;

        m_scratch.assign(L);
        m_scratch.append("_F");
        m_host.FListBox().Insert(0, m_scratch);
        m_host.AListBox().Insert(0, L);
        m_scratch.assign(L);
        m_scratch.append("_M");
        m_host.MListBox().Insert(0, m_scratch);
        ++m_headerLines;
    }

    void InsertHeader(std::size_t position, std::string_view L) {
        m_host.FListBox().Insert(position, L);
        m_host.AListBox().Insert(position, L);
        m_host.MListBox().Insert(position, L);
        ++m_headerLines;
    }

    void AddLocus(std::string_view L) {
        if (m_host.SplitOnly()) {
            m_host.AListBox().Append(L);
            return;
        }
        DivideLocusLine(L, m_split);
        m_host.AListBox().Append(m_split.integrated);
        if (m_split.female)
            m_host.FListBox().Append(*m_split.female);
        if (m_split.male)
            m_host.MListBox().Append(*m_split.male);
        if (m_split.unknownType)
            ++m_unknownLoci;
    }

    void SaveLists(const char* prefix) {
        const std::string aName = m_baseName + "A.loc";
        if (!IsUsableBaseName(m_baseName))
            throw SplitError("Cannot create file " + aName);
        if (!m_saved.insert(m_baseName).second)
            throw SplitError("Duplicate population name " + m_baseName);
        const bool splitOnly = m_host.SplitOnly();
        RefuseMasterFile(aName);
        if (!splitOnly) {
            RefuseMasterFile(m_baseName + "M.loc");
            RefuseMasterFile(m_baseName + "F.loc");
        }
        SaveOne(m_host.AListBox(), prefix, aName);
        if (!splitOnly) {
            SaveOne(m_host.MListBox(), prefix, m_baseName + "M.loc");
            SaveOne(m_host.FListBox(), prefix, m_baseName + "F.loc");
            if (m_unknownLoci > 0)
                m_host.log().Append(m_baseName + ": " + std::to_string(m_unknownLoci) + " loci of unknown type");
        }
    }

    void RefuseMasterFile(const std::string& name) {
        if (m_master.empty())
            return;
        std::error_code ec;
        if (std::filesystem::equivalent(m_folder / name, m_master, ec) && !ec)
            throw SplitError("Cannot create file " + name + ": it is the master file");
    }

    void SaveOne(LineList& list, const char* prefix, const std::string& name) {
        // The count covers the locus lines only: every header line placed since the "NAME" line is left out.
        const auto n = static_cast<long long>(list.Count()) - static_cast<long long>(m_headerLines);
        list.Insert(1, prefix + std::to_string(n));
        list.SaveToFile(m_folder / name, name);
        m_host.log().Append(name + " created");
    }

    SplitHost& m_host;
    std::filesystem::path m_folder;
    std::filesystem::path m_master;
    std::string m_baseName;
    bool m_sawName = false;
    std::size_t m_headerLines = 0;
    std::size_t m_unknownLoci = 0;
    std::set<std::string> m_saved;
    std::string m_scratch;
    LocusSplit m_split;
};

} // namespace

std::filesystem::path OutputFolderFor(const std::filesystem::path& master, const std::filesystem::path& outputFolder) {
    std::error_code ec;
    std::filesystem::path folder = outputFolder.empty() ? master.parent_path() : outputFolder;
    if (folder.empty())
        folder = ".";
    std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    return ec ? folder : absolute;
}

void RunSplit(const std::filesystem::path& path, SplitHost& host, const std::filesystem::path& outputFolder) {
    FileByteSource source(path);
    LineReader reader(source);
    Run run(host, OutputFolderFor(path, outputFolder), path);
    run.Execute(reader, path.filename().string());
}

void RunSplit(ByteSource& source, std::string_view masterName, SplitHost& host,
              const std::filesystem::path& outputFolder) {
    LineReader reader(source);
    Run run(host, OutputFolderFor({}, outputFolder), {});
    run.Execute(reader, masterName);
}

} // namespace quillmar
