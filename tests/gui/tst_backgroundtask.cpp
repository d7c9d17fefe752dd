// SPDX-License-Identifier: GPL-2.0-or-later
// The bridge between the window and its background work: Finished after every Start, the pause's answers to
// Continue and Stop, what the window is told of a pause, and progress that reaches it one report at a time.
#include "ui/base/BackgroundTask.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <stdexcept>

using quillmar::BackgroundTask;

namespace {

// Waits on this thread, without taking any event, until `flag` is set by the work.
void AwaitFlag(const std::atomic<bool>& flag) {
    flag.wait(false);
}

void SetFlag(std::atomic<bool>& flag) {
    flag = true;
    flag.notify_all();
}

} // namespace

class TestBackgroundTask : public QObject {
    Q_OBJECT

private slots:
    // However the work ends, one Finished follows its Start, and the task says how it ended: what it threw,
    // and whether it was stopped at a pause.
    void finishedFollowsEveryStart_data() {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("threw");
        QTest::addColumn<bool>("atPause");
        QTest::newRow("returns") << QStringLiteral("returns") << false << false;
        QTest::newRow("throws") << QStringLiteral("throws") << true << false;
        QTest::newRow("Stop at a pause") << QStringLiteral("stop") << false << true;
        QTest::newRow("StopAndWait at a pause") << QStringLiteral("stopAndWait") << false << true;
        QTest::newRow("Continue at a pause") << QStringLiteral("continue") << false << false;
    }
    void finishedFollowsEveryStart() {
        QFETCH(QString, ending);
        QFETCH(bool, threw);
        QFETCH(bool, atPause);
        BackgroundTask task;
        QSignalSpy finished(&task, &BackgroundTask::Finished);
        QSignalSpy paused(&task, &BackgroundTask::Paused);
        const bool pauses = ending != QStringLiteral("returns") && ending != QStringLiteral("throws");
        std::atomic<bool> wentOn{false};
        QVERIFY(task.Start([&] {
            if (ending == QStringLiteral("throws"))
                throw std::runtime_error("the work failed");
            if (pauses && task.WaitAtPause(QStringLiteral("look")))
                wentOn = true;
        }));
        QVERIFY(task.IsRunning());
        // No second work while one is going.
        QVERIFY(!task.Start([] {}));
        if (pauses) {
            QVERIFY(paused.wait(10000));
            QCOMPARE(paused.front().front().toString(), QStringLiteral("look"));
            QVERIFY(task.IsPaused());
            QCOMPARE(task.PauseMessage(), QStringLiteral("look"));
            if (ending == QStringLiteral("stop"))
                task.Stop();
            else if (ending == QStringLiteral("stopAndWait")) {
                task.StopAndWait();
                QCOMPARE(finished.count(), 1);
            } else
                task.Continue();
            QVERIFY(!task.IsPaused());
        }
        QVERIFY(finished.count() == 1 || finished.wait(10000));
        QVERIFY(!task.IsRunning());
        QCOMPARE(bool(task.Failure()), threw);
        QCOMPARE(task.StoppedAtPause(), atPause);
        QCOMPARE(wentOn.load(), ending == QStringLiteral("continue"));
        // Late reports of the work that ended change nothing.
        QTest::qWait(20);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(paused.count(), pauses ? 1 : 0);

        // The next work starts afresh.
        QVERIFY(task.Start([] {}));
        QVERIFY(finished.wait(10000));
        QVERIFY(!task.Failure());
        QVERIFY(!task.StoppedAtPause());
    }

