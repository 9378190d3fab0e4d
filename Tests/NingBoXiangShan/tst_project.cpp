// NingBoXiangShan's own reading of the bid structure and the tender materials.

#include "NingBoXiangShanFixture.h"

#include "Vocabulary/TKVVocabulary.h"

using namespace NingBoXiangShanTests;
namespace F = TKVFieldNames;
namespace T = TKVTableNames;

// Makes one unit from each case, U0 to U11, in a single tender and checks both the resulting Trade
// and the log. Numbers outside the table, texts, an empty attribute and a missing one all end at
// 1.
TEST_F(XiangShan, UnitTradesFollowTheRegionsTableAndAreLoggedFirst)
{
    // 专业类型 -> Trade; "-" stands for a unit without the attribute.
    const QList<std::pair<QString, int>> cases
        = {{QStringLiteral("0"), 8}, {QStringLiteral("8"), 13}, {QStringLiteral("x"), 1},
            {QStringLiteral("2"), 3}, {QStringLiteral("3"), 4}, {QStringLiteral("4"), 5},
            {QStringLiteral("5"), 2}, {QStringLiteral("1"), 1}, {QStringLiteral("6"), 1},
            {QStringLiteral("-1"), 1}, {QString(), 1}, {QStringLiteral("-"), 1}};
    QString units;
    for (int i = 0; i < cases.size(); ++i) {
        // The marker "-" drops the whole attribute, which keeps "missing" apart from "present but
        // empty".
        const QString specialty = cases[i].first == QLatin1String("-")
            ? QString()
            : QStringLiteral(" 专业类型=\"%1\"").arg(cases[i].first);
        // The first arg() puts the index into the code and both parts of the name pattern it
        // occurs in; the second then fills %2 with the attribute or with nothing.
        units += QStringLiteral("<专业工程信息表 专业工程代码=\"U%1\" 专业工程名称=\"单位%1\"%2/>")
                     .arg(i)
                     .arg(specialty);
    }
    loadTenderText(QStringLiteral("<招标文件><建设项目信息表/><项目数据信息><整体工程信息表>"
                                  "<单位工程信息表 单位工程名称=\"楼\">%1</单位工程信息表>"
                                  "</整体工程信息表></项目数据信息></招标文件>")
                       .arg(units));
    // Has to exist before the node table is built, since the lines of that step are the ones
    // examined.
    const TestLogReader log;
    importer->initBidNodeTbl(bidNodes());

    const QStringList lines = log.linesSinceMark();
    // Carries on from case to case, so the units must be logged in tender order. It also keeps the
    // search for 单位1 from stopping at 单位10 or 单位11, which come later.
    int line = 0;
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(qPrintable(QStringLiteral("专业类型 %1").arg(cases[i].first)));
        EXPECT_EQ(bidRow(2, QStringLiteral("U%1").arg(i)).asInteger(F::Trade), cases[i].second);
        // The trade line comes right before the line of the unit's row.
        const QString trade = QStringLiteral("单位节点类型 ： %1").arg(cases[i].second);
        const QString created = QStringLiteral("创建单位节点 ： 单位%1").arg(i);
        while (line < lines.size() && !lines[line].contains(created))
            ++line;
        // Both bounds protect the lookups below: the line must have been found, and it must have
        // one before it.
        ASSERT_LT(line, lines.size());
        ASSERT_GT(line, 0);
        EXPECT_TRUE(lines[line - 1].contains(trade)) << qPrintable(lines[line - 1]);
        EXPECT_TRUE(
            lines[line - 1].contains(QStringLiteral("TKVNingBoXiangShanEbiddingDataNode.cpp")));
        EXPECT_TRUE(lines[line - 1].contains(QStringLiteral("TKVBidNodeJobNode::read")));
    }
}

// The status is looked at first: "1", "2" and "3" each lead to their own table, whatever 主要材料
// says. With another status, "true" in any letter case gives a rate-provided row, and anything
// else gives none. Texts are not trimmed: " 1" is not status 1, and " true" is not true.
TEST_F(XiangShan, AMaterialRecordMakesAtMostOneMaterialRow)
{
    struct MaterialCase
    {
        QString status; // 招标材料; "-": no attribute
        QString main; // 主要材料
        QString table; // empty: no row anywhere
    };
    const QList<MaterialCase> cases = {
        {QStringLiteral("1"), QStringLiteral("true"), T::TentativeMaterial},
        {QStringLiteral("2"), QStringLiteral("true"), T::AssignMaterial},
        {QStringLiteral("3"), QStringLiteral("false"), T::ProvideRateMaterial},
        {QString(), QStringLiteral("TRUE"), T::ProvideRateMaterial},
        {QStringLiteral("-"), QStringLiteral("True"), T::ProvideRateMaterial},
        {QStringLiteral("4"), QStringLiteral("true"), T::ProvideRateMaterial},
        {QStringLiteral("0"), QStringLiteral("false"), QString()},
        {QStringLiteral(" 1"), QStringLiteral("1"), QString()},
        {QStringLiteral("0"), QStringLiteral(" true"), QString()},
    };
    QString materials;
    for (int i = 0; i < cases.size(); ++i) {
        const QString status = cases[i].status == QLatin1String("-")
            ? QString()
            : QStringLiteral(" 招标材料=\"%1\"").arg(cases[i].status);
        // Each record gets its index as 人材机ID, so R0 to R8 lead back to their cases.
        materials += QStringLiteral("<人材机汇总表记录 人材机ID=\"R%1\" 名称=\"材料%1\" "
                                    "实际价=\"12\" 主要材料=\"%2\"%3/>")
                         .arg(i)
                         .arg(cases[i].main, status);
    }
    // Function 100 switches the dispatch of other regions; this one does not ask.
    host.enabledFunctions.insert(100);
    loadTenderText(unitTender(QString(), QString(), materials));
    // Called directly, because buildProject() would clear the recorded calls that the last check
    // goes through.
    importer->importProjectInfo(project);

    const QStringList tables = {T::TentativeMaterial, T::AssignMaterial, T::ProvideRateMaterial};
    for (int i = 0; i < cases.size(); ++i) {
        const QString guid = QStringLiteral("R%1").arg(i);
        SCOPED_TRACE(qPrintable(QStringLiteral("招标材料 \"%1\", 主要材料 \"%2\"")
                                    .arg(cases[i].status, cases[i].main)));
        // All three tables are searched for each record, so a second row in a wrong table fails as
        // surely as a missing one.
        for (const QString& table : tables) {
            const QList<NUXRecord> found = rows(project, table, F::GUID, guid);
            EXPECT_EQ(found.size(), table == cases[i].table ? 1 : 0) << qPrintable(table);
        }
    }
    // A rate-provided row takes its IsPrimary from 主要材料 as written.
    const NUXRecord cement = row(project, T::ProvideRateMaterial, F::GUID, QStringLiteral("R3"));
    EXPECT_TRUE(cement.asBoolean(F::IsPrimary));
    EXPECT_EQ(cement.asString(F::Description), QStringLiteral("材料3"));
    // The record carries an 实际价 of 12, but the market rate must stay null for a rate-provided row.
    EXPECT_TRUE(cement.isNull(F::MarketRate));
    for (const RecordingHost::Call& call : host.calls)
        EXPECT_FALSE(call.name == QLatin1String("isFunctionEnabled") && call.functionId == 100);
}
