// SPDX-License-Identifier: GPL-2.0-or-later
// What the window asks before a run: the master files, where their files go, the options and the format.
#pragma once

#include "core/formats/OutputFormat.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace quillmar {

// One master file of a run (or of a queue of runs) as the confirmation shows it.
struct MasterPlan {
    QString path;           // the master file, absolute
    QString folder;         // where its files go, absolute
    int replaced = 0;       // files of the same names there already, which the run replaces; -1: not counted
    QString populationName; // a master file without NAME lines is split as one population of this name
};

// The options a run takes, as they stand when it is confirmed.
struct RunChoices {
    bool allowInspection = true;
    bool splitOnly = false;
    bool newCodes = false;
    OutputFormat format = OutputFormat::Joinmap;
};

// How many files of the names a run of `master` writes are in `folder` already. Reads the master's NAME
// lines as the run reads them (comments, names sections and the text encodings included); throws what
// reading the file throws (SplitError "File not found", ...).
// A master file larger than `countLimit` bytes is not read (the window would wait for it): -1.
constexpr std::uint64_t kCountLimit = std::uint64_t{256} << 20;
int FilesReplaced(const QString& master, const QString& folder, bool splitOnly, const QString& populationName = {},
                  std::uint64_t countLimit = kCountLimit);

// Whether the master file's loci start before any NAME line (a file of bare loci, cut out of a larger export):
// such a file is split only as a population the user names. Reads the file up to its first NAME or locus line.
bool StartsWithoutNameLine(const QString& master);

// Why the file at `path` cannot be a master file, told from its first bytes: a compressed file (gzip, ZIP)
// or no text at all. Empty when it may be one, or cannot be read (reading it then says why).
QString NotAMasterReason(const QString& path);

// What the file at `path` is when it looks like one Quillmar wrote ("the female file of population apple1"):
// its name is a population's name with "A.loc", "F.loc" or "M.loc", and its first NAME line names that
// population. Empty otherwise.
QString OwnOutputDescription(const QString& path);

// The confirmation's text: its first line as it has always been, then each master file with its output
// folder, the options, the output format, and how many files will be replaced when any are.
QString ConfirmationText(const std::vector<MasterPlan>& masters, const RunChoices& choices);

// "joinmap", "rqtl", "crosslink", as the menu and the status line show it.
QString FormatShown(OutputFormat format);

} // namespace quillmar
