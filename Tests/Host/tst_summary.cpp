// The summary a cost engineer reads: the project at the top, the bid tree with each model's rows,
// the tables' common names beside their names, lines that fit 100 columns; --quiet, --version.

#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// Columns on a terminal: the CJK characters of the summaries take two.
int columns(const QString& line)
{
    // The text is walked by code point, not by UTF-16 unit, so a character stored as a surrogate
    // pair is counted once. For "项目 a" the sum is 2 + 2 + 1 + 1 = 6.
    int width = 0;
    for (const uint c : line.toUcs4())
        width += (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFF60) ? 2 : 1;
    return width;
}

// The text with its lines joined again, as one sentence reads.
QString flat(const QString& text) { return text.simplified(); }

// Gives the first line that begins with the text, or -1 when none does. Leading spaces count, so a
// search for a tree row also fixes how deep the row stands.
int lineIndex(const QStringList& lines, const QString& start)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(start))
            return i;
    }
    return -1;
}

QString sourcePath(const char* relative)
{
    return QStringLiteral(TENDERINTAKE_SOURCE_DIR "/") + QLatin1String(relative);
}

// Each test gets a sandbox of its own, so no output folder carries over from one test to the next.
class Summary : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(sandbox.isValid()); }

    // The output folder is named after the region, so a second import for the same region within
    // one test finds the first one's output there. The exit code is left to the caller, since some
    // tests expect an import to fail.
    HostSandbox::Run importExample(
        const char* tender, const char* region, const QStringList& more = QStringList()) const
    {
        return sandbox.run(QStringList {"import", sourcePath(tender), "--region", region, "--out",
                               sandbox.scratch() + "/" + region}
            + more);
    }

    HostSandbox sandbox;
};

TEST_F(Summary, showsTheProjectAndItsBidTree)
{
    const HostSandbox::Run run = importExample("examples/HangZhou/dormitory.xml", "HangZhou");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Empty lines are kept here, so an index into the list is the line's true place in the output.
    const QStringList lines = run.out.split('\n');
    EXPECT_EQ(lines.value(0), "杭州市某学院学生宿舍新建工程  HZJS-2026-0318");

    // The tree in its order, each level two columns further in; a model's file at the line's end.
    const QString project = "项目 杭州市某学院学生宿舍新建工程";
    const QString building = "  单项工程 学生宿舍楼";
    const QString editor = "    building editor 学生宿舍楼";
    const QString unit = "    单位工程 宿舍楼建筑工程 (01)";
    const QString secondBuilding = "  单项工程 门卫室";
    const int at[] = {lineIndex(lines, project), lineIndex(lines, building),
        lineIndex(lines, editor), lineIndex(lines, unit), lineIndex(lines, secondBuilding)};
    // Each row must come strictly after the one before it. A missing row has index -1 and fails
    // even when the row before it is missing too, because the bound is then -1 + 1 = 0.
    for (int i = 0; i < 5; ++i)
        EXPECT_GE(at[i], i == 0 ? 0 : at[i - 1] + 1) << i << "\n" << run.out.toStdString();
    // value() gives an empty string for index -1, so a row that was not found fails this check
    // instead of reading outside the list.
    EXPECT_TRUE(lines.value(at[0]).endsWith("project.NUX"));
    EXPECT_EQ(lines.value(at[1]), building) << "a building has no model of its own";
    EXPECT_TRUE(lines.value(at[3]).endsWith("unit-5.NUX")) << lines.value(at[3]).toStdString();
    // The unit's rows, under it, by the names `show` takes and the common names.
    const QString rows = lines.mid(at[3] + 1, 4).join(' ');
    // The comma closes the count: 60 rows would not pass for 6.
    EXPECT_TRUE(rows.contains("FBFX:BQItem (分部分项清单) 6,")) << rows.toStdString();
    EXPECT_TRUE(rows.contains("CSXM:MeasureItem (措施项目) 7,")) << rows.toStdString();
    EXPECT_TRUE(lines.value(at[3] + 1).startsWith("        Option (工程选项) 1,"));

    EXPECT_TRUE(
        run.out.contains("\ntotal    2 单项工程, 2 单位工程, 3 editor units; 6 model files of "))
        << run.out.toStdString();
    // The sandbox's path can make this sentence wrap, so it is compared with its lines joined.
    EXPECT_TRUE(flat(run.out).endsWith(
        "imported: 6 model files in " + sandbox.scratch() + "/HangZhou (0 errors, 0 warnings)"))
        << run.out.toStdString();
}

