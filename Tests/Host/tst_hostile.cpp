// tender-intake among others: an output folder that someone changes during the import, another
// import into the same folder at the same time, pipes put where the host reads files, model
// files made to hang or flood `show`, paths that do not read as given, and names that carry
// control characters to the terminal.

#include "HostTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <sys/stat.h>

namespace {

QString smallTender() { return fixturePath(QStringLiteral("hangzhou-index.xml")); }

QStringList importInto(const QString& out)
{
    return {"import", smallTender(), "--region", "HangZhou", "--out", out};
}

bool anything(const QStringList&) { return true; }

// What an earlier import into the folder made is gone, or changed, unless both kept it.
struct ChangedOutput
{
    const char* name;
    // Turns the output folder into something else while the import is stopped.
    bool (*change)(const QString& out, const QString& elsewhere);
    const char* refusal;
};

void PrintTo(const ChangedOutput& c, std::ostream* out) { *out << c.name; }

class OutputChangedDuringTheImport : public testing::TestWithParam<ChangedOutput>
{ };

TEST_P(OutputChangedDuringTheImport, isRefusedAndWhatStandsThereIsKept)
{
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    const QString out = sandbox.scratch() + "/out";
    ASSERT_EQ(sandbox.run(importInto(out)).exitCode, 0);
    // Another folder, with files named as the import names its own.
    const QString elsewhere = sandbox.scratch() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::copy(out + "/project.NUX", elsewhere + "/project.NUX"));
    ASSERT_TRUE(writeBytes(elsewhere + "/notes.txt", "the quantities I checked by hand"));
    const QMap<QString, QByteArray> elsewhereBefore = entriesWithBytes(elsewhere);

    const std::unique_ptr<QProcess> writing
        = stoppedWhileWriting(sandbox, importInto(out), out, anything);
    ASSERT_TRUE(writing) << "every import finished before it could be stopped";
    ASSERT_TRUE(GetParam().change(out, elsewhere));
    const QMap<QString, QByteArray> before = entriesWithBytes(out);
    signalProcess(*writing, SIGCONT);
    const HostSandbox::Run run = HostSandbox::finish(*writing);

    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(out + QLatin1Char(' ') + QLatin1String(GetParam().refusal)))
        << run.err.toStdString();
    EXPECT_FALSE(before.isEmpty());
    EXPECT_EQ(entriesWithBytes(out), before);
    EXPECT_EQ(entriesWithBytes(elsewhere), elsewhereBefore);
    EXPECT_EQ(siblings(out), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Output, OutputChangedDuringTheImport,
    testing::Values(ChangedOutput {"BecameALinkToAnotherFolder",
                        [](const QString& out, const QString& elsewhere) {
                            return QDir().rename(out, out + "-moved")
                                && QFile::link(elsewhere, out);
                        },
                        "became a link during the import; it is left as it is"},
        ChangedOutput {"GotAFileOfTheUsers",
            [](const QString& out, const QString&) {
                return writeBytes(out + "/notes.txt", "my own notes");
            },
            "changed during the import: it now holds notes.txt, which is not an earlier "
            "import's model file (not a model file); it is left as it is"}),
    [](const testing::TestParamInfo<ChangedOutput>& info) { return std::string(info.param.name); });

TEST(Output, anotherImportsFoldersSurviveTheClearingOfLeftovers)
{
    HostSandbox first;
    HostSandbox second; // another installation: it does not wait for the first
    ASSERT_TRUE(first.isValid() && second.isValid());
    const QString out = first.scratch() + "/out";
    ASSERT_EQ(first.run(importInto(out)).exitCode, 0);
    // Stopped where a staging folder holds whole model files only, as a killed import's does.
    const std::unique_ptr<QProcess> writing
        = stoppedWhileWriting(first, importInto(out), out, [](const QStringList& entries) {
              for (const QString& entry : entries) {
                  if (!entry.endsWith(QLatin1String(".NUX")) && !entry.startsWith(QLatin1Char('.')))
                      return false;
              }
              return true;
          });
    ASSERT_TRUE(writing) << "every import finished before it could be stopped";
    const QStringList staging = siblings(out);

    const HostSandbox::Run meanwhile = second.run(importInto(out));
    EXPECT_EQ(meanwhile.exitCode, 0) << meanwhile.err.toStdString();
    EXPECT_EQ(siblings(out), staging);
    const QMap<QString, QByteArray> secondOutput = entriesWithBytes(out);

    // The second import's output is another folder than the one the first found: it stays.
    signalProcess(*writing, SIGCONT);
    const HostSandbox::Run run = HostSandbox::finish(*writing);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(out
        + " is another folder than the one there when the import began (it was put in its place "
          "during the import); it is left as it is"))
        << run.err.toStdString();
    EXPECT_EQ(siblings(out), QStringList());
    EXPECT_EQ(entriesWithBytes(out), secondOutput);
}

