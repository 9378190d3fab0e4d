// `tender-intake import --into DIR`: a tender taken in over an earlier output, as a user takes in
// an amended tender. It goes only into an earlier output of its own region, gives what a fresh
// import gives (apart from what a re-import keeps on purpose), and leaves the earlier output as it
// was until the new one takes its place.

#include "HostTestSupport.h"
#include "Support/AmendedTenders.h"
#include "TKVHostTemplates.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>

#include <csignal>
#include <vector>

namespace {

// Every region of the host's region table.
std::vector<QString> regions()
{
    std::vector<QString> names;
    const TKVHostTemplates templates;
    for (const TKVHostRegion& region : templates.regions())
        names.push_back(region.name);
    return names;
}

QString example(const QString& region)
{
    const QDir folder(QStringLiteral(TENDERINTAKE_SOURCE_DIR "/examples/") + region);
    const QStringList tenders = folder.entryList({QStringLiteral("*.xml")}, QDir::Files);
    return tenders.isEmpty() ? QString() : folder.filePath(tenders.first());
}

QStringList problemCodes(const QJsonObject& report)
{
    QStringList codes;
    for (const QJsonValue& problem : report.value("problems").toArray())
        codes.append(problem.toObject().value("code").toString());
    return codes;
}

QStringList import(const QString& tender, const QString& region, const QStringList& more)
{
    return QStringList {"import", tender, "--region", region, "--json"} + more;
}

// The model file with its references to units under the ids the new output gives them: every
// integer BidNodeID outside the bid structure, and a PID that is no foreign key (the materials of
// TaiZhouYuHuan's units name their unit so), whose value the map names takes the new id. An --into
// names its units anew, and the rows a re-import keeps from the earlier models keep the earlier
// ids: the earlier, the fresh and the new models are compared under one id per unit.
NUXModel withUnitIds(const QString& file, const QHash<int, int>& newIds)
{
    const NUXModel model = loadModelFile(file);
    const NUXTables tables = model[0].tables();
    for (int t = 0; t < tables.count(); ++t) {
        const NUXTable table = tables[t];
        if (table.isSelfName("BidNode"))
            continue;
        for (const char* name : {"BidNodeID", "PID"}) {
            const NUXFieldSchema field = table.tableSchema().findField(QLatin1String(name));
            if (field.isNull() || field.isForeignKey() || field.fieldKind() == nfkKey)
                continue;
            for (int r = 0; r < table.recordCount(); ++r) {
                const NUXRecord row = table[r];
                if (!row.isNull(name) && newIds.contains(row.asInteger(name)))
                    row.setAsInteger(name, newIds.value(row.asInteger(name)));
            }
        }
    }
    return model;
}

// Where an --into of a region differs from a fresh import of the same tender, model by model,
// GUIDs and row order aside, except for the rows a re-import keeps on purpose: those the amended
// tenders' list names for the region, and, since the host imports into the earlier project model,
// the tender materials that the project information appends again. Empty when it does not.
QString intoDifference(const QString& region, const QString& earlier, const QString& into,
    const QJsonObject& intoReport, const QString& fresh, const QJsonObject& freshReport)
{
    const QJsonArray intoUnits = intoReport.value("units").toArray();
    const QJsonArray freshUnits = freshReport.value("units").toArray();
    if (intoUnits.size() != freshUnits.size())
        return QStringLiteral("%1 units against %2").arg(intoUnits.size()).arg(freshUnits.size());
    QHash<int, int> newIdOfEarlier;
    for (const QJsonValue& unit : intoUnits)
        newIdOfEarlier.insert(unit.toObject().value("earlierBidNodeId").toInt(),
            unit.toObject().value("bidNodeId").toInt());

    QStringList differences;
    ImportComparison project = amendedComparison(
        region, ImportedModel::Project, withUnitIds(earlier + "/project.NUX", newIdOfEarlier));
    for (const char* table : {"TentativeMaterial", "AssignMaterial", "ProvideRateMaterial"})
        project.keptEarlierRows.append({QLatin1String(table), {}, false});
    const QString projectDifference = importDifference(
        loadModelFile(fresh + "/project.NUX"), loadModelFile(into + "/project.NUX"), project);
    if (!projectDifference.isEmpty())
        differences.append(QStringLiteral("project model: ") + projectDifference);
    for (int i = 0; i < intoUnits.size(); ++i) {
        const QJsonObject unit = intoUnits[i].toObject();
        const QJsonObject freshUnit = freshUnits[i].toObject();
        const QString name = unit.value("name").toString();
        const int id = unit.value("bidNodeId").toInt();
        const int earlierId = unit.value("earlierBidNodeId").toInt();
        if (name != freshUnit.value("name").toString() || earlierId == 0) {
            differences.append(QStringLiteral("%1: not the fresh import's %2, or no earlier unit")
                                   .arg(name, freshUnit.value("name").toString()));
            continue;
        }
        const QString difference
            = importDifference(withUnitIds(fresh + '/' + freshUnit.value("file").toString(),
                                   {{freshUnit.value("bidNodeId").toInt(), id}}),
                withUnitIds(into + '/' + unit.value("file").toString(), {{earlierId, id}}),
                amendedComparison(region, ImportedModel::Job,
                    withUnitIds(earlier + QStringLiteral("/unit-%1.NUX").arg(earlierId),
                        {{earlierId, id}})));
        if (!difference.isEmpty())
            differences.append(name + QStringLiteral(": ") + difference);
    }
    return differences.join(QLatin1Char('\n'));
}

class IntoEveryRegion : public testing::TestWithParam<QString>
{ };

TEST_P(IntoEveryRegion, givesWhatAFreshImportGivesAndReplacesOnlyWhenAsked)
{
    const QString region = GetParam();
    const QString tender = example(region);
    ASSERT_FALSE(tender.isEmpty());
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    const QString first = sandbox.scratch() + "/first";
    const QString second = sandbox.scratch() + "/second";
    const HostSandbox::Run earlier = sandbox.run(import(tender, region, {"--out", first}));
    ASSERT_EQ(earlier.exitCode, 0) << earlier.err.toStdString();
    const QMap<QString, QByteArray> firstBytes = entriesWithBytes(first);
    EXPECT_TRUE(firstBytes.contains(".tender-intake-output"));

    const HostSandbox::Run into
        = sandbox.run(import(tender, region, {"--into", first, "--out", second}));
    ASSERT_EQ(into.exitCode, 0) << into.err.toStdString();
    const QJsonObject report = into.report();
    EXPECT_EQ(report.value("into").toString(), first);
    EXPECT_EQ(report.value("output").toString(), second);
    EXPECT_FALSE(problemCodes(report).contains("earlierUnitDropped"));
    const QJsonArray units = report.value("units").toArray();
    const QJsonArray earlierUnits = earlier.report().value("units").toArray();
    ASSERT_EQ(units.size(), earlierUnits.size());
    for (int i = 0; i < units.size(); ++i) {
        // Each unit went into the model of the same earlier unit, and is named by its new id.
        EXPECT_EQ(units[i].toObject().value("earlierBidNodeId").toInt(),
            earlierUnits[i].toObject().value("bidNodeId").toInt());
        EXPECT_EQ(units[i].toObject().value("name"), earlierUnits[i].toObject().value("name"));
        const QString file = units[i].toObject().value("file").toString();
        EXPECT_EQ(file,
            QStringLiteral("unit-%1.NUX").arg(units[i].toObject().value("bidNodeId").toInt()));
        EXPECT_GT(loadModelFile(second + '/' + file).databaseCount(), 0);
    }
    EXPECT_EQ(entriesWithBytes(first), firstBytes) << "--out leaves the earlier output as it was";

    const QString fresh = sandbox.scratch() + "/fresh";
    const HostSandbox::Run afresh = sandbox.run(import(tender, region, {"--out", fresh}));
    ASSERT_EQ(afresh.exitCode, 0) << afresh.err.toStdString();
    EXPECT_EQ(intoDifference(region, first, second, report, fresh, afresh.report()), QString());

    // Without --out the new output takes the earlier one's place.
    const HostSandbox::Run replacing = sandbox.run(import(tender, region, {"--into", second}));
    ASSERT_EQ(replacing.exitCode, 0) << replacing.err.toStdString();
    QStringList files {".tender-intake-output", "project.NUX"};
    for (const QJsonValue& unit : replacing.report().value("units").toArray())
        files.append(unit.toObject().value("file").toString());
    files.sort();
    EXPECT_EQ(folderEntries(second), files);
    EXPECT_EQ(siblings(second), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Into, IntoEveryRegion, testing::ValuesIn(regions()),
    [](const testing::TestParamInfo<QString>& info) { return info.param.toStdString(); });

// An amended tender (补遗) taken in over an earlier output, in every region, gives what a fresh
// import of the amended tender gives (intoDifference).
class IntoAmendedTender : public testing::TestWithParam<AmendedTender>
{ };

TEST_P(IntoAmendedTender, givesWhatAFreshImportOfTheAmendedTenderGives)
{
    const AmendedTender& t = GetParam();
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    const QString earlier = sandbox.scratch() + "/earlier";
    const QString into = sandbox.scratch() + "/into";
    const QString fresh = sandbox.scratch() + "/fresh";
    const HostSandbox::Run first = sandbox.run(import(t.tender, t.region, {"--out", earlier}));
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const HostSandbox::Run amended
        = sandbox.run(import(t.amended, t.region, {"--into", earlier, "--out", into}));
    ASSERT_EQ(amended.exitCode, 0) << amended.err.toStdString();
    const HostSandbox::Run afresh = sandbox.run(import(t.amended, t.region, {"--out", fresh}));
    ASSERT_EQ(afresh.exitCode, 0) << afresh.err.toStdString();

    EXPECT_EQ(intoDifference(t.region, earlier, into, amended.report(), fresh, afresh.report()),
        QString());
}

INSTANTIATE_TEST_SUITE_P(Regions, IntoAmendedTender, testing::ValuesIn(amendedTenders()),
    [](const testing::TestParamInfo<AmendedTender>& info) {
        return info.param.region.toStdString();
    });

// What is no earlier output of the tender's region is refused before anything is read.
struct RefusedFolder
{
    const char* name;
    // Makes the folder from an earlier HangZhou output; true when it could.
    bool (*make)(const HostSandbox& sandbox, const QString& earlier, const QString& folder);
    const char* message; // after "--into: "
    bool asUser = false;
};

void PrintTo(const RefusedFolder& c, std::ostream* out) { *out << c.name; }

class IntoRefused : public testing::TestWithParam<RefusedFolder>
{ };

bool copyFolder(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QString& name : folderEntries(from)) {
        if (!QFile::copy(from + '/' + name, to + '/' + name))
            return false;
    }
    return true;
}

TEST_P(IntoRefused, asBadUsageThatSaysWhy)
{
    const RefusedFolder& c = GetParam();
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    const QString earlier = sandbox.scratch() + "/earlier";
    ASSERT_EQ(sandbox.run({"import", example("HangZhou"), "--region", "HangZhou", "--out", earlier})
                  .exitCode,
        0);
    const QString folder = sandbox.scratch() + "/folder";
    ASSERT_TRUE(c.make(sandbox, earlier, folder));
    const QMap<QString, QByteArray> before = entriesWithBytes(folder);
    const QStringList scratch = folderEntries(sandbox.scratch());

    HostSandbox::Options options;
    options.asUser = c.asUser;
    const HostSandbox::Run run = sandbox.run(
        {"import", example("HangZhou"), "--region", "HangZhou", "--into", folder, "--json"},
        options);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    const QString message = run.report().value("failure").toObject().value("message").toString();
    EXPECT_EQ(message, QStringLiteral("--into: ") + QString::fromUtf8(c.message).arg(folder))
        << message.toStdString();
    EXPECT_FALSE(run.err.contains("reading the tender")) << "refused before the import";
    EXPECT_EQ(entriesWithBytes(folder), before);
    EXPECT_EQ(folderEntries(sandbox.scratch()), scratch);
}

INSTANTIATE_TEST_SUITE_P(Into, IntoRefused,
    testing::Values(
        RefusedFolder {"AnOutputOfAnotherRegion",
            [](const HostSandbox& sandbox, const QString&, const QString& folder) {
                return sandbox
                           .run({"import", example("TaiZhouLinHai"), "--region", "TaiZhouLinHai",
                               "--out", folder})
                           .exitCode
                    == 0;
            },
            "%1 is the output of an import for the region TaiZhouLinHai, not HangZhou: an import "
            "goes only into an output of its own region"},
        RefusedFolder {"AnEmptyFolder",
            [](const HostSandbox&, const QString&, const QString& folder) {
                return QDir().mkpath(folder);
            },
            "%1 is no earlier output: it holds no project.NUX"},
        RefusedFolder {"AFolderOfTheUsers",
            [](const HostSandbox&, const QString& earlier, const QString& folder) {
                return copyFolder(earlier, folder)
                    && writeBytes(folder + "/notes.txt", "the quantities I checked");
            },
            "%1 is no earlier output: it holds notes.txt, which is not an earlier import's model "
            "file (not a model file)"},
        RefusedFolder {"AnOutputWithoutItsNote",
            [](const HostSandbox&, const QString& earlier, const QString& folder) {
                return copyFolder(earlier, folder)
                    && QFile::remove(folder + "/.tender-intake-output");
            },
            "%1 holds no note of the region it was imported for (.tender-intake-output): an "
            "earlier version of tender-intake wrote it, or it is no output; import the tender "
            "afresh with --out"},
        RefusedFolder {"ANoteOfTheUsers",
            [](const HostSandbox&, const QString& earlier, const QString& folder) {
                return copyFolder(earlier, folder)
                    && writeBytes(folder + "/.tender-intake-output", "region=HangZhou");
            },
            "%1 is no earlier output: it holds .tender-intake-output, which is not an earlier "
            "import's model file (not the note an import writes)"},
        RefusedFolder {"AFile",
            [](const HostSandbox&, const QString&, const QString& folder) {
                return writeBytes(folder, "not a folder");
            },
            "the folder %1 does not exist"},
        // The new output replaces the folder, which the user may not change.
        RefusedFolder {"AReadOnlyOutput",
            [](const HostSandbox&, const QString& earlier, const QString& folder) {
                return copyFolder(earlier, folder)
                    && QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
            },
            "the new output takes the place of %1 (--out names another folder): cannot write "
            "into the output folder %1: Permission denied",
            true}),
    [](const testing::TestParamInfo<RefusedFolder>& info) { return std::string(info.param.name); });

TEST(Into, aReadOnlyEarlierOutputGoesIntoAnotherFolder)
{
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    const QString earlier = sandbox.scratch() + "/earlier";
    ASSERT_EQ(sandbox.run({"import", example("HangZhou"), "--region", "HangZhou", "--out", earlier})
                  .exitCode,
        0);
    ASSERT_TRUE(QFile::setPermissions(earlier, QFile::ReadOwner | QFile::ExeOwner));
    const QMap<QString, QByteArray> before = entriesWithBytes(earlier);
    HostSandbox::Options asUser;
    asUser.asUser = true;
    const HostSandbox::Run run
        = sandbox.run({"import", example("HangZhou"), "--region", "HangZhou", "--into", earlier,
                          "--out", sandbox.scratch() + "/new"},
            asUser);
    QFile::setPermissions(earlier, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(entriesWithBytes(earlier), before);
}

// The amended tender renames a unit (its id stays), leaves one out and adds one.
TEST(Into, anAmendedTenderKeepsTheUnitsItStillHas)
{
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    const QString tender = example("HangZhou");
    const QString earlier = sandbox.scratch() + "/earlier";
    const HostSandbox::Run first = sandbox.run(import(tender, "HangZhou", {"--out", earlier}));
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    QHash<QString, int> earlierIds;
    for (const QJsonValue& unit : first.report().value("units").toArray())
        earlierIds.insert(
            unit.toObject().value("name").toString(), unit.toObject().value("bidNodeId").toInt());

    QString text = QString::fromUtf8(fileBytes(tender));
    const int installStart = text.indexOf("<专业工程 名称=\"宿舍楼安装工程\"");
    const int installEnd
        = text.indexOf("</专业工程>", installStart) + QString("</专业工程>").size();
    ASSERT_GT(installStart, 0);
    QString install = text.mid(installStart, installEnd - installStart);
    text.remove(installStart, installEnd - installStart);
    text.replace("名称=\"宿舍楼建筑工程\"", "名称=\"宿舍楼土建工程\"");
    install.replace("宿舍楼安装工程", "宿舍楼消防工程").replace("HZJS-DW-0102", "HZJS-DW-0103");
    text.replace("</专业工程>", "</专业工程>\n      " + install);
    const QString amended = sandbox.scratch() + "/amended.xml";
    ASSERT_TRUE(writeBytes(amended, text.toUtf8()));

    const QString out = sandbox.scratch() + "/new";
    const HostSandbox::Run run
        = sandbox.run(import(amended, "HangZhou", {"--into", earlier, "--out", out}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QHash<QString, QJsonValue> intoIds;
    for (const QJsonValue& unit : run.report().value("units").toArray())
        intoIds.insert(
            unit.toObject().value("name").toString(), unit.toObject().value("earlierBidNodeId"));
    EXPECT_EQ(intoIds.value("宿舍楼土建工程").toInt(), earlierIds.value("宿舍楼建筑工程"));
    EXPECT_TRUE(intoIds.value("宿舍楼消防工程").isNull()) << "a new unit starts from the template";
    EXPECT_EQ(intoIds.value("门卫室").toInt(), earlierIds.value("门卫室"));
    QStringList dropped;
    for (const QJsonValue& problem : run.report().value("problems").toArray()) {
        if (problem.toObject().value("code") == "earlierUnitDropped") {
            EXPECT_EQ(problem.toObject().value("level"), "warning");
            dropped.append(problem.toObject().value("message").toString());
        }
    }
    const QString droppedText = QStringLiteral("the earlier output's unit \"宿舍楼安装工程\" "
                                               "(BidNodeID %1, unit-%1.NUX) has no counterpart "
                                               "in this tender: it is not carried over")
                                    .arg(earlierIds.value("宿舍楼安装工程"));
    EXPECT_EQ(dropped, QStringList {droppedText});

    const HostSandbox::Run summary = sandbox.run({"import", amended, "--region", "HangZhou",
        "--into", earlier, "--out", sandbox.scratch() + "/summary"});
    ASSERT_EQ(summary.exitCode, 0) << summary.err.toStdString();
    const QString flat = summary.out.simplified();
    EXPECT_TRUE(flat.contains(QStringLiteral("into %1 (the earlier output: 4 of the 5 units "
                                             "imported into its models)")
                                  .arg(earlier)))
        << summary.out.toStdString();
    EXPECT_TRUE(
        flat.contains(QStringLiteral("(was unit-%1.NUX)").arg(earlierIds.value("宿舍楼建筑工程"))))
        << summary.out.toStdString();
    EXPECT_TRUE(flat.contains(droppedText)) << summary.out.toStdString();
}

TEST(Into, theEarlierOutputStaysAsItWasUntilTheNewOneTakesItsPlace)
{
    HostSandbox sandbox;
    ASSERT_TRUE(sandbox.isValid());
    const QString out = sandbox.scratch() + "/out";
    const QStringList arguments {"import", example("HangZhou"), "--region", "HangZhou"};
    ASSERT_EQ(sandbox.run(arguments + QStringList {"--out", out}).exitCode, 0);
    const QMap<QString, QByteArray> before = entriesWithBytes(out);

    const std::unique_ptr<QProcess> writing
        = stoppedWhileWriting(sandbox, arguments + QStringList {"--into", out}, out,
            [](const QStringList& entries) { return entries.contains("project.NUX"); });
    ASSERT_TRUE(writing) << "every import finished before it could be stopped";
    EXPECT_EQ(entriesWithBytes(out), before);
    signalProcess(*writing, SIGCONT);
    const HostSandbox::Run run = HostSandbox::finish(*writing);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_NE(entriesWithBytes(out), before);
    EXPECT_TRUE(folderEntries(out).contains("unit-10.NUX")) << "named by the new ids";
    EXPECT_EQ(siblings(out), QStringList());
}

} // namespace
