// A HangZhouYuanLin unit where it reads otherwise than TaiZhou's: the line of its sections, its
// measure title rows, its bill codes and order, its organisational items and its fee items.

#include "HangZhouYuanLinTest.h"

#include "Vocabulary/TKVVocabulary.h"

using namespace HangZhouYuanLinTests;
namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

// The measure titles form a tree through PID. The row of title type 1 heads the organisational
// measures and the row of type 2 the technical ones, so the tests find a section by its type and
// its titles by their parent's id.
class Units : public HangZhouYuanLinTest
{
protected:
    static NUXRecord measureTitle(const NUXModel& job, int type)
    {
        return rowWith(jobTable(job, T::CSXMMeasureItemTitle), F::MeasureItemTitleTypeID, type);
    }
    // A title row of an earlier import under the measure title row of the type.
    static void addOldMeasureTitle(const NUXModel& job, int type, const QString& description)
    {
        // The type's own title row has to be in the model already, as its id becomes the parent of
        // the new row. The description is the key by which a test looks for the row after an
        // import.
        const NUXTable titles = jobTable(job, T::CSXMMeasureItemTitle);
        const NUXRecord row = titles.newRecord();
        row.setAsInteger(F::PID, measureTitle(job, type).id());
        row.setAsString(F::Description, description);
        titles.append(row);
    }
};

// Adds nothing to Units but a suite name of its own, under which these tests are instantiated and
// reported; measureTitle is inherited.
class OrganisationalItems : public Units
{ };

class FeeItems : public Units
{ };

} // namespace

TEST_P(Units, TellOfTheirSectionsOnceAndMarkBothMeasureTitlesWhateverTheyCarry)
{
    // The unit carries no section at all, so whatever the import marks or logs below does not
    // depend on the tender's content.
    initProject(unitTender(QByteArray()));
    const NUXModel job = newJobModel();
    // The old title goes in before the import and before the log is marked, so it stands for what
    // an earlier import left behind.
    addOldMeasureTitle(job, 2, QStringLiteral("旧技措"));
    markLog();
    ASSERT_FALSE(importer->importJobModelInfo(job, bidRowNamed(QStringLiteral("U"), 2)));
    // The line is searched with the unit's own row id filled in, so a message about another row
    // would not be counted.
    const QStringList logged = logLinesWith(QStringLiteral("添加单位工程子节点：单位工程ID ： %1")
                                                .arg(bidRowNamed(QStringLiteral("U"), 2).id()));
    ASSERT_EQ(logged.count(), 1);
    EXPECT_TRUE(logged.first().startsWith(QLatin1String("info - ")));
    EXPECT_TRUE(logged.first().contains(QStringLiteral(" TKVJobNode::addChildNodes ]")))
        << logged.first().toStdString();
    EXPECT_TRUE(measureTitle(job, 1).asBoolean(F::IsOwnerNode));
    EXPECT_TRUE(measureTitle(job, 2).asBoolean(F::IsOwnerNode));
    // Without 技术措施 the technical titles of the earlier import stay.
    EXPECT_FALSE(
        rowWith(jobTable(job, T::CSXMMeasureItemTitle), F::Description, QStringLiteral("旧技措"))
            .isNull());
    EXPECT_EQ(host.callNames().count(QStringLiteral("jobReady")), 1);

    // With 技术措施 they give way to the tender's.
    importSectionsInto(job,
        "<技术措施 技措ID=\"JS\"><分部 编号=\"B1\" 名称=\"新技措\" 分部ID=\"T1\"/></技术措施>");
    // The same model is imported into a second time. The old title must be gone and the new one
    // must hang under the type 2 row, which stays in place and takes the 技措ID as its owner.
    const NUXTable titles = jobTable(job, T::CSXMMeasureItemTitle);
    EXPECT_TRUE(rowWith(titles, F::Description, QStringLiteral("旧技措")).isNull());
    EXPECT_EQ(rowWith(titles, F::Description, QStringLiteral("新技措")).asInteger(F::PID),
        measureTitle(job, 2).id());
    EXPECT_EQ(measureTitle(job, 2).asString(F::OwnerGUID), QStringLiteral("JS"));
}

