// The bid structure of a tender of the TaiZhou kind, the importer's lookups and its log places.

#include "TaiZhouKindFixture.h"

#include "TaiZhou/TKVTaiZhouEbiddingDataNode.h"
#include "Vocabulary/TKVVocabulary.h"

#include "MRWException.h"

#include <QRegularExpression>

#include <vector>

using namespace TaiZhouKind;
namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

class BidStructure : public KindTest
{ };

// What the regions whose bid rows are HangZhou's (HangZhouYuanLin) share with TaiZhou's: the
// importer's lookups over the tree and the tree's log places.
class BidTree : public KindTest
{ };

// Takes 32 upper-case hex digits without dashes or braces. The tender's own ids, such as TZ-PRJ,
// fail it, so a match shows that the row's GUID was not copied from the tender.
bool isGuidText(const QString& text)
{
    static const QRegularExpression guid(QStringLiteral("^[0-9A-F]{32}$"));
    return guid.match(text).hasMatch();
}

} // namespace

TEST_P(BidStructure, FillsTheProjectRowAndAppendsTheTreeDepthFirst)
{
    initTree(fixture());
    // The checks below address rows by position, so the order of the nine types is asserted first:
    // 0 is the project, 3 its editor row, 1 a building, 4 a building's editor row and 2 a unit.
    const QList<NUXRecord> rows = rowsOf(hostTable(T::BidNode));
    QList<int> types;
    for (const NUXRecord& row : rows)
        types.append(row.asInteger(F::NodeType));
    // Building, its editor row, its units; the next building; the host's two rows stay first.
    ASSERT_EQ(types, (QList<int> {0, 3, 1, 4, 2, 2, 1, 4, 2}));

    const NUXRecord project = rows[0];
    EXPECT_EQ(project.id(), 1);
    EXPECT_EQ(project.asString(F::NodeName), QStringLiteral("台州市测试中学综合楼工程"));
    // OwnerGUID keeps the id that the tender gives, while GUID below is a new one in the 32-digit
    // form.
    EXPECT_EQ(project.asString(F::OwnerGUID), QStringLiteral("TZ-PRJ"));
    EXPECT_TRUE(project.asBoolean(F::IsOwnerNode));
    EXPECT_TRUE(isGuidText(project.asString(F::GUID)));
    // The bid-level editor row: the project's name, locked.
    EXPECT_EQ(rows[1].asString(F::NodeName), project.asString(F::NodeName));
    EXPECT_TRUE(rows[1].asBoolean(F::BQLocked));

    const NUXRecord building = rows[2];
    EXPECT_EQ(building.asInteger(F::PID), project.id());
    EXPECT_EQ(building.asString(F::NodeName), QStringLiteral("综合楼"));
    EXPECT_EQ(building.asString(F::OwnerGUID), QStringLiteral("TZ-BLD-1"));
    EXPECT_TRUE(building.asBoolean(F::IsOwnerNode));
    EXPECT_TRUE(isGuidText(building.asString(F::GUID)));
    // Rows 3 and 7 stand directly after their buildings, rows 2 and 6, so editor - 1 is the
    // parent's position.
    for (const int editor : {3, 7}) {
        const NUXRecord row = rows[editor];
        EXPECT_EQ(row.asInteger(F::PID), rows[editor - 1].id()) << editor;
        EXPECT_EQ(row.asString(F::NodeName), rows[editor - 1].asString(F::NodeName)) << editor;
        EXPECT_EQ(row.asInteger(F::Trade), 1) << editor;
        EXPECT_EQ(row.asInteger(F::TradeTypeID), 1) << editor;
        EXPECT_TRUE(row.asBoolean(F::BQLocked)) << editor;
        EXPECT_TRUE(isGuidText(row.asString(F::GUID))) << editor;
    }

    // Here row and building are positions in rows, not record ids: the unit at 8 must have the id
    // of row 6 as its PID. One number from the tender is expected in both NodeCode and SequenceNo.
    const struct
    {
        int row;
        const char* name;
        const char* code;
        int trade;
        const char* owner;
        int building;
    } units[] = {{4, "综合楼建筑工程", "01", 2, "TZ-UNIT-1", 2},
        {5, "综合楼安装工程", "02", 1, "TZ-UNIT-2", 2},
        {8, "门卫室建筑工程", "03", 3, "TZ-UNIT-3", 6}};
    for (const auto& unit : units) {
        const NUXRecord row = rows[unit.row];
        EXPECT_EQ(row.asString(F::NodeName), QString::fromUtf8(unit.name));
        EXPECT_EQ(row.asString(F::NodeCode), QLatin1String(unit.code)) << unit.name;
        EXPECT_EQ(row.asString(F::SequenceNo), QLatin1String(unit.code)) << unit.name;
        EXPECT_EQ(row.asInteger(F::Trade), unit.trade) << unit.name;
        EXPECT_EQ(row.asString(F::OwnerGUID), QLatin1String(unit.owner)) << unit.name;
        EXPECT_EQ(row.asInteger(F::PID), rows[unit.building].id()) << unit.name;
        EXPECT_TRUE(row.asBoolean(F::IsOwnerNode)) << unit.name;
        // Unit rows are not locked by the tree.
        EXPECT_FALSE(row.asBoolean(F::BQLocked)) << unit.name;
    }

    // The map finds the node of every unit row, and of the parent row of every editor row.
    EXPECT_NE(
        dynamic_cast<TaiZhou::TKVBidNodeJobNode*>(importer->findNodeByRecord(rows[4])), nullptr);
    EXPECT_NE(dynamic_cast<TaiZhou::TKVBidNode*>(importer->findNodeByRecord(rows[1])), nullptr);
    EXPECT_NE(
        dynamic_cast<TaiZhou::TKVBuildingNode*>(importer->findNodeByRecord(rows[7])), nullptr);
    // A building's own row finds nothing; its node is reached through the editor row below it, as
    // row 7 shows for the second building.
    EXPECT_EQ(importer->findNodeByRecord(rows[2]), nullptr);
}