// Every line fits 100 columns, whatever the names and the paths.
TEST_F(Summary, linesFitOneHundredColumns)
{
    const struct
    {
        const char* tender;
        const char* region;
    } cases[] = {{"examples/HangZhou/dormitory.xml", "HangZhou"},
        {"examples/TaiZhouLinHai/teaching-building.xml", "TaiZhouLinHai"},
        {"Tests/Host/fixtures/hangzhou-index.xml", "HangZhou"},
        {"examples/HangZhou/dormitory.xml", "TaiZhouLinHai"}};
    // The last case pairs a HangZhou tender with the other region, which ends with errors, so no
    // case here has to exit with 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tender);
        const HostSandbox::Run run = importExample(c.tender, c.region);
        EXPECT_NE(run.exitCode, -1);
        // Without a minimum of lines, empty output would pass the width check below.
        EXPECT_GT(run.out.count('\n'), 10);
        // A path longer than a line stands alone on its line, whole.
        for (const QString& line : run.out.split('\n')) {
            // Only a line with a space between words is measured, which exempts a lone path.
            if (line.trimmed().contains(' ')) {
                EXPECT_LE(columns(line), 100) << line.toStdString();
            }
        }
    }
}

// The plug-in's log lines read as messages, with the place they come from after them.
TEST_F(Summary, listsTheLogsWarnings)
{
    const HostSandbox::Run run
        = importExample("Tests/Host/fixtures/hangzhou-index.xml", "HangZhou");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(flat(run.out).contains(" log " + sandbox.logFile() + " warnings (2)"))
        << run.out.toStdString();
    // Checked on the unjoined text, because the heading must have a line to itself with the first
    // warning right under it.
    EXPECT_TRUE(run.out.contains("\nwarnings (2)\n  - 技术措施 节点为空  ("))
        << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("warn - ["));
    EXPECT_TRUE(flat(run.out).endsWith("(0 errors, 2 warnings)")) << run.out.toStdString();
}

TEST_F(Summary, quietPrintsTheOutcomeAndTheErrorsOnly)
{
    const HostSandbox::Run clean
        = importExample("Tests/Host/fixtures/hangzhou-index.xml", "HangZhou", {"--quiet"});
    EXPECT_EQ(clean.exitCode, 0);
    // Equality, not a search: the warnings are counted in the outcome but not listed, and they
    // leave the exit code at 0.
    EXPECT_EQ(flat(clean.out),
        "imported: 4 model files in " + sandbox.scratch() + "/HangZhou (0 errors, 2 warnings)");
    EXPECT_TRUE(clean.err.isEmpty()) << "no progress: " << clean.err.toStdString();

    // A tender read under the wrong region gives a run with errors, which has its own exit code,
    // 3. The errors are expected on standard output, and standard error stays empty.
    const HostSandbox::Run errors
        = importExample("examples/HangZhou/dormitory.xml", "TaiZhouLinHai", {"--quiet"});
    EXPECT_EQ(errors.exitCode, 3);
    const QStringList lines = errors.out.split('\n', Qt::SkipEmptyParts);
    // The least there can be is the outcome, the heading and two errors.
    ASSERT_GE(lines.size(), 4) << errors.out.toStdString();
    EXPECT_TRUE(lines.at(0).startsWith("imported with errors: nothing written"));
    const int list = lineIndex(lines, "errors (2)");
    // Index 0 is the outcome line, so the heading must come later.
    ASSERT_GT(list, 0) << errors.out.toStdString();
    EXPECT_TRUE(lines.at(list + 1).startsWith("  - the tender gave no unit project (单位工程)"));
    EXPECT_TRUE(errors.out.contains("  - 标段整体 【招标控制】对应的节点没找到！"));
    EXPECT_FALSE(errors.out.contains("tender   ")) << errors.out.toStdString();
    EXPECT_FALSE(errors.out.contains("warnings ("));
    EXPECT_TRUE(errors.err.isEmpty()) << errors.err.toStdString();
}

TEST(HostVersion, versionAndShortHelp)
{
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    const HostSandbox::Run version = sandbox.run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(
        QRegularExpression("^tender-intake \\d+\\.\\d+\\.\\d+\n$").match(version.out).hasMatch())
        << version.out.toStdString();
    // The empty string stands for no command, giving "-h" alone, then "import -h" and "show -h".
    for (const QString& command : {QString(), QStringLiteral("import"), QStringLiteral("show")}) {
        QStringList arguments {"-h"};
        if (!command.isEmpty())
            arguments.prepend(command);
        const HostSandbox::Run help = sandbox.run(arguments);
        EXPECT_EQ(help.exitCode, 0) << arguments.join(' ').toStdString();
        // Only the option is swapped, so the short and long forms are compared for the same
        // command.
        arguments.last() = "--help";
        EXPECT_EQ(help.out, sandbox.run(arguments).out);
    }
    EXPECT_TRUE(sandbox.run({"--help"}).out.contains("3 imported with errors"));
}

} // namespace
