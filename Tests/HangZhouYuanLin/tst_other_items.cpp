// The other items of a HangZhouYuanLin unit: HangZhou's, node by node, under the unit's
// OtherItem title row, with their provisional sums, service fees and day work.

#include "HangZhouYuanLinTest.h"

#include "Vocabulary/TKVVocabulary.h"

using namespace HangZhouYuanLinTests;
namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

class OtherItems : public HangZhouYuanLinTest
{
protected:
    static QByteArray otherItems(const QByteArray& elements)
    {
        return "<其他项目>" + elements + "</其他项目>";
    }
    static NUXRecord rowOwnedBy(const NUXModel& job, const QString& table, const char* owner)
    {
        return rowWith(jobTable(job, table), F::OwnerGUID, QLatin1String(owner));
    }
    static NUXRecord rootOf(const NUXModel& job, const QString& table)
    {
        return jobTable(job, table).record(0);
    }
};

} // namespace

TEST_P(OtherItems, MakeOneRowPerItemOfItsKindAndDetailRowsForThreeKindsOnly)
{
    const struct
    {
        const char* code;
        int type;
    } cases[] = {{"1", 5}, {"2", 2}, {"3", 8}, {"4", 12}, {"7", 4}, {"9", 11}, {"10", 13},
        {"31", 3}, {"32", 9}, {"33", 10}, {"5", 0}, {"x", 0}};
    QByteArray elements;
    for (const auto& c : cases) {
        const QByteArray code(c.code);
        // Each item has one child; only the kinds with a detail table read it.
        elements += "<其他项目记录 其他项目类型=\"" + code + "\" 其他项目ID=\"Q" + code
            + "\" 编号=\"N" + code + "\" 名称=\"项" + code + "\" 单位=\"项\" 备注=\"R" + code
            + "\" 数量=\"9\">" + "<行 其他项目ID=\"L" + code
            + "\" 编号=\"1\" 名称=\"行\" 数量=\"1\" 合价=\"10\" "
            + "单价=\"5\" 其他项目类型=\"11\"/></其他项目记录>";
    }
    const NUXModel job = importSections(otherItems(elements));
    const NUXRecord title = rootOf(job, T::OtherItemTitle);
    const QList<NUXRecord> rows = rowsOf(jobTable(job, T::OtherItem));
    // The template's rows gave way to one row per item, in document order.
    ASSERT_EQ(rows.count(), int(std::size(cases)));
    for (int i = 0; i < rows.count(); ++i) {
        const QString code = QLatin1String(cases[i].code);
        SCOPED_TRACE(cases[i].code);
        const NUXRecord row = rows[i];
        EXPECT_EQ(row.asInteger(F::OtherItemTypeID), cases[i].type);
        EXPECT_EQ(row.asInteger(F::OtherItemTitleID), title.id());
        EXPECT_EQ(row.asString(F::OwnerGUID), QStringLiteral("Q") + code);
        EXPECT_EQ(row.asString(F::SequenceNo), QStringLiteral("N") + code);
        EXPECT_EQ(row.asString(F::Description), QStringLiteral("项") + code);
        EXPECT_EQ(row.asString(F::Unit), QStringLiteral("项"));
        EXPECT_EQ(row.asString(F::Remark), QStringLiteral("R") + code);
        // The quantity is 1 whatever the tender says.
        EXPECT_DOUBLE_EQ(row.asFloat(F::Quantity), 1);
        EXPECT_TRUE(row.asBoolean(F::IsOwnerNode));
    }
    const struct
    {
        QString table;
        const char* line;
    } details[] = {{T::ProvisionalAmountDetail, "L2"}, {T::OverallServiceCost, "L7"},
        {T::DayWorkItemTitle, "L1"}};
    for (const auto& detail : details) {
        const QList<NUXRecord> lines = rowsOf(jobTable(job, detail.table));
        ASSERT_EQ(lines.count(), 2) << detail.table.toStdString();
        EXPECT_EQ(lines[1].asString(F::OwnerGUID), QLatin1String(detail.line));
        EXPECT_EQ(lines[1].asInteger(F::PID), lines[0].id());
    }
    EXPECT_EQ(jobTable(job, T::DayWorkItem).recordCount(), 0);
}

