// SPDX-License-Identifier: GPL-2.0-or-later
// Checks the per-locus table's path against the master files, the folders and the runs' own output files.
#include "TableTarget.h"

#include "core/base/SplitError.h"
#include "core/files/OutputTarget.h"
#include "core/lists/CountingLineList.h"
#include "core/platform/Platform.h"
#include "core/reading/MasterFileSource.h"
#include "core/run/OutputNaming.h"
#include "core/run/SplitRun.h"

#include <optional>
#include <system_error>

namespace quillmar {

namespace {

// Reads a master file as a check does, writing nothing, to learn the base names of its populations.
class BaseNameHost : public SplitHost {
public:
    // `options`: the run's, into `folder`.
    BaseNameHost(const RunOptions& options, const std::filesystem::path& folder) : m_options(options) {
        m_options.allowInspection = false;
        m_options.report = true;
        m_options.checkOnly = true;
        m_options.keepDetails = false;
        m_options.limits = {};
        m_options.screening.enabled = false;
        m_options.drops = {};
        m_options.outputFolder = folder;
    }
    LineList& IntegratedLines() override { return m_a; }
    LineList& FemaleLines() override { return m_f; }
    LineList& MaleLines() override { return m_m; }
    LineList& log() override { return m_log; }
    RunOptions Options() override { return m_options; }
    void PopulationReported(const PopulationReport& report) override { baseNames.push_back(report.baseName); }
    void Warning(std::string_view) override {}

    std::vector<std::string> baseNames;

private:
    RunOptions m_options;
    CountingLineList m_a, m_f, m_m, m_log;
};

bool SamePlace(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec) && !ec)
        return true;
    return a.lexically_normal() == b.lexically_normal();
}

// Whether a run may write a file of the table's name: split only, or a format of one file per population, writes
// the integrated files alone.
bool NamedAsAnOutputFile(const std::filesystem::path& table, bool integratedOnly) {
    const std::optional<OutputFileName> name = OutputFileNameOf(FileNameText(table));
    return name && (!integratedOnly || name->file == PopulationFile::Integrated);
}

} // namespace

std::filesystem::path CheckedTablePath(const std::filesystem::path& table, const std::string& shownName,
                                       const std::vector<TableRun>& runs, const RunOptions& options) {
    const bool integratedOnly = options.IntegratedOnly();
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
    if (options.checkOnly || !NamedAsAnOutputFile(target.file, integratedOnly))
        return path;
    for (const TableRun& run : runs) {
        // A master read once (a FIFO, standard input) is not read beforehand: its outputs are compared before the table
        // is put in place.
        std::error_code ec2;
        const bool regular = !IsStandardInputName(run.master) && std::filesystem::is_regular_file(run.master, ec2);
        if (!regular || !SamePlace(run.folder, path.parent_path()))
            continue;
        BaseNameHost host(options, run.folder);
        try {
            RunSplit(run.master, host);
        } catch (const SplitError&) {
            // The run itself meets the failure and reports it; populations before it still count.
        }
        for (const std::string& base : host.baseNames)
            for (const PopulationFile file : kPopulationFiles)
                if ((!integratedOnly || file == PopulationFile::Integrated) &&
                    SamePlace(run.folder / PathFromName(FileNameOf(base, file)), path))
                    throw SplitError("Cannot create file " + shownName + ": it is an output file of " +
                                     run.shownMaster);
    }
    return path;
}

} // namespace quillmar
