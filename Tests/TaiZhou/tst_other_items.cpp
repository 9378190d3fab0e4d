// The other items of a unit of the TaiZhou kind: the job's OtherItem rows and their detail
// tables.

#include "TaiZhouKindFixture.h"

#include "Vocabulary/TKVVocabulary.h"

using namespace TaiZhouKind;
namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

// The names by which the tests pick a unit of the fixture tender. The first has the other items
// the tests below check one by one; the second has none and serves the test that nothing changes.
const QString Building = QStringLiteral("综合楼建筑工程");
const QString Installation = QStringLiteral("综合楼安装工程");

// A test works either on the fixture tender loaded in SetUp or on a small tender of its own from
// importOtherItems. Expected values are written out in the test, or taken from newJobModel() where
// a row must stay as the template has it.
class OtherItems : public KindTest
{
protected:
    // The base set-up runs before the fixture project is opened, so a test body can call
    // importUnit at once.
    void SetUp() override
    {
        KindTest::SetUp();
        initProject(fixture());
    }

    // The job's OtherItem row of the type.
    static NUXRecord otherItem(const NUXModel& job, int type)
    {
        // The type is the job's own id, which is mostly not the code in the tender: kind 7 is
        // found here as type 4, and estimate 32 as type 9.
        return rowWith(jobTable(job, T::OtherItem), F::OtherItemTypeID, type);
    }
    // Finds a detail row by the 其他项目ID of its element, which the import keeps in OwnerGUID. The
    // owner is read as Latin-1, so the ids in these tests must stay plain ASCII.
    static NUXRecord detail(const NUXModel& job, const QString& table, const char* owner)
    {
        return rowWith(jobTable(job, table), F::OwnerGUID, QLatin1String(owner));
    }
    // A tender of one unit whose 其他项目 holds these elements; its tree replaces the fixture's.
    NUXModel importOtherItems(const QByteArray& elements)
    {
        // The elements go into the XML as they are, so they must be well formed and in the
        // encoding of the literals around them. The unit name U must match the one passed to
        // importUnit below.
        initProject(writeTender("<招标文件><项目管理 名称=\"P\"><单位工程 名称=\"B\">"
                                "<专业工程 名称=\"U\" 编号=\"1\"><其他项目>"
            + elements + "</其他项目></专业工程></单位工程></项目管理></招标文件>"));
        return importUnit(QStringLiteral("U"));
    }
};

} // namespace

TEST_P(OtherItems, FillTheRowOfEachKindFromTheFirstElementOfThatKind)
{
    const NUXModel job = importUnit(Building);
    // Rows are matched, none is made.
    EXPECT_EQ(jobTable(job, T::OtherItem).recordCount(),
        jobTable(newJobModel(), T::OtherItem).recordCount());
    // For this kind the code in the tender and the type in the job are both 2; the other three
    // kinds checked below have a type that differs from their code.
    const NUXRecord sums = otherItem(job, 2);
    EXPECT_EQ(sums.asString(F::Description), QStringLiteral("暂列金额"));
    EXPECT_EQ(sums.asString(F::Unit), QStringLiteral("项"));
    EXPECT_EQ(sums.asString(F::Remark), QStringLiteral("按5%计"));
    EXPECT_EQ(sums.asString(F::OwnerGUID), QStringLiteral("TZ-QT-2"));
    EXPECT_EQ(sums.asString(F::Content), QStringLiteral("暂列"));
    EXPECT_DOUBLE_EQ(sums.asFloat(F::Quantity), 1);
    EXPECT_TRUE(sums.asBoolean(F::IsOwnerNode));
    // A kind with lines keeps the template's amount: its lines give it.
    EXPECT_EQ(sums.expression(F::BaseAmount), QStringLiteral("0"));
    // Kind 3 is the estimates (8), kind 1 the day work (5), kind 7 the service fee (4).
    EXPECT_EQ(otherItem(job, 8).asString(F::OwnerGUID), QStringLiteral("TZ-QT-3"));
    EXPECT_EQ(otherItem(job, 5).asString(F::OwnerGUID), QStringLiteral("TZ-QT-1"));
    EXPECT_EQ(otherItem(job, 4).asString(F::OwnerGUID), QStringLiteral("TZ-QT-7"));
}

