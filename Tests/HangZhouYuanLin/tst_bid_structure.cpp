// HangZhouYuanLin's bid rows (HangZhou's), its editor units (job nodes without sections) and the
// trace of the materials whose price the bidders quote.

#include "HangZhouYuanLinTest.h"

#include "HangZhouYuanLin/TKVHangZhouYuanLinEbiddingDataNode.h"
#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

using namespace HangZhouYuanLinTests;
namespace F = TKVFieldNames;
namespace O = TKVOptionNames;
namespace T = TKVTableNames;

namespace {

// The tree is left to the tests, because some of them have to read or change the bid table before
// it is built.
class BidRows : public HangZhouYuanLinTest
{ };

// Sets the template name and reads the whole fixture project, so that a test can go straight to
// the editor rows: type 3 for the bid, type 4 for a building.
class EditorUnits : public HangZhouYuanLinTest
{
protected:
    void SetUp() override
    {
        HangZhouYuanLinTest::SetUp();
        NUXPropTable(hostTable(T::Option))
            .setAsString(O::JobTplName, QStringLiteral("杭州市园林绿化工程计价模板"));
        initProject(fixture());
    }
};

// Adds nothing to its base; it exists as a suite of its own for the instantiation at the end to
// name.
class RateToQuoteMaterials : public HangZhouYuanLinTest
{ };

} // namespace

TEST_P(BidRows, KeepTheTradesElevenToThirteenAndNumberUnitsWithoutACode)
{
    // The type is mapped, not copied: 2 becomes 3, 3 becomes 5 and 10 becomes 2, while 11, 12 and
    // 13 pass through. A missing or empty type, 9, 14 and a text that is no number all give 1.
    const struct
    {
        const char* specialty; // nullptr: no attribute
        int trade;
    } cases[] = {{nullptr, 1}, {"", 1}, {"1", 1}, {"2", 3}, {"3", 5}, {"4", 4}, {"8", 8}, {"9", 1},
        {"10", 2}, {"11", 11}, {"12", 12}, {"13", 13}, {"14", 1}, {"abc", 1}};
    QByteArray units;
    int code = 0;
    for (const auto& c : cases) {
        const QByteArray number = QByteArray::number(++code);
        // A unit without the attribute is called U- and one with an empty attribute U, so both can
        // be found by name. The zero before the number makes codes such as 01 and 010, which would
        // lose it if they were read as numbers.
        units += "<专业工程 名称=\"U" + QByteArray(c.specialty ? c.specialty : "-") + "\" 编号=\"0"
            + number + "\" 专业工程ID=\"G" + number + "\"";
        if (c.specialty)
            units += " 专业类型=\"" + QByteArray(c.specialty) + "\"";
        units += "/>";
    }
    initTree(writeTender("<招标文件><项目管理 名称=\"P\"><单位工程 名称=\"B\">" + units
        + "</单位工程></项目管理></招标文件>"));
    // Starts over so that each case meets the number it was written with.
    code = 0;
    for (const auto& c : cases) {
        const QString name
            = QStringLiteral("U") + QString::fromUtf8(c.specialty ? c.specialty : "-");
        const NUXRecord unit = bidRowNamed(name, 2);
        ASSERT_FALSE(unit.isNull()) << name.toStdString();
        ++code;
        EXPECT_EQ(unit.asInteger(F::Trade), c.trade) << name.toStdString();
        // 编号 numbers the unit; it is no NodeCode, and the tree locks no unit.
        EXPECT_EQ(unit.asString(F::SequenceNo), QStringLiteral("0%1").arg(code));
        EXPECT_TRUE(unit.isNull(F::NodeCode)) << name.toStdString();
        EXPECT_FALSE(unit.asBoolean(F::BQLocked)) << name.toStdString();
        EXPECT_EQ(unit.asString(F::OwnerGUID), QStringLiteral("G%1").arg(code));
        EXPECT_TRUE(unit.asBoolean(F::IsOwnerNode));
    }
}