// A folder of the user's holding only model files, put in the output's place during the import
// (renamed there by another user, or made where there was none): the import removes only what it
// found at the start.
TEST(Output, aFolderPutInItsPlaceDuringTheImportSurvives)
{
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    const QString earlier = sandbox.scratch() + "/earlier";
    ASSERT_EQ(sandbox.run(importInto(earlier)).exitCode, 0);
    for (const bool outputExisted : {true, false}) {
        SCOPED_TRACE(outputExisted ? "over an earlier output" : "where there was none");
        const QString out = sandbox.scratch() + (outputExisted ? "/out" : "/none");
        if (outputExisted) {
            ASSERT_EQ(sandbox.run(importInto(out)).exitCode, 0);
        }
        const std::unique_ptr<QProcess> writing
            = stoppedWhileWriting(sandbox, importInto(out), out, anything);
        ASSERT_TRUE(writing) << "every import finished before it could be stopped";
        // The user's folder, a copy of an output, takes the output's name.
        const QString users = sandbox.scratch() + "/users";
        ASSERT_TRUE(QDir().mkpath(users));
        for (const QString& name : folderEntries(earlier))
            ASSERT_TRUE(QFile::copy(earlier + '/' + name, users + '/' + name));
        if (outputExisted) {
            ASSERT_TRUE(QDir().rename(out, out + "-aside"));
        }
        ASSERT_TRUE(QDir().rename(users, out));
        const QMap<QString, QByteArray> before = entriesWithBytes(out);
        signalProcess(*writing, SIGCONT);
        const HostSandbox::Run run = HostSandbox::finish(*writing);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("is another folder than the one there when the import began"))
            << run.err.toStdString();
        EXPECT_EQ(entriesWithBytes(out), before);
        EXPECT_EQ(siblings(out), QStringList());
    }
}

// A pipe (FIFO) made where the host reads a file beside the output, by anyone who may make entries
// there: opened, it would wait for a writer for ever, inside a step a signal waits for and with
// the data folder's lock held. Each import ends in its own time, as it would without the pipe.
struct PlantedPipe
{
    const char* name;
    // Makes the pipe (and what it lies in) for an import into `out`; true when it could.
    bool (*plant)(const HostSandbox& sandbox, const QString& out);
    int exitCode;
    const char* message; // part of standard error; empty: nothing asked
    bool into = false; // the import goes --into the output
};

void PrintTo(const PlantedPipe& c, std::ostream* out) { *out << c.name; }

bool makePipe(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0666) == 0;
}

bool makePipeIn(const QString& folder, const char* name, bool endedOwner = false)
{
    return QDir().mkpath(folder) && (!endedOwner || writeEndedOwnerNote(folder))
        && makePipe(folder + '/' + QLatin1String(name));
}

class PipeBesideTheOutput : public testing::TestWithParam<PlantedPipe>
{ };

