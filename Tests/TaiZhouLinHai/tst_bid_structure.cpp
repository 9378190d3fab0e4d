/*
 * Builds the bid structure with initBidNodeTbl and checks the two things that come of it: the
 * BidNode rows in the host's table and the importer's lookups from a row to its tender node. The
 * tests read the rows back with bidRows and bidRow, then hand them to findNodeByRecord. A separate
 * map from unit codes to XML elements can be read as soon as a tender is loaded, before any
 * structure is built. Loading a tender brings a fresh importer, so the structure has to be built
 * again before rows of the new tender can be looked up.
 */
#include "TaiZhouLinHaiFixture.h"

#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNode.h"
#include "Vocabulary/TKVVocabulary.h"

#include "MRWException.h"

#include <QRegularExpression>

using namespace TaiZhouLinHaiTests;
namespace F = TKVFieldNames;

namespace {

// Every region of the kind builds its bid structure as TaiZhouLinHai does.
class BidStructure : public KindFixture
{ };

// A GUID here is 32 hex digits without braces or hyphens. The anchors make contains() test the
// whole text instead of finding a match inside a longer one.
QString guidPattern() { return QStringLiteral("^[0-9A-Fa-f]{32}$"); }

} // namespace

TEST_P(BidStructure, RowsComeInTreeOrderWithParentsCodesAndTrades)
{
    const TestLogReader log;
    // False is the success result of the importer's calls.
    EXPECT_FALSE(importer->initBidNodeTbl(bidNodes()));

    struct Expected
    {
        int nodeType;
        QString name;
        QString ownerGuid;
        int trade; // -1: not looked at
    };
    // The template's project and bid-editor rows first, then each building with its editor row
    // and its units.
    const QList<Expected> expected = {
        {0, QStringLiteral("临海测试项目"), QStringLiteral("LH-2026-001"), -1},
        {3, QStringLiteral("临海测试项目"), QString(), -1},
        {1, QStringLiteral("1号楼"), QStringLiteral("DW-01"), -1},
        {4, QStringLiteral("1号楼"), QString(), 1},
        {2, QStringLiteral("1号楼建筑"), QStringLiteral("ZY-01"), 2},
        {2, QStringLiteral("1号楼安装"), QStringLiteral("ZY-02"), 1},
        {1, QStringLiteral("2号楼"), QStringLiteral("DW-02"), -1},
        {4, QStringLiteral("2号楼"), QString(), 1},
        {2, QStringLiteral("2号楼装饰"), QStringLiteral("ZY-03"), 4},
    };
    const QList<NUXRecord> rows = bidRows();
    // A wrong row count ends the test here, because the loop and the later checks index the rows
    // by position.
    ASSERT_EQ(rows.size(), expected.size());
    // The ids of the latest project and building rows, against which the PID of the following rows
    // is checked. This relies on tree order: row 3 and units 4 and 5 must point to row 2, while
    // row 7 and unit 8 must point to row 6.
    int projectId = -1;
    int buildingId = -1;
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const NUXRecord& row = rows[i];
        EXPECT_EQ(row.asInteger(F::NodeType), expected[i].nodeType);
        EXPECT_EQ(row.asString(F::NodeName), expected[i].name);
        // The empty owner GUIDs that the table lists for editor rows are placeholders and are not
        // compared.
        if (expected[i].nodeType != 3 && expected[i].nodeType != 4) {
            EXPECT_EQ(row.asString(F::OwnerGUID), expected[i].ownerGuid);
        }
        if (expected[i].trade >= 0) {
            EXPECT_EQ(row.asInteger(F::Trade), expected[i].trade);
        }
        switch (expected[i].nodeType) {
        case 0:
            projectId = row.id();
            EXPECT_TRUE(row.asBoolean(F::IsOwnerNode));
            EXPECT_EQ(row.asString(F::FloorArea), QStringLiteral("12345.6"));
            EXPECT_TRUE(row.asString(F::GUID).contains(QRegularExpression(guidPattern())));
            break;
        case 3:
            EXPECT_TRUE(row.asBoolean(F::BQLocked));
            break;
        case 1:
            buildingId = row.id();
            EXPECT_EQ(row.asInteger(F::PID), projectId);
            EXPECT_TRUE(row.asBoolean(F::IsOwnerNode));
            break;
        case 4:
            EXPECT_EQ(row.asInteger(F::PID), buildingId);
            EXPECT_EQ(row.asInteger(F::TradeTypeID), 1);
            EXPECT_TRUE(row.asBoolean(F::BQLocked));
            EXPECT_TRUE(row.asString(F::GUID).contains(QRegularExpression(guidPattern())));
            break;
        case 2:
            EXPECT_EQ(row.asInteger(F::PID), buildingId);
            EXPECT_TRUE(row.asBoolean(F::IsOwnerNode));
            EXPECT_NE(importer->findNodeByRecord(row), nullptr);
            break;
        }
    }
    EXPECT_EQ(rows[4].asString(F::Remark), QStringLiteral("土建"));
    EXPECT_EQ(rows[4].asString(F::FloorArea), QStringLiteral("8000"));
    // The project and the building editor each get a GUID of their own.
    EXPECT_NE(rows[0].asString(F::GUID), rows[3].asString(F::GUID));

    // Editor rows find the project's and the building's nodes.
    EXPECT_EQ(importer->findNodeByRecord(rows[1]), importer->bidRootNode());
    // The cast gives null both for a missing node and for a node of another class, so one check
    // covers both.
    EXPECT_NE(dynamic_cast<TaiZhouLinHai::TKVBuildingNode*>(importer->findNodeByRecord(rows[3])),
        nullptr);
    EXPECT_EQ(importer->findNodeByRecord(rows[2]), nullptr); // a building row is no import unit

    // The comparison is exact: the second building's codes, DW-02 and ZY-03, have rows above but
    // no entry in this map.
    EXPECT_EQ(importer->codeToXmlNode().keys(),
        (QStringList {QStringLiteral("DW-01"), QStringLiteral("ZY-01"), QStringLiteral("ZY-02")}));
    // The lines name the running region's node file, whose class's body writes them; the line
    // number only where that body stands in the file.
    const QRegularExpression buildingPlace(
        QStringLiteral("\\[ %1(:\\d+)? TKVBuildingNode::read \\] \\[ 创建单项节点 ： 1号楼 \\]")
            .arg(QRegularExpression::escape(nodeLogFile())));
    // Exactly one line means that building 1 was read once. The file name is escaped so that its
    // dot matches only a dot.
    EXPECT_EQ(log.linesSinceMark().filter(buildingPlace).size(), 1) << qPrintable(nodeLogFile());
    EXPECT_TRUE(log.has(QStringLiteral("创建单位节点 ： 2号楼装饰")));
}

