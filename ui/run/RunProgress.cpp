// SPDX-License-Identifier: GPL-2.0-or-later
// The progress bar, the status line's progress and time left, and the read-ahead of a run going on.
#include "ui/run/RunProgress.h"

#include "core/lists/SharedLineList.h"
#include "ui/run/RunController.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace quillmar {

RunProgress::RunProgress(const RunController& run, const SharedLineList& integrated, QProgressBar* bar, QLabel* status,
                         QObject* parent)
    : QObject(parent), m_run(run), m_integrated(integrated), m_bar(bar), m_status(status) {
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        ShowProgress();
        ShowReadingAhead();
    });
}

void RunProgress::Started(const QString& masterName) {
    m_masterName = masterName;
    m_runClock.start();
    m_pausedTime = 0;
    m_status->clear();
    m_timer.start();
}

void RunProgress::Paused() {
    m_pauseClock.start();
    ShowProgress();
}

void RunProgress::Continued() {
    m_pausedTime += m_pauseClock.elapsed();
}

void RunProgress::Ended() {
    m_timer.stop();
    ShowReadingAhead();
    m_bar->hide();
    m_status->clear();
}

void RunProgress::ShowProgress() {
    const std::uint64_t total = m_run.BytesTotal();
    const std::uint64_t done = std::min(m_run.BytesRead(), total);
    if (total == 0)
        return;
    m_bar->setValue(static_cast<int>(done * 1000 / total));
    if (m_bar->isHidden() && done < total && m_runClock.elapsed() >= m_delay)
        m_bar->show();
    QString text = QStringLiteral("%1% of %2 read").arg(done * 100 / total).arg(m_masterName);
    const qint64 reading = m_runClock.elapsed() - m_pausedTime;
    if (done > 0 && done < total && reading >= m_timeLeftDelay) {
        const auto left = static_cast<qint64>(static_cast<double>(reading) * static_cast<double>(total - done) /
                                              static_cast<double>(done) / 1000.0);
        text += left < 60 ? QStringLiteral(", about %1 s left").arg(std::max<qint64>(left, 1))
                          : QStringLiteral(", about %1 min left").arg((left + 30) / 60);
    }
    m_status->setText(text);
}

// The run asks the integrated list how to plan it right before it reads the population ahead; the lists say
// so once that has lasted as long as the progress bar waits, so that a quick read-ahead shows no flicker.
void RunProgress::ShowReadingAhead() {
    const bool ahead = m_run.IsRunning() && !m_run.IsPaused() && m_integrated.AwaitingPlan();
    if (!ahead)
        m_aheadClock.invalidate();
    else if (!m_aheadClock.isValid())
        m_aheadClock.start();
    const bool shown = ahead && m_aheadClock.elapsed() >= m_delay;
    if (shown != m_readingAhead) {
        m_readingAhead = shown;
        emit ReadingAheadChanged();
    }
}

} // namespace quillmar
