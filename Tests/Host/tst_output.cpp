// What tender-intake writes never costs a user a file: an earlier output is replaced only when an
// earlier import wrote all of it and the user may change it, and output that cannot be written
// fails the command.

#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

namespace {

QString smallTender() { return fixturePath(QStringLiteral("hangzhou-index.xml")); }

// Something of the user's in an earlier output folder.
struct ForeignEntry
{
    const char* name;
    const char* entry;
    // Makes the entry in the earlier output folder.
    bool (*make)(const QString& folder, const QString& entry);
};

void PrintTo(const ForeignEntry& c, std::ostream* out) { *out << c.name; }

class ForeignEntryInOutput : public testing::TestWithParam<ForeignEntry>
{ };

TEST_P(ForeignEntryInOutput, survivesAndTheImportIsRefused)
{
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    const QString out = sandbox.scratch() + "/out";
    const QStringList import {"import", smallTender(), "--region", "HangZhou", "--out", out};
    ASSERT_EQ(sandbox.run(import).exitCode, 0);
    const QString entry = QLatin1String(GetParam().entry);
    ASSERT_TRUE(GetParam().make(out, entry));
    const QMap<QString, QByteArray> before = entriesWithBytes(out);

    const HostSandbox::Run run = sandbox.run(import);
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(
        QStringLiteral("%1 holds %2, which is not an earlier import's model file").arg(out, entry)))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("reading the tender")) << "refused before the import";
    EXPECT_EQ(entriesWithBytes(out), before);
    EXPECT_EQ(folderEntries(sandbox.scratch()), QStringList {"out"});
}

INSTANTIATE_TEST_SUITE_P(Output, ForeignEntryInOutput,
    testing::Values(
        // Named like a model file, holding anything else.
        ForeignEntry {"TextNamedLikeAUnit", "unit-99.NUX",
            [](const QString& folder, const QString& entry) {
                return writeBytes(folder + '/' + entry, "the quantities I checked by hand");
            }},
        ForeignEntry {"ProjectFileOverwritten", "project.NUX",
            [](const QString& folder, const QString& entry) {
                return writeBytes(folder + '/' + entry, QByteArray());
            }},
        // A model file the import never names so: the user's own copy.
        ForeignEntry {"ModelCopyUnderAnotherName", "unit-5 before review.NUX",
            [](const QString& folder, const QString& entry) {
                return QFile::copy(folder + "/unit-5.NUX", folder + '/' + entry);
            }},
        ForeignEntry {"FolderNamedLikeAUnit", "unit-7.NUX",
            [](const QString& folder, const QString& entry) {
                return QDir().mkpath(folder + '/' + entry);
            }},
        ForeignEntry {"LinkToAModel", "unit-3.NUX",
            [](const QString& folder, const QString& entry) {
                return QFile::link(folder + "/unit-5.NUX", folder + '/' + entry);
            }}),
    [](const testing::TestParamInfo<ForeignEntry>& info) { return std::string(info.param.name); });

// A folder the user may not change is refused with the system's reason, before the import runs.
TEST(ReadOnlyOutput, isRefusedWithTheSystemsReason)
{
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    const QFile::Permissions readOnly
        = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup;
    const QFile::Permissions writable = readOnly | QFile::WriteOwner;

    // An earlier output the user made read-only.
    const QString out = sandbox.scratch() + "/out";
    const QStringList import {"import", smallTender(), "--region", "HangZhou", "--out"};
    ASSERT_EQ(sandbox.run(import + QStringList {out}).exitCode, 0);
    const QMap<QString, QByteArray> before = entriesWithBytes(out);
    // A folder of its own in which no output can be made.
    const QString locked = sandbox.scratch() + "/locked";
    ASSERT_TRUE(QDir().mkpath(locked));

    const struct
    {
        QString folder; // made read-only
        QString out;
        QString message;
    } cases[] = {
        {out, out, "cannot write into the output folder " + out + ": Permission denied"},
        {locked, locked + "/out", "cannot write into the folder " + locked + ": Permission denied"},
    };
    HostSandbox::Options asUser;
    asUser.asUser = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out.toStdString());
        ASSERT_TRUE(QFile::setPermissions(c.folder, readOnly));
        const HostSandbox::Run run = sandbox.run(import + QStringList {c.out}, asUser);
        ASSERT_TRUE(QFile::setPermissions(c.folder, writable));
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("reading the tender")) << "refused before the import";
    }
    EXPECT_EQ(entriesWithBytes(out), before);
    EXPECT_TRUE(folderEntries(locked).isEmpty());
    EXPECT_EQ(folderEntries(sandbox.scratch()), (QStringList {"locked", "out"}));
}

// A sandbox with the output of an import of the small tender in it.
class EarlierOutput : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.isValid());
        ASSERT_EQ(sandbox.run(import).exitCode, 0);
        before = entriesWithBytes(out);
    }
    // The earlier output as it was, and no staging folder beside it.
    void expectLeftAsItWas() const
    {
        EXPECT_EQ(entriesWithBytes(out), before);
        EXPECT_EQ(folderEntries(sandbox.scratch()), QStringList {"out"});
    }

    HostSandbox sandbox;
    const QString out = sandbox.scratch() + "/out";
    const QStringList import {"import", smallTender(), "--region", "HangZhou", "--out", out};
    QMap<QString, QByteArray> before;
};

using UnwritableModelFile = EarlierOutput;
using UnsyncedModelFile = EarlierOutput;
using StandardOutput = EarlierOutput;

