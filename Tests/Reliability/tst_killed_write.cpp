// tender-intake killed while it writes its output: the output folder then holds the complete
// earlier output or nothing, never a damaged or partial set of model files. Interrupted by Ctrl-C
// or SIGTERM, it also leaves no temporary folder behind and ends by the signal.

#include "ReliabilitySupport.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>
#include <functional>

namespace {

using Output = QMap<QString, QMap<QString, int>>; // file -> table -> rows

QString hostBinary() { return QStringLiteral(TENDERINTAKE_BINARY_DIR "/bin/tender-intake"); }

QMap<QString, int> tableRows(const NUXModel& model)
{
    QMap<QString, int> rows;
    const NUXTables tables = model[0].tables();
    for (int i = 0; i < tables.count(); ++i)
        rows.insert(tables[i].fullName(), tables[i].recordCount());
    return rows;
}

// What the folder holds, every model file read back (the note of the output's region as its text);
// a file that cannot be read throws.
Output readOutput(const QString& folder)
{
    Output output;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : files) {
        if (file.suffix() != QLatin1String("NUX")) {
            QFile note(file.filePath());
            if (!note.open(QIODevice::ReadOnly))
                throw MRWException(QStringLiteral("cannot read ") + file.filePath());
            output.insert(file.fileName(), {{QString::fromUtf8(note.readAll()), 0}});
            continue;
        }
        const NUXEngine engine = nuxEngine(QString());
        const NUXModel model = engine.createModel(false, engine.defaultHWOEngine());
        NUXModelPersistent(model).loadFromFile(file.filePath());
        output.insert(file.fileName(), tableRows(model));
    }
    return output;
}

// The staging folders of the output, which tender-intake makes beside it when it starts writing
// (a killed run leaves its own behind).
QStringList stagingFolders(const QString& output)
{
    const QFileInfo info(output);
    return QDir(info.absolutePath())
        .entryList({QLatin1Char('.') + info.fileName() + QStringLiteral(".partial-*")},
            QDir::Dirs | QDir::Hidden);
}

class KilledWrite : public ::testing::Test
{
protected:
    QStringList arguments() const
    {
        return {QStringLiteral("import"),
            QStringLiteral(TENDERINTAKE_SOURCE_DIR "/examples/HangZhou/dormitory.xml"),
            QStringLiteral("--region"), QStringLiteral("HangZhou"), QStringLiteral("--out"),
            output(), QStringLiteral("--work"), work.path()};
    }
    QString output() const { return root.filePath(QStringLiteral("out")); }

    // Runs tender-intake; with a delay, kills it that many microseconds after it began to write.
    void runHost(qint64 killAfterMicroseconds = -1)
    {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        const QStringList earlierStaging = stagingFolders(output());
        process.start(hostBinary(), arguments());
        EXPECT_TRUE(process.waitForStarted());
        if (killAfterMicroseconds < 0) {
            EXPECT_TRUE(process.waitForFinished(120000));
            EXPECT_EQ(process.exitCode(), 0);
            return;
        }
        QElapsedTimer clock;
        clock.start();
        while (stagingFolders(output()) == earlierStaging && process.state() == QProcess::Running
            && clock.elapsed() < 120000)
            QThread::usleep(50);
        QThread::usleep(static_cast<unsigned long>(killAfterMicroseconds));
        process.kill();
        process.waitForFinished(120000);
    }

    QTemporaryDir root;
    QTemporaryDir work;
};

TEST_F(KilledWrite, leavesTheCompleteEarlierOutputOrNone)
{
    ASSERT_TRUE(QFileInfo(hostBinary()).isExecutable()) << qPrintable(hostBinary());
    runHost();
    const Output complete = readOutput(output());
    ASSERT_GE(complete.size(), 2);

    // How long writing takes, to spread the kills over it.
    QElapsedTimer clock;
    clock.start();
    runHost();
    const qint64 wholeRun = clock.nsecsElapsed() / 1000;

    // Kills spread over the whole run from the moment the staging folder appears; some land
    // before the new output takes the folder's place.
    constexpr int kills = 24;
    int earlierKept = 0;
    for (int i = 0; i < kills; ++i) {
        if (!QFileInfo::exists(output()))
            runHost();
        const QString marker = output() + QStringLiteral("/project.NUX");
        const QDateTime written = QFileInfo(marker).lastModified();
        const qint64 delay = wholeRun * i / kills;
        runHost(delay);
        if (!QFileInfo::exists(output()))
            continue;
        earlierKept += QFileInfo(marker).lastModified() == written ? 1 : 0;
        // A complete output, the earlier one or the new one: the same files with the same rows.
        Output found;
        try {
            found = readOutput(output());
        } catch (const MRWException& e) {
            FAIL() << "a damaged model file after a kill " << delay
                   << " us into the write: " << qPrintable(e.message());
        }
        EXPECT_EQ(found, complete) << "after a kill " << delay << " us into the write";
    }
    EXPECT_GT(earlierKept, 0);
}

