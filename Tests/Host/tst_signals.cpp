// What tender-intake says when a signal or a failure cuts an import short is true at every moment:
// before its output is in place nothing is written and the earlier output stays; once it is in
// place the report says that the folder holds the new import, with a status of its own. A signal
// ends the command within a second, whatever step it comes in.

#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <sys/stat.h>

namespace {

// A HangZhou tender of empty unit projects: each still becomes a model file, so that writing and
// replacing the output takes long enough to be caught at.
QString emptyUnitsTender(const HostSandbox& sandbox, int units)
{
    QByteArray elements;
    for (int i = 0; i < units; ++i)
        elements += QStringLiteral(
            "<专业工程 名称=\"单位工程%1\" 编号=\"%1\" 专业类型=\"10\" 专业工程ID=\"U%1\"/>")
                        .arg(i)
                        .toUtf8();
    const QString path = sandbox.scratch() + QStringLiteral("/units-%1.xml").arg(units);
    const bool written = writeBytes(path,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><招标文件 项目名称=\"空\"><项目管理 名称=\"空\" "
        "整体工程ID=\"P\"><单位工程 名称=\"单项\" 单位工程ID=\"B\">"
            + elements + "</单位工程></项目管理></招标文件>");
    return written ? path : QString();
}

QStringList importOf(const QString& tender, const QString& out)
{
    return {"import", tender, "--region", "HangZhou", "--out", out, "--json"};
}

ino_t inodeOf(const QString& path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// The files the report names, with the note of the region.
QStringList reportedFiles(const QJsonObject& report)
{
    QStringList files {
        ".tender-intake-output", report.value("project").toObject().value("file").toString()};
    for (const QJsonValue& unit : report.value("units").toArray())
        files.append(unit.toObject().value("file").toString());
    files.sort();
    return files;
}

// An earlier output of a tender of 100 unit projects, which the test imports again.
class Signals : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.isValid());
        tender = emptyUnitsTender(sandbox, 100);
        out = sandbox.scratch() + "/out";
        ASSERT_EQ(sandbox.run(importOf(tender, out)).exitCode, 0);
    }

    HostSandbox sandbox;
    QString tender;
    QString out;
};

// Stopped just after the new output took the earlier one's place (the earlier one moved aside is
// being removed), then signalled: the new import is what the folder holds, and the report says so.
TEST_F(Signals, justAfterTheSwapReportTheNewOutputInPlace)
{
    bool caught = false;
    for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
        const ino_t earlier = inodeOf(out);
        const std::unique_ptr<QProcess> process = sandbox.start(importOf(tender, out));
        QElapsedTimer clock;
        clock.start();
        while (process->state() == QProcess::Running && clock.elapsed() < 60000
            && siblings(out, QStringLiteral("old-*")).isEmpty())
            QThread::usleep(20);
        signalProcess(*process, SIGSTOP);
        caught = !siblings(out, QStringLiteral("old-*")).isEmpty();
        signalProcess(*process, SIGTERM);
        signalProcess(*process, SIGCONT);
        const HostSandbox::Run run = HostSandbox::finish(*process);
        if (!caught) {
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            continue;
        }
        EXPECT_EQ(run.exitCode, 4) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("tender-intake: interrupted (SIGTERM) after the new import "
                                     "was put in place: \""
            + out + "\" holds it (103 model files), and the report was cut short"))
            << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("temporary files are removed")) << run.err.toStdString();
        const QJsonObject report = run.report();
        EXPECT_EQ(report.value("status"), "importedThenFailed") << run.out.toStdString();
        EXPECT_EQ(report.value("exitCode"), 4);
        EXPECT_EQ(report.value("output"), out);
        EXPECT_EQ(report.value("failure").toObject().value("stage"), "signal");
        EXPECT_NE(inodeOf(out), earlier) << "the new output stands in the folder's place";
        EXPECT_EQ(folderEntries(out), reportedFiles(report));
        // The earlier output moved aside is removed as far as the second the signal leaves allows;
        // the next import into the folder clears the rest.
        EXPECT_TRUE(siblings(out, QStringLiteral("partial-*")).isEmpty());
        ASSERT_EQ(sandbox.run(importOf(tender, out)).exitCode, 0);
        EXPECT_EQ(siblings(out), QStringList());
    }
    EXPECT_TRUE(caught) << "every import finished before it could be stopped after its swap";
}