// A unit's model file that cannot be written (here: larger than the run may write) fails the
// import with the file and the reason, whichever unit's file it is, and leaves the earlier output
// as it was and no staging folder.
TEST_F(UnwritableModelFile, failsTheImportAndLeavesTheEarlierOutput)
{
    // The project's file is the smallest; every unit's is larger than the limit.
    HostSandbox::Options limited;
    limited.fileSizeLimitKilobytes = 64;
    const HostSandbox::Run run = sandbox.run(import, limited);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("cannot write the output folder")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QRegularExpression("unit-[0-9]+\\.NUX: File too large")))
        << run.err.toStdString();
    expectLeftAsItWas();
}

// A model file the disk cannot take when the output is committed fails the import with that
// file and the reason, the first of them in the output's order when several fail, and leaves the
// earlier output as it was and no staging folder.
TEST_F(UnsyncedModelFile, failsTheImportAndLeavesTheEarlierOutput)
{
    if (underAddressSanitizer())
        GTEST_SKIP() << "the sanitizer's runtime must be the first library loaded";
    ASSERT_TRUE(before.contains("unit-4.NUX") && before.contains("unit-5.NUX"));
    const struct
    {
        const char* failing;
        const char* reported;
    } cases[] = {
        {"/unit-5.NUX", "unit-5.NUX"},
        {"/project.NUX", "project.NUX"},
        {"/project.NUX:/unit-5.NUX:/unit-4.NUX", "unit-4.NUX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        HostSandbox::Options failing;
        failing.environment.insert("LD_PRELOAD", TENDERINTAKE_FAILING_SYNC);
        failing.environment.insert("TKV_FAIL_SYNC", c.failing);
        const HostSandbox::Run run = sandbox.run(import, failing);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(
            run.err.contains(QStringLiteral("cannot put the model file %1/%2 on the disk: %3")
                                 .arg(out, c.reported, QString::fromLocal8Bit(std::strerror(EIO)))))
            << run.err.toStdString();
        expectLeftAsItWas();
    }
}

// Standard output that cannot be written fails every command that prints, with the reason; an
// import whose output is in place then says so, with a status of its own.
TEST_F(StandardOutput, thatCannotBeWrittenFailsTheCommand)
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    HostSandbox::Options full;
    full.standardOutput = QStringLiteral("/dev/full");
    const QStringList inPlace {"imported, then failed: 4 model files in " + out + " (",
        " warnings); cannot write standard output: No space left on device"};
    const struct
    {
        QStringList arguments;
        int exitCode;
        QStringList also; // what standard error says besides
    } cases[] = {
        {import, 4, inPlace},
        {import + QStringList {"--json"}, 4, inPlace},
        {import + QStringList {"--quiet"}, 4, inPlace},
        {{"show", out + "/project.NUX"}, 1, {}},
        {{"show", out + "/project.NUX", "BidNode"}, 1, {}},
        {{"regions"}, 1, {}},
        {{"--help"}, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const HostSandbox::Run run = sandbox.run(c.arguments, full);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(
            "tender-intake: error: cannot write standard output: No space left on device"))
            << run.err.toStdString();
        for (const QString& part : c.also)
            EXPECT_TRUE(run.err.simplified().contains(part)) << run.err.toStdString();
    }
}

// A tender of a great many units is refused before anything is written: each unit becomes a
// model file of about 200 KB whatever it holds.
TEST(OutputSize, aTenderOfMoreUnitsThanTheLimitIsRefused)
{
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    // 20,000 empty unit projects, 1.7 MB.
    QByteArray units;
    for (int i = 0; i < 20000; ++i)
        units += QStringLiteral(
            "<专业工程 名称=\"单位%1\" 编号=\"%1\" 专业类型=\"10\" 专业工程ID=\"U%1\"/>")
                     .arg(i)
                     .toUtf8();
    const QString empty = sandbox.scratch() + "/empty.xml";
    ASSERT_TRUE(writeBytes(empty,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><招标文件 项目名称=\"空\"><项目管理 名称=\"空\" "
        "整体工程ID=\"P\"><单位工程 名称=\"单项\" 单位工程ID=\"B\">"
            + units + "</单位工程></项目管理></招标文件>"));
    const QString tender
        = QStringLiteral(TENDERINTAKE_SOURCE_DIR "/examples/HangZhou/dormitory.xml");
    const struct
    {
        QString tender;
        QStringList limit;
        QString message;
    } cases[] = {
        {empty, {},
            "the tender gives more units to import than the 2000 that --max-units allows: each "
            "unit becomes a model file of about 200 KB, so nothing was written (a greater "
            "--max-units imports it)"},
        {tender, {"--max-units", "4"},
            "the tender gives 5 units to import (2 unit projects and 3 editor units), more than "
            "the 4 that --max-units allows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit.join(' ').toStdString());
        const QString out = sandbox.scratch() + "/out";
        const HostSandbox::Run run = sandbox.run(
            QStringList {"import", c.tender, "--region", "HangZhou", "--out", out, "--json"}
            + c.limit);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        const QJsonObject failure = run.report().value("failure").toObject();
        EXPECT_EQ(failure.value("stage"), "limits");
        EXPECT_TRUE(failure.value("message").toString().contains(c.message))
            << failure.value("message").toString().toStdString();
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_EQ(siblings(out), QStringList());
    }
    const HostSandbox::Run within = sandbox.run({"import", tender, "--region", "HangZhou", "--out",
        sandbox.scratch() + "/five", "--max-units", "5"});
    EXPECT_EQ(within.exitCode, 0) << within.err.toStdString();
}

} // namespace