TEST_P(BidRows, NameTheBidEditorRowAsTheProjectAndLeaveTheBuildingEditorRowsWithoutATrade)
{
    // Taken before the tree is built and read after it: the name must appear in the row that was
    // already there. For an empty list value(0) gives a default record, which the next line
    // catches.
    const NUXRecord bidEditor = bidRows(3).value(0);
    ASSERT_FALSE(bidEditor.isNull());
    initTree(fixture());
    const NUXRecord project = bidRows(0).value(0);
    EXPECT_EQ(project.asString(F::NodeName), QStringLiteral("台州市测试中学综合楼工程"));
    EXPECT_EQ(project.asString(F::OwnerGUID), QStringLiteral("TZ-PRJ"));
    EXPECT_EQ(bidEditor.asString(F::NodeName), project.asString(F::NodeName));
    // The bid-level editor row keeps its lock.
    EXPECT_FALSE(bidEditor.asBoolean(F::BQLocked));

    const QList<NUXRecord> buildingEditors = bidRows(4);
    ASSERT_EQ(buildingEditors.count(), 2);
    for (const NUXRecord& editor : buildingEditors) {
        // The parent is reached through PID and has to be a building, type 1, whose name the
        // editor row repeats.
        const NUXRecord building = editor.masterRecord(QStringLiteral("~PID"));
        EXPECT_EQ(building.asInteger(F::NodeType), 1);
        EXPECT_EQ(editor.asString(F::NodeName), building.asString(F::NodeName));
        EXPECT_TRUE(editor.asBoolean(F::BQLocked));
        EXPECT_TRUE(editor.isNull(F::Trade));
        EXPECT_TRUE(editor.isNull(F::TradeTypeID));
    }

    // The importer finds the region's own nodes for the rows.
    EXPECT_NE(dynamic_cast<HangZhouYuanLin::TKVBidNodeJobNode*>(
                  importer->findNodeByRecord(bidRowNamed(QStringLiteral("综合楼建筑工程"), 2))),
        nullptr);
    // dynamic_cast gives nullptr for a node that is not of the region's class, so a node of the
    // shared base alone fails too.
    EXPECT_NE(
        dynamic_cast<HangZhouYuanLin::TKVBidNode*>(importer->findNodeByRecord(bidEditor)), nullptr);
    EXPECT_NE(dynamic_cast<HangZhouYuanLin::TKVBuildingNode*>(
                  importer->findNodeByRecord(buildingEditors.first())),
        nullptr);
}

TEST_P(BidRows, ATableWithoutTheProjectRowGetsOneWithTheBuildingsUnderIt)
{
    const NUXTable bidNodes = hostTable(T::BidNode);
    // The filter names the project row alone, yet the table must be empty afterwards: the rows
    // below the project are expected to go with it.
    hostModel.batchRemoveRecord(bidNodes.createRecordList(QStringLiteral("NodeType = 0")));
    ASSERT_EQ(bidNodes.recordCount(), 0);
    initTree(fixture());
    const QList<NUXRecord> projects = bidRows(0);
    ASSERT_EQ(projects.count(), 1);
    const NUXRecord project = projects.first();
    // The new project row is the top of the tree, so it has no parent, and both buildings must
    // point to its id.
    EXPECT_TRUE(project.isNull(F::PID));
    EXPECT_EQ(project.asString(F::NodeName), QStringLiteral("台州市测试中学综合楼工程"));
    EXPECT_EQ(project.asString(F::OwnerGUID), QStringLiteral("TZ-PRJ"));
    const QList<NUXRecord> buildings = bidRows(1);
    ASSERT_EQ(buildings.count(), 2);
    for (const NUXRecord& building : buildings)
        EXPECT_EQ(building.asInteger(F::PID), project.id());
    EXPECT_EQ(bidRows(2).count(), 3);
    // The tree finds its units as ever.
    EXPECT_FALSE(importer->importJobModelInfo(
        newJobModel(), bidRowNamed(QStringLiteral("门卫室建筑工程"), 2)));
}