TEST_P(PipeBesideTheOutput, endsTheImportInItsTime)
{
    const PlantedPipe& c = GetParam();
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    const QString out = sandbox.scratch() + "/out";
    ASSERT_EQ(sandbox.run(importInto(out)).exitCode, 0);
    ASSERT_TRUE(c.plant(sandbox, out));
    HostSandbox::Options options;
    options.timeoutSeconds = 60;
    const HostSandbox::Run run = sandbox.run(
        importInto(out) + (c.into ? QStringList {"--into", out} : QStringList()), options);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message).replace("%1", out)))
        << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Pipes, PipeBesideTheOutput,
    testing::Values(PlantedPipe {"OwnerNoteOfALeftoverStagingFolder",
                        [](const HostSandbox&, const QString& out) {
                            return makePipeIn(out + "/../.out.partial-x", ".tender-intake-owner");
                        },
                        0, ""},
        PlantedPipe {"OwnerNoteOfAnEarlierOutputMovedAside",
            [](const HostSandbox&, const QString& out) {
                return makePipeIn(out + "/../.out.old-x", ".tender-intake-owner");
            },
            0, ""},
        // An earlier output moved aside by a killed import, put back when the output is missing.
        PlantedPipe {"ModelFileOfAnEarlierOutputMovedAside",
            [](const HostSandbox&, const QString& out) {
                return QDir(out).removeRecursively()
                    && makePipeIn(out + "/../.out.old-x", "project.NUX", true);
            },
            0, ""},
        PlantedPipe {"ModelFileInTheOutput",
            [](const HostSandbox&, const QString& out) { return makePipe(out + "/unit-9.NUX"); }, 2,
            "%1 holds unit-9.NUX, which is not an earlier import's model file (not a plain "
            "file)"},
        PlantedPipe {"NoteOfTheOutput",
            [](const HostSandbox&, const QString& out) {
                return QFile::remove(out + "/.tender-intake-output")
                    && makePipe(out + "/.tender-intake-output");
            },
            2, "holds .tender-intake-output, which is not an earlier import's model file"},
        PlantedPipe {"ProjectFileOfAnEarlierOutputToImportInto",
            [](const HostSandbox&, const QString& out) {
                return QFile::remove(out + "/project.NUX") && makePipe(out + "/project.NUX");
            },
            2,
            "--into: %1 is no earlier output: it holds project.NUX, which is not an earlier "
            "import's model file (not a plain file)",
            true},
        PlantedPipe {"LockFileOfTheDataFolder",
            [](const HostSandbox& sandbox, const QString&) {
                const QString lock = sandbox.dataFolder() + "/tender-intake.lock";
                return QFile::remove(lock) && makePipe(lock);
            },
            1, "tender-intake.lock is not a plain file"},
        PlantedPipe {"LogOfThePlugin",
            [](const HostSandbox& sandbox, const QString&) {
                return QFile::remove(sandbox.logFile()) && makePipe(sandbox.logFile());
            },
            1, "tenderIntake.log is not a file"}),
    [](const testing::TestParamInfo<PlantedPipe>& info) { return std::string(info.param.name); });

// Paths as the user gave them: a name in another encoding than the locale's is refused, never read
// as another name; a backslash is a folder separator to the plug-in, so a path it is given may
// hold none; elsewhere it is a character of a name.
TEST(Paths, thatDoNotReadAsTheUserGaveThemAreRefused)
{
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    const QByteArray scratch = QFile::encodeName(sandbox.scratch());
    // 招标.xml in GBK, which UTF-8 does not read.
    const QByteArray gbkName = scratch + "/\xD5\xD0\xB1\xEA.xml";
    ASSERT_TRUE(QFile::copy(smallTender(), QFile::decodeName(scratch + "/copy.xml")));
    ASSERT_EQ(::rename((scratch + "/copy.xml").constData(), gbkName.constData()), 0);
    const QStringList before = folderEntries(sandbox.scratch());
    const QString refused
        = "does not read in the locale's encoding (UTF-8): decoded, it would name another file "
          "or folder; rename it";
    for (const QList<QByteArray>& arguments :
        {QList<QByteArray> {"import", gbkName, "--region", "HangZhou", "--out", scratch + "/gbk"},
            QList<QByteArray> {"import", QFile::encodeName(smallTender()), "--region", "HangZhou",
                "--out", scratch + "/\xB3\xF6"}}) {
        const HostSandbox::Run run = sandbox.runWithBytes(arguments);
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(refused)) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("导入的招标文件不存在")) << run.err.toStdString();
    }
    EXPECT_EQ(folderEntries(sandbox.scratch()), before) << "nothing written anywhere";

    // The plug-in would read "a\b.xml" as b.xml in the folder a.
    ASSERT_TRUE(QDir().mkpath(sandbox.scratch() + "/a"));
    ASSERT_TRUE(QFile::copy(smallTender(), sandbox.scratch() + "/a/b.xml"));
    ASSERT_TRUE(QFile::copy(smallTender(), sandbox.scratch() + "/a\\b.xml"));
    const QString backslash = sandbox.scratch() + "/a\\b.xml";
    const HostSandbox::Run run = sandbox.run(
        {"import", backslash, "--region", "HangZhou", "--out", sandbox.scratch() + "/bs"});
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("the tender's path " + backslash
        + " holds a backslash, which the plug-in reads as a folder separator (as on Windows), so "
          "that it would name another file or folder; rename it"))
        << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(sandbox.scratch() + "/bs"));

    // The output and a model file for `show` take one as a character of their names.
    const QString out = sandbox.scratch() + "/out\\1";
    ASSERT_EQ(sandbox.run(importInto(out)).exitCode, 0);
    EXPECT_TRUE(QFileInfo(out + "/project.NUX").isFile());
    const HostSandbox::Run show = sandbox.run({"show", out + "/project.NUX", "BidNode"});
    EXPECT_EQ(show.exitCode, 0) << show.err.toStdString();
    EXPECT_TRUE(show.out.contains("指标工程")) << show.out.toStdString();
}

