/*
 * Imports one tender unit into the template tables and checks the rows that come out for other
 * items, provisional sums, estimates, day work and service fees. Template rows are fetched, and
 * where needed changed, before importUnit runs, because their ids and preset values are what the
 * result is compared with. Afterwards the tests find imported rows by SequenceNo or by their
 * parent's id. The last test swaps in a small tender of its own, to see what happens to texts in
 * number fields.
 */
#include "ShaoXingFixture.h"

#include "Vocabulary/TKVVocabulary.h"

using namespace ShaoXingTests;
namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

// Adds lookups by SequenceNo to the unit fixture. The suite is parameterised by region, so an
// expectation written without GetParam() has to hold for each region in regions().
class OtherSections : public ShaoXingUnit
{
protected:
    // The rows of the table whose SequenceNo is the code, in table order.
    QList<NUXRecord> coded(const QString& table, const QString& code) const
    {
        return rows(table, F::SequenceNo, code);
    }
    // QList::first() needs a non-empty list, so a code that matches nothing gives a
    // default-constructed record instead. If several rows share the code, the earliest in table
    // order wins.
    NUXRecord first(const QString& table, const QString& code) const
    {
        const QList<NUXRecord> found = coded(table, code);
        return found.isEmpty() ? NUXRecord() : found.first();
    }
};

} // namespace

TEST_P(OtherSections, OtherItemsOnlyRenameTheTemplatesRows)
{
    // A second model that importUnit is not given. It supplies the reference rows, so the
    // template's own texts need not be spelled out here.
    const NUXModel untouched = newJobModel();
    ASSERT_FALSE(importUnit(QStringLiteral("ZY-01")));
    // No row made or removed; the lookups by value leave every other row as it was.
    const QList<NUXRecord> before = rowsOf(untouched, T::OtherItem);
    const QList<NUXRecord> after = rows(T::OtherItem);
    // Has to be an ASSERT: the loop below indexes before with positions taken from after.
    ASSERT_EQ(after.size(), before.size());
    const QMap<QString, QPair<QString, QString>> changed = {
        // 序号 -> Description, Unit
        {QStringLiteral("1"), {QStringLiteral("暂列金额（含税）"), QStringLiteral("元")}},
        {QStringLiteral("2"), {QStringLiteral("暂估价"), QString()}},
        {QStringLiteral("2.1"), {QStringLiteral("材料暂估价"), QStringLiteral("项")}},
    };
    for (int i = 0; i < after.size(); ++i) {
        const QString code = after[i].asString(F::SequenceNo);
        SCOPED_TRACE(qPrintable(code));
        // Equal ids at equal positions show that the rows are still the same ones in the same
        // order, not deleted and rebuilt with similar content.
        EXPECT_EQ(after[i].id(), before[i].id());
        const auto expected = changed.constFind(code);
        if (expected == changed.constEnd()) {
            // 2.2 (no 名称, and no row of an empty name), 2.3 (a quote in 序号), 3 and 4.
            for (const QString& field : {F::Description, F::Unit, F::OtherItemTypeID})
                EXPECT_EQ(after[i].asVariant(field), before[i].asVariant(field))
                    << qPrintable(field);
        } else {
            EXPECT_EQ(after[i].asString(F::Description), expected->first);
            // Qt treats a null QString and an empty one as equal, so for row 2 this comparison
            // cannot tell the two apart; the isNull check that follows does.
            EXPECT_EQ(after[i].asString(F::Unit), expected->second);
            // A title's cleared unit is the empty text, not NULL.
            EXPECT_FALSE(after[i].isNull(F::Unit));
        }
    }
}

