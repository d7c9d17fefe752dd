// SPDX-License-Identifier: GPL-2.0-or-later
// The queue of master files and the log lines that go with it.
#include "ui/run/MasterQueue.h"

#include "ui/screening/DropsText.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTime>

namespace quillmar {

// The plan leaves the queue before it runs, so Size() and Drop() count only the files still
// waiting, not the one taken.
std::optional<MasterPlan> MasterQueue::TakeNext() {
    if (m_plans.empty())
        return std::nullopt;
    // Copied first, as pop_front() destroys the element.
    MasterPlan plan = m_plans.front();
    m_plans.pop_front();
    return plan;
}

std::size_t MasterQueue::Drop() {
    // Read before clear(), which would leave nothing to count.
    const std::size_t dropped = m_plans.size();
    m_plans.clear();
    return dropped;
}

QString MasterQueue::SeparatorLine(const QString& masterPath) {
    // Both texts go into one arg() call, so a "%2" within a file name is not taken for a
    // placeholder.
    return QStringLiteral("---- %1, %2 ----")
        .arg(QFileInfo(masterPath).fileName(), QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

QString MasterQueue::SettingsLine(const MasterPlan& plan, const RunOptions& options) {
    return QStringLiteral("  into %1, %2: output format %3; %4")
               .arg(QDir::toNativeSeparators(plan.folder), QDate::currentDate().toString(Qt::ISODate),
                    FormatText(options), OptionsText(options)) +
           (options.drops.Any() ? QStringLiteral("; left out of the files: ") + DropsText(options.drops) : QString());
}

QString MasterQueue::NotRunLine(std::size_t count) {
    // Only exactly 1 takes the singular; 0 gives "0 files not run".
    return QStringLiteral("%1 %2 not run")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("file") : QStringLiteral("files"));
}

} // namespace quillmar
