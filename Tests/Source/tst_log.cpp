// What one process writes into its log file, checked byte for byte in a process of its own.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>

namespace {

// Runs a separate log_probe process in a temporary directory tree and checks the log file it
// leaves. A test makes the tree with a settings file, may put an old log there, runs the probe
// with a list of commands and then reads the log as bytes or as lines. A process of its own is
// needed because the log is prepared once per process, so settings tried one after another in the
// test's own process would not each start afresh. The tree is deleted with the object, so the log
// must be read before that.
class LogProbe
{
public:
    // settings: the text of the settings file; a null text writes no settings file.
    explicit LogProbe(const QByteArray& settings)
    {
        QDir(m_root.path()).mkpath(QStringLiteral("bin"));
        QDir(m_root.path()).mkpath(QStringLiteral("Regions/ZheJiang/KMJ/Ebidding/Config"));
        // Null and empty differ: QByteArray() writes no file, while an empty but non-null text
        // would write an empty one.
        if (!settings.isNull())
            write(dataDir() + QStringLiteral("Config/tenderITConfig.ini"), settings);
    }

    QString dataDir() const
    {
        return m_root.path() + QStringLiteral("/Regions/ZheJiang/KMJ/Ebidding/");
    }
    QString logPath() const { return dataDir() + QStringLiteral("tenderIntake.log"); }

    // ASSERT_TRUE returns from the function it stands in and so needs a void one; a constructor
    // could not hold it. After a failure the caller carries on, with the test marked as failed.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed when it goes out of scope, so the bytes are on disk before a probe
        // starts.
        file.write(bytes);
    }

    // Runs the probe with the commands; answers its standard error.
    QString run(const QStringList& commands)
    {
        QProcess probe;
        // The root directory is the first argument and the commands follow it. They run in one
        // process, in order.
        probe.start(QStringLiteral(TENDERINTAKE_BINARY_DIR "/bin/log_probe"),
            QStringList {m_root.path()} + commands);
        EXPECT_TRUE(probe.waitForFinished(30000));
        // The message part is evaluated just on failure. Reading standard error empties it, so
        // after a failure the text is in the message and the answer below is empty.
        EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().constData();
        return QString::fromLocal8Bit(probe.readAllStandardError());
    }

    bool hasLog() const { return QFile::exists(logPath()); }

    QByteArray log() const
    {
        QFile file(logPath());
        // A missing file reads as empty, the same as a log without lines.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList lines() const
    {
        QStringList result;
        // Decoded as UTF-8, so a log written under another codec has to be compared through log()
        // instead.
        const QString text = QString::fromUtf8(log());
        for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            result.append(line);
        return result;
    }

private:
    QTemporaryDir m_root;
};

// Milliseconds follow a colon, not a point, and the brackets are part of the stamp.
const QString timeStamp = QStringLiteral(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3}\])");

// The line the probe writes for a message of the prefix's level.
QString probeLinePattern(const QString& prefix, const QString& message)
{
    // One arg() call with three values replaces them in a single pass. Chained calls would also
    // replace a "%1" inside the message, and one test logs exactly such a message. The message is
    // escaped so that its signs are matched as text.
    return QStringLiteral("^%1 - %2 \\[ TKVProbe\\.cpp:7 write \\] \\[ %3 \\]$")
        .arg(prefix, timeStamp, QRegularExpression::escape(message));
}

struct LevelCase
{
    const char* name;
    const char* settings; // nullptr: no settings file
    QStringList expectedPrefixes; // for the messages of levels 0 to 4, in order
};

void PrintTo(const LevelCase& c, std::ostream* out) { *out << c.name; }

class LogLevelTest : public ::testing::TestWithParam<LevelCase>
{ };

