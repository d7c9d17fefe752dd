// SPDX-License-Identifier: GPL-2.0-or-later
// The master files confirmed together, run one after the other.
#pragma once

#include "ui/run/RunConfirmation.h"

#include <QString>

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

namespace quillmar {

// The master files the user confirmed together: the window runs them one after the other, each once the one
// before has ended, and a stop drops the rest.
class MasterQueue {
public:
    // The files of a new confirmation, in the order chosen; any left of an earlier one are dropped.
    void Assign(const std::vector<MasterPlan>& plans) { m_plans.assign(plans.begin(), plans.end()); }
    // The next file to run, taken off the queue; nothing when none is left.
    std::optional<MasterPlan> TakeNext();
    // Drops the files not yet run and says how many there were.
    std::size_t Drop();
    bool IsEmpty() const { return m_plans.empty(); }
    std::size_t Size() const { return m_plans.size(); }

    // The log line a run starts with: "---- NAME, HH:mm:ss ----", the master file's bare name and the time.
    static QString SeparatorLine(const QString& masterPath);
    // The log line under it: where the files go, the day, the format and the options the run starts with
    // ("  into /data/maps, 2024-05-02: output format joinmap; allow inspection on, split only off, new codes
    // off"), so that a saved log says them; the folder first, where a narrow column shows it.
    static QString SettingsLine(const MasterPlan& plan, const RunOptions& options);
    // "1 file not run", "3 files not run".
    static QString NotRunLine(std::size_t count);

private:
    std::deque<MasterPlan> m_plans;
};

} // namespace quillmar