// The specialty is not the trade number itself: 2 gives 3, 3 gives 5 and 10 gives 2, while 4 and 8
// stay as they are. A missing, empty, unknown or non-numeric value falls back to trade 1, but a
// leading blank does no harm: " 2" still gives 3.
TEST_P(BidStructure, MapsTheSpecialtyToTheTrade)
{
    const struct
    {
        const char* specialty; // nullptr: no attribute
        int trade;
    } cases[] = {{nullptr, 1}, {"", 1}, {"1", 1}, {"2", 3}, {"3", 5}, {"4", 4}, {"8", 8}, {"10", 2},
        {"11", 1}, {"12", 1}, {"13", 1}, {"abc", 1}, {" 2", 3}};
    QByteArray units;
    for (const auto& c : cases) {
        // Each unit is named after its specialty so that its row can be found again. The missing
        // attribute is written as "-", which keeps U- apart from the U of the empty attribute.
        units
            += "<专业工程 名称=\"U" + QByteArray(c.specialty ? c.specialty : "-") + "\" 编号=\"1\"";
        if (c.specialty)
            units += " 专业类型=\"" + QByteArray(c.specialty) + "\"";
        units += "/>";
    }
    initTree(writeTender("<招标文件><项目管理 名称=\"P\"><单位工程 名称=\"B\">" + units
        + "</单位工程></项目管理></招标文件>"));
    for (const auto& c : cases) {
        const QString name
            = QStringLiteral("U") + QString::fromUtf8(c.specialty ? c.specialty : "-");
        const NUXRecord unit = bidRowNamed(name, 2);
        ASSERT_FALSE(unit.isNull()) << name.toStdString();
        EXPECT_EQ(unit.asInteger(F::Trade), c.trade) << name.toStdString();
    }
}

