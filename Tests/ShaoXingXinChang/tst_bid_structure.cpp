/*
 * Checks the rows initBidNodeTbl puts in the bid node table, and the way back from a row to its
 * tender node, for each entry of regions(). The class derives from ShaoXingImport and not
 * ShaoXingUnit, so the structure is still unread when a test starts and each test makes that call
 * itself. One test compares a complete structure row by row; the other takes the project row away
 * first and checks that the failure leaves nothing behind.
 */
#include "ShaoXingFixture.h"

#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNode.h"
#include "Vocabulary/TKVVocabulary.h"

#include "MRWException.h"

#include <QRegularExpression>

using namespace ShaoXingTests;
namespace F = TKVFieldNames;

namespace {

class BidStructure : public ShaoXingImport
{ };

bool isGuidText(const QString& text)
{
    // Takes 32 hex digits without braces or hyphens, unlike the GUIDs of measure items, which
    // start with a brace.
    return text.contains(QRegularExpression(QStringLiteral("^[0-9A-Fa-f]{32}$")));
}

} // namespace

TEST_P(BidStructure, RowsCarryCodesIdsAndTradesButNoOwnerFlags)
{
    const TestLogReader log;
    // False is the result of a structure that was read without trouble.
    EXPECT_FALSE(importer->initBidNodeTbl(bidNodes()));

    struct Expected
    {
        int nodeType;
        QString name;
        QString code; // NodeCode
        QString ownerGuid;
        int trade; // -1: not looked at
    };
    // The template's project and bid-editor rows first, then each building with its editor row
    // and its units.
    const QList<Expected> expected = {
        {0, QStringLiteral("新昌测试项目"), QStringLiteral("SX-2026-001"), QString(), -1},
        {3, QStringLiteral("新昌测试项目"), QString(), QString(), -1},
        {1, QStringLiteral("1号厂房"), QStringLiteral("DW-01"), QStringLiteral("DW-01"), -1},
        {4, QStringLiteral("1号厂房"), QString(), QString(), 1},
        {2, QStringLiteral("1号厂房建筑"), QStringLiteral("ZY-01"), QStringLiteral("ZYID-01"), 2},
        {2, QStringLiteral("1号厂房安装"), QStringLiteral("ZY-02"), QStringLiteral("ZYID-02"), 3},
        {2, QStringLiteral("1号厂房装饰"), QStringLiteral("ZY-03"), QStringLiteral("ZYID-03"), 1},
        {1, QStringLiteral("门卫室"), QStringLiteral("DW-02"), QStringLiteral("DW-02"), -1},
        {4, QStringLiteral("门卫室"), QString(), QString(), 1},
    };
    const QList<NUXRecord> rows = bidRows();
    // Must hold before the loop, which indexes both lists with the same i.
    ASSERT_EQ(rows.size(), expected.size());
    // Both ids are taken from the rows as the loop passes them, so a child is compared with the
    // latest parent above it: rows 3 to 6 with the building in row 2, row 8 with the one in row 7.
    // A child placed before its parent would fail.
    int projectId = -1;
    int buildingId = -1;
    QStringList guids;
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const NUXRecord& row = rows[i];
        const Expected& e = expected[i];
        EXPECT_EQ(row.asInteger(F::NodeType), e.nodeType);
        EXPECT_EQ(row.asString(F::NodeName), e.name);
        EXPECT_EQ(row.asString(F::NodeCode), e.code);
        EXPECT_EQ(row.asString(F::OwnerGUID), e.ownerGuid);
        if (e.trade >= 0) {
            EXPECT_EQ(row.asInteger(F::Trade), e.trade);
        }
        // No row of the structure is marked as the owner's, none takes a remark.
        EXPECT_FALSE(row.asBoolean(F::IsOwnerNode));
        EXPECT_TRUE(row.asString(F::Remark).isEmpty());
        // The type-3 row's GUID is left out of both checks below, for form and for uniqueness; the
        // other eight rows take part.
        if (e.nodeType != 3)
            guids.append(row.asString(F::GUID));
        switch (e.nodeType) {
        case 0:
            projectId = row.id();
            EXPECT_EQ(row.asString(F::FloorArea), QStringLiteral("5600.5"));
            break;
        case 3:
            EXPECT_TRUE(row.asBoolean(F::BQLocked));
            break;
        case 1:
            buildingId = row.id();
            EXPECT_EQ(row.asInteger(F::PID), projectId);
            break;
        case 4:
            EXPECT_EQ(row.asInteger(F::PID), buildingId);
            EXPECT_EQ(row.asInteger(F::TradeTypeID), 1);
            EXPECT_TRUE(row.asBoolean(F::BQLocked));
            break;
        case 2:
            EXPECT_EQ(row.asInteger(F::PID), buildingId);
            // importJobModelInfo is later told which unit to read by such a row alone.
            EXPECT_NE(importer->findNodeByRecord(row), nullptr);
            break;
        }
    }
    // Row 4 is unit ZY-01, with an area of its own beside the project's 5600.5.
    EXPECT_EQ(rows[4].asString(F::FloorArea), QStringLiteral("5000"));
    for (const QString& guid : guids)
        EXPECT_TRUE(isGuidText(guid)) << qPrintable(guid);
    // The set drops duplicates, so equal sizes mean that no GUID occurs twice.
    EXPECT_EQ(QSet<QString>(guids.begin(), guids.end()).size(), guids.size());

    // Editor rows find the project's and the building's nodes; the map keeps no unit codes.
    EXPECT_EQ(importer->findNodeByRecord(rows[1]), importer->bidRootNode());
    // The cast checks the class too: the editor row must lead to a building node, not just to some
    // node.
    EXPECT_NE(dynamic_cast<TaiZhouLinHai::TKVBuildingNode*>(importer->findNodeByRecord(rows[3])),
        nullptr);
    EXPECT_TRUE(importer->codeToXmlNode().isEmpty());
    EXPECT_TRUE(log.has(QStringLiteral("创建单项节点 ： 门卫室")));
    EXPECT_TRUE(log.has(QStringLiteral("创建单位节点 ： 1号厂房装饰")));
}

TEST_P(BidStructure, WithoutTheProjectRowTheStructureFailsClearly)
{
    // The row comes with the project template, so it has to go before the structure is read.
    bidNodes().locate(F::NodeType, 0).Delete();
    // Counted after the deletion, so the comparison below shows that the failed call added no
    // rows.
    const int before = bidNodes().recordCount();
    const TestLogReader log;
    try {
        importer->initBidNodeTbl(bidNodes());
        FAIL() << "no exception";
    } catch (const MRWException& e) {
        // The handler would also catch derived exceptions; comparing typeid accepts the base class
        // alone.
        EXPECT_EQ(typeid(e), typeid(MRWException));
        EXPECT_TRUE(e.message().contains(QStringLiteral("NodeType")));
    }
    EXPECT_EQ(bidNodes().recordCount(), before);
    EXPECT_TRUE(log.has(QStringLiteral("初始化标段结构模型发生异常！")));
    EXPECT_EQ(importer->bidRootNode(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(ShaoXingKind, BidStructure, ::testing::ValuesIn(regions()), regionName);