// Both codes are present on each title, 编码 as A0 or A1 and 编号 as B0 or B1, so finding the B code
// proves which attribute is read. The items carry 序号 5, yet their Order has to stay null.
TEST_P(Units, CodeTheirTitlesByTheirNumberInBothSectionsAndGiveTheirItemsNoOrder)
{
    const QByteArray item
        = "<清单 序号=\"5\" 编号=\"%1\" 名称=\"I\" 单位=\"m2\" 工作内容=\"W\" 工程量=\"2\"/>";
    // QByteArray::replace changes the array it is called on, so each section fills in its bill
    // code on a copy and leaves the shared pattern intact.
    const NUXModel job = importSections("<分部分项><分部 编码=\"A0\" 编号=\"B0\" 名称=\"绿化\">"
        + QByteArray(item).replace("%1", "050101001001") + "</分部></分部分项>"
        + "<技术措施><分部 编码=\"A1\" 编号=\"B1\" 名称=\"支撑\">"
        + QByteArray(item).replace("%1", "050403001001") + "</分部></技术措施>");
    EXPECT_FALSE(
        rowWith(jobTable(job, T::FBFXBQItemTitle), F::Code, QStringLiteral("B0")).isNull());
    const NUXRecord technical
        = rowWith(jobTable(job, T::CSXMMeasureItemTitle), F::Description, QStringLiteral("支撑"));
    EXPECT_EQ(technical.asString(F::Code), QStringLiteral("B1"));
    for (const auto& [table, code] : {std::pair {T::FBFXBQItem, "050101001001"},
             std::pair {T::CSXMMeasureItem, "050403001001"}}) {
        const NUXRecord row = rowWith(jobTable(job, table), F::Code, QLatin1String(code));
        ASSERT_FALSE(row.isNull()) << code;
        EXPECT_TRUE(row.isNull(F::Order)) << code;
        EXPECT_EQ(row.asString(F::WorkScope), QStringLiteral("W")) << code;
    }
}

// What HangZhouYuanLin's items read beyond the nesting the kind's suite shows: their rate limits
// and quantities as the tender writes them, and type 1 for 组措类型 11 with the template's
// values of that type; they set no fee limit.
TEST_P(OrganisationalItems, TakeTheirRateLimitsAndQuantitiesAndElevenIsTheFirstType)
{
    // An untouched model, kept to compare the fee limits at the end with what they were without an
    // import.
    const NUXModel fresh = newJobModel();
    markLog();
    const NUXModel job = importSections(
        "<组织措施 组措ID=\"Z\">"
        "<组措标题 编号=\"1\" 名称=\"安全文明施工费\" 组措类型=\"11\" 费率上限=\"4.2\" "
        "费率下限=\"2.8\" 数量=\"1\" 组措ID=\"Z1\">"
        "  <组措记录 编号=\"1.1\" 名称=\"环境保护\" 组措类型=\"113\" 费率上限=\"3.5%\" "
        "费率下限=\"0.8\" 数量=\"2*3\" 组措ID=\"Z1-1\"/>"
        "</组措标题>"
        "<组措记录 编号=\"2\" 名称=\"二次搬运费\" 组措类型=\"111\" 组措ID=\"Z2\"/></组织措施>");
    const NUXTable items = jobTable(job, T::CSXMMeasureItem);
    const struct
    {
        const char* code;
        int type;
        const char* quantity;
        const char* upper;
        // The second row shows that texts pass through unevaluated: 2*3 stays an expression
        // instead of becoming 6, and 3.5% keeps its sign. The third row leaves out the quantity
        // and both limits and expects empty texts.
        const char* lower;
    } expected[]
        = {{"1", 1, "1", "4.2", "2.8"}, {"1.1", 6, "2*3", "3.5%", "0.8"}, {"2", 2, "", "", ""}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.code);
        const NUXRecord row = rowWith(items, F::Code, QLatin1String(e.code));
        ASSERT_FALSE(row.isNull());
        EXPECT_EQ(row.asInteger(F::MeasureItemTypeID), e.type);
        // Item 1.1 is nested in item 1 in the tender, yet it belongs to the same title row as the
        // outer items.
        EXPECT_EQ(row.asInteger(F::MeasureItemTitleID), measureTitle(job, 1).id());
        EXPECT_EQ(row.expression(F::QuantityExpr), QLatin1String(e.quantity));
        // The limits are texts, stored as the tender gives them.
        EXPECT_EQ(row.asString(F::OrgCostRatioHyper), QLatin1String(e.upper));
        EXPECT_EQ(row.asString(F::OrgCostRatioLower), QLatin1String(e.lower));
    }
    // The search text is the common start of both limit fields, so one check covers them. A
    // numeric reading of 3.5% would have logged a warning here.
    EXPECT_TRUE(logLinesWith(QStringLiteral("OrgCostRatio")).isEmpty());

    // Type 1 takes the template's values of the safe and civilised construction fee.
    const NUXRecord formula = rowWith(jobTable(job, T::CSXMFormulaEstiItem), F::MeasureItemID,
        rowWith(items, F::Code, QStringLiteral("1")).id());
    EXPECT_DOUBLE_EQ(formula.asFloat(F::CostRatio), 7.04);
    EXPECT_EQ(formula.expression(F::BaseAmount), QStringLiteral("1000"));
    // Its 费率下限 is no fee limit here.
    EXPECT_DOUBLE_EQ(
        rowWith(jobTable(job, T::AWHLLimit), F::MeasureItemTypeID, 1).asFloat(F::LowerCostRatio),
        rowWith(jobTable(fresh, T::AWHLLimit), F::MeasureItemTypeID, 1).asFloat(F::LowerCostRatio));
}