// Codes 2, 3, 4, 5 and 8 have trades of their own; 7, -1 and a missing attribute fall back to
// trade 1. The text " 5x" also gives 1, not the 2 of code 5, so a digit among other characters is
// not picked out.
TEST_P(BidStructure, SpecialtyCodesGiveTrades)
{
    const QList<QPair<QString, int>> cases = {
        {QStringLiteral("专业类型=\"2\""), 3},
        {QStringLiteral("专业类型=\"3\""), 4},
        {QStringLiteral("专业类型=\"4\""), 5},
        {QStringLiteral("专业类型=\"5\""), 2},
        {QStringLiteral("专业类型=\"8\""), 8},
        {QStringLiteral("专业类型=\"7\""), 1},
        {QStringLiteral("专业类型=\"-1\""), 1},
        {QStringLiteral("专业类型=\" 5x\""), 1},
        {QString(), 1},
    };
    // The index in the unit code ties each unit to its case: U3 carries code 5 and must come out
    // with trade 2. The empty last case makes a unit without the attribute.
    QString units;
    for (int i = 0; i < cases.size(); ++i)
        units += QStringLiteral("<专业工程信息表 专业工程代码=\"U%1\" %2/>")
                     .arg(i)
                     .arg(cases[i].first);
    loadTenderText(
        QStringLiteral("<r><建设项目信息表 项目名称=\"P\"/><项目数据信息><整体工程信息表>"
                       "<单位工程信息表 单位工程代码=\"B\">%1</单位工程信息表>"
                       "</整体工程信息表></项目数据信息></r>")
            .arg(units));
    importer->initBidNodeTbl(bidNodes());
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(qPrintable(cases[i].first));
        EXPECT_EQ(bidRow(2, QStringLiteral("U%1").arg(i)).asInteger(F::Trade), cases[i].second);
    }
}

TEST_P(BidStructure, WithoutTheProjectRowTheStructureFailsClearly)
{
    bidNodes().locate(F::NodeType, 0).Delete();
    // Counted after the deletion, so the comparison below shows that the failed call left no rows
    // behind.
    const int before = bidNodes().recordCount();
    const TestLogReader log;
    try {
        importer->initBidNodeTbl(bidNodes());
        // Reached only when nothing was thrown; it records the failure and leaves the test.
        FAIL() << "no exception";
    } catch (const MRWException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NodeType")));
    }
    EXPECT_EQ(bidNodes().recordCount(), before);
    // The failure is logged as well as thrown to the caller.
    EXPECT_TRUE(log.has(QStringLiteral("初始化标段结构模型发生异常！")));
}

TEST_P(BidStructure, ANewDocumentBringsItsOwnUnitCodes)
{
    importer->initBidNodeTbl(bidNodes());
    loadTenderText(
        QStringLiteral("<r><项目数据信息><单位工程列表 单位工程代码=\"B9\">"
                       "<专业工程列表 专业工程代码=\"U9\"/><专业工程列表 专业工程代码=\"B9\"/>"
                       "</单位工程列表></项目数据信息></r>"));
    // No structure has been built for this document, so the map comes from loading alone. The
    // exact list also shows that no code of the first tender is left, and three elements with two
    // different codes give two keys.
    EXPECT_EQ(importer->codeToXmlNode().keys(),
        (QStringList {QStringLiteral("B9"), QStringLiteral("U9")}));
    // A specialty code equal to the building's code takes its entry over.
    EXPECT_EQ(importer->codeToXmlNode().value(QStringLiteral("B9")).tagName(),
        TaiZhouLinHai::Tags::UnitContent);
}

TEST_P(BidStructure, ASecondStructureReplacesTheFirstTree)
{
    importer->initBidNodeTbl(bidNodes());
    TaiZhouLinHai::TKVBidNode* first = importer->bidRootNode();
    ASSERT_NE(first, nullptr);
    importer->initBidNodeTbl(bidNodes());
    // Both reads wrote rows; the tree maps the second read's rows.
    const NUXRecord lastUnit = bidRows().last();
    // Makes sure that the last row is the unit the second read wrote, before its node is looked
    // up.
    EXPECT_EQ(lastUnit.asString(F::OwnerGUID), QStringLiteral("ZY-03"));
    EXPECT_NE(importer->findNodeByRecord(lastUnit), nullptr);
    // bidRow returns the first match, which is the row of the first read. Its id no longer leads
    // to a node.
    EXPECT_EQ(importer->findNodeByRecord(bidRow(2, QStringLiteral("ZY-03"))), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Regions, BidStructure, regionsOfTheKind(), regionName);
