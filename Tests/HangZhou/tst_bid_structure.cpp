/*
 * Checks how a tender becomes rows of the BidNode table and, beside them, a node tree whose map
 * leads from a row's id to its node. Most cases call initTree with the fixture or a small tender
 * of their own and read the rows back by NodeType: 0 project, 1 building, 2 unit, 3 bid-level
 * editor, 4 building editor. Since rows are compared by position, table order matters throughout.
 * The last cases cover a missing tender file and a table that cannot take a unit row.
 */
#include "HangZhouTestSupport.h"

#include "HangZhou/TKVEbiddingDataNode.h"
#include "Source/TKVImportException.h"
#include "Vocabulary/TKVVocabulary.h"

#include "NUXTemplate.h"

#include <QRegularExpression>

using namespace HangZhou;
namespace F = TKVFieldNames;

namespace {

// Accepts exactly 32 hex digits, so a GUID written with braces or hyphens fails.
bool isGuidText(const QString& text)
{
    static const QRegularExpression hex32(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    return hex32.match(text).hasMatch();
}

} // namespace

class BidStructureTest : public HangZhouTest
{ };

TEST_F(BidStructureTest, MirrorsTheTenderIntoBidNodeRows)
{
    initTree(fixture(QStringLiteral("tender.xml")));

    // The host's own project row is reused; nothing else of NodeType 0 appears.
    const QList<NUXRecord> projects = bidRows(0);
    // An ASSERT, because first() must not be called on an empty list.
    ASSERT_EQ(projects.count(), 1);
    const NUXRecord project = projects.first();
    EXPECT_EQ(project.id(), 1);
    EXPECT_EQ(project.asString(F::NodeName), QStringLiteral("杭州测试学校扩建工程"));
    EXPECT_EQ(project.asString(F::OwnerGUID), QStringLiteral("PRJ-0001"));
    EXPECT_TRUE(project.asBoolean(F::IsOwnerNode));
    EXPECT_TRUE(isGuidText(project.asString(F::GUID)));
    // The bid-level editor row takes the project's name.
    ASSERT_EQ(bidRows(3).count(), 1);
    EXPECT_EQ(bidRows(3).first().asString(F::NodeName), QStringLiteral("杭州测试学校扩建工程"));

    const QList<NUXRecord> buildings = bidRows(1);
    // Buildings are addressed by index from here on, so the checks also pin the order in which the
    // rows are written.
    ASSERT_EQ(buildings.count(), 2);
    EXPECT_EQ(buildings.at(0).asString(F::NodeName), QStringLiteral("教学楼"));
    EXPECT_EQ(buildings.at(0).asString(F::OwnerGUID), QStringLiteral("BLD-0001"));
    EXPECT_EQ(buildings.at(0).asInteger(F::PID), project.id());
    EXPECT_TRUE(isGuidText(buildings.at(0).asString(F::GUID)));
    EXPECT_EQ(buildings.at(1).asString(F::NodeName), QStringLiteral("风雨操场"));

    // Each building has its editor row.
    const QList<NUXRecord> editors = bidRows(4);
    ASSERT_EQ(editors.count(), 2);
    // Both lists come in table order, so editor i has to hang below building i and share its name.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(editors.at(i).asInteger(F::PID), buildings.at(i).id());
        EXPECT_EQ(editors.at(i).asString(F::NodeName), buildings.at(i).asString(F::NodeName));
        EXPECT_TRUE(editors.at(i).asBoolean(F::BQLocked));
        EXPECT_TRUE(isGuidText(editors.at(i).asString(F::GUID)));
    }

