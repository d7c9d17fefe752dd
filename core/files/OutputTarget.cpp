// SPDX-License-Identifier: GPL-2.0-or-later
// The rule that tells, for every output, what its name leads to and whether it may be written.
#include "core/files/OutputTarget.h"

#include "core/base/Text.h"
#include "core/files/FileFault.h"
#include "core/platform/Platform.h"

#include <cerrno>
#include <optional>

namespace quillmar {

namespace {

// Refuses an existing regular file (or folder) at `path` that no output may replace.
void RefuseProtected(const ExistingEntry& entry, std::string_view shownName) {
    if (entry.folder)
        throw CannotCreateFile(shownName, FileFaultReason(EISDIR));
    if (entry.readOnly)
        throw CannotCreateFile(shownName, kReadOnlyReason);
    if (entry.immutable)
        throw CannotCreateFile(shownName, "it is immutable (no one may change it)");
    if (entry.othersInSharedFolder)
        throw CannotCreateFile(shownName, "it belongs to another user in a shared folder");
    if (entry.inUse)
        throw CannotCreateFile(shownName, FileFaultReason(EBUSY));
}

// A name the user gave that is a symbolic link: written in place where it leads to a device, a FIFO or one of
// the links the system shows for its processes (/dev/stdout leads to the process's output, whatever that is),
// else through to the file it names, which is replaced in its own folder.
OutputTarget ThroughLink(const std::filesystem::path& name, std::string_view shownName) {
    errno = 0;
    bool throughProcesses = false;
    const std::optional<std::filesystem::path> final = FinalTarget(name, throughProcesses);
    if (throughProcesses)
        return {OutputTarget::Kind::InPlace, name};
    if (!final)
        throw CannotCreateFile(shownName, "it is a symbolic link that cannot be followed (" +
                                              FileFaultReason(errno != 0 ? errno : ELOOP) + ")");
    const ExistingEntry entry = InspectEntry(*final);
    if (entry.special)
        return {OutputTarget::Kind::InPlace, name};
    RefuseProtected(entry, shownName);
    return {OutputTarget::Kind::Replace, *final};
}

} // namespace

OutputTarget ResolveOutputTarget(const std::filesystem::path& name, std::string_view shownName, TargetRule rule) {
    if (rule == TargetRule::Given) {
        if (name == "-")
            return {OutputTarget::Kind::StandardOutput, {}};
        if (kWindowsFileNames) {
            const std::u8string typed = name.u8string();
            const std::string fault = WindowsGivenNameFault(std::string(typed.begin(), typed.end()));
            if (!fault.empty())
                throw CannotCreateFile(shownName, fault);
        }
    }
    const ExistingEntry entry = InspectEntry(name);
    if (entry.link) {
        // Another user's link in a shared folder leads where that user chose: never followed, never replaced.
        if (entry.othersInSharedFolder)
            throw CannotCreateFile(shownName, "it belongs to another user in a shared folder");
        if (rule == TargetRule::Given)
            return ThroughLink(name, shownName);
        return {OutputTarget::Kind::Replace, name};
    }
    if (entry.special) {
        if (rule == TargetRule::Made)
            throw CannotCreateFile(shownName, "it is a device or a FIFO, not a regular file");
        return {OutputTarget::Kind::InPlace, name};
    }
    RefuseProtected(entry, shownName);
    return {OutputTarget::Kind::Replace, name};
}

std::string WindowsGivenNameFault(std::string_view name) {
    const std::size_t separator = name.find_last_of("/\\");
    const std::string_view last = separator == std::string_view::npos ? name : name.substr(separator + 1);
    if (IsWindowsDeviceName(last)) {
        std::string device(last.substr(0, last.find('.')));
        for (char& c : device)
            c = UpperChar(c);
        return device + " is a device name on Windows";
    }
    if (last.find(':') != std::string_view::npos)
        return std::string(last) + " holds ':', which names a drive or a stream on Windows";
    return {};
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

} // namespace quillmar