TEST_P(OtherItems, TakeTheirTotalOnlyWithAPriceElseTheRememberedAmountOfTheirType)
{
    const NUXModel job = newJobModel();
    const NUXTable items = jobTable(job, T::OtherItem);
    rowWith(items, F::OtherItemTypeID, 8).setExpression(F::BaseAmount, QStringLiteral("FBFX*0.1"));
    rowWith(items, F::OtherItemTypeID, 2).setExpression(F::BaseAmount, QStringLiteral("FBFX*0.05"));
    importSectionsInto(job,
        otherItems("<其他项目记录 其他项目类型=\"2\" 其他项目ID=\"SUMS\" 单价=\"\" 合价=\"5000\"/>"
                   "<其他项目记录 其他项目类型=\"3\" 其他项目ID=\"ESTI\" 合价=\"7000\"/>"
                   "<其他项目记录 其他项目类型=\"1\" 其他项目ID=\"WORK\" 单价=\"1\"/>"
                   "<其他项目记录 其他项目类型=\"7\" 其他项目ID=\"SERV\"/>"
                   "<其他项目记录 其他项目类型=\"x\" 其他项目ID=\"NONE\" 合价=\"9\"/>"));
    const struct
    {
        const char* owner;
        const char* amount; // nullptr: NULL
    } expected[] = {
        {"SUMS", "5000"}, // from the file, over the remembered amount of its type
        {"ESTI", "FBFX*0.1"}, // no 单价: the template's amount of its type
        {"WORK", ""}, // 单价 without 合价: an empty amount, which no remembered one replaces
        {"SERV", "0"}, {"NONE", nullptr}, // no 单价 and no template row of its type
    };
    for (const auto& e : expected) {
        const NUXRecord row = rowOwnedBy(job, T::OtherItem, e.owner);
        ASSERT_FALSE(row.isNull()) << e.owner;
        if (e.amount)
            EXPECT_EQ(row.expression(F::BaseAmount), QLatin1String(e.amount)) << e.owner;
        else
            EXPECT_TRUE(row.isNull(F::BaseAmount)) << e.owner;
    }
}

