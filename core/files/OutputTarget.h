// SPDX-License-Identifier: GPL-2.0-or-later
// What an output's name leads to, and so how it is written: replaced in one step, or written in place.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quillmar {

// How an output's name came about, which decides what may stand at it.
enum class TargetRule {
    // A name the run made from a master file's contents (a population's files): a symbolic link there is
    // replaced, never followed; a folder, a device, a FIFO and a protected file are refused.
    Made,
    // A name the user gave (--report-table, --output, --dropped, a save dialog): "-" is standard output; a
    // symbolic link to a regular file is written through (the file it names is replaced in its own folder,
    // the link stays a link); a device, a FIFO, or a name of the system's such as /dev/stdout is written in
    // place, never replaced. On Windows a device name ("NUL", "con.loc") or a name with ':' is refused.
    Given,
};

// Where the bytes of an output go.
struct OutputTarget {
    enum class Kind {
        Replace,        // a regular file put in the place of `file` (or made there) when it is complete
        InPlace,        // something that is there already, written as it stands (see OpenInPlace)
        StandardOutput, // the process's standard output
    };
    Kind kind = Kind::Replace;
    std::filesystem::path file; // Replace: the file replaced; InPlace: the name opened
};

// The one rule for every output: what `name` leads to under `rule`, or SplitError("Cannot create file SHOWN:
// REASON") when it may not be written: a folder, a file the user may not write, an immutable file, another
// user's file (or link) in a shared folder, a file another program holds open (Windows), a link that cannot
// be followed, and under TargetRule::Made a device or a FIFO.
OutputTarget ResolveOutputTarget(const std::filesystem::path& name, std::string_view shownName, TargetRule rule);

// Why a name the user gave cannot be a file on Windows, in a message's words ("NUL is a device name on
// Windows", "a:b.loc holds ':', which names a drive or a stream on Windows"); empty when it can. Looks at the
// name's last part (after the last '/' or '\'), as typed.
std::string WindowsGivenNameFault(std::string_view name);

// The folder that holds `path`: its parent, "." for a bare name, so that a folder is never the empty name.
std::filesystem::path FolderOf(const std::filesystem::path& path);

} // namespace quillmar
