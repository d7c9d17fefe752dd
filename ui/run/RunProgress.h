// SPDX-License-Identifier: GPL-2.0-or-later
// What the window shows of a run going on: its progress bar, the share read and time left, the read-ahead.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

class QLabel;
class QProgressBar;

namespace quillmar {

class RunController;
class SharedLineList;

// What the window shows of a run going on, ten times a second: the progress bar, once the run has gone on
// for a moment, so that a short run shows no flicker; on the status line how much of the master file has been
// read and, once the pace is known, about how long the rest will take (the time at pauses does not count);
// and whether the run is reading a population ahead before the lists show any of its lines.
class RunProgress : public QObject {
    Q_OBJECT
public:
    // `integrated`: the list the run asks how to plan a population before it reads it ahead.
    RunProgress(const RunController& run, const SharedLineList& integrated, QProgressBar* bar, QLabel* status,
                QObject* parent = nullptr);

    // How long a run goes before its progress bar appears, and reads a population ahead before that is said.
    void SetDelay(int milliseconds) { m_delay = milliseconds; }
    // How long a run reads before the time left is guessed, so that the guess rests on a pace.
    void SetTimeLeftDelay(int milliseconds) { m_timeLeftDelay = milliseconds; }

    // A run of the master file named `masterName` has started; it waits at a pause; it goes on; it has ended.
    void Started(const QString& masterName);
    void Paused();
    void Continued();
    void Ended();

    // The lists are to say that a population is read ahead.
    bool IsReadingAhead() const { return m_readingAhead; }

signals:
    void ReadingAheadChanged();

private:
    void ShowProgress();
    void ShowReadingAhead();

    const RunController& m_run;
    const SharedLineList& m_integrated;
    QProgressBar* m_bar;
    QLabel* m_status;
    QTimer m_timer;
    int m_delay = 400;
    int m_timeLeftDelay = 3000;
    QString m_masterName;
    QElapsedTimer m_runClock;
    QElapsedTimer m_pauseClock;
    qint64 m_pausedTime = 0;     // time the run spent at pauses
    QElapsedTimer m_aheadClock;  // how long the run has been reading a population ahead
    bool m_readingAhead = false; // the lists say that it is
};

} // namespace quillmar