TEST_P(OtherSections, ProvisionalSumsNestAndTheirSubItemsGoUnderTheFirstOfType14)
{
    // Fetched before the import while it is row 0. The same record is read again afterwards, so it
    // must show what the import did to the row.
    const NUXRecord root = table(T::ProvisionalAmountDetail)[0];
    // A root row of type 0 is still never moved.
    root.setAsInteger(F::OtherItemTypeID, 0);
    ASSERT_FALSE(importUnit(QStringLiteral("ZY-01")));
    EXPECT_TRUE(root.isNull(F::PID));
    EXPECT_EQ(root.asVariant(F::OtherItemTypeID), QVariant(0));

    const NUXRecord change = first(T::ProvisionalAmountDetail, QStringLiteral("1"));
    const NUXRecord design = first(T::ProvisionalAmountDetail, QStringLiteral("1.1"));
    const NUXRecord policy = first(T::ProvisionalAmountDetail, QStringLiteral("2"));
    const NUXRecord other = first(T::ProvisionalAmountDetail, QStringLiteral("3"));
    const NUXRecord sub = first(T::ProvisionalAmountDetail, QStringLiteral("3.1"));
    const NUXRecord unsorted = first(T::ProvisionalAmountDetail, QStringLiteral("4"));
    // The root plus the six rows looked up above: 1, 1.1, 2, 3, 3.1 and 4.
    EXPECT_EQ(rows(T::ProvisionalAmountDetail).size(), 7);
    EXPECT_EQ(change.asInteger(F::PID), root.id());
    EXPECT_EQ(change.asInteger(F::OtherItemTypeID), 11);
    EXPECT_EQ(change.asString(F::Description), QStringLiteral("工程变更"));
    EXPECT_EQ(change.asString(F::Unit), QStringLiteral("项"));
    EXPECT_DOUBLE_EQ(change.asFloat(F::Quantity), 1);
    // The amount is held as an expression, so it is compared as text and not as a floating-point
    // number.
    EXPECT_EQ(change.expression(F::BaseAmount), QStringLiteral("30000"));
    EXPECT_EQ(change.asString(F::Remark), QStringLiteral("变更"));
    // Nesting in the tender is kept for 1.1, which has a type of its own. Compare 3.1 below, which
    // has none and does not stay under its tender parent.
    EXPECT_EQ(design.asInteger(F::PID), change.id());
    EXPECT_EQ(design.asInteger(F::OtherItemTypeID), 12);
    EXPECT_DOUBLE_EQ(design.asFloat(F::Quantity), 2);
    // Category 3 keeps no amount.
    for (const NUXRecord& r : {policy, other}) {
        EXPECT_EQ(r.asInteger(F::OtherItemTypeID), 14);
        EXPECT_TRUE(r.isNull(F::BaseAmount));
    }
    // 3.1 lies under "3" in the tender and ends under the first type-14 row, without a type.
    EXPECT_EQ(sub.asInteger(F::PID), policy.id());
    // Rows 2 and 3 both carry type 14. Since 2 comes first, it is the expected parent, although
    // the tender puts 3.1 under 3.
    EXPECT_TRUE(sub.isNull(F::OtherItemTypeID));
    EXPECT_EQ(sub.expression(F::BaseAmount), QStringLiteral("50"));
    // A category outside the four writes no type and files the row under its parent.
    EXPECT_TRUE(unsorted.isNull(F::OtherItemTypeID));
    EXPECT_EQ(unsorted.asInteger(F::PID), root.id());
}

