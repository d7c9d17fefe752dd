// SPDX-License-Identifier: GPL-2.0-or-later
// The files of one population: refusals and saving.
#include "core/run/PopulationFiles.h"

#include "core/base/SplitError.h"
#include "core/base/Text.h"
#include "core/files/OutputFile.h"
#include "core/platform/Platform.h"
#include "core/run/SplitRun.h"

#include <system_error>
#include <utility>

namespace quillmar {

// Guards and writes the output files of a population in one folder. The calls build on each other:
// Claim takes the base name, RefuseTargets checks what already stands at the target paths,
// KeepOlder opens the replacing step, Save writes each list within it, and Created records the
// finished files. The record of names and files is the host's where it has one, otherwise the
// object's own, so with a host's record a population can also clash with entries made there
// outside this object.
PopulationFiles::PopulationFiles(SplitHost& host, std::filesystem::path folder, std::filesystem::path master,
                                 bool checkOnly)
    : m_host(host), m_folder(std::move(folder)), m_master(std::move(master)), m_checkOnly(checkOnly),
      m_written(host.Written() != nullptr ? *host.Written() : m_ownWritten) {}

// Asks the same two questions as Claim, but takes no name and reports a bad or used one as false
// instead of throwing.
bool PopulationFiles::WillWrite(const std::string& baseName) const {
    return !m_checkOnly && !baseName.empty() && NameFaultOf(baseName, LongestName()).empty() &&
           !m_written.Holds(m_folder, baseName);
}

// Builds path and shown name the way Save does, so a plan points at the file later saved: base
// "apple1" for Female gives "apple1F.loc".
ListPlan PopulationFiles::PlanOf(const std::string& baseName, PopulationFile file, std::vector<HeadLine> head,
                                 bool lf) const {
    const std::string name = FileNameOf(baseName, file);
    return {m_folder / PathFromName(name), ShownName(name), std::move(head), lf};
}

// The name fault is tested first, so an unusable name throws before it enters the record.
void PopulationFiles::Claim(const std::string& baseName, std::size_t nameLine) {
    if (const std::string fault = NameFaultOf(baseName, LongestName()); !fault.empty())
        throw SplitError(fault, nameLine);
    if (!m_written.Claim(m_folder, baseName))
        throw SplitError("Duplicate population name " + ShownName(baseName), nameLine);
}

std::size_t PopulationFiles::LongestName() const {
    if (m_longestName != 0)
        return m_longestName;
    const std::size_t longest = LongestNameIn(m_folder);
    // A folder still to be made may lie on another file system.
    std::error_code ec;
    // The value is cached only once the folder is there; until then each call asks again. With the
    // error code, a failed look counts as no folder instead of throwing.
    if (std::filesystem::is_directory(m_folder, ec))
        m_longestName = longest;
    return longest;
}

// The first file refused decides the message. With integratedOnly the parents' paths are not
// looked at, so what stands there cannot refuse the population.
void PopulationFiles::RefuseTargets(const std::string& baseName, std::size_t nameLine, bool integratedOnly) const {
    RefuseTarget(baseName, PopulationFile::Integrated, nameLine);
    if (!integratedOnly) {
        RefuseTarget(baseName, PopulationFile::Male, nameLine);
        RefuseTarget(baseName, PopulationFile::Female, nameLine);
    }
}

void PopulationFiles::RefuseTarget(const std::string& baseName, PopulationFile file, std::size_t nameLine) const {
    const std::string name = FileNameOf(baseName, file);
    const std::filesystem::path target = m_folder / PathFromName(name);
    // Nothing at the name, not even a link: it is neither the master nor a file written before, and nothing
    // there refuses it (a population's usual case, told by one look).
    if (!InspectEntry(target).exists)
        return;
    std::error_code ec;
    // Compares the files themselves, not the spelling of their paths, so a link to the master is
    // caught too. A comparison that fails is passed over and the later checks decide.
    if (!m_master.empty() && std::filesystem::equivalent(target, m_master, ec) && !ec)
        throw SplitError("Cannot create file " + ShownName(name) + ": it is the master file");
    // Claim compares names; this asks about the file itself, which an earlier population may have
    // written under another name.
    if (m_written.HoldsFile(target))
        throw SplitError("Duplicate population name " + ShownName(baseName), nameLine);
    RefuseUnreplaceable(target, ShownName(name));
}

// Needs at least one entry in files, since the first one names the file in the missing-folder
// message.
void PopulationFiles::KeepOlder(const std::string& baseName, const PopulationFile* files, std::size_t count,
                                ReplacedFiles& replaced) {
    RefuseWithoutFolder(baseName, files[0]);
    std::vector<std::pair<std::filesystem::path, std::string>> targets;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = FileNameOf(baseName, files[i]);
        targets.emplace_back(m_folder / PathFromName(name), ShownName(name));
    }
    replaced.KeepOlder(m_folder, targets);
}

void PopulationFiles::RefuseWithoutFolder(const std::string& baseName, PopulationFile file) const {
    std::error_code ec;
    if (std::filesystem::is_directory(m_folder, ec))
        return;
    // u8string gives char8_t, which does not convert to std::string, so the bytes are copied over
    // one range to the other.
    const std::u8string folder = m_folder.u8string();
    throw SplitError("Cannot create file " + ShownName(FileNameOf(baseName, file)) + ": the output folder " +
                     std::string(folder.begin(), folder.end()) + " does not exist");
}

void PopulationFiles::Save(LineList& list, const std::string& baseName, PopulationFile file, bool lf,
                           ReplacedFiles& replaced) {
    // Asked for each file, outside the try block, so a stop is not taken for a failed save.
    if (m_host.StopRequested())
        throw RunStopped();
    const std::string name = FileNameOf(baseName, file);
    const std::filesystem::path target = m_folder / PathFromName(name);
    try {
        if (lf)
            list.SaveToFileLf(target, ShownName(name));
        else
            list.SaveToFile(target, ShownName(name));
    } catch (const SplitError&) {
        // A folder removed during the run is named.
        RefuseWithoutFolder(baseName, file);
        // The folder is still there, so the save's own error goes on unchanged.
        throw;
    }
    // Reached only when the save did not throw, so a file that failed is not reported as placed.
    replaced.Placed(target);
}

void PopulationFiles::Created(const std::string& baseName, PopulationFile file) {
    const std::string name = FileNameOf(baseName, file);
    m_written.RecordFile(m_folder / PathFromName(name));
    m_host.log().Append(ShownName(name) + " created");
}

} // namespace quillmar