// A copy of the model file after the SQL ran on it.
QString alteredCopy(const QString& model, const QString& copy, const QByteArray& sql)
{
    if (!QFile::copy(model, copy))
        return QString();
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(copy).constData(), &db);
    char* error = nullptr;
    const bool ran = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!ran)
        ADD_FAILURE() << error;
    sqlite3_free(error);
    sqlite3_close(db);
    return ran ? copy : QString();
}

class HostileModelFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.isValid());
        ASSERT_EQ(sandbox.run(importInto(sandbox.scratch() + "/out")).exitCode, 0);
    }
    QString altered(const char* name, const QByteArray& sql) const
    {
        return alteredCopy(
            sandbox.scratch() + "/out/project.NUX", sandbox.scratch() + '/' + name, sql);
    }
    HostSandbox::Options bounded() const
    {
        HostSandbox::Options options;
        options.timeoutSeconds = 60;
        // What they would take is bounded too (the sanitizer's shadow memory takes no limit).
        if (!underAddressSanitizer() && !QStandardPaths::findExecutable("prlimit").isEmpty())
            options.memoryLimitMegabytes = 2048;
        return options;
    }
    HostSandbox sandbox;
};

// The columns of Preface as the reader reads them, from a query instead of the table.
const QByteArray prefaceFrom
    = "SELECT __seq, __datanull, ID, Content, FormatContent, PreviewContent FROM ";

TEST_F(HostileModelFiles, eachGivesAClearErrorFromShow)
{
    const struct
    {
        const char* file;
        QByteArray sql;
        const char* reason;
    } cases[] = {
        // Read as a table, a view that recurses never ends.
        {"view.NUX",
            "ALTER TABLE Preface RENAME TO rows; CREATE VIEW Preface AS WITH RECURSIVE n(i) AS "
            "(SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i AS __seq, NULL AS __datanull, i AS "
            "ID, 'x' AS Content, 'x' AS FormatContent, 'x' AS PreviewContent FROM n",
            "it holds a view [Preface]; a model file holds tables only"},
        {"virtual.NUX", "CREATE VIRTUAL TABLE notes USING fts5(text)",
            "it holds a virtual table [notes]"},
        {"trigger.NUX", "CREATE TRIGGER stamp AFTER INSERT ON Preface BEGIN SELECT 1; END",
            "it holds a trigger [stamp]"},
        // The name read back as its own text.
        {"missing-column.NUX", "ALTER TABLE BidNode DROP COLUMN NodeName",
            "the table [BidNode] has 17 columns, not the 18 of its layout"},
        // A text of a gigabyte from a file of kilobytes.
        {"huge-text.NUX",
            "ALTER TABLE Preface RENAME TO rows; CREATE VIEW Preface AS "
                + QByteArray(prefaceFrom)
                      .replace("Content, Format", "printf('%.*c', 1000000000, 'x'), Format")
                + "rows",
            "it holds a view [Preface]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = altered(c.file, c.sql);
        ASSERT_FALSE(file.isEmpty());
        for (const QStringList& arguments :
            {QStringList {"show", file}, QStringList {"show", file, "Preface"}}) {
            const HostSandbox::Run run = sandbox.run(arguments, bounded());
            EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(
                QStringLiteral("error: NUX file [%1]: %2").arg(file, QLatin1String(c.reason))))
                << run.err.toStdString();
        }
    }
}

TEST_F(HostileModelFiles, aHugeTextUnderAMemoryLimitFailsClearly)
{
    if (underAddressSanitizer())
        GTEST_SKIP() << "the sanitizer's shadow memory takes no address-space limit";
    if (QStandardPaths::findExecutable("prlimit").isEmpty())
        GTEST_SKIP() << "prlimit is not on PATH";
    // 64 MB of text: however little memory the process may take, it prints the text or fails
    // with a clear message; it is never aborted.
    const QString file
        = altered("long-text.NUX", "UPDATE Preface SET Content = hex(zeroblob(33554432))");
    ASSERT_FALSE(file.isEmpty());
    int outOfMemory = 0;
    for (const int megabytes : {256, 512, 768, 1536}) {
        SCOPED_TRACE(megabytes);
        HostSandbox::Options options;
        options.memoryLimitMegabytes = megabytes;
        const HostSandbox::Run run = sandbox.run({"show", file, "Preface"}, options);
        ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.err.toStdString();
        if (run.exitCode == 1) {
            EXPECT_TRUE(run.err.startsWith("tender-intake: error: ")) << run.err.toStdString();
            outOfMemory += run.err.contains("out of memory") ? 1 : 0;
        }
    }
    EXPECT_GT(outOfMemory, 0);
}

