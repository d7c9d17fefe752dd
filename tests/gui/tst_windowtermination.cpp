// SPDX-License-Identifier: GPL-2.0-or-later
// The window ended by the system in the middle of a run leaves no file of that run behind.
//
// A logout ends the window with SIGTERM (SIGHUP and SIGINT end it too). Where the output folder's file
// system has no unnamed temporary files, the run's files have names; they must go with the window, and the
// older files of the population stay as they were. The window runs in a process of its own
// (quillmar_terminated_window), which ends itself with the signal once a file of its run is in the folder. A
// signal that comes while a population's files are put in place waits for that step: the population is then
// whole, either as it was or as the run wrote it.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

class TestWindowTermination : public QObject {
    Q_OBJECT

private slots:
    void aSignalMidRunLeavesOnlyTheOlderFiles();
};

namespace {

// One population of 6,000 loci of 600 individuals (about 7 MB): long enough a run for its files to be seen.
QByteArray Master() {
    QByteArray text = "name = big\r\nnind = 600\r\npopt = CP\r\nnloc = 6000\r\n";
    QByteArray genotypes;
    for (int i = 0; i < 600; ++i)
        genotypes += (i % 3 == 0) ? " ll" : " lm";
    for (int locus = 0; locus < 6000; ++locus)
        text += "L" + QByteArray::number(locus) + " <lmxll>" + genotypes + "\r\n";
    return text;
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

} // namespace

void TestWindowTermination::aSignalMidRunLeavesOnlyTheOlderFiles() {
#if defined(Q_OS_WIN)
    QSKIP("Windows ends a window at a logout through its own messages, not with signals");
#else
    const QString driver = QStringLiteral(QUILLMAR_TERMINATED_WINDOW);
    const QStringList older{QStringLiteral("bigA.loc"), QStringLiteral("bigF.loc"), QStringLiteral("bigM.loc")};
    const QByteArray master = Master();
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        Write(dir.filePath(QStringLiteral("master.loc")), master);
        for (const QString& name : older)
            Write(dir.filePath(name), "older " + name.toLatin1());

        QProcess window;
        window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        window.start(driver, QStringList{QString::number(signal), dir.filePath(QStringLiteral("master.loc")),
                                         dir.path(), QStringLiteral("master.loc")} +
                                 older);
        QVERIFY2(window.waitForFinished(120000), "the window did not end");
        const QByteArray seen = window.readAllStandardOutput().trimmed();
        QVERIFY2(!seen.isEmpty(), "no file of the run was seen before the run ended");
        QCOMPARE(window.exitStatus(), QProcess::NormalExit);
        QCOMPARE(window.exitCode(), 128 + signal);

        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        QCOMPARE(left, QStringList({QStringLiteral("bigA.loc"), QStringLiteral("bigF.loc"), QStringLiteral("bigM.loc"),
                                    QStringLiteral("master.loc")}));
        // The population is whole: the older files as they were, or, when the signal came while the run put
        // them in place (it waits for that step to end), every file of the run.
        int kept = 0;
        for (const QString& name : older)
            kept += Read(dir.filePath(name)) == "older " + name.toLatin1() ? 1 : 0;
        if (kept != static_cast<int>(older.size())) {
            QCOMPARE(kept, 0);
            QVERIFY(Read(dir.filePath(QStringLiteral("bigA.loc"))).startsWith("NAME = BIG\r\nnloc=6000\r\n"));
            QVERIFY(Read(dir.filePath(QStringLiteral("bigF.loc"))).startsWith("NAME = BIG_F\r\nnloc=6000\r\n"));
            QVERIFY(Read(dir.filePath(QStringLiteral("bigM.loc"))).startsWith("NAME = BIG_M\r\nnloc=0\r\n"));
        }
    }
#endif
}

QTEST_GUILESS_MAIN(TestWindowTermination)
#include "tst_windowtermination.moc"
