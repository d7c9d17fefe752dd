// SPDX-License-Identifier: GPL-2.0-or-later
// What the window asks before a run: the master files, where their files go, the options and the format.
#pragma once

#include "core/formats/OutputFormat.h"
#include "core/run/RunOptions.h"

#include <QString>

#include <vector>

namespace quillmar {

// One master file of a run (or of a queue of runs) as the confirmation shows it.
struct MasterPlan {
    QString path;           // the master file, absolute
    QString folder;         // where its files go, absolute
    int replaced = 0;       // files of the same names there already, which the run replaces; -1: not counted
    QString populationName; // a master file without NAME lines is split as one population of this name
    std::vector<PopulationRename> renames = {}; // populations split under other names than their NAME lines'
    bool readOnce = false; // a FIFO, a device or standard input: only its run reads it, so nothing is counted
};

// The confirmation's text: its first line as it has always been, then each master file with its output
// folder, the options, the output format, and how many files will be replaced when any are.
// `options`: the user's choices as they stand when the run is confirmed.
QString ConfirmationText(const std::vector<MasterPlan>& masters, const RunOptions& options);

// "joinmap", "rqtl", "crosslink", as the menu and the status line show it.
QString FormatShown(OutputFormat format);

// The check boxes' options as the confirmation and the log give them: "allow inspection on, split only off,
// new codes off".
QString OptionsText(const RunOptions& options);
// The output format as the confirmation and the log give it: "rqtl", "joinmap, phase tokens where none",
// "onemap, one file per population (no female or male file)".
QString FormatText(const RunOptions& options);
// What differs from `before` in `after`, the format and the check boxes' options, in the same words
// ("output format rqtl, split only on"); empty when nothing does.
QString ChangedOptionsText(const RunOptions& before, const RunOptions& after);

} // namespace quillmar