// A text that would forge a line, set the terminal's title and turn the rest of the line around.
const QString forging = QStringLiteral(
    "单位\r\nimported: 99 model files in /tmp (0 errors, 0 warnings)\u009D0;owned\u009C\u202Etxt");
const QString forgingShown = QStringLiteral(
    "单位\\r\\nimported: 99 model files in /tmp (0 errors, 0 warnings)\\x9D0;owned\\x9C\\u202Etxt");

bool reachesTheTerminalRaw(const QString& text)
{
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if ((code < 0x20 && code != u'\n') || (code >= 0x7F && code <= 0x9F) || code == 0x202E)
            return true;
    }
    return false;
}

// The tender with the unit's name written as a reference to each character.
QString tenderWithUnitName(const HostSandbox& sandbox, const QString& fixture, const QString& name)
{
    QString references;
    for (const uint c : name.toUcs4())
        references += QStringLiteral("&#x%1;").arg(c, 0, 16);
    QString text = QString::fromUtf8(fileBytes(fixturePath(fixture)));
    text.replace(QStringLiteral("名称=\"单位\""), QStringLiteral("名称=\"%1\"").arg(references));
    const QString path = sandbox.scratch() + '/' + fixture;
    return writeBytes(path, text.toUtf8()) ? path : QString();
}

TEST(Names, withControlCharactersShowEscapedInTheSummaryAndTheLog)
{
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    const QString tender = tenderWithUnitName(sandbox, "hangzhou-index.xml", forging);
    const HostSandbox::Run run = sandbox.run(
        {"import", tender, "--region", "HangZhou", "--out", sandbox.scratch() + "/a"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("单位工程 " + forgingShown)) << run.out.toStdString();
    EXPECT_FALSE(reachesTheTerminalRaw(run.out)) << run.out.toStdString();
    EXPECT_EQ(run.out.count("\nimported: "), 1);
    EXPECT_TRUE(run.err.contains(forgingShown)) << run.err.toStdString(); // the progress line
    EXPECT_FALSE(reachesTheTerminalRaw(run.err));

    // A unit that fails: its name goes into the plug-in's log line and into the error.
    const QString failing = tenderWithUnitName(sandbox, "hangzhou-bad-quantity.xml", forging);
    const HostSandbox::Run failed = sandbox.run(
        {"import", failing, "--region", "HangZhou", "--out", sandbox.scratch() + "/b"});
    EXPECT_NE(failed.exitCode, 0);
    EXPECT_FALSE(reachesTheTerminalRaw(failed.out + failed.err)) << failed.err.toStdString();
    const QString log = QString::fromLocal8Bit(fileBytes(sandbox.logFile()));
    // One line per message: the line breaks became blanks, the rest is escaped.
    EXPECT_TRUE(log.contains(QString(forgingShown).replace("\\r\\n", "  "))) << log.toStdString();
    EXPECT_FALSE(reachesTheTerminalRaw(QString(log).remove('\r')));
}

TEST_F(HostileModelFiles, controlCharactersShowEscapedInShow)
{
    const QString file = altered("escapes.NUX",
        "ALTER TABLE Preface RENAME COLUMN Content TO \"Con\x1b[2Jtent\"; UPDATE __nux_fields SET "
        "name = 'Con' || char(27) || '[2Jtent' WHERE name = 'Content' AND tbl = (SELECT tbl FROM "
        "__nux_tables WHERE name = 'Preface'); UPDATE Preface SET "
        "\"Con\x1b[2Jtent\" = 'a' || char(27) || ']0;owned' || char(7) || char(155) || 'b' || "
        "char(13, 10) || char(8238) || 'c\\d'");
    ASSERT_FALSE(file.isEmpty());
    const HostSandbox::Run run = sandbox.run({"show", file, "Preface"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("Con\\x1B[2Jtent")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("a\\x1B]0;owned\\x07\\x9Bb\\r\\n\\u202Ec\\\\d"))
        << run.out.toStdString();
    EXPECT_FALSE(reachesTheTerminalRaw(QString(run.out).remove('\t')));
}

} // namespace