    const QList<NUXRecord> units = bidRows(2);
    ASSERT_EQ(units.count(), 2);
    EXPECT_EQ(units.at(0).asString(F::NodeName), QStringLiteral("教学楼建筑工程"));
    EXPECT_EQ(units.at(0).asString(F::NodeCode), QStringLiteral("01"));
    // Trade is a mapped number, not the tender's own specialty; TradeFollowsTheSpecialty has the
    // pairs, for instance specialty 10 gives 2 and specialty 2 gives 3.
    EXPECT_EQ(units.at(0).asInteger(F::Trade), 2);
    EXPECT_EQ(units.at(1).asInteger(F::Trade), 3);
    EXPECT_EQ(units.at(0).asString(F::OwnerGUID), QStringLiteral("UNIT-0101"));
    EXPECT_EQ(units.at(0).asInteger(F::PID), buildings.at(0).id());
    EXPECT_TRUE(units.at(0).asBoolean(F::BQLocked));
    EXPECT_NE(units.at(0).asString(F::GUID), units.at(1).asString(F::GUID));

    // The map: project, buildings and units; the editor rows have no node.
    TKVBidNode::NodeMap& map = importer->bidRootNode()->nodeMap();
    // One project, two buildings and two units make 5; the bid-level editor and the two building
    // editors add nothing.
    EXPECT_EQ(map.count(), 5);
    EXPECT_EQ(map.value(project.id()), importer->bidRootNode());
    // value() yields a null pointer for an unknown id and the cast keeps it null, so this one
    // check catches a missing node as well as one of another type.
    EXPECT_NE(dynamic_cast<TKVBuildingNode*>(map.value(buildings.at(1).id())), nullptr);
    EXPECT_FALSE(map.contains(editors.at(0).id()));
    auto* unitNode = dynamic_cast<TKVBidNodeJobNode*>(map.value(units.at(1).id()));
    ASSERT_NE(unitNode, nullptr);
    EXPECT_EQ(unitNode->parentNode(), map.value(buildings.at(0).id()));
    // The node stays tied to its tender element, so attributes can still be read from it after the
    // rows are written.
    EXPECT_EQ(
        unitNode->xmlNode().attribute(QStringLiteral("专业工程ID")), QStringLiteral("UNIT-0102"));
    EXPECT_TRUE(logHas(QStringLiteral("创建单项节点 ： 风雨操场")));
}

TEST_F(BidStructureTest, TradeFollowsTheSpecialty)
{
    // Specialty text on the left, expected Trade on the right. Some numbers change (2 gives 3, 3
    // gives 5, 10 gives 2) and others stay (4, 8, 11, 12, 13). The unmapped 7, text that is no
    // number, an empty value and a missing attribute all end at 1.
    const struct
    {
        const char* specialty; // nullptr: no attribute
        int trade;
    } cases[] = {{"2", 3}, {"3", 5}, {"4", 4}, {"8", 8}, {"10", 2}, {"11", 11}, {"12", 12},
        {"13", 13}, {"7", 1}, {"abc", 1}, {"", 1}, {nullptr, 1}};
    QByteArray units;
    for (const auto& c : cases) {
        units += "<专业工程 名称=\"u\"";
        // A null specialty leaves the attribute out, which is a different input from the empty
        // text in the entry before it.
        if (c.specialty)
            units += QByteArray(" 专业类型=\"") + c.specialty + "\"";
        units += "/>";
    }
    // All units go below a single building in the order of the table, so row i belongs to
    // cases[i].
    initTree(writeTender(QStringLiteral("trades.xml"),
        "<招标文件><项目管理 名称=\"p\"><单位工程 名称=\"b\">" + units
            + "</单位工程></项目管理></招标文件>"));
    const QList<NUXRecord> rows = bidRows(2);
    // The counts must agree before the loop uses the row index on cases.
    ASSERT_EQ(rows.count(), int(std::size(cases)));
    for (int i = 0; i < rows.count(); ++i)
        EXPECT_EQ(rows.at(i).asInteger(F::Trade), cases[i].trade)
            << "专业类型 " << (cases[i].specialty ? cases[i].specialty : "(none)");
}