// An editor unit is a unit without sections: one empty update, then the unit's after-import
// steps for the editor's row, which tell the host and write nothing.
TEST_P(EditorUnits, TellTheHostOfTheEditorRowAndWriteNothingIntoTheirModel)
{
    // The bid editor carries the project's name and a building editor that of its building, so the
    // type is needed along with the name to find the row.
    const struct
    {
        int nodeType;
        const char* name;
    } editors[] = {{3, "台州市测试中学综合楼工程"}, {4, "综合楼"}, {4, "门卫室"}};
    for (const auto& editor : editors) {
        const NUXRecord row = bidRowNamed(QString::fromUtf8(editor.name), editor.nodeType);
        ASSERT_FALSE(row.isNull()) << editor.name;
        // Emptied first, so that a trade found after the import was written by it, and one still
        // null was left alone.
        row.setIsNull(F::Trade, true);
        host.clearCalls();
        markLog();
        // Stays at -1 if the host is not called, which no real level would be confused with.
        int updateLevel = -1;
        // The callback refers to a variable of this round and is replaced in the next round before
        // the import, so it must not be called in between.
        host.onJobReady = [&](int, const NUXModel& job) { updateLevel = job.updateLevel(); };
        const NUXModel job = newJobModel();
        // True would mean that no node was found for the editor row.
        const bool notFound = editor.nodeType == 3
            ? importer->importBidEditorModelInfo(job, row)
            : importer->importBuildingEditorModelInfo(job, row);
        EXPECT_FALSE(notFound) << editor.name;

        const QList<RecordingHost::Call> ready = host.callsNamed(QStringLiteral("jobReady"));
        ASSERT_EQ(ready.count(), 1) << editor.name;
        EXPECT_EQ(ready.first().bidNodeId, row.id()) << editor.name;
        EXPECT_TRUE(ready.first().model == job) << editor.name;
        // Inside the editor's own bracket alone: it lands once its import returns.
        EXPECT_EQ(updateLevel, 1) << editor.name;
        EXPECT_EQ(host.callNames(), QStringList {QStringLiteral("jobReady")}) << editor.name;
        // The template options stay as the template has them, and so does every other row.
        QString difference;
        // The reference is another fresh model, so a single changed option or added row is
        // reported as a difference.
        EXPECT_TRUE(nuxModelsEqual(job, newJobModel(), &difference))
            << editor.name << ": " << difference.toStdString();
        EXPECT_TRUE(logLinesWith(QStringLiteral("添加单位工程子节点")).isEmpty()) << editor.name;
        // The bid-level editor counts as the first trade; a building-level one takes none.
        if (editor.nodeType == 3) {
            EXPECT_EQ(row.asInteger(F::Trade), 1);
            EXPECT_EQ(row.asInteger(F::TradeTypeID), 1);
        } else {
            EXPECT_TRUE(row.isNull(F::Trade)) << editor.name;
        }
    }
}

TEST_P(EditorUnits, WithoutAHostAreReadAndReportTheSkippedNotice)
{
    // The callback is removed after SetUp has read the project, so it is the notice about the unit
    // that meets the missing host.
    TKVRunContext::instance().setCallback(nullptr);
    markLog();
    const NUXModel job = newJobModel();
    EXPECT_FALSE(
        importer->importBuildingEditorModelInfo(job, bidRowNamed(QStringLiteral("综合楼"), 4)));
    const QStringList logged = logLinesWith(QStringLiteral("没有宿主回调，未通知单位工程"));
    ASSERT_EQ(logged.count(), 1);
    EXPECT_TRUE(logged.first().startsWith(QLatin1String("error - ")));
    // Level 0 shows that the update was closed although the host could not be told.
    EXPECT_EQ(job.updateLevel(), 0);
}

TEST_P(RateToQuoteMaterials, TellTheirCodeOnTheDebugOutput)
{
    initTree(writeTender("<招标文件 项目名称=\"P\"><项目管理 名称=\"P\"><招标要求材料>"
                         "<招标材料记录 招标材料状态=\"1\" 招标材料ID=\"A\" 编号=\"0101\"/>"
                         "<招标材料记录 招标材料状态=\"3\" 招标材料ID=\"Q1\" 编号=\"0401\"/>"
                         "<招标材料记录 招标材料状态=\"2\" 招标材料ID=\"T\" 编号=\"0701\"/>"
                         "<招标材料记录 招标材料状态=\"3\" 招标材料ID=\"Q2\"/>"
                         "</招标要求材料></项目管理></招标文件>"));
    // Installed after the tree is read, so messages from that step are not collected. It has to
    // live until the messages are compared, and other kinds of message are dropped meanwhile.
    const DebugOutput debug;
    importer->importProjectInfo(hostModel);
    // The two records of state 3 leave one message each, in tender order; the second has no code
    // and gives an empty text. Of the four records, two arrive in the table.
    EXPECT_EQ(debug.messages(), (QStringList {QStringLiteral("0401"), QString()}));
    EXPECT_EQ(hostTable(T::ProvideRateMaterial).recordCount(), 2);
}

// A TEST_P body runs only for a suite that is instantiated, so a new suite in this file needs such
// a line as well.
INSTANTIATE_TEST_SUITE_P(
    HangZhouYuanLin, BidRows, testing::ValuesIn(kindRegionNamed("HangZhouYuanLin")), regionName);
INSTANTIATE_TEST_SUITE_P(HangZhouYuanLin, EditorUnits,
    testing::ValuesIn(kindRegionNamed("HangZhouYuanLin")), regionName);
INSTANTIATE_TEST_SUITE_P(HangZhouYuanLin, RateToQuoteMaterials,
    testing::ValuesIn(kindRegionNamed("HangZhouYuanLin")), regionName);