TEST_P(BidStructure, WithoutTheHostsProjectRowTheTreeIsNotBuilt)
{
    // The table handle is taken before the removal and goes on showing the table's present state,
    // so it serves for the checks before and after the failed call.
    const NUXTable bidNodes = hostTable(T::BidNode);
    // The project row takes the bid-level editor row under it.
    hostModel.batchRemoveRecord(bidNodes.createRecordList(QStringLiteral("NodeType = 0")));
    ASSERT_EQ(bidNodes.recordCount(), 0);
    initWith(fixture());
    // Marked after loading, so that only what building the tree writes is counted.
    markLog();
    // A try block rather than EXPECT_THROW, because the message must name the NodeType of the row
    // that is absent.
    try {
        importer->initBidNodeTbl(bidNodes);
        FAIL() << "no exception";
    } catch (const MRWException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NodeType 为 0")))
            << e.message().toStdString();
    }
    EXPECT_EQ(bidNodes.recordCount(), 0);
    // The importer both logs the exception and lets it out: one error line under its own place,
    // besides what the caller catches.
    const QStringList logged = logLinesWith(QStringLiteral("初始化标段结构模型发生异常！"));
    ASSERT_EQ(logged.count(), 1);
    EXPECT_TRUE(logged.first().startsWith(QLatin1String("error - ")));
    EXPECT_TRUE(logged.first().contains(
        importerFile() + QStringLiteral(" TKVImportData::initBidNodeTbl ]")))
        << logged.first().toStdString();
}

// Importing a unit uses up its node in the tree, so a second import of the same row is refused
// with true and one log line. The way to import it again is to build the tree anew, as the
// material tests do.
TEST_P(BidTree, AUnitIsImportedOncePerTree)
{
    initProject(fixture());
    const NUXRecord unit = bidRowNamed(QStringLiteral("门卫室建筑工程"), 2);
    const NUXModel job = newJobModel();
    EXPECT_FALSE(importer->importJobModelInfo(job, unit));
    markLog();
    // A fresh job model is passed here, so the refusal can only come from the tree and not from
    // what the first import left in the job.
    EXPECT_TRUE(importer->importJobModelInfo(newJobModel(), unit));
    EXPECT_EQ(
        logLinesWith(QStringLiteral("单位工程【门卫室建筑工程】对应的节点没找到！")).count(), 1);
    // A tender without 项目管理 gives a tree that finds no unit at all.
    initTree(writeTender("<招标文件 项目名称=\"P\"/>"));
    // This unit has not been imported in this test, so the refusal comes from the new tree having
    // no node for it.
    EXPECT_TRUE(importer->importJobModelInfo(
        newJobModel(), bidRowNamed(QStringLiteral("综合楼安装工程"), 2)));
}

TEST_P(BidTree, LogsUnderTheRegionsOwnPlaces)
{
    initTree(fixture());
    // A place names the running region's file (with a line only where the call stands in it).
    struct Line
    {
        QString message;
        QString file;
        const char* operation;
    };
    std::vector<Line> lines = {
        {QStringLiteral("导入招标文件路径："), importerFile(),
            "TKVImportData::loadXMLStandardDocument"},
        {QStringLiteral("创建单项节点 ： 综合楼"), nodeFile(), "TKVBuildingNode::read"},
    };
    // An empty prefix would look for the unit's name alone, so the absence is checked with the
    // words that the unit row lines of the other regions have in common.
    if (traits().unitRowLog.isEmpty())
        EXPECT_TRUE(logLinesWith(QStringLiteral("单位节点 ： ")).isEmpty());
    else
        lines.push_back({traits().unitRowLog + QStringLiteral("综合楼安装工程"), nodeFile(),
            "TKVBidNodeJobNode::read"});
    for (const Line& line : lines) {
        const QStringList logged = logLinesWith(line.message);
        ASSERT_EQ(logged.count(), 1) << line.message.toStdString();
        // Takes the text between the first and the second "] [ " of the line, which is the place.
        // It keeps the blank before the closing bracket, and so the operation is compared with a
        // blank after it.
        const QString place = logged.first().section(QLatin1String("] [ "), 1, 1);
        EXPECT_TRUE(logged.first().startsWith(QLatin1String("info - ")));
        EXPECT_TRUE(place.startsWith(line.file)) << place.toStdString();
        EXPECT_TRUE(place.endsWith(QLatin1Char(' ') + QLatin1String(line.operation) + " "))
            << place.toStdString();
    }
}

// HangZhouYuanLin's bid rows are HangZhou's; its folder tests them.
INSTANTIATE_TEST_SUITE_P(
    Kind, BidStructure, testing::ValuesIn(kindRegionsExcept({"HangZhouYuanLin"})), regionName);
// Here HangZhouYuanLin takes part too, since these tests look only at the lookups and log places
// that it shares. The last part of each test's name is the region.
INSTANTIATE_TEST_SUITE_P(Kind, BidTree, testing::ValuesIn(kindRegions()), regionName);