TEST_P(OtherItems, StoreTheProvisionalSumsInTheOrderOfTheirKeys)
{
    const NUXModel job = importUnit(Building);
    // The order is that of text, not of numbers: 11.10 comes before 11.2 because 1 sorts before 2
    // at the third character after the first 1, and key 2 comes last, after 14.1. The type is the
    // part before the dot, so 11.10 gives 11 and 14.1 gives 14.
    const QList<NUXRecord> rows = rowsOf(jobTable(job, T::ProvisionalAmountDetail));
    // The total row and the ten rows expected below. The check must stop the test on a mismatch,
    // since the rows are then read by index.
    ASSERT_EQ(rows.count(), 11);
    const NUXRecord total = rows[0];
    EXPECT_EQ(total.asString(F::Description), QStringLiteral("暂列金额合计"));
    EXPECT_TRUE(total.isNull(F::PID));
    // The total row stands for no element of the tender, so it is not an owner node, unlike the
    // ten rows under it.
    EXPECT_FALSE(total.asBoolean(F::IsOwnerNode));
    // Keys 11.1 (with its two sub-lines), 11.10, 11.2, 11.5 twice (the later first), 12, 14.1, 2.
    const struct
    {
        const char* owner;
        int type; // 0: a sub-line
        const char* amount; // nullptr: not written
    } expected[] = {{"TZ-ZL-1", 11, nullptr}, {"TZ-ZL-1-1", 0, "30000"}, {"TZ-ZL-1-2", 0, "20000"},
        {"TZ-ZL-10", 11, "10000"}, {"TZ-ZL-2", 11, "20000"}, {"TZ-ZL-5B", 11, "2000"},
        {"TZ-ZL-5A", 11, "1000"}, {"TZ-ZL-P", 12, "40000"}, {"TZ-ZL-14", 14, "10000"},
        {"TZ-ZL-X", 2, "5000"}};
    for (int i = 0; i < int(std::size(expected)); ++i) {
        // The table of expected rows leaves out the total at index 0, hence the shift by one.
        const NUXRecord row = rows[i + 1];
        const auto& e = expected[i];
        EXPECT_EQ(row.asString(F::OwnerGUID), QLatin1String(e.owner)) << i;
        EXPECT_TRUE(row.asBoolean(F::IsOwnerNode)) << e.owner;
        if (e.type) {
            EXPECT_EQ(row.asInteger(F::PID), total.id()) << e.owner;
            EXPECT_EQ(row.asInteger(F::OtherItemTypeID), e.type) << e.owner;
        } else {
            // Only the first line has sub-lines here, so their parent is rows[1]. Sub-lines added
            // to another line would need a parent column in the table above.
            EXPECT_EQ(row.asInteger(F::PID), rows[1].id()) << e.owner;
            EXPECT_TRUE(row.isNull(F::OtherItemTypeID)) << e.owner;
        }
        // The one line without an amount is the one with sub-lines, whose amounts stand in their
        // own rows. NULL is checked, as an empty amount would be something else.
        if (e.amount)
            EXPECT_EQ(row.expression(F::BaseAmount), QLatin1String(e.amount)) << e.owner;
        else
            EXPECT_TRUE(row.isNull(F::BaseAmount)) << e.owner;
    }
    const NUXRecord first = rows[1];
    EXPECT_EQ(first.asString(F::SequenceNo), QStringLiteral("1"));
    EXPECT_EQ(first.asString(F::Description), QStringLiteral("第一笔"));
    EXPECT_DOUBLE_EQ(first.asFloat(F::Quantity), 2);
    EXPECT_DOUBLE_EQ(rows[2].asFloat(F::Quantity), 1);
    // An empty 数量 leaves the quantity as the new row has it.
    EXPECT_TRUE(rows[3].isNull(F::Quantity));
    EXPECT_TRUE(detail(job, T::ProvisionalAmountDetail, "TZ-ZL-P").isNull(F::Quantity));
}

