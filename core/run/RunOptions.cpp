// SPDX-License-Identifier: GPL-2.0-or-later
// The options of a split run: which of them shape a population's lines, and the output folder.
#include "core/run/RunOptions.h"

#include "core/platform/Platform.h"

#include <system_error>

namespace quillmar {

bool SameLines(const RunOptions& a, const RunOptions& b) {
    // The drops a population's lines leave out follow from the checks' settings too.
    return a.splitOnly == b.splitOnly && a.newCodes == b.newCodes && a.format == b.format &&
           a.phaseTokens == b.phaseTokens && a.populationName == b.populationName && a.renames == b.renames &&
           a.drops == b.drops && (!a.drops.Any() || a.screening == b.screening);
}

std::filesystem::path OutputFolderFor(const std::filesystem::path& master, const std::filesystem::path& outputFolder) {
    std::error_code ec;
    std::filesystem::path folder = outputFolder.empty() ? master.parent_path() : outputFolder;
    // A master that is a FIFO or a device, or that is reached through the system's folders of devices and
    // processes (/dev/stdin, /proc/self/fd/0, whatever they lead to), has no folder of its own: its files go
    // to the current folder, never into /dev.
    if (outputFolder.empty() && !master.empty()) {
        const auto status = std::filesystem::status(master, ec);
        const bool special = !ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
                             !std::filesystem::is_directory(status);
        const std::filesystem::path parent = std::filesystem::weakly_canonical(folder.empty() ? "." : folder, ec);
        const bool systemFolder =
            !ec && (parent == "/dev" || parent == "/proc" || parent.string().starts_with("/dev/") ||
                    parent.string().starts_with("/proc/"));
        if (special || systemFolder)
            folder.clear();
    }
    if (folder.empty())
        return std::filesystem::current_path(ec);
    // An absolute path is left as it is: absolute() would spoil a Windows "\\?\" path.
    if (IsAbsolutePath(folder))
        return folder;
    std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    return ec ? folder : absolute;
}

} // namespace quillmar
