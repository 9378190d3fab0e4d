// The organisational items of the regions of the kind whose items nest: every 组措记录 child of
// an item is an item of its own, to any depth.

#include "TaiZhouKindFixture.h"

#include "Vocabulary/TKVVocabulary.h"

using namespace TaiZhouKind;
namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

class NestedOrganisationalItems : public KindTest
{
protected:
    // The unit's organisational items, in table order, imported from these elements.
    NUXModel importItems(const QByteArray& items)
    {
        initProject(
            writeTender("<招标文件 项目名称=\"P\"><项目管理 名称=\"P\"><单位工程 名称=\"B\">"
                        "<专业工程 名称=\"U\" 编号=\"1\"><组织措施 组措ID=\"Z\">"
                + items + "</组织措施></专业工程></单位工程></项目管理></招标文件>"));
        return importUnit(QStringLiteral("U"));
    }
    static NUXRecord title(const NUXModel& job)
    {
        return rowWith(jobTable(job, T::CSXMMeasureItemTitle), F::MeasureItemTitleTypeID, 1);
    }
};

} // namespace

TEST_P(NestedOrganisationalItems, AreReadDepthFirstInDocumentOrderUnderTheirParentItem)
{
    const NUXModel job = importItems(
        "<组措记录 编号=\"1\" 名称=\"安全文明施工费\" 组措类型=\"11\" 组措ID=\"Z1\">"
        "  <组措记录 编号=\"1.1\" 名称=\"环境保护\" 组措类型=\"113\" 组措ID=\"Z1-1\">"
        "    <组措记录 编号=\"1.1.1\" 名称=\"扬尘控制\" 组措ID=\"Z1-1-1\"/>"
        "  </组措记录>"
        "  <组措记录 编号=\"1.2\" 名称=\"文明施工\" 组措类型=\"111\" 组措ID=\"Z1-2\"/>"
        "</组措记录>"
        "<组措标题 编号=\"2\" 名称=\"其他组织措施费\" 组措ID=\"Z2\">"
        "  <组措记录 编号=\"2.1\" 名称=\"夜间施工\" 组措类型=\"16\" 组措ID=\"Z2-1\"/>"
        "</组措标题>"
        "<组措记录 编号=\"3\" 名称=\"二次搬运费\" 组措ID=\"Z3\"><其他 编号=\"3.1\"/></组措记录>");
    const int titleId = title(job).id();
    const QList<NUXRecord> rows
        = rowsOf(jobTable(job, T::CSXMMeasureItem), F::MeasureItemTitleID, titleId);
    const struct
    {
        const char* code;
        const char* parent; // nullptr: a top-level item, whose PID is NULL
        int estiStyle;
    } expected[] = {{"1", nullptr, 1}, {"1.1", "1", 1}, {"1.1.1", "1.1", 1}, {"1.2", "1", 1},
        {"2", nullptr, 5}, {"2.1", "2", 1}, {"3", nullptr, 1}};
    // Every item, nested or not, is filed under the section's title row; a child of another tag
    // is no item.
    ASSERT_EQ(rows.count(), int(std::size(expected)));
    for (int i = 0; i < rows.count(); ++i) {
        const auto& e = expected[i];
        const NUXRecord row = rows[i];
        EXPECT_EQ(row.asString(F::Code), QLatin1String(e.code)) << i;
        EXPECT_EQ(row.asInteger(F::EstiStyle), e.estiStyle) << e.code;
        EXPECT_EQ(row.asBoolean(F::IsOwnerNode), traits().ownsOrganisationalItems) << e.code;
        EXPECT_EQ(row.asString(F::OwnerGUID),
            QStringLiteral("Z") + QString::fromLatin1(e.code).replace(QLatin1Char('.'), '-'))
            << e.code;
        if (e.parent)
            EXPECT_EQ(row.asInteger(F::PID),
                rowWith(jobTable(job, T::CSXMMeasureItem), F::Code, QLatin1String(e.parent)).id())
                << e.code;
        else
            EXPECT_TRUE(row.isNull(F::PID)) << e.code;
    }
    EXPECT_EQ(rows[1].asInteger(F::MeasureItemTypeID), 6);
    EXPECT_EQ(rows[3].asInteger(F::MeasureItemTypeID), 2);
    EXPECT_EQ(rows[5].asInteger(F::MeasureItemTypeID), 9);
    EXPECT_TRUE(rows[2].isNull(F::MeasureItemTypeID));
}

