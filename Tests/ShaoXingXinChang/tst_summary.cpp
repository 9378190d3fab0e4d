/*
 * Imports unit ZY-01 into a job model built from a template and checks what reaches the Summary
 * and ZJCostRatios tables, which rows carry the owner mark, and what a repeated import or an
 * emptied template does. Template rows are changed before importUnit, and results are read back
 * from the same model afterwards. A false result from importUnit means the unit's node was found.
 * The suite is run once for each region that regions() returns.
 */
#include "ShaoXingFixture.h"

#include "Vocabulary/TKVVocabulary.h"

#include <QSet>

using namespace ShaoXingTests;
namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

class Summary : public ShaoXingUnit
{
protected:
    // The record gives access to the table's own row, so a test can write through the returned
    // value, as the setup of categories 800 and 900 does.
    NUXRecord summary(int grossRateType) const
    {
        return row(T::Summary, F::GrossRateTypeID, grossRateType);
    }
    // The ZJCostRatios row of the cost id that applies to Summary.
    NUXRecord ratio(const QString& costId) const
    {
        // Several rows can share a CostID, so the id alone does not pick the row. The first one
        // whose ApplyTableName contains "Summary" is taken, and a null record is returned when
        // there is none.
        for (const NUXRecord& r : rows(T::ZJCostRatios, F::CostID, costId)) {
            if (r.asString(F::ApplyTableName).contains(QLatin1String("Summary")))
                return r;
        }
        return NUXRecord();
    }
};

} // namespace

TEST_P(Summary, TheEightCategoriesTakeRemarksAndRates)
{
    // Both values are set before the import, so the test can tell a template value that was kept
    // from one that was overwritten. Category 800 keeps this remark but takes 3.48 as its rate,
    // while category 900 keeps the 5.
    summary(800).setAsString(F::Remark, QStringLiteral("模板备注"));
    summary(900).setAsFloat(F::CostRatio, 5);
    // A row without GrossRateTypeID is no row of category 0.
    const NUXRecord untyped = table(T::Summary).newRecord();
    untyped.setAsString(F::Description, QStringLiteral("无类别"));
    table(T::Summary).append(untyped);
    // Counted after the extra row is added, so an equal count after the import shows that existing
    // rows are updated and none are appended.
    const int summaryRows = table(T::Summary).recordCount();
    ASSERT_FALSE(importUnit(QStringLiteral("ZY-01")));
    EXPECT_EQ(table(T::Summary).recordCount(), summaryRows);

    struct Expected
    {
        int grossRateType;
        // A QVariant keeps a rate of 0 apart from NULL: category 1 expects 0.0, category 1212 an
        // invalid value.
        QVariant rate; // the row's CostRatio; invalid: NULL
        QString remark;
        QVariant costRatio; // the Value of its ZJCostRatios row; invalid: NULL
    };
    const QList<Expected> expected = {
        {1100, 12.0, QStringLiteral("管理费备注"), 12.0},
        {1200, 9.0, QStringLiteral("后者"), 9.0}, // the later of two lines wins
        {1300, 2.5, QString(), 2.5},
        {800, 3.48, QStringLiteral("模板备注"), 3.48}, // a remark of "0" is none
        {900, 5.0, QString(), 5.0}, // 100 is not written, the template's rate is passed on
        {1, 0.0, QString(), 0.0}, // a rate of 0 is one
        {1212, QVariant(), QString(), QVariant()}, // no rate, none passed on
        {1201, 1.5, QString(), 1.5},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.grossRateType);
        const NUXRecord row = summary(e.grossRateType);
        ASSERT_FALSE(row.isNull());
        EXPECT_EQ(row.asVariant(F::CostRatio), e.rate);
        EXPECT_EQ(row.asString(F::Remark), e.remark);
        // The CostID is the category number written as text, for example "1100" for 1100.
        const NUXRecord target = ratio(QString::number(e.grossRateType));
        ASSERT_FALSE(target.isNull());
        EXPECT_EQ(target.asVariant(F::Value), e.costRatio);
    }
    // Category 17 looks for GrossRateTypeID 0, which no row has.
    EXPECT_TRUE(untyped.isNull(F::CostRatio));
    // The civil grading factor shares CostID 1 but applies to no summary.
    EXPECT_DOUBLE_EQ(
        row(T::ZJCostRatios, F::Description, QStringLiteral("土建分档系数")).asFloat(F::Value), 1);
}

