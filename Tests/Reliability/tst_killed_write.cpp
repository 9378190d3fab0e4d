// tender-intake killed while it writes its output: the output folder then holds the complete
// earlier output or nothing, never a damaged or partial set of model files.

#include "ReliabilitySupport.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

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

// What the folder holds, every model file read back; a file that cannot be read throws.
Output readOutput(const QString& folder)
{
    Output output;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : files) {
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

} // namespace