TEST_P(OtherSections, EstimatesByCategoryInTheirTwoTables)
{
    // Both template rows are taken before the import, while index 0 is sure to be the template's.
    // Their ids then pick out the imported children by PID.
    const NUXRecord specialtyRoot = table(T::ProjectProvisionalResDetail)[0];
    const NUXRecord technicalRoot = table(T::SpecialTechnicalMeasuresDetail)[0];
    ASSERT_FALSE(importUnit(QStringLiteral("ZY-01")));
    const QList<NUXRecord> specialty
        = rows(T::ProjectProvisionalResDetail, F::PID, specialtyRoot.id());
    ASSERT_EQ(specialty.size(), 1);
    EXPECT_EQ(specialty[0].asString(F::Description), QStringLiteral("幕墙工程"));
    EXPECT_DOUBLE_EQ(specialty[0].asFloat(F::Quantity), 1);
    EXPECT_DOUBLE_EQ(specialty[0].asFloat(F::Rate), 800000);
    EXPECT_EQ(specialty[0].asString(F::ResDetailContent), QStringLiteral("玻璃幕墙"));
    EXPECT_EQ(specialty[0].asString(F::Remark), QStringLiteral("专业分包"));
    const QList<NUXRecord> technical
        = rows(T::SpecialTechnicalMeasuresDetail, F::PID, technicalRoot.id());
    ASSERT_EQ(technical.size(), 1);
    EXPECT_EQ(technical[0].asString(F::SequenceNo), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(technical[0].asFloat(F::Rate), 120000);
    EXPECT_DOUBLE_EQ(technical[0].asFloat(F::Quantity), 1);
    EXPECT_EQ(technical[0].asString(F::Content), QStringLiteral("支护"));
    // Neither an estimate without 类别 nor one of " 1" comes in.
    EXPECT_EQ(rows(T::ProjectProvisionalResDetail).size(), 2);
    // Counts the whole table, not just the root's children: the template row and one estimate make
    // 2, so a rejected estimate cannot sit unnoticed under some other parent.
    EXPECT_EQ(rows(T::SpecialTechnicalMeasuresDetail).size(), 2);
}

TEST_P(OtherSections, WithoutTheTechnicalTemplateRowOnlyTheSpecialtyWorksComeIn)
{
    // This was the table's only row, as the isEmpty check below confirms, so the import finds no
    // parent for the technical estimates.
    table(T::SpecialTechnicalMeasuresDetail)[0].Delete();
    // Created before importUnit, so that the import's log lines come after the reader's mark.
    const TestLogReader log;
    ASSERT_FALSE(importUnit(QStringLiteral("ZY-01")));
    EXPECT_EQ(rows(T::ProjectProvisionalResDetail).size(), 2);
    EXPECT_TRUE(rows(T::SpecialTechnicalMeasuresDetail).isEmpty());
    // Counted rather than merely searched for, because the point is that the missing row is
    // reported exactly once.
    int warnings = 0;
    for (const QString& line : log.linesSinceMark())
        warnings += line.contains(QStringLiteral("暂估价表 模板中没有")) ? 1 : 0;
    EXPECT_EQ(warnings, 1);
}

TEST_P(OtherSections, DayWorkTitlesByWhatTheirNamesContain)
{
    const NUXRecord root = table(T::DayWorkItemTitle)[0];
    ASSERT_FALSE(importUnit(QStringLiteral("ZY-01")));
    const QList<NUXRecord> titles = rows(T::DayWorkItemTitle, F::PID, root.id());
    ASSERT_EQ(titles.size(), 4);
    // Which word wins matters when a name contains two: 人工机械费 holds both 人工 and 机械 and gets 1, and
    // 材料及机械 gets 2, not 3. A name with none of the three words, 其他, gets 4.
    const QList<int> types = {1, 2, 3, 4}; // 人工机械费, 材料及机械, 施工机械, 其他
    for (int i = 0; i < titles.size(); ++i) {
        EXPECT_EQ(titles[i].asInteger(F::CostTypeID), types[i]) << i;
        EXPECT_FALSE(titles[i].asBoolean(F::IsOwnerNode));
    }
    EXPECT_EQ(titles[0].asString(F::SequenceNo), QStringLiteral("一"));
    // Items are tied to their title by DayWorkItemTitleID, whereas titles hang under the root by
    // PID.
    const QList<NUXRecord> labour = rows(T::DayWorkItem, F::DayWorkItemTitleID, titles[0].id());
    ASSERT_EQ(labour.size(), 1);
    EXPECT_EQ(labour[0].asString(F::Description), QStringLiteral("普工"));
    EXPECT_EQ(labour[0].asString(F::Unit), QStringLiteral("工日"));
    EXPECT_DOUBLE_EQ(labour[0].asFloat(F::Rate), 150);
    EXPECT_DOUBLE_EQ(labour[0].asFloat(F::Quantity), 10);
    EXPECT_EQ(labour[0].asString(F::Remark), QStringLiteral("按实"));
    EXPECT_EQ(rows(T::DayWorkItem, F::DayWorkItemTitleID, titles[1].id()).size(), 1);
    // One item under the first title and one under the second account for both, so the other two
    // titles stay without items.
    EXPECT_EQ(rows(T::DayWorkItem).size(), 2);
}

TEST_P(OtherSections, ServiceFeeSubRowsGoUnderTheFirstHeadOfTheirKind)
{
    const NUXRecord root = table(T::OverallServiceCost)[0];
    // Gives the root an amount to lose. Without it, the later check that the root has no
    // BaseAmount could pass on a field that was empty from the start.
    root.setExpression(F::BaseAmount, QStringLiteral("1"));
    ASSERT_FALSE(importUnit(QStringLiteral("ZY-01")));
    const NUXRecord management = first(T::OverallServiceCost, QStringLiteral("1"));
    const NUXRecord storage = first(T::OverallServiceCost, QStringLiteral("2"));
    const NUXRecord unsorted = first(T::OverallServiceCost, QStringLiteral("3"));
    EXPECT_EQ(rows(T::OverallServiceCost).size(), 7); // the nested element is not read
    EXPECT_EQ(management.asInteger(F::OtherItemTypeID), 15);
    EXPECT_EQ(storage.asInteger(F::OtherItemTypeID), 16);
    // Row 3 is a second head of type 15. That makes the parent of 1.1 and 1.2 a real choice, and
    // the first head, row 1, must get them.
    EXPECT_EQ(unsorted.asInteger(F::OtherItemTypeID), 15);
    for (const QString& code : {QStringLiteral("1.1"), QStringLiteral("1.2")}) {
        const NUXRecord sub = first(T::OverallServiceCost, code);
        EXPECT_EQ(sub.asInteger(F::PID), management.id()) << qPrintable(code);
        EXPECT_TRUE(sub.isNull(F::OtherItemTypeID)) << qPrintable(code);
        EXPECT_DOUBLE_EQ(sub.asFloat(F::CostRatio), 1.5) << qPrintable(code);
    }
    // The same rule for the other kind: 2.1 goes under the head of type 16.
    const NUXRecord material = first(T::OverallServiceCost, QStringLiteral("2.1"));
    EXPECT_EQ(material.asInteger(F::PID), storage.id());
    EXPECT_TRUE(material.isNull(F::OtherItemTypeID));
    // The heads, the root among them, keep no amount and no rate of their own.
    for (const NUXRecord& head : {root, management, storage}) {
        EXPECT_TRUE(head.isNull(F::BaseAmount));
        EXPECT_TRUE(head.isNull(F::CostRatio));
    }
    EXPECT_EQ(unsorted.asInteger(F::PID), root.id());
    EXPECT_EQ(management.asString(F::Content), QStringLiteral("协调"));
    EXPECT_EQ(storage.asString(F::Remark), QStringLiteral("保管"));
    EXPECT_EQ(material.expression(F::BaseAmount), QStringLiteral("60000"));
}

TEST_P(OtherSections, TextsThatAreNoNumbersLeaveTheirFieldsEmpty)
{
    // Each numeric field under test gets a text that is no number. 约2 and 约12 contain digits on
    // purpose: a conversion that picked out the digits would store 2 or 12 instead of leaving the
    // field empty.
    loadTenderText(QStringLiteral(
        "<r><建设项目信息表/><项目数据信息><整体工程信息表><单位工程信息表 单位工程代码=\"D\">"
        "<专业工程信息表 专业工程代码=\"U\" "
        "专业工程名称=\"坏费率\"/></单位工程信息表></整体工程信息表>"
        "<单位工程列表><专业工程列表 专业工程代码=\"U\">"
        "<暂列金额明细表><暂列金额 序号=\"1\" 数量=\"一项\" 金额=\"9\" "
        "类别=\"1\"/></暂列金额明细表>"
        "<计日工表><计日工标题 名称=\"人工\"><计日工 序号=\"1\" 单价=\"面议\" 数量=\"x\"/>"
        "</计日工标题></计日工表><总承包服务费项目表><服务费 序号=\"1\" 费率=\"约2\" 类别=\"1\"/>"
        "</总承包服务费项目表><工程项目费用汇总表><费用 费用类别=\"11\" 费率=\"约12\"/>"
        "</工程项目费用汇总表></专业工程列表></单位工程列表></项目数据信息></r>"));
    // Fills the node table from the text just loaded, before unit U is imported by its code.
    importer->initBidNodeTbl(bidNodes());
    const NUXRecord ratio = row(T::ZJCostRatios, F::CostID, QStringLiteral("1100"));
    // A known value set beforehand, so that both an overwrite and a clearing by the import would
    // show: after 约12 it must still be 7.
    ratio.setAsFloat(F::Value, 7);
    const TestLogReader log;
    ASSERT_FALSE(importUnit(QStringLiteral("U")));
    EXPECT_TRUE(first(T::ProvisionalAmountDetail, QStringLiteral("1")).isNull(F::Quantity));
    const NUXRecord dayWork = first(T::DayWorkItem, QStringLiteral("1"));
    EXPECT_TRUE(dayWork.isNull(F::Rate));
    EXPECT_TRUE(dayWork.isNull(F::Quantity));
    EXPECT_TRUE(first(T::OverallServiceCost, QStringLiteral("1")).isNull(F::CostRatio));
    // A rate the summary could not take is no rate: the cost ratio keeps its value.
    EXPECT_TRUE(row(T::Summary, F::GrossRateTypeID, 1100).isNull(F::CostRatio));
    EXPECT_DOUBLE_EQ(ratio.asFloat(F::Value), 7);
    // One warning each, naming table, field and text.
    for (const QString& text :
        {QStringLiteral("ProvisionalAmountDetail.Quantity】的值不是数字，已置空：[一项]"),
            QStringLiteral("DayWorkItem.Rate】的值不是数字，已置空：[面议]"),
            QStringLiteral("OverallServiceCost.CostRatio】的值不是数字，已置空：[约2]"),
            QStringLiteral("Summary.CostRatio】的值不是数字，已置空：[约12]")})
        EXPECT_TRUE(log.has(text)) << qPrintable(text);
}

// GoogleTest runs a TEST_P body only through an instantiation, here once per region. The names
// that regionName returns must be unique and made of characters valid in a test name.
INSTANTIATE_TEST_SUITE_P(ShaoXingKind, OtherSections, ::testing::ValuesIn(regions()), regionName);