TEST_P(Summary, AReimportLeavesOneSetOfRowsPerSection)
{
    ASSERT_FALSE(importUnit(QStringLiteral("ZY-01")));
    const QStringList tables
        = {T::FBFXBQItemTitle, T::FBFXBQItem, T::FBFXNormItem, T::CSXMMeasureItemTitle,
            T::CSXMMeasureItem, T::CSXMFormulaEstiItem, T::OtherItem, T::ProvisionalAmountDetail,
            T::ProjectProvisionalResDetail, T::SpecialTechnicalMeasuresDetail, T::DayWorkItemTitle,
            T::DayWorkItem, T::OverallServiceCost, T::Summary, T::ZJCostRatios,
            T::TentativeMaterial, T::ProvideRateMaterial};
    QList<int> counts;
    for (const QString& name : tables)
        counts.append(table(name).recordCount());
    // The first import released the unit's node, so the node table has to be filled again. Without
    // this the second importUnit would return true and the counts would match without anything
    // having been read.
    importer->initBidNodeTbl(bidNodes());
    ASSERT_FALSE(importUnit(QStringLiteral("ZY-01")));
    for (int i = 0; i < tables.size(); ++i)
        EXPECT_EQ(table(tables[i]).recordCount(), counts[i]) << qPrintable(tables[i]);
}

TEST_P(Summary, OnlyOrganisationalItemsAreOwnerNodes)
{
    // A second model from the same template supplies the ids that existed before the import. Rows
    // of the job with other ids are the imported ones.
    const NUXModel untouched = newJobModel();
    ASSERT_FALSE(importUnit(QStringLiteral("ZY-01")));
    const NUXRecord orgTitle = table(T::CSXMMeasureItemTitle).locate(F::MeasureItemTitleTypeID, 1);
    for (const QString& name : {T::FBFXBQItemTitle, T::FBFXBQItem, T::CSXMMeasureItemTitle,
             T::CSXMMeasureItem, T::ProvisionalAmountDetail, T::ProjectProvisionalResDetail,
             T::SpecialTechnicalMeasuresDetail, T::DayWorkItemTitle, T::DayWorkItem,
             T::OverallServiceCost}) {
        QSet<int> templateIds;
        for (const NUXRecord& r : rowsOf(untouched, name))
            templateIds.insert(r.id());
        for (const NUXRecord& r : rows(name)) {
            // The template's rows keep what they had.
            if (templateIds.contains(r.id()))
                continue;
            SCOPED_TRACE(qPrintable(name + QLatin1Char(' ') + QString::number(r.id())));
            // Three outcomes are told apart: items directly under the organisational title are
            // true, other bill and measure items stay NULL, and rows of the remaining tables hold
            // an explicit false. Comparing the variant in the last case keeps NULL from passing as
            // false.
            if (name == T::CSXMMeasureItem && r.asInteger(F::MeasureItemTitleID) == orgTitle.id()) {
                EXPECT_TRUE(r.asBoolean(F::IsOwnerNode));
            } else if (name == T::FBFXBQItem || name == T::CSXMMeasureItem) {
                EXPECT_TRUE(r.isNull(F::IsOwnerNode));
            } else {
                EXPECT_EQ(r.asVariant(F::IsOwnerNode), QVariant(false));
            }
        }
    }
}

TEST_P(Summary, SectionsWithoutTheirTemplateRowsAreSkipped)
{
    // The rows go but the tables stay, so the import meets empty tables and has to skip those
    // sections without failing the unit.
    for (const QString& name : {T::FBFXBQItemTitle, T::OtherItemTitle, T::ProvisionalAmountDetail,
             T::ProjectProvisionalResDetail, T::DayWorkItemTitle, T::OverallServiceCost})
        table(name).clear();
    table(T::CSXMMeasureItemTitle).clear();
    // Taken before the import to show that skipped sections leave the bid structure at the same
    // size.
    const int bidRowsBefore = bidNodes().recordCount();
    const TestLogReader log;
    EXPECT_FALSE(importUnit(QStringLiteral("ZY-01")));
    EXPECT_EQ(bidNodes().recordCount(), bidRowsBefore);
    for (const QString& name : {T::FBFXBQItemTitle, T::FBFXBQItem, T::CSXMMeasureItem,
             T::ProvisionalAmountDetail, T::ProjectProvisionalResDetail, T::DayWorkItemTitle,
             T::DayWorkItem, T::OverallServiceCost})
        EXPECT_EQ(table(name).recordCount(), 0) << qPrintable(name);
    // One message is expected for each skipped section. The bill, technical and organisational
    // sections report a missing title row, the others an empty table.
    for (const QString& message : {QStringLiteral("分部分项 模板中没有清单标题行，跳过"),
             QStringLiteral("技术措施 模板中没有技术措施标题行，跳过"),
             QStringLiteral("组织措施 模板中没有组织措施标题行，跳过"),
             QStringLiteral("其他项目清单表 模板中没有记录，跳过"),
             QStringLiteral("暂列金额明细表 模板中没有记录，跳过"),
             QStringLiteral("暂估价表 记录为空 "), QStringLiteral("计日工表 模板中没有记录，跳过"),
             QStringLiteral("总承包服务费项目表 模板中没有记录，跳过")})
        EXPECT_TRUE(log.has(message)) << qPrintable(message);
    // The sections with their rows still came in.
    EXPECT_FALSE(row(T::Summary, F::GrossRateTypeID, 1100).isNull(F::CostRatio));
}

INSTANTIATE_TEST_SUITE_P(ShaoXingKind, Summary, ::testing::ValuesIn(regions()), regionName);