TEST_P(OtherItems, RebuildTheServiceFeesWithAndWithoutSubLines)
{
    const NUXModel job = importUnit(Building);
    const NUXTable fees = jobTable(job, T::OverallServiceCost);
    // The total, three lines and one sub-line.
    ASSERT_EQ(fees.recordCount(), 5);
    const NUXRecord total = fees.record(0);
    EXPECT_EQ(total.asString(F::Description), QStringLiteral("总承包服务费合计"));

    // A line of its own: its rate in per cent, its price as the base amount.
    const NUXRecord management = detail(job, T::OverallServiceCost, "TZ-FW-1");
    // The type follows from the line's name: 15 and 16 are the two kinds that are recognised, and
    // a sub-line gets none.
    EXPECT_EQ(management.asInteger(F::OtherItemTypeID), 15);
    EXPECT_EQ(management.asInteger(F::PID), total.id());
    EXPECT_EQ(management.asString(F::SequenceNo), QStringLiteral("1"));
    EXPECT_EQ(management.asString(F::Content), QStringLiteral("配合、协调"));
    // The quantity keeps the fraction as the tender gives it, and the rate is that fraction times
    // 100: 0.015 becomes 1.5.
    EXPECT_DOUBLE_EQ(management.asFloat(F::Quantity), 0.015);
    EXPECT_DOUBLE_EQ(management.asFloat(F::CostRatio), 1.5);
    EXPECT_EQ(management.expression(F::BaseAmount), QStringLiteral("200000"));
    // A line with sub-lines has no rate of its own; its sub-lines have theirs.
    const NUXRecord materials = detail(job, T::OverallServiceCost, "TZ-FW-2");
    EXPECT_EQ(materials.asInteger(F::OtherItemTypeID), 16);
    EXPECT_TRUE(materials.isNull(F::CostRatio));
    const NUXRecord storage = detail(job, T::OverallServiceCost, "TZ-FW-2-1");
    EXPECT_EQ(storage.asInteger(F::PID), materials.id());
    EXPECT_DOUBLE_EQ(storage.asFloat(F::CostRatio), 1);
    EXPECT_EQ(storage.expression(F::BaseAmount), QStringLiteral("394000"));
    EXPECT_TRUE(storage.isNull(F::OtherItemTypeID));
    // A name of neither kind leaves the type unwritten; no quantity is a rate of 0.
    const NUXRecord other = detail(job, T::OverallServiceCost, "TZ-FW-3");
    EXPECT_TRUE(other.isNull(F::OtherItemTypeID));
    // The value and the NULL state are both checked, so that a written 0 is told apart from the
    // unwritten rate of a line with sub-lines.
    EXPECT_DOUBLE_EQ(other.asFloat(F::CostRatio), 0);
    EXPECT_FALSE(other.isNull(F::CostRatio));
}