// Messages of levels 0 to 4 are sent under each setting. A setting of 1, 2 or 3 lets through its
// own level and those above it up to 3: with 2, the messages of levels 2 and 3 arrive as warn and
// error. Levels 0 and 4 leave no line under any setting tried.
TEST_P(LogLevelTest, writesTheLevelsTheSettingsAllow)
{
    const LevelCase& c = GetParam();
    LogProbe probe(c.settings ? QByteArray(c.settings) : QByteArray());
    // The old log tells two outcomes apart: a logger that opens its file removes it, and one
    // without a file leaves it alone.
    LogProbe::write(probe.logPath(), "old log\r\n");
    QStringList commands;
    for (int level = 0; level <= 4; ++level)
        commands << QStringLiteral("log") << QString::number(level)
                 << QStringLiteral("消息%1").arg(level);
    probe.run(commands);

    if (c.expectedPrefixes.isEmpty()) {
        // No logger with a file: the previous log stays as it was.
        EXPECT_EQ(probe.log(), QByteArray("old log\r\n"));
        return;
    }
    const QStringList lines = probe.lines();
    ASSERT_EQ(lines.size(), c.expectedPrefixes.size()) << probe.log().constData();
    for (int i = 0; i < lines.size(); ++i) {
        const QString prefix = c.expectedPrefixes.at(i);
        // Turns the prefix back into the level, since the message carries the level's number: warn
        // must come with 消息2.
        const int level = prefix == QLatin1String("info") ? 1
            : prefix == QLatin1String("warn")             ? 2
                                                          : 3;
        EXPECT_TRUE(
            QRegularExpression(probeLinePattern(prefix, QStringLiteral("消息%1").arg(level)))
                .match(lines.at(i))
                .hasMatch())
            << lines.at(i).toStdString();
    }
}

// Zero, four, text that is no number, a missing key and a missing file all have the same outcome:
// nothing is written.
INSTANTIATE_TEST_SUITE_P(Settings, LogLevelTest,
    ::testing::Values(LevelCase {"all", "LogLevel=1\r\n", {"info", "warn", "error"}},
        LevelCase {"warnings", "LogLevel=2\r\n", {"warn", "error"}},
        LevelCase {"errors", "LogLevel=3\r\n", {"error"}}, LevelCase {"zero", "LogLevel=0\r\n", {}},
        LevelCase {"four", "LogLevel=4\r\n", {}}, LevelCase {"notANumber", "LogLevel=abc\r\n", {}},
        LevelCase {"noKey", "NeedDebug=1\r\n", {}}, LevelCase {"noFile", nullptr, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Log, lineIsExactlyPrefixTimePlaceAndMessageEndedByCrLf)
{
    LogProbe probe("LogLevel=1\r\n");
    probe.run({QStringLiteral("facade"), QStringLiteral("init"), QString()});
    const QByteArray log = probe.log();
    // The three lines of an init without a template id.
    const QStringList lines = probe.lines();
    // An empty id leaves two lines: the info line at the start and the error line that ends the
    // init.
    ASSERT_EQ(lines.size(), 2) << log.constData();
    EXPECT_TRUE(QRegularExpression(
        QStringLiteral("^info - %1 \\[ TKVTenderIntakeFacade\\.cpp:\\d+ init \\] "
                       "\\[ 开始执行导入电子标初始化\\.\\.\\.\\. \\]$")
            .arg(timeStamp))
                    .match(lines.at(0))
                    .hasMatch())
        << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(1).startsWith(QLatin1String("error - [")));
    // Checked on the raw bytes, because lines() removes the line ends.
    EXPECT_TRUE(log.endsWith(QStringLiteral("[ 模板ID为空 ]\r\n").toUtf8()));
}

TEST(Log, messageIsWrittenUnchangedAndOnOneLine)
{
    LogProbe probe("LogLevel=1\r\n");
    // The first message looks like placeholders and must stay as it is. In the second, CR and LF
    // each become one blank, hence the two blanks in the expected text.
    probe.run({QStringLiteral("log"), QStringLiteral("1"), QStringLiteral("值 %1 与 %2"),
        QStringLiteral("log"), QStringLiteral("3"), QStringLiteral("第一行\r\n第二行")});
    const QStringList lines = probe.lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(
        QRegularExpression(probeLinePattern(QStringLiteral("info"), QStringLiteral("值 %1 与 %2")))
            .match(lines.at(0))
            .hasMatch());
    EXPECT_TRUE(QRegularExpression(
        probeLinePattern(QStringLiteral("error"), QStringLiteral("第一行  第二行")))
                    .match(lines.at(1))
                    .hasMatch());
}

TEST(Log, isWrittenInTheLocaleCodePage)
{
    LogProbe probe("LogLevel=1\r\n");
    // The codec is switched before the log command, so it applies to the message.
    probe.run({QStringLiteral("--codec"), QStringLiteral("GBK"), QStringLiteral("log"),
        QStringLiteral("1"), QStringLiteral("招标")});
    const QByteArray gbk
        = QTextCodec::codecForName("GBK")->fromUnicode(QStringLiteral("[ 招标 ]\r\n"));
    EXPECT_TRUE(probe.log().endsWith(gbk));
}

TEST(Log, oldLogIsDeletedOncePerProcess)
{
    LogProbe probe("LogLevel=1\r\n");
    LogProbe::write(probe.logPath(), "old log\r\n");
    // Two facades are made in one process. The first line must survive the second facade, which
    // shows that the deletion is not repeated.
    probe.run({QStringLiteral("facade"), QStringLiteral("log"), QStringLiteral("1"),
        QStringLiteral("first"), QStringLiteral("facade"), QStringLiteral("log"),
        QStringLiteral("1"), QStringLiteral("second")});
    const QByteArray log = probe.log();
    EXPECT_FALSE(log.contains("old log"));
    EXPECT_TRUE(log.contains("[ first ]"));
    EXPECT_TRUE(log.contains("[ second ]"));
}

TEST(Log, settingsFileIsReadAsGbk)
{
    // A settings file with a GBK comment and section-less keys still gives its level.
    LogProbe probe(QTextCodec::codecForName("GBK")->fromUnicode(
        QStringLiteral("; 日志设置\r\nLogLevel=3\r\n")));
    // The info message is a check on the level: if the setting were not read as 3, the log would
    // not hold exactly the one error line.
    probe.run({QStringLiteral("log"), QStringLiteral("1"), QStringLiteral("info"),
        QStringLiteral("log"), QStringLiteral("3"), QStringLiteral("error")});
    const QStringList lines = probe.lines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.at(0).startsWith(QLatin1String("error - ")));
}