TEST_F(BidStructureTest, EditorRowTakesTheLibrariesOfItsFirstUnitThatHasThem)
{
    initTree(fixture(QStringLiteral("tender.xml")));
    // The unit rows had no libraries while the tree was read; give the second unit some and
    // read a fresh tree: only empty fields of the editor row are filled.
    const NUXRecord editor = bidRows(4).first();
    // NormDBID is still NULL and therefore open to be filled, while BQDBID gets a 7 that has to
    // survive. The record is a handle on the table row: the checks at the end see later changes
    // through it.
    EXPECT_TRUE(editor.isNull(F::NormDBID));
    editor.setAsInteger(F::BQDBID, 7);
    const NUXRecord unitRow = bidRows(2).at(1);
    unitRow.setAsInteger(F::NormDBID, 31);
    unitRow.setAsInteger(F::BQDBID, 32);
    auto* unitNode
        = dynamic_cast<TKVBidNodeJobNode*>(importer->bidRootNode()->nodeMap().value(unitRow.id()));
    ASSERT_NE(unitNode, nullptr);
    // Runs the copy directly on the existing node; the tender is not read again. The unit offers
    // 31 and 32: 31 goes into the NULL field, 32 is dropped because 7 is already there.
    unitNode->syncEditorDBInfo();
    EXPECT_EQ(editor.asInteger(F::NormDBID), 31);
    EXPECT_EQ(editor.asInteger(F::BQDBID), 7);
}

TEST_F(BidStructureTest, RowsWithoutANodeAnswerNotFound)
{
    initTree(fixture(QStringLiteral("tender.xml")));
    const NUXModel job = newJobModel();
    // The second building has no unit; its editor row points at a building node, so take rows
    // whose node is missing: a NodeType-1 row and an editor row whose parent is gone.
    markLog();
    // The row's id is in the map, but it leads to a building node and not to a unit node. True
    // reports that nothing was imported; a successful import returns false.
    EXPECT_TRUE(importer->importJobModelInfo(job, bidRows(1).first()));
    EXPECT_TRUE(logHas(QStringLiteral("单位工程【教学楼】对应的节点没找到！")));
    EXPECT_TRUE(logHas(QStringLiteral("TKVImportData::importJobModelInfo")));

    const NUXTable bidNodes = hostTable(TKVTableNames::BidNode);
    // Appended after the tree was built and given no PID, so there is no parent through which a
    // building node could be found.
    NUXRecord orphan = bidNodes.newRecord();
    orphan.setAsString(F::NodeName, QStringLiteral("孤立的单项整体"));
    orphan.setAsInteger(F::NodeType, 4);
    bidNodes.append(orphan);
    markLog();
    EXPECT_TRUE(importer->importBuildingEditorModelInfo(job, orphan));
    EXPECT_TRUE(logHas(QStringLiteral("单项整体 【孤立的单项整体】对应的节点没找到！")));

    NUXRecord bidEditor = bidNodes.newRecord();
    bidEditor.setAsString(F::NodeName, QStringLiteral("孤立的标段整体"));
    bidEditor.setAsInteger(F::NodeType, 3);
    // Starts from a value other than 1, so the check at the end can tell a write from an untouched
    // field.
    bidEditor.setAsInteger(F::Trade, 5);
    bidNodes.append(bidEditor);
    markLog();
    EXPECT_TRUE(importer->importBidEditorModelInfo(job, bidEditor));
    EXPECT_TRUE(logHas(QStringLiteral("标段整体 【孤立的标段整体】对应的节点没找到！")));
    // Written found or not.
    EXPECT_EQ(bidEditor.asInteger(F::Trade), 1);
    EXPECT_EQ(bidEditor.asInteger(F::TradeTypeID), 1);
}