TEST_P(OtherItems, RebuildTheDayWorkUnderItsCategories)
{
    const NUXModel job = importUnit(Building);
    const NUXTable titles = jobTable(job, T::DayWorkItemTitle);
    // The total and one row for each of the three categories.
    ASSERT_EQ(titles.recordCount(), 4);
    const NUXRecord total = titles.record(0);
    EXPECT_EQ(total.asString(F::Description), QStringLiteral("合计"));
    const struct
    {
        const char* owner;
        int costType;
    } categories[] = {{"TZ-RG", 1}, {"TZ-CL", 2}, {"TZ-JX", 3}};
    for (const auto& c : categories) {
        const NUXRecord row = detail(job, T::DayWorkItemTitle, c.owner);
        EXPECT_EQ(row.asInteger(F::PID), total.id()) << c.owner;
        EXPECT_EQ(row.asInteger(F::CostTypeID), c.costType) << c.owner;
        // The template id runs one behind the cost type, so categories 1, 2 and 3 give 0, 1 and 2.
        EXPECT_EQ(row.asInteger(F::DayWorkGrossRateTempletID), c.costType - 1) << c.owner;
    }
    EXPECT_EQ(
        detail(job, T::DayWorkItemTitle, "TZ-RG").asString(F::SequenceNo), QStringLiteral("一"));
    const NUXTable items = jobTable(job, T::DayWorkItem);
    // Two items under TZ-RG and one under TZ-CL. TZ-JX has no item, yet its category row is made
    // all the same.
    ASSERT_EQ(items.recordCount(), 3);
    const NUXRecord labourer = detail(job, T::DayWorkItem, "TZ-RG-1");
    // An item points to its category through DayWorkItemTitleID, because the two live in different
    // tables; PID links rows within the title table only.
    EXPECT_EQ(
        labourer.asInteger(F::DayWorkItemTitleID), detail(job, T::DayWorkItemTitle, "TZ-RG").id());
    EXPECT_EQ(labourer.asString(F::Description), QStringLiteral("普工"));
    EXPECT_EQ(labourer.asString(F::Unit), QStringLiteral("工日"));
    EXPECT_DOUBLE_EQ(labourer.asFloat(F::Quantity), 30);
    EXPECT_DOUBLE_EQ(labourer.asFloat(F::Rate), 150);
    EXPECT_TRUE(detail(job, T::DayWorkItem, "TZ-RG-2").isNull(F::Rate));
    EXPECT_EQ(detail(job, T::DayWorkItem, "TZ-CL-1").asInteger(F::DayWorkItemTitleID),
        detail(job, T::DayWorkItemTitle, "TZ-CL").id());
}

TEST_P(OtherItems, ADayWorkCategoryIsItsCodeLessTenWithoutARangeCheck)
{
    const NUXModel job
        = importOtherItems("<计日工 其他项目类型=\"1\"><类 其他项目类型=\"12\" 其他项目ID=\"A\"/>"
                           "<类 其他项目类型=\"25\" 其他项目ID=\"B\"/><类 其他项目类型=\"\" "
                           "其他项目ID=\"C\"/></计日工>");
    // Code 12 gives 2 and code 25 gives 15, though no such category exists among the usual three.
    // An empty code counts as 0 and gives -10, and so a template id of -11.
    const struct
    {
        const char* owner;
        int costType;
    } cases[] = {{"A", 2}, {"B", 15}, {"C", -10}};
    for (const auto& c : cases) {
        const NUXRecord row = detail(job, T::DayWorkItemTitle, c.owner);
        EXPECT_EQ(row.asInteger(F::CostTypeID), c.costType) << c.owner;
        EXPECT_EQ(row.asInteger(F::DayWorkGrossRateTempletID), c.costType - 1) << c.owner;
    }
}