TEST(Log, unknownTemplateIdLeavesItsThreeLinesInOrder)
{
    LogProbe probe("LogLevel=1\r\n");
    probe.run({QStringLiteral("--templates"), QStringLiteral("4=1;353=2"), QStringLiteral("facade"),
        QStringLiteral("init"), QStringLiteral("nobody")});
    const QStringList lines = probe.lines();
    // The error comes from the search, before the two lines on the outcome. An unknown id ends at
    // the null importer, so the function id is -1 although lists for 4 and 353 were given.
    ASSERT_EQ(lines.size(), 4) << probe.log().constData();
    const QStringList expected
        = {QStringLiteral("info - .*\\[ 开始执行导入电子标初始化\\.\\.\\.\\. \\]$"),
            QStringLiteral("error - .* find \\] \\[ 找不到导入执行类：nobody \\]$"),
            QStringLiteral("info - .*\\[ 当前模板ID : nobody \\]$"),
            QStringLiteral("info - .*\\[ 接口功能映射表的功能ID : -1 \\]$")};
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(QRegularExpression(expected.at(i)).match(lines.at(i)).hasMatch())
            << lines.at(i).toStdString();
}

struct DebugCase
{
    const char* name;
    const char* settings;
    int boxes;
};

void PrintTo(const DebugCase& c, std::ostream* out) { *out << c.name; }

class NeedDebugTest : public ::testing::TestWithParam<DebugCase>
{ };

// The box's text is counted on standard error. Of the three inits, two select a region and one the
// null importer; with NeedDebug=1 the count is 2, so the null importer's init shows none.
TEST_P(NeedDebugTest, showsTheBoxBeforeEachImporterInit)
{
    LogProbe probe(GetParam().settings);
    const QString tender = QStringLiteral(TENDERINTAKE_FIXTURES "/framework/minimal.xml");
    const QString errors
        = probe.run({QStringLiteral("--templates"), QStringLiteral("4=1"), QStringLiteral("facade"),
            QStringLiteral("init"), QStringLiteral("1"), tender, QStringLiteral("init"),
            QStringLiteral("1"), tender, QStringLiteral("init"), QStringLiteral("-1")});
    EXPECT_EQ(errors.count(QStringLiteral("是否调试 TenderIntake 模块")), GetParam().boxes)
        << errors.toStdString();
}

// Just the value 1 turns the box on; 2 and "true" count as off, like a missing key.
INSTANTIATE_TEST_SUITE_P(Settings, NeedDebugTest,
    ::testing::Values(DebugCase {"one", "NeedDebug=1\r\n", 2},
        DebugCase {"two", "NeedDebug=2\r\n", 0}, DebugCase {"true", "NeedDebug=true\r\n", 0},
        DebugCase {"absent", "LogLevel=1\r\n", 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