TEST_P(NestedOrganisationalItems, TakeTheTemplatesFormulaValuesOfTheirType)
{
    // The template's items of types 6 and 2 remember 0.5 and 0.1.
    const NUXModel job = importItems(
        "<组措标题 编号=\"1\" 名称=\"措施项目\" 组措ID=\"Z1\">"
        "  <组措记录 编号=\"1.1\" 名称=\"提前竣工增加费\" 组措类型=\"113\" 组措ID=\"Z1-1\"/>"
        "  <组措记录 编号=\"1.2\" 名称=\"二次搬运费\" 组措类型=\"111\" 组措ID=\"Z1-2\"/>"
        "</组措标题>");
    const NUXTable items = jobTable(job, T::CSXMMeasureItem);
    const NUXTable formulas = jobTable(job, T::CSXMFormulaEstiItem);
    const struct
    {
        const char* code;
        double costRatio;
    } cases[] = {{"1.1", 0.5}, {"1.2", 0.1}};
    for (const auto& c : cases) {
        const NUXRecord item = rowWith(items, F::Code, QLatin1String(c.code));
        const NUXRecord formula = rowWith(formulas, F::MeasureItemID, item.id());
        ASSERT_FALSE(formula.isNull()) << c.code;
        EXPECT_DOUBLE_EQ(formula.asFloat(F::CostRatio), c.costRatio) << c.code;
        EXPECT_EQ(formula.expression(F::BaseAmount), QStringLiteral("1000")) << c.code;
    }
}

// Nesting is the 组措记录 walk alone: the safe and civilised construction details of an item of
// type 11 are not read, and an item reads a quantity only where the region's items read one.
TEST_P(NestedOrganisationalItems, ReadNoSafetyDetailsAndTheirQuantityOnlyWhereItemsReadOne)
{
    const NUXModel fresh = newJobModel();
    const NUXModel job = importItems(
        "<组措记录 编号=\"1\" 名称=\"安全文明施工费\" 组措类型=\"11\" 数量=\"2\" 组措ID=\"Z1\">"
        "  <安全文明施工措施><安全文明施工措施记录 编号=\"1\" 名称=\"围挡\" 安文ID=\"AW1\"/>"
        "  </安全文明施工措施>"
        "  <组措记录 编号=\"1.1\" 名称=\"环境保护\" 数量=\"3\" 组措ID=\"Z1-1\"/>"
        "</组措记录>");
    const NUXTable items = jobTable(job, T::CSXMMeasureItem);
    const struct
    {
        const char* code;
        const char* quantity;
    } cases[] = {{"1", "2"}, {"1.1", "3"}};
    for (const auto& c : cases) {
        const NUXRecord item = rowWith(items, F::Code, QLatin1String(c.code));
        ASSERT_FALSE(item.isNull()) << c.code;
        EXPECT_EQ(item.expression(F::QuantityExpr),
            traits().readsOrganisationalQuantity ? QLatin1String(c.quantity) : QString())
            << c.code;
    }
    const QList<NUXRecord> details = rowsOf(jobTable(job, T::AWHLDetail));
    EXPECT_EQ(details.count(), jobTable(fresh, T::AWHLDetail).recordCount());
    EXPECT_TRUE(
        rowWith(jobTable(job, T::AWHLDetail), F::OwnerGUID, QStringLiteral("AW1")).isNull());
}

INSTANTIATE_TEST_SUITE_P(Kind, NestedOrganisationalItems,
    testing::ValuesIn(kindRegionsWhere(
        [](const RegionTraits& traits) { return traits.nestsOrganisationalItems; })),
    regionName);