TEST_P(OtherItems, RefillTheEstimateRowsAndRebuildTheirDetails)
{
    const NUXModel job = importUnit(Building);
    // 31 with lines: its row and ProjectProvisionalResDetail under its total.
    const NUXRecord specialty = otherItem(job, 3);
    EXPECT_EQ(specialty.asString(F::OwnerGUID), QStringLiteral("TZ-ZG-31"));
    EXPECT_EQ(specialty.asString(F::Remark), QStringLiteral("幕墙"));
    const NUXTable resources = jobTable(job, T::ProjectProvisionalResDetail);
    // The total and the two lines of estimate 31.
    ASSERT_EQ(resources.recordCount(), 3);
    const NUXRecord total = resources.record(0);
    EXPECT_EQ(total.asString(F::Description), QStringLiteral("专业工程暂估价合计"));
    const NUXRecord curtain = detail(job, T::ProjectProvisionalResDetail, "TZ-ZG-31-1");
    EXPECT_EQ(curtain.asInteger(F::PID), total.id());
    EXPECT_EQ(curtain.asString(F::SequenceNo), QStringLiteral("1"));
    EXPECT_EQ(curtain.asString(F::ResDetailContent), QStringLiteral("设计、制作、安装"));
    EXPECT_DOUBLE_EQ(curtain.asFloat(F::Rate), 260000);
    EXPECT_DOUBLE_EQ(curtain.asFloat(F::Quantity), 1);
    EXPECT_TRUE(detail(job, T::ProjectProvisionalResDetail, "TZ-ZG-31-2").isNull(F::Rate));
    // 32 with lines writes nothing, not even its row.
    const NUXRecord materials = otherItem(job, 9);
    EXPECT_EQ(materials.asString(F::Description), QStringLiteral("材料暂估价"));
    EXPECT_TRUE(materials.asString(F::OwnerGUID).isEmpty());
    // 33 without lines: its row, and its table holds its total row alone.
    EXPECT_EQ(otherItem(job, 10).asString(F::OwnerGUID), QStringLiteral("TZ-ZG-33"));
    EXPECT_DOUBLE_EQ(otherItem(job, 10).asFloat(F::Quantity), 4);
    const NUXTable measures = jobTable(job, T::SpecialTechnicalMeasuresDetail);
    ASSERT_EQ(measures.recordCount(), 1);
    EXPECT_EQ(
        measures.record(0).asString(F::Description), QStringLiteral("专项技术措施暂估价合计"));
}

TEST_P(OtherItems, EstimatesOfEachCodeWithAndWithoutLines)
{
    // The reverse of the fixture: here 31 and 32 have no lines and 33 has one, so the two tests
    // together cover the three codes both ways. 34 has a line too, to show that an unknown code is
    // passed over even then.
    const NUXModel job = importOtherItems(
        "<暂估价 其他项目类型=\"3\">"
        "<项 其他项目类型=\"31\" 其他项目ID=\"E31\"/>"
        "<项 其他项目类型=\"32\" 其他项目ID=\"E32\" 数量=\"3\"/>"
        "<项 其他项目类型=\"33\" 其他项目ID=\"E33\"><明细 其他项目ID=\"E33-1\" 单价=\"5\"/></项>"
        "<项 其他项目类型=\"34\" 其他项目ID=\"E34\"><明细 其他项目ID=\"E34-1\"/></项>"
        "</暂估价>");
    EXPECT_EQ(otherItem(job, 3).asString(F::OwnerGUID), QStringLiteral("E31"));
    // Without lines the table still holds its total row, and nothing else.
    EXPECT_EQ(jobTable(job, T::ProjectProvisionalResDetail).recordCount(), 1);
    // Estimate 32 fills its row only when it has no lines; with lines, as in the fixture, the row
    // is left alone.
    EXPECT_EQ(otherItem(job, 9).asString(F::OwnerGUID), QStringLiteral("E32"));
    EXPECT_DOUBLE_EQ(otherItem(job, 9).asFloat(F::Quantity), 3);
    EXPECT_EQ(otherItem(job, 10).asString(F::OwnerGUID), QStringLiteral("E33"));
    const NUXTable measures = jobTable(job, T::SpecialTechnicalMeasuresDetail);
    // The total and the one line of estimate 33, which hangs under it.
    ASSERT_EQ(measures.recordCount(), 2);
    EXPECT_EQ(measures.record(1).asInteger(F::PID), measures.record(0).id());
    EXPECT_DOUBLE_EQ(measures.record(1).asFloat(F::Rate), 5);
    // A code of no estimate touches nothing.
    for (const QString& table : {T::ProjectProvisionalResDetail, T::SpecialTechnicalMeasuresDetail})
        EXPECT_TRUE(rowWith(jobTable(job, table), F::OwnerGUID, QStringLiteral("E34-1")).isNull());
}

