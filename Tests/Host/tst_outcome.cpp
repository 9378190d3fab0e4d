// What tender-intake says about an import is true: an import that found no unit project, or
// whose log holds errors, is not "imported"; the warnings and errors are the import's own.

#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <vector>

namespace {

QString sourcePath(const char* relative)
{
    return QStringLiteral(TENDERINTAKE_SOURCE_DIR "/") + QLatin1String(relative);
}

// Every file below the folder with its bytes.
QMap<QString, QByteArray> folderContent(const QString& folder)
{
    QMap<QString, QByteArray> content;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        content.insert(QDir(folder).relativeFilePath(file), fileBytes(file));
    }
    return content;
}

// The summary's text with its lines joined again, as one sentence reads.
QString flat(const QString& text) { return text.simplified(); }

QStringList texts(const QJsonValue& list)
{
    QStringList result;
    for (const QJsonValue& value : list.toArray())
        result.append(value.toString());
    return result;
}

QJsonObject problemOf(const QJsonObject& report, const QString& code)
{
    for (const QJsonValue& problem : report.value("problems").toArray()) {
        if (problem.toObject().value("code").toString() == code)
            return problem.toObject();
    }
    return QJsonObject();
}

// An import that reads no unit project out of the tender: a tender of one region imported as
// another.
struct NoUnitCase
{
    const char* name;
    const char* tender; // relative to the source folder
    const char* region;
    const char* logErrorPart; // part of the log's error lines
    const char* logWarningPart; // part of the log's warning lines
};

void PrintTo(const NoUnitCase& c, std::ostream* out) { *out << c.name; }

class NoUnitProject : public testing::TestWithParam<NoUnitCase>
{ };

TEST_P(NoUnitProject, isImportedWithErrorsAndLeavesTheEarlierOutput)
{
    const NoUnitCase& c = GetParam();
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    const QString out = sandbox.scratch() + "/out";
    // A clean import exits 0; its output must survive what follows.
    const HostSandbox::Run clean = sandbox.run(
        {"import", fixturePath("hangzhou-index.xml"), "--region", "HangZhou", "--out", out});
    ASSERT_EQ(clean.exitCode, 0) << clean.err.toStdString();
    const QMap<QString, QByteArray> earlier = folderContent(out);

    const QStringList import {"import", sourcePath(c.tender), "--region", c.region, "--out", out};
    const HostSandbox::Run json = sandbox.run(import + QStringList {"--json"});
    EXPECT_EQ(json.exitCode, 3) << json.err.toStdString();
    const QJsonObject report = json.report();
    EXPECT_EQ(report.value("status").toString(), "importedWithErrors");
    EXPECT_EQ(report.value("exitCode").toInt(), 3);
    EXPECT_TRUE(report.value("output").isNull());
    EXPECT_FALSE(report.contains("failure"));
    const QJsonObject problem = problemOf(report, "noUnitProject");
    EXPECT_EQ(problem.value("level").toString(), "error");
    const QString message = problem.value("message").toString();
    EXPECT_TRUE(message.contains("no unit project (单位工程)")) << message.toStdString();
    EXPECT_TRUE(message.contains("--region")) << message.toStdString();
    const QJsonObject log = report.value("log").toObject();
    EXPECT_TRUE(texts(log.value("errors")).join('\n').contains(QString::fromUtf8(c.logErrorPart)));
    EXPECT_TRUE(
        texts(log.value("warnings")).join('\n').contains(QString::fromUtf8(c.logWarningPart)));
    // Said where a person sees it too.
    EXPECT_TRUE(json.err.contains("imported with errors: nothing written"))
        << json.err.toStdString();

    const HostSandbox::Run summary = sandbox.run(import);
    EXPECT_EQ(summary.exitCode, 3);
    EXPECT_TRUE(flat(summary.out).contains(message)) << summary.out.toStdString();
    EXPECT_TRUE(flat(summary.out)
                    .contains("imported with errors: nothing written, the earlier "
                              "output in "
                        + out + " is left as it was"))
        << summary.out.toStdString();
    EXPECT_FALSE(summary.out.contains("\nimported:"));

    EXPECT_EQ(folderContent(out), earlier) << "the earlier output is left as it was";
    EXPECT_EQ(folderEntries(sandbox.scratch()), QStringList {"out"});
}

INSTANTIATE_TEST_SUITE_P(Imports, NoUnitProject,
    testing::Values(NoUnitCase {"HangZhouTenderAsTaiZhouLinHai", "examples/HangZhou/dormitory.xml",
                        "TaiZhouLinHai", "对应的节点没找到", ""},
        NoUnitCase {"TaiZhouLinHaiTenderAsHangZhou", "examples/TaiZhouLinHai/teaching-building.xml",
            "HangZhou", "对应的节点没找到", ""},
        NoUnitCase {"TaiZhouLinHaiTenderAsHangZhouYuanLin", "Tests/Host/fixtures/tender.xml",
            "HangZhouYuanLin", "对应的节点没找到", ""}),
    [](const testing::TestParamInfo<NoUnitCase>& info) { return std::string(info.param.name); });

