// The bid structure of a WenZhouRuiAn tender: the project row, the single projects with their
// editor rows and the units, in the host's BidNode table.

#include "WenZhouRuiAnTestSupport.h"

#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

#include "MRWException.h"
#include "NUXTemplate.h"

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

// Adds no set-up of its own: each test calls initTree() or initWith() itself, because each needs
// another tender or another host model.
class BidStructure : public WenZhouRuiAnTest
{ };

} // namespace

TEST_F(BidStructure, FillsTheProjectRowAndAppendsBuildingsEditorsAndUnitsInOrder)
{
    initTree(fixture());
    const NUXTable bidNodes = hostTable(T::BidNode);
    const NUXRecord project = bidNodes.locate(F::NodeType, 0);
    ASSERT_EQ(project.id(), 1) << "the host's row, filled in place";
    EXPECT_EQ(project.asString(F::NodeCode), QStringLiteral("RA-CS-2026-01"));
    EXPECT_EQ(project.asString(F::NodeName), QStringLiteral("瑞安市测试学校扩建工程"));
    EXPECT_TRUE(isGuidText(project.asString(F::GUID)));
    // The bid-level editor row takes the project's name, nothing more.
    const NUXRecord bidEditor = bidNodes.locate(F::NodeType, 3);
    EXPECT_EQ(bidEditor.asString(F::NodeName), project.asString(F::NodeName));
    EXPECT_FALSE(bidEditor.asBoolean(F::BQLocked));

    // The rows in table order: a single project, its editor row, its units, then the next single
    // project. A parent stands before its children, which lets the parent column be an index into
    // the entries above.
    const struct
    {
        int nodeType;
        const char* name;
        const char* code;
        int parent; // index into this table; -1: the project row
        int trade; // 0: none written
    } expected[] = {
        {1, "教学楼", "01", -1, 0},
        {4, "教学楼", "", 0, 1},
        {2, "教学楼建筑工程", "0101", 0, 1},
        {2, "教学楼安装工程", "0102", 0, 3},
        {1, "门卫室", "02", -1, 0},
        {4, "门卫室", "", 4, 1},
        {2, "门卫室建筑工程", "0201", 4, 2},
    };
    // Two rows come from the template and seven from the tender, nine in all. The assertion stops
    // the test before record(2 + i) could run past the end.
    ASSERT_EQ(bidNodes.recordCount(), 2 + int(std::size(expected)));
    QList<NUXRecord> rows;
    for (int i = 0; i < int(std::size(expected)); ++i) {
        const auto& e = expected[i];
        // Records 0 and 1 are the project row and the bid-level editor row, so entry i is record 2
        // + i.
        const NUXRecord row = bidNodes.record(2 + i);
        rows.append(row);
        EXPECT_EQ(row.asInteger(F::NodeType), e.nodeType) << i;
        EXPECT_EQ(row.asString(F::NodeName), QString::fromUtf8(e.name)) << i;
        EXPECT_EQ(row.asString(F::NodeCode), QString::fromUtf8(e.code)) << i;
        // Ids are only known after the import, so the parent is looked up among the rows already
        // collected: entry 6 has parent 4, the row of the second single project, and its PID must
        // be that row's id.
        EXPECT_EQ(row.asInteger(F::PID), e.parent < 0 ? project.id() : rows.at(e.parent).id()) << i;
        EXPECT_TRUE(isGuidText(row.asString(F::GUID))) << i;
        // A zero trade only skips this check; it does not assert that the field is empty.
        if (e.trade) {
            EXPECT_EQ(row.asInteger(F::Trade), e.trade) << i;
        }
        if (e.nodeType == 4) {
            EXPECT_EQ(row.asInteger(F::TradeTypeID), 1) << i;
        }
        // This format marks no row as the owner's, locks none and numbers none.
        EXPECT_FALSE(row.asBoolean(F::IsOwnerNode)) << i;
        EXPECT_FALSE(row.asBoolean(F::BQLocked)) << i;
        for (const QString& field : {F::OwnerGUID, F::SequenceNo})
            EXPECT_TRUE(row.isNull(field)) << i << " " << field.toStdString();
    }
    EXPECT_EQ(logLinesWith(QStringLiteral("创建单项节点 ： 教学楼")).count(), 1);
    const QStringList unitLines = logLinesWith(QStringLiteral("创建单位节点 ： 门卫室建筑工程"));
    ASSERT_EQ(unitLines.count(), 1);
    // The log line carries the source file and the function that wrote it, so renaming either one
    // breaks these two checks.
    EXPECT_TRUE(unitLines.first().contains(QLatin1String("TKVWenZhouRuiAnEbiddingDataNode.cpp")));
    EXPECT_TRUE(unitLines.first().contains(QLatin1String(" TKVBidNodeJobNode::read ]")))
        << unitLines.first().toStdString();
}