TEST_F(BidStructureTest, TenderWithoutProjectElementWritesNoRows)
{
    const int before = hostTable(TKVTableNames::BidNode).recordCount();
    // The root element is there but has no 项目管理 below it. The importer still makes a root node,
    // only with an empty map, so even the host's own project row finds no node.
    initTree(writeTender(QStringLiteral("empty.xml"), "<招标文件 项目名称=\"x\"/>"));
    EXPECT_EQ(hostTable(TKVTableNames::BidNode).recordCount(), before);
    ASSERT_NE(importer->bidRootNode(), nullptr);
    EXPECT_TRUE(importer->bidRootNode()->nodeMap().isEmpty());
    EXPECT_TRUE(importer->importJobModelInfo(newJobModel(), bidRows(0).first()));
}

TEST_F(BidStructureTest, SecondTreeReplacesTheFirst)
{
    initTree(fixture(QStringLiteral("tender.xml")));
    const int firstUnit = bidRows(2).first().id();
    // Reads into the same table without clearing it: the two unit rows of the first tree stay and
    // two more follow, which gives 4.
    importer->initBidNodeTbl(hostTable(TKVTableNames::BidNode));
    EXPECT_NE(importer->bidRootNode(), nullptr);
    // The second read wrote a second set of rows; the map knows only those.
    EXPECT_EQ(bidRows(2).count(), 4);
    // The first unit's row still exists, yet its id no longer leads to a node. Index 3 is the last
    // unit of the new set.
    EXPECT_FALSE(importer->bidRootNode()->nodeMap().contains(firstUnit));
    EXPECT_TRUE(importer->bidRootNode()->nodeMap().contains(bidRows(2).at(3).id()));
}

TEST_F(BidStructureTest, MissingTenderFileThrowsBeforeLoading)
{
    // Caught by hand instead of with EXPECT_THROW, because message and code are checked too.
    try {
        initWith(workPath + QStringLiteral("nowhere.xml"));
        FAIL() << "no exception";
    } catch (const TKVImportException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("导入的招标文件不存在!"));
        EXPECT_EQ(e.code(), -1);
    }
}

TEST_F(BidStructureTest, FailureWhileBuildingTheTreeIsLoggedAndThrownOnAsPlainException)
{
    // A BidNode table without the NodeCode field: writing a unit row fails in the host model.
    const QByteArray schema = R"({"tables": [{"name": "BidNode", "primaryKey": "BidNodeID",
        "fields": [{"name": "PID", "type": "integer"}, {"name": "NodeName", "type": "text"},
                   {"name": "NodeType", "type": "integer"}, {"name": "GUID", "type": "text"},
                   {"name": "OwnerGUID", "type": "text"}, {"name": "IsOwnerNode", "type": "boolean"},
                   {"name": "BQLocked", "type": "boolean"}],
        "rows": [{"NodeType": 0}]}]})";
    const NUXModel broken
        = NUXTemplate::createModel(writeFile(QStringLiteral("broken.json"), schema));
    initWith(fixture(QStringLiteral("tender.xml")));
    markLog();
    try {
        importer->initBidNodeTbl(broken[0].findTable(TKVTableNames::BidNode));
        // FAIL leaves the test at once, so the rollback checks at the end run only after an
        // exception was really caught.
        FAIL() << "no exception";
    } catch (const TKVImportException&) {
        FAIL() << "thrown on as the import's own exception type";
    } catch (const MRWException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NodeCode"))) << qPrintable(e.message());
        // The log line is the fixed text followed directly by the message of the exception that
        // reaches the caller.
        EXPECT_TRUE(logHas(QStringLiteral("初始化标段结构模型发生异常！") + e.message()));
    }
    // Nothing of the tree stays: neither the project row's fields nor the rows before the fault.
    const NUXTable bidNodes = broken[0].findTable(TKVTableNames::BidNode);
    // The schema starts with one project row. A count of 1 shows that added rows are gone, and the
    // NULL fields show that the reused row got its old contents back.
    ASSERT_EQ(bidNodes.recordCount(), 1);
    EXPECT_TRUE(bidNodes[0].isNull(TKVFieldNames::NodeName));
    EXPECT_TRUE(bidNodes[0].isNull(TKVFieldNames::GUID));
}