TEST_P(OtherItems, NestTheirProvisionalSumsAndGiveServiceAndDayWorkRowsTheirValues)
{
    markLog();
    const NUXModel job = importSections(otherItems(
        "<其他项目记录 其他项目类型=\"2\" 其他项目ID=\"SUMS\">"
        "  <暂列金额 其他项目ID=\"P1\" 编号=\"1\" 名称=\"设计变更\" 单位=\"项\" 数量=\"1\" "
        "合价=\"100\" "
        "备注=\"R\">"
        "    <明细 其他项目ID=\"P1-1\" 编号=\"1.1\" 数量=\"2\" 合价=\"60\">"
        "      <明细 其他项目ID=\"P1-1-1\" 编号=\"1.1.1\" 合价=\"\"/>"
        "    </明细>"
        "  </暂列金额>"
        "  <暂列金额 其他项目ID=\"P2\" 编号=\"2\" 合价=\"40\"/>"
        "</其他项目记录>"
        "<其他项目记录 其他项目类型=\"7\" 其他项目ID=\"SERV\">"
        "  <服务 其他项目ID=\"S1\" 编号=\"1\" 名称=\"专业工程管理\" 数量=\"0.015\" 单价=\"200000\" "
        "工作服务内容=\"配合、协调\"/>"
        "  <服务 其他项目ID=\"S2\" 编号=\"2\" 名称=\"材料保管\"><服务明细 "
        "其他项目ID=\"S2-1\"/></服务>"
        "</其他项目记录>"
        "<其他项目记录 其他项目类型=\"1\" 其他项目ID=\"WORK\">"
        "  <计日工 其他项目ID=\"C11\" 其他项目类型=\"11\" 名称=\"人工\">"
        "    <计日工记录 其他项目ID=\"D1\" 编号=\"1\" 名称=\"普工\" 单位=\"工日\" 数量=\"30\" "
        "单价=\"150\"/>"
        "    <计日工记录 其他项目ID=\"D2\" 编号=\"2\" 名称=\"技工\" 数量=\"12\" 单价=\"贵\"/>"
        "  </计日工>"
        "  <计日工 其他项目ID=\"C12\" 其他项目类型=\"12\"/><计日工 其他项目ID=\"C13\" "
        "其他项目类型=\"13\"/>"
        "  <计日工 其他项目ID=\"C14\" 其他项目类型=\"14\"/><计日工 其他项目ID=\"C\"/>"
        "</其他项目记录>"));
    const QString sums = T::ProvisionalAmountDetail;
    const struct
    {
        const char* owner;
        const char* parent; // nullptr: the root row
        const char* amount;
    } lines[] = {{"P1", nullptr, "100"}, {"P1-1", "P1", "60"}, {"P1-1-1", "P1-1", ""},
        {"P2", nullptr, "40"}};
    for (const auto& line : lines) {
        const NUXRecord row = rowOwnedBy(job, sums, line.owner);
        ASSERT_FALSE(row.isNull()) << line.owner;
        EXPECT_EQ(row.asInteger(F::PID),
            line.parent ? rowOwnedBy(job, sums, line.parent).id() : rootOf(job, sums).id())
            << line.owner;
        EXPECT_EQ(row.expression(F::BaseAmount), QLatin1String(line.amount)) << line.owner;
        EXPECT_TRUE(row.asBoolean(F::IsOwnerNode)) << line.owner;
    }
    const NUXRecord change = rowOwnedBy(job, sums, "P1");
    EXPECT_EQ(change.asString(F::Description), QStringLiteral("设计变更"));
    EXPECT_EQ(change.asString(F::Remark), QStringLiteral("R"));
    EXPECT_DOUBLE_EQ(rowOwnedBy(job, sums, "P1-1").asFloat(F::Quantity), 2);

    // A service line's rate is its quantity in per cent, its amount its price; what a line holds
    // is not read.
    const NUXRecord management = rowOwnedBy(job, T::OverallServiceCost, "S1");
    EXPECT_DOUBLE_EQ(management.asFloat(F::CostRatio), 1.5);
    EXPECT_EQ(management.expression(F::BaseAmount), QStringLiteral("200000"));
    EXPECT_EQ(management.asString(F::Content), QStringLiteral("配合、协调"));
    EXPECT_EQ(management.asInteger(F::PID), rootOf(job, T::OverallServiceCost).id());
    EXPECT_DOUBLE_EQ(rowOwnedBy(job, T::OverallServiceCost, "S2").asFloat(F::CostRatio), 0);
    EXPECT_TRUE(rowOwnedBy(job, T::OverallServiceCost, "S2-1").isNull());

    // Day-work categories 11 to 13 are the cost types 1 to 3, any other category 13.
    for (const auto& [owner, costType] : {std::pair {"C11", 1}, std::pair {"C12", 2},
             std::pair {"C13", 3}, std::pair {"C14", 13}, std::pair {"C", 13}}) {
        const NUXRecord category = rowOwnedBy(job, T::DayWorkItemTitle, owner);
        ASSERT_FALSE(category.isNull()) << owner;
        EXPECT_EQ(category.asInteger(F::CostTypeID), costType) << owner;
        EXPECT_EQ(category.asInteger(F::PID), rootOf(job, T::DayWorkItemTitle).id()) << owner;
    }
    const NUXRecord labourer = rowOwnedBy(job, T::DayWorkItem, "D1");
    EXPECT_EQ(labourer.asInteger(F::DayWorkItemTitleID),
        rowOwnedBy(job, T::DayWorkItemTitle, "C11").id());
    EXPECT_DOUBLE_EQ(labourer.asFloat(F::Quantity), 30);
    EXPECT_DOUBLE_EQ(labourer.asFloat(F::Rate), 150);
    EXPECT_EQ(labourer.asString(F::Unit), QStringLiteral("工日"));
    // A price that is no number leaves the rate empty, with a warning; the unit imports.
    EXPECT_TRUE(rowOwnedBy(job, T::DayWorkItem, "D2").isNull(F::Rate));
    EXPECT_EQ(
        logLinesWith(QStringLiteral("字段【DayWorkItem.Rate】的值不是数字，已置空：[贵]")).count(),
        1);
}

