// SPDX-License-Identifier: GPL-2.0-or-later
// Checks the per-locus table's path against the master files, the folders and the runs' own output files.
#include "TableTarget.h"

#include "core/base/SplitError.h"
#include "core/base/Text.h"
#include "core/files/OutputTarget.h"
#include "core/lists/CountingLineList.h"
#include "core/platform/Platform.h"
#include "core/run/SplitRun.h"

#include <system_error>

namespace quillmar {

namespace {

// Reads a master file as a check does, writing nothing, to learn the base names of its populations.
class BaseNameHost : public SplitHost {
public:
    explicit BaseNameHost(bool splitOnly) : m_splitOnly(splitOnly) {}
    LineList& IntegratedLines() override { return m_a; }
    LineList& FemaleLines() override { return m_f; }
    LineList& MaleLines() override { return m_m; }
    LineList& log() override { return m_log; }
    bool AllowInspection() override { return false; }
    bool SplitOnly() override { return m_splitOnly; }
    bool WantsReport() override { return true; }
    bool CheckOnly() override { return true; }
    void PrepareReport(ReportBuilder& builder) override { builder.KeepDetails(false); }
    void PopulationReported(const PopulationReport& report) override { baseNames.push_back(report.baseName); }
    void Warning(std::string_view) override {}

    std::vector<std::string> baseNames;

private:
    bool m_splitOnly;
    CountingLineList m_a, m_f, m_m, m_log;
};

bool SamePlace(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec) && !ec)
        return true;
    return a.lexically_normal() == b.lexically_normal();
}

bool EndsAsAnOutputFile(const std::filesystem::path& table, bool splitOnly) {
    const std::string name = LowerCase(table.filename().string());
    for (const char* suffix : {"a.loc", "f.loc", "m.loc"}) {
        if (name.ends_with(suffix))
            return true;
        if (splitOnly)
            break;
    }
    return false;
}

} // namespace

std::filesystem::path CheckedTablePath(const std::filesystem::path& table, const std::string& shownName,
                                       const std::vector<TableRun>& runs, bool splitOnly, bool checkOnly) {
    std::error_code ec;
    std::filesystem::path path = IsAbsolutePath(table) ? table : std::filesystem::absolute(table, ec);
    if (ec)
        path = table;
    for (const TableRun& run : runs)
        if (table != "-" && std::filesystem::equivalent(path, run.master, ec) && !ec)
            throw SplitError("Cannot create file " + shownName + ": it is a master file");
    // Standard output, a device, a FIFO are written in place: no output file of ours.
    const OutputTarget target = ResolveOutputTarget(table, path.filename().string(), TargetRule::Given);
    if (target.kind != OutputTarget::Kind::Replace)
        return table;
    if (checkOnly || !EndsAsAnOutputFile(target.file, splitOnly))
        return path;
    for (const TableRun& run : runs) {
        // A master read once (a FIFO) is not read beforehand: its outputs are compared before the table is
        // put in place.
        std::error_code ec2;
        const bool regular = std::filesystem::is_regular_file(run.master, ec2);
        if (!regular || !SamePlace(run.folder, path.parent_path()))
            continue;
        BaseNameHost host(splitOnly);
        try {
            RunSplit(run.master, host, run.folder);
        } catch (const SplitError&) {
            // The run itself meets the failure and reports it; populations before it still count.
        }
        const char* suffixes[3] = {"A.loc", "F.loc", "M.loc"};
        for (const std::string& base : host.baseNames)
            for (int i = 0; i < (splitOnly ? 1 : 3); ++i)
                if (SamePlace(run.folder / PathFromName(base + suffixes[i]), path))
                    throw SplitError("Cannot create file " + shownName + ": it is an output file of " +
                                     run.shownMaster);
    }
    return path;
}

} // namespace quillmar