TEST_P(OtherItems, MatchTheirKindByTheExactTextAndTheFirstElementOnly)
{
    // Codes are compared as text: "02" and " 7" equal 2 and 7 as numbers but match no kind, though
    // they come first. Of the two elements with code 2, the earlier wins and the later is ignored.
    const NUXModel job
        = importOtherItems("<项 其他项目类型=\"02\" 其他项目ID=\"LEADING-ZERO\" 合价=\"1\"/>"
                           "<项 其他项目类型=\" 7\" 其他项目ID=\"BLANK\" 合价=\"2\"/>"
                           "<项 其他项目类型=\"2\" 其他项目ID=\"FIRST\" 合价=\"300\"/>"
                           "<项 其他项目类型=\"2\" 其他项目ID=\"SECOND\" 合价=\"400\"/>"
                           "<项 其他项目类型=\"7\" 其他项目ID=\"FEE\" 合价=\"\"/>");
    // A kind without lines takes its amount from 合价.
    EXPECT_EQ(otherItem(job, 2).asString(F::OwnerGUID), QStringLiteral("FIRST"));
    EXPECT_EQ(otherItem(job, 2).expression(F::BaseAmount), QStringLiteral("300"));
    // An empty 合价 is an empty amount, not NULL.
    EXPECT_EQ(otherItem(job, 4).asString(F::OwnerGUID), QStringLiteral("FEE"));
    // Both checks are needed: the first shows that the field was written, the second that what was
    // written is empty.
    EXPECT_FALSE(otherItem(job, 4).isNull(F::BaseAmount));
    EXPECT_EQ(otherItem(job, 4).expression(F::BaseAmount), QString());
    // The rows of the kinds the tender lacks stay the template's, and so do their tables.
    const NUXModel fresh = newJobModel();
    // Types 8 and 5 belong to kinds 3 and 1, and 3, 9 and 10 to the estimates inside kind 3. Types
    // 2 and 4 are left out, since this tender fills them.
    for (const int type : {8, 5, 3, 9, 10}) {
        for (const QString& field : {F::Description, F::OwnerGUID, F::BaseAmount, F::Quantity})
            EXPECT_EQ(
                otherItem(job, type).asVariant(field), otherItem(fresh, type).asVariant(field))
                << type << " " << field.toStdString();
    }
    // The first two tables belong to kinds 2 and 7, which are present but have no lines, so a
    // filled row alone does not change the row count of its detail table.
    for (const QString& table :
        {T::ProvisionalAmountDetail, T::OverallServiceCost, T::DayWorkItemTitle})
        EXPECT_EQ(jobTable(job, table).recordCount(), jobTable(fresh, table).recordCount())
            << table.toStdString();
}

TEST_P(OtherItems, AUnitWithoutThemTouchesNothing)
{
    const NUXModel job = importUnit(Installation);
    const NUXModel fresh = newJobModel();
    for (const QString& table :
        {T::OtherItem, T::ProvisionalAmountDetail, T::OverallServiceCost, T::DayWorkItemTitle,
            T::DayWorkItem, T::ProjectProvisionalResDetail, T::SpecialTechnicalMeasuresDetail}) {
        const QList<NUXRecord> rows = rowsOf(jobTable(job, table));
        const QList<NUXRecord> template_ = rowsOf(jobTable(fresh, table));
        ASSERT_EQ(rows.count(), template_.count()) << table.toStdString();
        for (int i = 0; i < rows.count(); ++i) {
            // Rows are compared by position, ids included, so a table cleared and built again with
            // the same texts under new ids would fail here.
            EXPECT_EQ(rows[i].id(), template_[i].id()) << table.toStdString();
            EXPECT_EQ(rows[i].asString(F::Description), template_[i].asString(F::Description))
                << table.toStdString();
            EXPECT_EQ(rows[i].asString(F::OwnerGUID), template_[i].asString(F::OwnerGUID))
                << table.toStdString();
        }
    }
}

// JinHuaHengDian writes the kinds as dotted numbers; HangZhouYuanLin's other items are
// HangZhou's, made node by node. Their folders test them.
INSTANTIATE_TEST_SUITE_P(Kind, OtherItems,
    testing::ValuesIn(kindRegionsExcept({"JinHuaHengDian", "HangZhouYuanLin"})), regionName);
