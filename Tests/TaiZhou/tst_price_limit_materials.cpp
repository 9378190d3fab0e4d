// The tender materials of the regions of the kind that read only their price limits: no
// quantity limits, and no price for the materials whose price the bidders quote.

#include "TaiZhouKindFixture.h"

#include "Vocabulary/TKVVocabulary.h"

using namespace TaiZhouKind;
namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

class PriceLimitMaterials : public KindTest
{ };

} // namespace

TEST_P(PriceLimitMaterials, ARateToQuoteMaterialKeepsTheNewRowsPricesInTheHostTheJobAndItsLinks)
{
    initProject(writeTender(
        "<招标文件 项目名称=\"P\"><项目管理 名称=\"P\"><招标要求材料>"
        "<招标材料记录 招标材料状态=\"3\" 招标材料ID=\"Q\" 编号=\"1331\" 名称=\"防水卷材\" "
        "单位=\"m2\" "
        "预算价=\"38\" 单价=\"41\" 投标单价上限=\"45\" 投标单价下限=\"32\" 投标数量上限=\"900\" "
        "投标数量下限=\"800\" 工料机类型=\"2\"/>"
        "<招标材料记录 招标材料状态=\"2\" 招标材料ID=\"T\" 编号=\"8021\" 名称=\"商品混凝土\" "
        "单位=\"m3\" "
        "单价=\"545\" 投标数量上限=\"120\" 工料机类型=\"3\"/>"
        "</招标要求材料><单位工程 名称=\"B\"><专业工程 名称=\"U\" 编号=\"1\"><分部分项>"
        "<分部 名称=\"屋面\"><清单 编号=\"010902001001\" 名称=\"卷材防水\" 单位=\"m2\" "
        "工程量=\"100\">"
        "<招标关联材料 招标材料ID=\"Q\"/><招标关联材料 招标材料ID=\"T\"/></清单></分部>"
        "</分部分项></专业工程></单位工程></项目管理></招标文件>"));
    const NUXRecord quoted
        = rowWith(hostTable(T::ProvideRateMaterial), F::GUID, QStringLiteral("Q"));
    ASSERT_FALSE(quoted.isNull());
    for (const QString& field :
        {F::MarketRate, F::MarketPreTaxRate, F::MarketTaxRate, F::QuantityHyder, F::QuantityUnder})
        EXPECT_TRUE(quoted.isNull(field)) << field.toStdString();
    EXPECT_DOUBLE_EQ(quoted.asFloat(F::LimitingRate), 38);
    EXPECT_DOUBLE_EQ(quoted.asFloat(F::RateHyder), 45);
    EXPECT_DOUBLE_EQ(quoted.asFloat(F::RateUnder), 32);
    // A tentative material has its price, and no quantity limit either.
    const NUXRecord tentative
        = rowWith(hostTable(T::TentativeMaterial), F::GUID, QStringLiteral("T"));
    EXPECT_DOUBLE_EQ(tentative.asFloat(F::MarketTaxRate), 545);
    EXPECT_TRUE(tentative.isNull(F::QuantityHyder));

    // The job's copy and the item's links take the price the host row has: none, so none.
    const NUXModel job = importUnit(QStringLiteral("U"));
    const NUXRecord copy
        = rowWith(jobTable(job, T::ProvideRateMaterial), F::GUID, QStringLiteral("Q"));
    ASSERT_FALSE(copy.isNull());
    for (const QString& field : {F::MarketRate, F::MarketPreTaxRate, F::MarketTaxRate})
        EXPECT_TRUE(copy.isNull(field)) << field.toStdString();
    const NUXRecord link = rowWith(jobTable(job, T::BQZBMaterial), F::GUID, QStringLiteral("Q"));
    EXPECT_EQ(link.asInteger(F::ZBMaterialType), 3);
    EXPECT_TRUE(link.isNull(F::MarketRate));
    EXPECT_DOUBLE_EQ(rowWith(jobTable(job, T::BQZBMaterial), F::GUID, QStringLiteral("T"))
                         .asFloat(F::MarketRate),
        545);
    EXPECT_TRUE(
        rowWith(hostTable(T::BQZBMaterial), F::GUID, QStringLiteral("Q")).isNull(F::MarketRate));
}

INSTANTIATE_TEST_SUITE_P(Kind, PriceLimitMaterials,
    testing::ValuesIn(kindRegionsWhere(
        [](const RegionTraits& traits) { return !traits.readsAllMaterialFields; })),
    regionName);