TEST_P(OtherItems, AreReplacedByTheNextImportWhereTheirKindsCarryLines)
{
    const NUXModel job = newJobModel();
    importSectionsInto(job,
        otherItems("<其他项目记录 其他项目类型=\"2\" 其他项目ID=\"SUMS\" 单价=\"\" 合价=\"5000\">"
                   "<暂列金额 其他项目ID=\"P1\"/></其他项目记录>"
                   "<其他项目记录 其他项目类型=\"7\" 其他项目ID=\"SERV\"><服务 其他项目ID=\"S1\"/>"
                   "</其他项目记录>"
                   "<其他项目记录 其他项目类型=\"1\" 其他项目ID=\"WORK\"><计日工 其他项目ID=\"C1\">"
                   "<计日工记录 其他项目ID=\"D1\"/></计日工></其他项目记录>"));
    ASSERT_FALSE(rowOwnedBy(job, T::OverallServiceCost, "S1").isNull());

    // Imported again from a tender whose items carry no lines and no day work.
    importSectionsInto(job,
        otherItems("<其他项目记录 其他项目类型=\"2\" 其他项目ID=\"SUMS-2\"/>"
                   "<其他项目记录 其他项目类型=\"7\" 其他项目ID=\"SERV-2\"/>"));
    const QList<NUXRecord> items = rowsOf(jobTable(job, T::OtherItem));
    ASSERT_EQ(items.count(), 2);
    EXPECT_EQ(items[0].asString(F::OwnerGUID), QStringLiteral("SUMS-2"));
    // The earlier import's amount is the one its type remembers.
    EXPECT_EQ(items[0].expression(F::BaseAmount), QStringLiteral("5000"));
    // A provisional-sum item without lines removes the earlier ones; a service-fee item without
    // lines keeps them.
    EXPECT_EQ(jobTable(job, T::ProvisionalAmountDetail).recordCount(), 1);
    EXPECT_FALSE(rowOwnedBy(job, T::OverallServiceCost, "S1").isNull());
    // The day work of a kind the tender no longer carries goes with its item.
    EXPECT_EQ(jobTable(job, T::DayWorkItemTitle).recordCount(), 1);
    EXPECT_EQ(jobTable(job, T::DayWorkItem).recordCount(), 0);
}

TEST_P(OtherItems, AUnitWithoutThemTouchesNone)
{
    const NUXModel fresh = newJobModel();
    const NUXModel job = importSections("<其他费用/>");
    for (const QString& table : {T::OtherItem, T::ProvisionalAmountDetail, T::OverallServiceCost,
             T::DayWorkItemTitle, T::DayWorkItem}) {
        const QList<NUXRecord> rows = rowsOf(jobTable(job, table));
        const QList<NUXRecord> before = rowsOf(jobTable(fresh, table));
        ASSERT_EQ(rows.count(), before.count()) << table.toStdString();
        for (int i = 0; i < rows.count(); ++i)
            EXPECT_EQ(rows[i].asString(F::Description), before[i].asString(F::Description))
                << table.toStdString();
    }
    for (const NUXRecord& item : rowsOf(jobTable(job, T::OtherItem)))
        EXPECT_EQ(item.expression(F::BaseAmount), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(
    HangZhouYuanLin, OtherItems, testing::ValuesIn(kindRegionNamed("HangZhouYuanLin")), regionName);