// Imports that share the plug-in's data folder, and so its log, run at the same time: each
// reports its own warnings, all of them, and no other's.
TEST(ImportsAtOnce, eachReportsOnlyItsOwnWarnings)
{
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    struct Kind
    {
        QStringList arguments;
        QString ownWarning;
        int warnings;
    };
    const Kind kinds[] = {
        {{"import", fixturePath("hangzhou-index.xml"), "--region", "HangZhou"}, "技术措施 节点为空",
            2},
        {{"import", sourcePath("examples/HangZhouYuanLin/park-landscape.xml"), "--region",
             "HangZhouYuanLin"},
            "TKVHangZhouYuanLinEbiddingDataNode.cpp", 3},
    };
    std::vector<QStringList> runs;
    for (int i = 0; i < 6; ++i)
        runs.push_back(kinds[i % 2].arguments
            + QStringList {"--json", "--out", sandbox.scratch() + QStringLiteral("/out%1").arg(i)});
    const std::vector<HostSandbox::Run> results = sandbox.runTogether(runs);
    for (int i = 0; i < int(results.size()); ++i) {
        SCOPED_TRACE(i);
        const Kind& kind = kinds[i % 2];
        const QJsonObject report = results[i].report();
        ASSERT_FALSE(report.isEmpty()) << results[i].err.toStdString();
        const QStringList warnings = texts(report.value("log").toObject().value("warnings"));
        EXPECT_EQ(warnings.size(), kind.warnings) << warnings.join('\n').toStdString();
        for (const QString& line : warnings)
            EXPECT_TRUE(line.contains(kind.ownWarning)) << line.toStdString();
    }
}

// A log the host cannot have is an error before anything is imported, not "0 warnings".
struct LogCase
{
    const char* name;
    const char* message;
};

void PrintTo(const LogCase& c, std::ostream* out) { *out << c.name; }

class UnusableLog : public testing::TestWithParam<LogCase>
{ };

TEST_P(UnusableLog, failsTheImportBeforeItRuns)
{
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    HostSandbox::Options options;
    const QString name = QLatin1String(GetParam().name);
    if (name == QLatin1String("ReadOnlyDataFolder")) {
        ASSERT_TRUE(QFile::setPermissions(sandbox.dataFolder(),
            QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup));
        options.asUser = true;
    } else {
        ASSERT_TRUE(QDir().mkpath(sandbox.logFile()));
    }
    const QString out = sandbox.scratch() + "/out";
    const HostSandbox::Run run = sandbox.run({"import", fixturePath("hangzhou-index.xml"),
                                                 "--region", "HangZhou", "--out", out, "--json"},
        options);
    QFile::setPermissions(
        sandbox.dataFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QJsonObject failure = run.report().value("failure").toObject();
    EXPECT_EQ(failure.value("stage").toString(), "log");
    EXPECT_TRUE(failure.value("message").toString().contains(QString::fromUtf8(GetParam().message)))
        << failure.value("message").toString().toStdString();
    EXPECT_FALSE(run.err.contains("reading the tender")) << "refused before the import";
    EXPECT_TRUE(folderEntries(sandbox.scratch()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Log, UnusableLog,
    testing::Values(LogCase {"ReadOnlyDataFolder", "cannot write into the plug-in's data folder"},
        LogCase {"LogIsAFolder", "tenderIntake.log is not a file"}),
    [](const testing::TestParamInfo<LogCase>& info) { return std::string(info.param.name); });

// Without its bill-index dictionary a region data folder still imports, but every bill item's
// index fields stay empty: the import says so.
TEST(RegionData, withoutTheBillIndexDictionaryIsReported)
{
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    const QString regionData = sandbox.scratch() + "/region";
    ASSERT_TRUE(QDir().mkpath(regionData + "/KMJ/NUXFiles"));
    const QString out = sandbox.scratch() + "/out";
    const QStringList import {"import", fixturePath("hangzhou-index.xml"), "--region", "HangZhou",
        "--out", out, "--region-data", regionData};
    const HostSandbox::Run json = sandbox.run(import + QStringList {"--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonObject problem = problemOf(json.report(), "indexDictionaryMissing");
    EXPECT_EQ(problem.value("level").toString(), "warning");
    const QString message = problem.value("message").toString();
    EXPECT_TRUE(message.contains(regionData)) << message.toStdString();
    EXPECT_TRUE(message.contains("KMJ/NUXFiles/IndexDict.NUX")) << message.toStdString();
    EXPECT_TRUE(message.contains("BQIndexTypeID")) << message.toStdString();

    const HostSandbox::Run summary = sandbox.run(import);
    EXPECT_TRUE(flat(summary.out).contains("warnings (3) - the region data folder " + regionData))
        << summary.out.toStdString();
    EXPECT_TRUE(flat(summary.out).contains("(0 errors, 3 warnings)")) << summary.out.toStdString();
    // The build's own region data folder has one.
    const HostSandbox::Run own = sandbox.run({"import", fixturePath("hangzhou-index.xml"),
        "--region", "HangZhou", "--out", sandbox.scratch() + "/own", "--json"});
    EXPECT_TRUE(problemOf(own.report(), "indexDictionaryMissing").isEmpty());
}

} // namespace