TEST_F(BidStructure, TheSpecialtyCodeGivesTheTrade)
{
    // Codes 2 to 6 each have a trade of their own. A missing, empty, unknown or non-numeric code
    // falls back to 1, and "02" gives 3 just as "2" does, so leading zeros do not matter.
    const struct
    {
        const char* zylb; // nullptr: no attribute
        int trade;
    } cases[] = {{nullptr, 1}, {"", 1}, {"1", 1}, {"7", 1}, {"abc", 1}, {"2", 3}, {"3", 4},
        {"4", 5}, {"5", 8}, {"6", 2}, {"02", 3}};
    QByteArray units;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        // The index makes the unit names unique, U0 to U10, so that bidRowNamed() finds the row of
        // exactly one case.
        units += "<Zygcxx Zygcmc=\"U" + QByteArray::number(i) + "\"";
        if (cases[i].zylb)
            units += QByteArray(" Zylb=\"") + cases[i].zylb + "\"";
        units += "/>";
    }
    // Uses writeTender() directly, since unitTender() can hold only one unit.
    initTree(writeTender("<Zbwj Xmmc=\"P\"><Dwgcxx Dwgcmc=\"B\">" + units + "</Dwgcxx></Zbwj>"));
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(bidRowNamed(QStringLiteral("U%1").arg(i)).asInteger(F::Trade), cases[i].trade)
            << (cases[i].zylb ? cases[i].zylb : "(none)");
}

TEST_F(BidStructure, WithoutSingleProjectsOnlyTheProjectRowIsFilled)
{
    initTree(
        writeTender("<Zbwj Xmbh=\"X-1\" Xmmc=\"只有项目\"><Zygcxx Zygcmc=\"顶层单位\"/></Zbwj>"));
    const NUXTable bidNodes = hostTable(T::BidNode);
    ASSERT_EQ(bidNodes.recordCount(), 2);
    EXPECT_EQ(bidNodes.record(0).asString(F::NodeName), QStringLiteral("只有项目"));
    EXPECT_EQ(bidNodes.record(0).asString(F::NodeCode), QStringLiteral("X-1"));
    // A unit outside any single project is not read.
    EXPECT_TRUE(logLinesWith(QStringLiteral("创建单位节点")).isEmpty());
}

TEST_F(BidStructure, WithoutTheProjectRowTheTreeFailsClearly)
{
    hostModel = NUXTemplate::createModel(templatePath(QStringLiteral("project.json")));
    const NUXTable bidNodes = hostTable(T::BidNode);
    hostModel.batchRemoveRecord(bidNodes.createRecordList(QStringLiteral("NodeType = 0")));
    // The shared run context is given the replacement as well, so that it and hostModel refer to
    // the same model.
    TKVRunContext::instance().setModel(hostModel);
    ASSERT_TRUE(bidNodes.locate(F::NodeType, 0).isNull());
    // initWith() instead of initTree() leaves the call that fails to the test itself, inside the
    // try block.
    initWith(fixture());
    markLog();
    try {
        importer->initBidNodeTbl(bidNodes);
        // FAIL() returns from the test, so the checks on the log and the table below are reached
        // only after an exception.
        FAIL() << "no exception";
    } catch (const MRWException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NodeType 为 0")))
            << e.message().toStdString();
    }
    EXPECT_EQ(logLinesWith(QStringLiteral("初始化标段结构模型发生异常！")).count(), 1);
    // The missing project row stops the import before a single project is appended, so no
    // half-built tree stays behind.
    EXPECT_EQ(rowsOf(bidNodes, F::NodeType, 1).count(), 0);
}