// SIGTERM spread over the whole run, from the start to the removal of the earlier output, beside
// leftovers whose notes are pipes (which once kept the import waiting for ever inside a step):
// each run ends within a second of the signal, and says truly what the folder holds.
TEST_F(Signals, endTheImportWithinASecondAtAnyMoment)
{
    for (const char* leftover : {"/.out.partial-p", "/.out.old-p"}) {
        ASSERT_TRUE(QDir().mkpath(sandbox.scratch() + leftover));
        ASSERT_EQ(::mkfifo(QFile::encodeName(sandbox.scratch() + leftover + "/.tender-intake-owner")
                               .constData(),
                      0666),
            0);
    }
    const QStringList planted = siblings(out);
    QElapsedTimer whole;
    whole.start();
    ASSERT_EQ(sandbox.run(importOf(tender, out)).exitCode, 0);
    const qint64 run = whole.elapsed();

    int interrupted = 0;
    constexpr int tries = 10;
    for (int i = 0; i < tries; ++i) {
        const qint64 delay = run * i / tries;
        SCOPED_TRACE(delay);
        const ino_t earlier = inodeOf(out);
        const std::unique_ptr<QProcess> process = sandbox.start(importOf(tender, out));
        QThread::msleep(static_cast<unsigned long>(delay));
        QElapsedTimer clock;
        clock.start();
        signalProcess(*process, SIGTERM);
        ASSERT_TRUE(process->waitForFinished(60000));
        EXPECT_LT(clock.elapsed(), 1000);
        const QString err = QString::fromUtf8(process->readAllStandardError());
        if (process->exitStatus() == QProcess::CrashExit) {
            // Ended by the signal: at once before the host took it, else after its cleanups.
            ++interrupted;
            EXPECT_EQ(process->exitCode(), SIGTERM);
            EXPECT_TRUE(err.isEmpty()
                || err.contains("interrupted (SIGTERM); its temporary files "
                                "are removed"))
                << err.toStdString();
            EXPECT_EQ(inodeOf(out), earlier) << "the earlier output stays";
        } else if (process->exitCode() == 4) {
            ++interrupted;
            EXPECT_TRUE(err.contains("after the new import was put in place")) << err.toStdString();
            EXPECT_NE(inodeOf(out), earlier);
        } else {
            EXPECT_EQ(process->exitCode(), 0) << err.toStdString();
        }
    }
    EXPECT_GT(interrupted, 0);
    // What a signal's cleanups had no time for, the next import clears.
    ASSERT_EQ(sandbox.run(importOf(tender, out)).exitCode, 0);
    EXPECT_EQ(siblings(out), planted) << "only the pipes' leftovers, which are no import's";
}

// Under every address-space limit from one too small to start the process to one that lets the
// import and its report through: whatever runs out, the outcome says truly what the output holds.
// Nothing written (status 1) leaves no output; status 4 says the new one is in place (out of
// memory while printing the report); no run is aborted.
TEST(OutOfMemory, atAnyMomentTellsWhatTheOutputFolderHolds)
{
    if (underAddressSanitizer())
        GTEST_SKIP() << "the sanitizer's shadow memory takes no address-space limit";
    if (QStandardPaths::findExecutable("prlimit").isEmpty())
        GTEST_SKIP() << "prlimit is not on PATH";
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    const QString tender = emptyUnitsTender(sandbox, 200);
    // The address space a run needs varies with where the libraries land: five imports in a row
    // end the sweep.
    int imported = 0;
    int inPlace = 0;
    for (int megabytes = 40; megabytes < 1024 && imported < 5; ++megabytes) {
        SCOPED_TRACE(megabytes);
        const QString out = sandbox.scratch() + QStringLiteral("/out%1").arg(megabytes);
        HostSandbox::Options options;
        options.memoryLimitMegabytes = megabytes;
        const HostSandbox::Run run = sandbox.run(importOf(tender, out), options);
        if (run.exitCode == 127)
            continue; // the loader could not map the libraries: nothing ran
        ASSERT_NE(run.exitCode, -1) << run.err.toStdString();
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1 || run.exitCode == 4)
            << run.exitCode << run.err.toStdString();
        EXPECT_EQ(siblings(out), QStringList());
        imported = run.exitCode == 0 ? imported + 1 : 0;
        const QJsonObject report = run.report();
        if (run.exitCode == 1) {
            EXPECT_FALSE(QFileInfo::exists(out)) << run.err.toStdString();
            EXPECT_TRUE(report.isEmpty() || report.value("output").isNull());
            continue;
        }
        EXPECT_EQ(
            loadModelFile(out + "/project.NUX").findTable("BusinessDB", "BidNode").recordCount(),
            204);
        if (run.exitCode == 4) {
            ++inPlace;
            EXPECT_TRUE(run.err.contains("the new import is in place in " + out))
                << run.err.toStdString();
            EXPECT_EQ(report.value("status"), "importedThenFailed") << run.out.toStdString();
        } else {
            EXPECT_EQ(folderEntries(out), reportedFiles(report));
        }
    }
    EXPECT_EQ(imported, 5);
    EXPECT_GT(inPlace, 0) << "no limit fell between the import and its report";
}

} // namespace