// The hidden folders an import makes beside its output: staging and the earlier output moved
// aside.
QStringList siblings(const QString& output)
{
    const QFileInfo info(output);
    return QDir(info.absolutePath())
        .entryList({QLatin1Char('.') + info.fileName() + QStringLiteral(".*")},
            QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

class InterruptedImport : public ::testing::TestWithParam<int>
{
protected:
    QString output() const { return root.filePath(QStringLiteral("out")); }
    QString temporary() const { return root.filePath(QStringLiteral("tmp")); }

    // Starts tender-intake with a temporary folder of its own, so that its working folder can be
    // watched; without --work, it makes one there.
    void start(QProcess& process) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary());
        process.setProcessEnvironment(environment);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(hostBinary(),
            {QStringLiteral("import"),
                QStringLiteral(TENDERINTAKE_SOURCE_DIR "/examples/HangZhou/dormitory.xml"),
                QStringLiteral("--region"), QStringLiteral("HangZhou"), QStringLiteral("--out"),
                output()});
        EXPECT_TRUE(process.waitForStarted());
    }

    // Sends the signal once `ready` holds, after the delay; true when the signal ended the run.
    bool interrupt(const std::function<bool()>& ready, qint64 delayMicroseconds) const
    {
        QProcess process;
        start(process);
        QElapsedTimer clock;
        clock.start();
        while (!ready() && process.state() == QProcess::Running && clock.elapsed() < 120000)
            QThread::usleep(50);
        QThread::usleep(static_cast<unsigned long>(delayMicroseconds));
        // Never pid 0: that would signal the test's own process group.
        const qint64 pid = process.processId();
        if (pid > 0 && process.state() == QProcess::Running)
            ::kill(static_cast<pid_t>(pid), GetParam());
        EXPECT_TRUE(process.waitForFinished(120000));
        if (process.exitStatus() == QProcess::NormalExit) {
            // The signal came once the new output was in place (status 4), or after the import
            // had ended.
            EXPECT_TRUE(process.exitCode() == 0 || process.exitCode() == 4) << process.exitCode();
            return false;
        }
        // Ended as the signal ends a program, so that a shell says 128 + the signal.
        EXPECT_EQ(process.exitCode(), GetParam());
        return true;
    }

    // Nothing of an interrupted run is left: no working folder, no staging folder, and the output
    // is complete.
    void expectNothingLeft(const Output& complete, const QString& when) const
    {
        EXPECT_EQ(entriesOf(temporary()), QStringList()) << qPrintable(when);
        EXPECT_EQ(siblings(output()), QStringList()) << qPrintable(when);
        try {
            EXPECT_EQ(readOutput(output()), complete) << qPrintable(when);
        } catch (const MRWException& e) {
            ADD_FAILURE() << "a damaged model file " << qPrintable(when) << ": "
                          << qPrintable(e.message());
        }
    }

    QTemporaryDir root;
};

TEST_P(InterruptedImport, leavesNothingBehind)
{
    ASSERT_TRUE(QFileInfo(hostBinary()).isExecutable()) << qPrintable(hostBinary());
    ASSERT_TRUE(QDir().mkpath(temporary()));
    QProcess first;
    start(first);
    ASSERT_TRUE(first.waitForFinished(120000));
    ASSERT_EQ(first.exitCode(), 0);
    const Output complete = readOutput(output());
    ASSERT_GE(complete.size(), 2);

    // While it imports: the working folder is there, the output not yet touched.
    int interrupted = 0;
    for (const qint64 delay : {0, 2000, 10000}) {
        interrupted += interrupt([this] { return !entriesOf(temporary()).isEmpty(); }, delay);
        expectNothingLeft(
            complete, QStringLiteral("after a signal %1 us into the import").arg(delay));
    }
    EXPECT_GT(interrupted, 0);

    // While it writes: signals spread from the moment the staging folder appears.
    QElapsedTimer clock;
    clock.start();
    QProcess timed;
    start(timed);
    ASSERT_TRUE(timed.waitForFinished(120000));
    const qint64 wholeRun = clock.nsecsElapsed() / 1000;
    constexpr int tries = 16;
    interrupted = 0;
    for (int i = 0; i < tries; ++i) {
        const qint64 delay = wholeRun * i / tries / 4;
        interrupted += interrupt([this] { return !stagingFolders(output()).isEmpty(); }, delay);
        expectNothingLeft(
            complete, QStringLiteral("after a signal %1 us into the write").arg(delay));
    }
    EXPECT_GT(interrupted, 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedImport, ::testing::Values(SIGINT, SIGTERM),
    [](const ::testing::TestParamInfo<int>& info) {
        return std::string(info.param == SIGINT ? "CtrlC" : "SIGTERM");
    });

} // namespace