    // A stop asked before the work reaches a pause stops it there without a pause shown; a pause the work
    // left before the window got to it is not shown either; a stop that follows Continue lets the work go on,
    // to see the stop at its next look.
    void thePauseAndTheStopCrossed_data() {
        QTest::addColumn<QString>("order");
        QTest::addColumn<bool>("wentOn");
        QTest::newRow("stop before the pause") << QStringLiteral("stop first") << false;
        QTest::newRow("stop before the window took the pause") << QStringLiteral("stop unseen") << false;
        QTest::newRow("continue, then stop at once") << QStringLiteral("continue stop") << true;
    }
    void thePauseAndTheStopCrossed() {
        QFETCH(QString, order);
        QFETCH(bool, wentOn);
        BackgroundTask task;
        QSignalSpy finished(&task, &BackgroundTask::Finished);
        QSignalSpy paused(&task, &BackgroundTask::Paused);
        std::atomic<bool> go{false}, atPause{false}, stopped{false};
        std::atomic<bool> result{false}, stopSeen{false};
        QVERIFY(task.Start([&] {
            AwaitFlag(go);
            SetFlag(atPause);
            result = task.WaitAtPause(QStringLiteral("look"));
            AwaitFlag(stopped);
            stopSeen = task.StopRequested();
        }));
        if (order == QStringLiteral("stop first")) {
            task.Stop();
            SetFlag(go);
        } else if (order == QStringLiteral("stop unseen")) {
            SetFlag(go);
            // The work waits at its pause, or is about to; the window has not taken it.
            AwaitFlag(atPause);
            task.Stop();
        } else {
            SetFlag(go);
            QVERIFY(paused.wait(10000));
            task.Continue();
            task.Stop();
        }
        SetFlag(stopped);
        QVERIFY(finished.wait(10000));
        QCOMPARE(paused.count(), order == QStringLiteral("continue stop") ? 1 : 0);
        QCOMPARE(result.load(), wentOn);
        QCOMPARE(task.StoppedAtPause(), !wentOn);
        QVERIFY(stopSeen);
    }

    // Progress reported while the window takes no events reaches it as one report that reads the last
    // progress; the work's next report is delivered again.
    void progressReachesTheWindowOneReportAtATime() {
        BackgroundTask task;
        QSignalSpy progress(&task, &BackgroundTask::ProgressChanged);
        QSignalSpy finished(&task, &BackgroundTask::Finished);
        std::atomic<bool> reported{false}, more{false};
        QVERIFY(task.Start([&] {
            for (std::uint64_t done = 1; done <= 10000; ++done)
                task.SetProgress(done, 20000);
            SetFlag(reported);
            AwaitFlag(more);
            task.SetProgress(20000, 20000);
        }));
        AwaitFlag(reported);
        QCOMPARE(task.Done(), std::uint64_t{10000});
        QCOMPARE(task.Total(), std::uint64_t{20000});
        QVERIFY(progress.wait(10000));
        QTest::qWait(20);
        QCOMPARE(progress.count(), 1);
        SetFlag(more);
        QVERIFY(finished.wait(10000));
        QCOMPARE(progress.count(), 2);
        QCOMPARE(task.Done(), std::uint64_t{20000});
    }

    // An owner going away ends work that waits at a pause, with no Finished; so does the task's own end.
    void abandonedWorkEndsWithoutFinished() {
        std::atomic<bool> ended{false};
        {
            BackgroundTask task;
            QSignalSpy finished(&task, &BackgroundTask::Finished);
            QSignalSpy paused(&task, &BackgroundTask::Paused);
            QVERIFY(task.Start([&] {
                task.WaitAtPause(QStringLiteral("look"));
                ended = true;
            }));
            QVERIFY(paused.wait(10000));
            task.Abandon();
            QVERIFY(ended);
            QVERIFY(!task.IsRunning());
            QTest::qWait(20);
            QCOMPARE(finished.count(), 0);
            ended = false;
            QVERIFY(task.Start([&] {
                task.WaitAtPause(QStringLiteral("look"));
                ended = true;
            }));
            QVERIFY(paused.wait(10000));
        }
        QVERIFY(ended);
    }
};

QTEST_MAIN(TestBackgroundTask)
#include "tst_backgroundtask.moc"