// Type 4 is both the mapping of 120 and the fallback: the unlisted number 12, the text abc and an
// empty type all end there.
TEST_P(OrganisationalItems, TakeTheirTypeFromHangZhousTable)
{
    const struct
    {
        const char* code;
        int type;
    } cases[] = {{"11", 1}, {"16", 9}, {"18", 7}, {"111", 2}, {"112", 8}, {"113", 6}, {"120", 4},
        {"12", 4}, {"abc", 4}, {"", 4}};
    QByteArray items;
    // The C before the type gives even the item with an empty type a code that can be looked up.
    for (const auto& c : cases)
        items += "<组措记录 编号=\"C" + QByteArray(c.code) + "\" 组措类型=\"" + c.code + "\"/>";
    const NUXModel job = importSections("<组织措施>" + items + "</组织措施>");
    for (const auto& c : cases)
        EXPECT_EQ(rowWith(jobTable(job, T::CSXMMeasureItem), F::Code,
                      QStringLiteral("C") + QLatin1String(c.code))
                      .asInteger(F::MeasureItemTypeID),
            c.type)
            << '"' << c.code << '"';
}

// The type is compared as a number, so 04 counts as 4 and fills the row of gross rate type 800,
// while 5 fills that of 900. The number 3, a text and an empty type find no row.
TEST_P(FeeItems, ReadTheirTypeAsANumberAndTakeTheirName)
{
    const struct
    {
        const char* feeType;
        int grossRateType; // 0: no Summary row
    } cases[] = {{"4", 800}, {"04", 800}, {"5", 900}, {"3", 0}, {"x", 0}, {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feeType);
        // Marked anew for each case, so that an error logged for one fee type is not counted for
        // the next.
        markLog();
        const NUXModel job
            = importSections("<其他费用><费用记录 费用类型=\"" + QByteArray(c.feeType)
                + "\" 费用ID=\"FY\" 名称=\"园林规费\" 费率=\"7.5\"/></其他费用>");
        const NUXTable summary = jobTable(job, T::Summary);
        // The count is 5 whether or not the type is known: a fee item fills a row that is already
        // there and adds none.
        EXPECT_EQ(summary.recordCount(), 5);
        const QStringList missing = logLinesWith(QStringLiteral("类型为：【26】 获取表为空"));
        if (!c.grossRateType) {
            // The fee item writes nothing and is reported once.
            EXPECT_TRUE(rowWith(summary, F::OwnerGUID, QStringLiteral("FY")).isNull());
            ASSERT_EQ(missing.count(), 1);
            EXPECT_TRUE(missing.first().startsWith(QLatin1String("error - ")));
            continue;
        }
        EXPECT_TRUE(missing.isEmpty());
        const NUXRecord row = rowWith(summary, F::GrossRateTypeID, c.grossRateType);
        EXPECT_EQ(row.asString(F::OwnerGUID), QStringLiteral("FY"));
        EXPECT_EQ(row.asString(F::Description), QStringLiteral("园林规费"));
        EXPECT_TRUE(row.asBoolean(F::IsOwnerNode));
        EXPECT_DOUBLE_EQ(row.asFloat(F::CostRatio), 7.5);
        // The rate is kept in two places, and both must show 7.5. This table is keyed by the gross
        // rate type written as text, such as 800.
        EXPECT_DOUBLE_EQ(
            rowWith(jobTable(job, T::ZJCostRatios), F::CostID, QString::number(c.grossRateType))
                .asFloat(F::Value),
            7.5);
    }
}

// A TEST_P body runs only for suites that are instantiated, and a derived fixture is a suite of
// its own, so the three fixtures need one instantiation each.
INSTANTIATE_TEST_SUITE_P(
    HangZhouYuanLin, Units, testing::ValuesIn(kindRegionNamed("HangZhouYuanLin")), regionName);
INSTANTIATE_TEST_SUITE_P(HangZhouYuanLin, OrganisationalItems,
    testing::ValuesIn(kindRegionNamed("HangZhouYuanLin")), regionName);
INSTANTIATE_TEST_SUITE_P(
    HangZhouYuanLin, FeeItems, testing::ValuesIn(kindRegionNamed("HangZhouYuanLin")), regionName);
