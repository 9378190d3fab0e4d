/*
 * Imports tenders into job models through importUnit and reads the resulting tables back, checking
 * bills, measures, fee rates, other items, materials, host calls and log lines. A test that needs
 * a host function, host rules or an altered template sets it up before the import, because the
 * results asserted afterwards depend on it. An import uses up the unit's tree node, so a test that
 * brings the same unit in again first rebuilds the nodes with initBidNodeTbl. Imports that fail or
 * find no content are compared with an untouched job, since they must leave no trace in the model.
 */
#include "UnitJobFixture.h"

#include "TKVHostServices.h"

#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

#include "MRWException.h"

using namespace TaiZhouLinHaiTests;
namespace F = TKVFieldNames;
namespace O = TKVOptionNames;
namespace T = TKVTableNames;

namespace {

// The host makes a formula row for every measure item that appears, as the real host does.
void emulateHostFormulaRows(const NUXModel& job) { addHostJobRules(job); }

// Fixture of the tests that run once, over ImportFixture; the parameterised switch suite builds on
// it, so a change here reaches both.
class UnitJob : public UnitJobFixture<ImportFixture>
{ };

// The sections every region of the kind reads as TaiZhouLinHai does.
class KindUnitJob : public UnitJobFixture<KindFixture>
{ };

// The parameter says whether the test enables a host function before importing. Which function
// that is, 266 or 262, is up to the test itself.
class UnitJobWithSwitch : public UnitJob, public ::testing::WithParamInterface<bool>
{ };

} // namespace

TEST_P(UnitJobWithSwitch, BillsAndTechnicalMeasures)
{
    const bool provisionalSwitch = GetParam();
    // The function must be enabled before importUnit runs: with 266 in the set the marked rows
    // come back provisional, without it the same tender marks none.
    if (provisionalSwitch)
        host.enabledFunctions.insert(266);
    // Fetched ahead of the import so that its id can be compared with the bidNodeId the host was
    // handed.
    const NUXRecord unit = bidRow(2, QStringLiteral("ZY-01"));
    // False is the result of an ordinary import. True comes back when the unit's node is not
    // found, which the reimport test below provokes by importing the same row twice.
    EXPECT_FALSE(importUnit(QStringLiteral("ZY-01"), job));

    // The filter on PID 1 picks the titles directly below the top row. The size is asserted, not
    // just expected, because the lines after it index into the list and a shorter one must end the
    // test here.
    const QList<NUXRecord> titles = rows(T::FBFXBQItemTitle, F::PID, 1);
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles[0].asString(F::Description), QStringLiteral("土石方工程"));
    EXPECT_EQ(titles[0].asString(F::Remark), QStringLiteral("标题备注"));
    EXPECT_TRUE(titles[1].asBoolean(F::IsOwnerNode));

    const QList<NUXRecord> items = rows(T::FBFXBQItem);
    ASSERT_EQ(items.size(), 3);
    const NUXRecord& level = items[0];
    EXPECT_EQ(level.asInteger(F::BQItemTitleID), titles[0].id());
    EXPECT_EQ(level.asString(F::Code), QStringLiteral("010101001001"));
    EXPECT_EQ(level.asString(F::Description), QStringLiteral("平整场地"));
    EXPECT_EQ(level.asString(F::Spec), QStringLiteral("三类土"));
    EXPECT_EQ(level.asString(F::Unit), QStringLiteral("m2"));
    EXPECT_EQ(level.asString(F::Remark), QStringLiteral("记录备注"));
    EXPECT_TRUE(level.asBoolean(F::PrimaryBQItem));
    EXPECT_FALSE(items[1].asBoolean(F::PrimaryBQItem));
    EXPECT_DOUBLE_EQ(level.asFloat(F::UpperRate), 12.5);
    EXPECT_DOUBLE_EQ(level.asFloat(F::LowerRate), 8);
    // The quantity is held twice: the expression keeps the file's text with its trailing zero,
    // "1200.50", while the field holds the number 1200.5. Normalising the text would break the
    // first check.
    EXPECT_EQ(level.expression(F::QuantityExpr), QStringLiteral("1200.50"));
    EXPECT_DOUBLE_EQ(level.asFloat(F::Quantity), 1200.5);
    EXPECT_DOUBLE_EQ(level.asFloat(F::LimitingRate), 10);
    EXPECT_EQ(items[2].asInteger(F::BQItemTitleID), titles[1].id());

    const QList<NUXRecord> techTitles = rows(T::CSXMMeasureItemTitle, F::PID, 1);
    ASSERT_EQ(techTitles.size(), 1);
    EXPECT_EQ(techTitles[0].asString(F::Description), QStringLiteral("脚手架工程"));
    // Looked up through the title's id and not by its code, so this also proves that the measure
    // was filed under the technical title just read.
    const NUXRecord scaffold = row(T::CSXMMeasureItem, F::MeasureItemTitleID, techTitles[0].id());
    ASSERT_FALSE(scaffold.isNull());
    EXPECT_TRUE(scaffold.asBoolean(F::IsQuantifiableBill));
    EXPECT_EQ(scaffold.asInteger(F::EstiStyle), 2);
    EXPECT_EQ(scaffold.asString(F::Code), QStringLiteral("011701001001"));

    // Every item went through the bill library, under the unit's BidNode id.
    const QList<RecordingHost::Call> syncs = host.callsNamed(QStringLiteral("syncBQDBInfo"));
    // Four calls are the three bill items plus the one technical measure.
    ASSERT_EQ(syncs.size(), 4);
    for (const RecordingHost::Call& call : syncs)
        EXPECT_EQ(call.bidNodeId, unit.id());

    const QList<RecordingHost::Call> provisional
        = host.callsNamed(QStringLiteral("dealProvisionalBQ"));
    if (provisionalSwitch) {
        EXPECT_TRUE(items[1].asBoolean(F::IsProvisional));
        EXPECT_FALSE(level.asBoolean(F::IsProvisional));
        EXPECT_TRUE(scaffold.asBoolean(F::IsProvisional));
        // Calls are recorded in the order they were made, so index 0 is the bill item and index 1
        // the measure: bills are handed over first.
        ASSERT_EQ(provisional.size(), 2);
        // The bill item's provisional price reached the host; the measure's zero price did not
        // become a locked rate.
        EXPECT_EQ(provisional[0].record, items[1]);
        EXPECT_DOUBLE_EQ(provisional[0].price, 350.5);
        EXPECT_EQ(provisional[1].record, scaffold);
        EXPECT_DOUBLE_EQ(provisional[1].price, 0);
    } else {
        // Without the host function a 数据类型 of "4" marks nothing.
        EXPECT_FALSE(items[1].asBoolean(F::IsProvisional));
        EXPECT_FALSE(scaffold.asBoolean(F::IsProvisional));
        EXPECT_TRUE(provisional.isEmpty());
    }
}

TEST_P(UnitJobWithSwitch, StandardFeeRatesAndMeasureLimits)
{
    const bool limitSwitch = GetParam();
    if (limitSwitch)
        host.enabledFunctions.insert(262);
    // The template row gets this description before the import, so the import meets it under that
    // text. The value row 900 has taken is checked below.
    table(T::ZJCostRatios)
        .locate(F::CostID, QStringLiteral("900"))
        .setAsString(F::Description, QStringLiteral("土建分档系数"));
    importUnit(QStringLiteral("ZY-01"), job);

    const auto ratio
        = [this](const QString& costId) { return row(T::ZJCostRatios, F::CostID, costId); };
    for (const QString& costId : {QStringLiteral("9"), QStringLiteral("5")}) {
        // A fee rate is written to three fields alike, and here to two rows as well: 1.24 must
        // stand in Value, OrignalValue and OldValue of both CostID 9 and CostID 5. The streamed
        // text names the pair that failed.
        for (const QString& field : {F::Value, F::OrignalValue, F::OldValue})
            EXPECT_DOUBLE_EQ(ratio(costId).asFloat(field), 1.24) << qPrintable(costId + field);
    }
    EXPECT_DOUBLE_EQ(ratio(QStringLiteral("800")).asFloat(F::Value), 10.5);
    EXPECT_DOUBLE_EQ(ratio(QStringLiteral("801")).asFloat(F::Value), 10.5);
    EXPECT_DOUBLE_EQ(ratio(QStringLiteral("3004")).asFloat(F::Value), 0.75);
    // EXPECT_DOUBLE_EQ tolerates just a few units in the last place, so the stored rate has to be
    // this six-decimal number; a longer fraction that merely rounds to it would fail.
    EXPECT_DOUBLE_EQ(ratio(QStringLiteral("900")).asFloat(F::Value), 1.234568);
    // An empty category and one outside the table pick no row.
    for (const QString& untouched : {QStringLiteral("3001"), QStringLiteral("6")})
        EXPECT_TRUE(ratio(untouched).isNull(F::Value)) << qPrintable(untouched);

    // Category 6 (CostID 3004) is the upper limit of the type-7 organisational item.
    const NUXRecord carrying = row(T::CSXMMeasureItem, F::Code, QStringLiteral("3.1"));
    ASSERT_FALSE(carrying.isNull());
    // The limit equals the Value of CostID 3004 checked above, 0.75. Without function 262 the
    // field must stay NULL and not become 0, which would read as a real limit.
    if (limitSwitch)
        EXPECT_DOUBLE_EQ(carrying.asFloat(F::OrgCostRatioHyper), 0.75);
    else
        EXPECT_TRUE(carrying.isNull(F::OrgCostRatioHyper));
}

// Bool() yields false and true, so each switch test runs twice; the lambda turns the parameter
// into the suffix Off or On in the test's name.
INSTANTIATE_TEST_SUITE_P(HostFunction, UnitJobWithSwitch, ::testing::Bool(),
    [](const auto& info) { return info.param ? "On" : "Off"; });
// Runs every KindUnitJob test once for each region the list returns, so an expectation written in
// them has to hold for the whole kind and not for one region.
INSTANTIATE_TEST_SUITE_P(Regions, KindUnitJob, regionsOfTheKind(), regionName);

TEST_P(KindUnitJob, OrganisationalMeasuresFollowTheirCodes)
{
    // Must come before importUnit: the rules act when a measure item appears, so items imported
    // ahead of them would have no formula row for the rate and base amount checks below.
    emulateHostFormulaRows(job);
    const NUXRecord orgTitle = table(T::CSXMMeasureItemTitle).locate(F::MeasureItemTitleTypeID, 1);
    // Were the title's id also 1, an item filed under the type number by mistake would carry the
    // same value as one filed under the row, and the lookup below could not tell them apart.
    ASSERT_NE(orgTitle.id(), 1); // the fix that files items under the title row is visible
    importUnit(QStringLiteral("ZY-01"), job);

    const QList<NUXRecord> items = rows(T::CSXMMeasureItem, F::MeasureItemTitleID, orgTitle.id());
    ASSERT_EQ(items.size(), 6);
    const QStringList codes = {QStringLiteral("1"), QStringLiteral("1.1"), QStringLiteral("1.2"),
        QStringLiteral("1.2.1"), QStringLiteral("3.1"), QStringLiteral("4")};
    // Runs parallel to codes. The invalid QVariant at the end stands for NULL: code "4" must get
    // no measure type at all, not type 0.
    const QList<QVariant> types = {2, 1, 6, 1, 7, QVariant()};
    for (int i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(qPrintable(codes[i]));
        EXPECT_EQ(items[i].asString(F::Code), codes[i]);
        if (types[i].isValid())
            EXPECT_EQ(items[i].asInteger(F::MeasureItemTypeID), types[i].toInt());
        else
            EXPECT_TRUE(items[i].isNull(F::MeasureItemTypeID));
        // Organisational measures carry a GUID in braces, whereas the OwnerGUID of other items is
        // a bare text of 32 characters; the two forms are not interchangeable.
        EXPECT_TRUE(items[i].asString(F::GUID).startsWith(QLatin1Char('{')));
        EXPECT_TRUE(items[i].asBoolean(F::IsOwnerNode));
    }
    EXPECT_EQ(items[0].asString(F::BianMa), QStringLiteral("041109001"));
    EXPECT_EQ(items[0].asString(F::Description), QStringLiteral("安全文明施工费"));
    // Parents from the dotted codes; a code whose prefix has no item stays on top.
    EXPECT_TRUE(items[0].isNull(F::PID));
    // The parent is the item whose code is left after cutting the last dotted part: "1.1" and
    // "1.2" go under "1", and "1.2.1" under "1.2", which is items[2]. For "3.1" that would be "3",
    // which is not among the six codes, so its PID stays NULL.
    EXPECT_EQ(items[1].asInteger(F::PID), items[0].id());
    EXPECT_EQ(items[2].asInteger(F::PID), items[0].id());
    EXPECT_EQ(items[3].asInteger(F::PID), items[2].id());
    EXPECT_TRUE(items[4].isNull(F::PID));
    // A top item with children is summed from them: no formula row of its own.
    EXPECT_EQ(items[0].asInteger(F::EstiStyle), 5);
    // The host rules give every measure item a formula row as it appears, so a null record here
    // means that the import does not leave that row standing on an item with children.
    EXPECT_TRUE(formulaOf(items[0]).isNull());
    EXPECT_EQ(items[4].asInteger(F::EstiStyle), 1);

    // Rates from the file, template values of the same type back in place.
    EXPECT_DOUBLE_EQ(formulaOf(items[1]).asFloat(F::CostRatio), 1.8);
    EXPECT_DOUBLE_EQ(formulaOf(items[4]).asFloat(F::CostRatio), 0.5);
    // Template values are matched by measure type, not by code. items[1] and items[3] are both
    // type 1, so both receive 1000; items[5] has no type, matches nothing and keeps an empty base
    // amount.
    EXPECT_EQ(formulaOf(items[1]).expression(F::BaseAmount), QStringLiteral("1000"));
    EXPECT_EQ(formulaOf(items[1]).asString(F::BaseAmountRemark), QStringLiteral("人工费+机械费"));
    EXPECT_EQ(formulaOf(items[3]).expression(F::BaseAmount), QStringLiteral("1000"));
    EXPECT_TRUE(formulaOf(items[5]).expression(F::BaseAmount).isEmpty());
    // The template's items are gone; the technical measure is not part of the section.
    EXPECT_TRUE(row(T::CSXMMeasureItem, F::Description, QStringLiteral("标化工地增加费")).isNull());
    EXPECT_FALSE(row(T::CSXMMeasureItem, F::Code, QStringLiteral("011701001001")).isNull());
}

TEST_F(UnitJob, SummaryRatesReachTheFormulaRowsOfTheirItems)
{
    importUnit(QStringLiteral("ZY-02"), job);
    // Type 8 is the item that two summary rows of category 1215 aim at, with the rates 4.5 and
    // 4.75. They are applied in file order, so 4.75 is what remains.
    const NUXRecord winter = row(T::CSXMMeasureItem, F::MeasureItemTypeID, 8);
    ASSERT_FALSE(winter.isNull());
    // Two rows of one category both write; the later one stays.
    EXPECT_DOUBLE_EQ(formulaOf(winter).asFloat(F::CostRatio), 4.75);
    EXPECT_DOUBLE_EQ(
        formulaOf(row(T::CSXMMeasureItem, F::MeasureItemTypeID, 1)).asFloat(F::CostRatio), 1.5);
}

// A rate whose category is none of the five, or whose item has no formula row to take it, is
// told; the other rates come in.
TEST_F(UnitJob, SummaryRatesWithoutAPlaceAreTold)
{
    // The reader is built before the import whose lines it has to find. A second one is built
    // further down so that the two imports are searched separately.
    const TestLogReader log;
    importUnit(QStringLiteral("ZY-01"), job);
    EXPECT_TRUE(
        log.has(QStringLiteral("费用汇总的费用类别【9999】（费率【1】）不是组织措施费用，未导入")));

    // Starts over with a fresh model, so that the rows deleted and imported from here on have
    // nothing to do with the ZY-01 import above.
    job = newJobModel();
    const NUXRecord winter = row(T::CSXMMeasureItem, F::MeasureItemTypeID, 8);
    // Takes away the formula row of the type-8 item while the model still holds the template's
    // rows. The rates of category 1215 then have nowhere to go, while the type-1 item keeps its
    // row and must still get 1.5.
    formulaOf(winter).Delete();
    const TestLogReader again;
    importUnit(QStringLiteral("ZY-02"), job, true);
    const QStringList told
        = again.linesSinceMark().filter(QStringLiteral("的组织措施项目没有费率记录，未导入"));
    // One line is expected for each dropped rate, 4.5 and 4.75, in file order. On a mismatch the
    // filtered lines are printed, which shows whether one was lost or one was doubled.
    ASSERT_EQ(told.size(), 2) << qPrintable(told.join(QLatin1Char('\n')));
    EXPECT_TRUE(told[0].contains(QStringLiteral("费用汇总的费用类别【1215】（费率【4.5】）")));
    EXPECT_TRUE(told[1].contains(QStringLiteral("费用汇总的费用类别【1215】（费率【4.75】）")));
    EXPECT_DOUBLE_EQ(
        formulaOf(row(T::CSXMMeasureItem, F::MeasureItemTypeID, 1)).asFloat(F::CostRatio), 1.5);
}

TEST_P(KindUnitJob, OtherItemsSumsDayWorkAndServiceFees)
{
    importUnit(QStringLiteral("ZY-01"), job);

    // Other items: one flat list in document order, one per distinct 序号.
    const QList<NUXRecord> others = rows(T::OtherItem);
    // The duplicates of a 序号 are already folded here. The count has to match the two lists below,
    // as the loop indexes both by the row's position.
    ASSERT_EQ(others.size(), 4);
    const QStringList codes
        = {QStringLiteral("1"), QStringLiteral("1.1"), QStringLiteral("2"), QStringLiteral("3")};
    // The expected type of each row, parallel to codes. Two rows share type 8, so a template value
    // looked up by that type can reach both of them.
    const QList<int> types = {2, 11, 8, 8};
    for (int i = 0; i < others.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(others[i].asString(F::SequenceNo), codes[i]);
        EXPECT_EQ(others[i].asInteger(F::OtherItemTypeID), types[i]);
        EXPECT_EQ(others[i].asInteger(F::OtherItemTitleID), 1);
        EXPECT_DOUBLE_EQ(others[i].asFloat(F::Quantity), 1);
        // Thirty-two characters leave no room for the hyphens and braces of a formatted GUID, so
        // this pins the bare form as well as the presence of a value.
        EXPECT_EQ(others[i].asString(F::OwnerGUID).size(), 32);
    }
    EXPECT_EQ(others[0].expression(F::BaseAmount), QStringLiteral("50000"));
    // A zero amount is stored as an empty expression and not as "0.00", so an item without a sum
    // looks the same as one that was never priced.
    EXPECT_TRUE(others[1].expression(F::BaseAmount).isEmpty()); // 0.00
    EXPECT_EQ(others[0].asString(F::Unit), QStringLiteral("项"));
    // The template's values of the same type come back, the remark too.
    EXPECT_EQ(others[0].asString(F::Remark), QString());
    // Rows 2 and 3 are both of type 8: the template's remark is checked on the first of them and
    // its flag on the second.
    EXPECT_EQ(others[2].asString(F::Remark), QStringLiteral("不计入合价"));
    EXPECT_TRUE(others[3].asBoolean(F::NotSumToAmount));
    // No template row of its type: the tender's missing remark is the empty text, not NULL.
    EXPECT_FALSE(others[1].isNull(F::Remark));
    EXPECT_TRUE(others[1].asString(F::Remark).isEmpty());

    // Provisional sums placed by code: 2.1 comes before 2 and so stays under the root.
    const QList<NUXRecord> sums = rows(T::ProvisionalAmountDetail);
    ASSERT_EQ(sums.size(), 6);
    // Finds a row by its code, so the checks below do not depend on table order. A code that is
    // missing gives a null record, which the following comparisons then run against.
    const auto sum = [&sums](const QString& code) {
        for (const NUXRecord& r : sums) {
            if (r.asString(F::SequenceNo) == code)
                return r;
        }
        return NUXRecord();
    };
    // Placement looks back at the rows already made: when "2.1" is read there is no "2" yet, so it
    // goes under row 1 and is not moved later. "1.x" shows that the last part need not be a
    // number; the prefix "1" alone decides.
    EXPECT_EQ(sum(QStringLiteral("2.1")).asInteger(F::PID), 1);
    EXPECT_EQ(sum(QStringLiteral("1")).asInteger(F::PID), 1);
    EXPECT_EQ(sum(QStringLiteral("1.1")).asInteger(F::PID), sum(QStringLiteral("1")).id());
    EXPECT_EQ(sum(QStringLiteral("1.x")).asInteger(F::PID), sum(QStringLiteral("1")).id());
    // The type is set on the top sums, 12 for "1" and 14 for "2". The child "1.1" must keep NULL,
    // so code reading the type has to allow for that.
    EXPECT_EQ(sum(QStringLiteral("1")).asInteger(F::OtherItemTypeID), 12);
    EXPECT_EQ(sum(QStringLiteral("2")).asInteger(F::OtherItemTypeID), 14);
    EXPECT_TRUE(sum(QStringLiteral("1.1")).isNull(F::OtherItemTypeID));
    EXPECT_EQ(sum(QStringLiteral("1")).expression(F::BaseAmount), QStringLiteral("30000"));
    EXPECT_EQ(sum(QStringLiteral("1")).asString(F::Unit), QStringLiteral("项"));
    EXPECT_DOUBLE_EQ(sum(QStringLiteral("1")).asFloat(F::Quantity), 1);

    // Day work: titles typed by their names, items under their title.
    const QList<NUXRecord> dayTitles = rows(T::DayWorkItemTitle, F::PID, 1);
    ASSERT_EQ(dayTitles.size(), 3);
    // The three titles differ in the cost type derived from their names: 1, 3 and 13. The single
    // day-work item belongs to the first, so the other two titles stay without items and are kept
    // all the same.
    EXPECT_EQ(dayTitles[0].asInteger(F::CostTypeID), 1);
    EXPECT_EQ(dayTitles[1].asInteger(F::CostTypeID), 3);
    EXPECT_EQ(dayTitles[2].asInteger(F::CostTypeID), 13);
    const QList<NUXRecord> dayItems = rows(T::DayWorkItem);
    ASSERT_EQ(dayItems.size(), 1);
    EXPECT_EQ(dayItems[0].asInteger(F::DayWorkItemTitleID), dayTitles[0].id());
    EXPECT_DOUBLE_EQ(dayItems[0].asFloat(F::Quantity), 10);
    EXPECT_DOUBLE_EQ(dayItems[0].asFloat(F::Rate), 150);
    EXPECT_EQ(dayItems[0].asString(F::Unit), QStringLiteral("工日"));

    // Service fees by code; elements nested in a fee are not read.
    const QList<NUXRecord> fees = rows(T::OverallServiceCost);
    // The checks start at index 1, the first fee below row 1. fees[2] is its child and carries no
    // type, as with the provisional sums: only the upper fees checked here, 15 and 161, are typed.
    ASSERT_EQ(fees.size(), 4);
    EXPECT_EQ(fees[1].asInteger(F::PID), 1);
    EXPECT_EQ(fees[1].asInteger(F::OtherItemTypeID), 15);
    EXPECT_EQ(fees[1].expression(F::BaseAmount), QStringLiteral("800000"));
    EXPECT_EQ(fees[1].asString(F::Content), QStringLiteral("协调"));
    EXPECT_DOUBLE_EQ(fees[1].asFloat(F::CostRatio), 2);
    EXPECT_EQ(fees[2].asInteger(F::PID), fees[1].id());
    EXPECT_TRUE(fees[2].isNull(F::OtherItemTypeID));
    EXPECT_EQ(fees[3].asInteger(F::OtherItemTypeID), 161);
}

TEST_F(UnitJob, ProvisionalEstimatesNestAsTheFileNestsThem)
{
    importUnit(QStringLiteral("ZY-01"), job);
    const QList<NUXRecord> estimates = rows(T::ProjectProvisionalResDetail);
    // The count takes in the template's own row at index 0, which the estimates hang from. The
    // file adds two: the first goes under row 1 and the second under the first.
    ASSERT_EQ(estimates.size(), 3);
    EXPECT_EQ(estimates[1].asInteger(F::PID), 1);
    EXPECT_EQ(estimates[2].asInteger(F::PID), estimates[1].id());
    EXPECT_DOUBLE_EQ(estimates[1].asFloat(F::Rate), 800000);
    EXPECT_DOUBLE_EQ(estimates[1].asFloat(F::Quantity), 1);
    EXPECT_EQ(estimates[1].asString(F::ResDetailContent), QStringLiteral("玻璃幕墙"));
}

TEST_F(UnitJob, TheUnitTakesItsTenderMaterialsOnce)
{
    importUnit(QStringLiteral("ZY-01"), job);
    const QList<NUXRecord> tentative = rows(T::TentativeMaterial);
    ASSERT_EQ(tentative.size(), 1);
    EXPECT_EQ(tentative[0].asString(F::GUID), QStringLiteral("M-1"));
    EXPECT_DOUBLE_EQ(tentative[0].asFloat(F::MarketRate), 4200);
    EXPECT_EQ(rows(T::ProvideRateMaterial).size(), 1);
    EXPECT_TRUE(rows(T::AssignMaterial).isEmpty());

    // The second unit goes into a model of its own, so its counts cannot be mixed with the first
    // unit's rows. It is read through its database 0 directly, because the rows() calls above name
    // no model.
    const NUXModel second = newJobModel();
    importUnit(QStringLiteral("ZY-02"), second);
    EXPECT_EQ(second[0].findTable(T::AssignMaterial).recordCount(), 1);
    EXPECT_EQ(second[0].findTable(T::TentativeMaterial).recordCount(), 0);
}

namespace {

// Notes what the job model holds at the moments the host is told about the unit.
class ObservingHost : public RecordingHost
{
public:
    void jobReady(int bidNodeId, NUXModel jobModel) override
    {
        // The counts are taken inside the call because later steps change them: the blank norm
        // rows are added after jobReady, so a look at the model after the import could not show
        // that there were none yet.
        updateLevelAtReady = jobModel.updateLevel();
        normRowsAtReady = jobModel[0].findTable(T::FBFXNormItem).recordCount();
        billItemsAtReady = jobModel[0].findTable(T::FBFXBQItem).recordCount();
        // The base class still does the recording; without this call the test would find no
        // "jobReady" among the calls.
        RecordingHost::jobReady(bidNodeId, jobModel);
    }
    // The fields start at -1 so that a jobReady that never came cannot pass for a real count: 0
    // norm rows is one of the expected answers.
    int updateLevelAtReady = -1;
    int normRowsAtReady = -1;
    int billItemsAtReady = -1;
};

} // namespace

TEST_F(UnitJob, HostCallsComeInOrder)
{
    ObservingHost observer;
    observer.enabledFunctions.insert(266);
    // The run context is a singleton, so this swaps the host for whatever asks it from now on.
    // Function 266 was enabled on the observer itself, since the fixture's host is no longer the
    // one consulted.
    TKVRunContext::instance().setCallback(&observer);
    const NUXRecord unit = bidRow(2, QStringLiteral("ZY-01"));
    int normRowsAtProvisional = -1;
    // Copies the default handler before it is replaced, so the wrapper can note the state and then
    // still let the usual norm row be made.
    const auto makeNormRow = observer.provisionalHandler;
    observer.provisionalHandler = [&](int id, NUXRecord item, double price) {
        // Records the state at the first call alone. That call makes a norm row itself, so by the
        // second provisional item the count would be at least 1 and would say nothing about the
        // order of the steps.
        if (normRowsAtProvisional < 0)
            normRowsAtProvisional = job[0].findTable(T::FBFXNormItem).recordCount();
        return makeNormRow(id, item, price);
    };
    importUnit(QStringLiteral("ZY-01"), job);

    QStringList order;
    // Other calls, such as the library lookups, are left out, so the comparison pins the relative
    // order of these two names and nothing else.
    for (const QString& name : observer.callNames()) {
        if (name == QLatin1String("jobReady") || name == QLatin1String("dealProvisionalBQ"))
            order.append(name);
    }
    EXPECT_EQ(order,
        (QStringList {QStringLiteral("jobReady"), QStringLiteral("dealProvisionalBQ"),
            QStringLiteral("dealProvisionalBQ")}));
    const QList<RecordingHost::Call> ready = observer.callsNamed(QStringLiteral("jobReady"));
    ASSERT_EQ(ready.size(), 1);
    EXPECT_EQ(ready[0].bidNodeId, unit.id());
    EXPECT_EQ(ready[0].model, job);
    // Inside the unit's own bracket alone, with all sections in, before any blank norm row.
    EXPECT_EQ(observer.updateLevelAtReady, 1);
    // Three bill items and no norm row at this moment show that jobReady comes after the sections
    // and ahead of the norm rows.
    EXPECT_EQ(observer.billItemsAtReady, 3);
    EXPECT_EQ(observer.normRowsAtReady, 0);
    EXPECT_EQ(normRowsAtProvisional, 0);
    // Afterwards each non-provisional bill item has its blank norm row, beside the norm row the
    // host made for the provisional one.
    int blank = 0;
    const NUXTable norms = table(T::FBFXNormItem);
    // A blank norm row is recognised by its NULL code. Three bill items less the provisional one
    // leave two; the row made by the host has a code and is not counted.
    for (int i = 0; i < norms.recordCount(); ++i)
        blank += norms[i].isNull(F::Code) ? 1 : 0;
    EXPECT_EQ(blank, 2);
    // The observer is a local object, so its address must not stay in the singleton beyond this
    // function; the fixture's own host takes its place again.
    TKVRunContext::instance().setCallback(&host);
}

TEST_P(KindUnitJob, ReimportReplacesTheRowsAndKeepsTheUsersValues)
{
    emulateHostFormulaRows(job);
    importUnit(QStringLiteral("ZY-01"), job);
    // Row counts of these tables are kept from the first import and compared after the second.
    // Equal numbers show that the old rows were replaced: an import that merely appended would
    // raise them.
    const QStringList sections = {T::FBFXBQItemTitle, T::FBFXBQItem, T::CSXMMeasureItemTitle,
        T::CSXMMeasureItem, T::CSXMFormulaEstiItem, T::OtherItem, T::ProvisionalAmountDetail,
        T::ProjectProvisionalResDetail, T::DayWorkItemTitle, T::DayWorkItem, T::OverallServiceCost,
        T::TentativeMaterial, T::ProvideRateMaterial};
    QList<int> counts;
    for (const QString& name : sections)
        counts.append(table(name).recordCount());

    // The second import of the same row finds no node.
    const TestLogReader log;
    // The first import used up the node of this row, so the second one reports failure and leaves
    // a log line naming the unit.
    EXPECT_TRUE(importUnit(QStringLiteral("ZY-01"), job));
    EXPECT_TRUE(log.has(QStringLiteral("单位工程【1号楼建筑】对应的节点没找到！")));

    // The user edits values; the tender is imported again into the same unit. A number on an
    // other item the import wrote is that tender's amount or a user's, never the template's: the
    // tender's amount takes its place.
    const NUXRecord provisionalSum = row(T::OtherItem, F::OtherItemTypeID, 2);
    EXPECT_EQ(provisionalSum.expression(F::BaseAmount), QStringLiteral("50000"));
    provisionalSum.setExpression(F::BaseAmount, QStringLiteral("60000"));
    provisionalSum.setAsString(F::Remark, QStringLiteral("用户备注"));
    const NUXRecord early = row(T::CSXMMeasureItem, F::MeasureItemTypeID, 6);
    formulaOf(early).setExpression(F::BaseAmount, QStringLiteral("2000"));
    // Rebuilds the nodes from the bid table; without it the next import would end in "node not
    // found", as the one just above did.
    importer->initBidNodeTbl(bidNodes());
    EXPECT_FALSE(importUnit(QStringLiteral("ZY-01"), job, true));

    for (int i = 0; i < sections.size(); ++i)
        EXPECT_EQ(table(sections[i]).recordCount(), counts[i]) << qPrintable(sections[i]);
    const NUXRecord newSum = row(T::OtherItem, F::OtherItemTypeID, 2);
    // The handles must differ: the row was deleted and made anew, so a record held from before an
    // import may not be used as the current one after it.
    EXPECT_NE(newSum, provisionalSum);
    // Traced through: the file gives 50000, the user types 60000, and after the import it is 50000
    // again because the edit was a plain number. The remark edited at the same time survives.
    EXPECT_EQ(newSum.expression(F::BaseAmount), QStringLiteral("50000"));
    EXPECT_EQ(newSum.asString(F::Remark), QStringLiteral("用户备注"));
    const NUXRecord newEarly = row(T::CSXMMeasureItem, F::MeasureItemTypeID, 6);
    // The formula row of a measure behaves differently from an other item: here the user's plain
    // number 2000 is carried over to the new row of the same type.
    EXPECT_EQ(formulaOf(newEarly).expression(F::BaseAmount), QStringLiteral("2000"));

    // A formula and a flag the user set stay, in place of the tender's amount.
    newSum.setExpression(F::BaseAmount, QStringLiteral("FBFXHJ*0.06"));
    newSum.setAsBoolean(F::NotSumToAmount, true);
    importer->initBidNodeTbl(bidNodes());
    EXPECT_FALSE(importUnit(QStringLiteral("ZY-01"), job, true));
    const NUXRecord again = row(T::OtherItem, F::OtherItemTypeID, 2);
    EXPECT_NE(again, newSum);
    // The user's entry is an expression and not a plain number, so it wins over the file's 50000.
    // The remark has now come through two imports, carried from row to row.
    EXPECT_EQ(again.expression(F::BaseAmount), QStringLiteral("FBFXHJ*0.06"));
    EXPECT_TRUE(again.asBoolean(F::NotSumToAmount));
    EXPECT_EQ(again.asString(F::Remark), QStringLiteral("用户备注"));
}

TEST_F(UnitJob, AUnitWithoutContentImportsNothing)
{
    // False although nothing is imported: an empty unit counts as done, not as failed. The job
    // must equal an untouched one and the host must hear nothing about the unit.
    EXPECT_FALSE(importUnit(QStringLiteral("ZY-03"), job));
    QString difference;
    EXPECT_TRUE(nuxModelsEqual(job, untouchedJob(job), &difference)) << qPrintable(difference);
    EXPECT_TRUE(unitCalls().isEmpty());
    EXPECT_TRUE(importUnit(QStringLiteral("ZY-03"), job)); // its node is released all the same
}

TEST_P(KindUnitJob, AnInvalidQuantityCancelsTheWholeUnit)
{
    // A1 is valid and comes before the faulty B2, and another section follows. The failure
    // therefore strikes after a good record, which is what makes the comparison with an untouched
    // job meaningful.
    loadTenderText(QStringLiteral(
        "<r><建设项目信息表/><项目数据信息><整体工程信息表><单位工程信息表 单位工程代码=\"B\">"
        "<专业工程信息表 专业工程代码=\"U\" "
        "专业工程名称=\"坏单位\"/></单位工程信息表></整体工程信息表>"
        "<单位工程列表><专业工程列表 专业工程代码=\"U\">"
        "<分部分项工程量清单表><分部分项工程量清单表标题 名称=\"T\">"
        "<分部分项工程量清单表记录 项目编码=\"A1\" 工程数量=\"2\"/>"
        "<分部分项工程量清单表记录 项目编码=\"B2\" 工程数量=\"12,5\"/>"
        "</分部分项工程量清单表标题></分部分项工程量清单表>"
        "<其他项目清单表><其他项目 序号=\"1\" 名称=\"X\"/></其他项目清单表>"
        "</专业工程列表></单位工程列表></项目数据信息></r>"));
    importer->initBidNodeTbl(bidNodes());
    const TestLogReader log;
    // Caught by hand and not with EXPECT_THROW, because the message and the code are checked too.
    // The message quotes the item code and the raw text "12,5", whose comma keeps it from being a
    // number.
    try {
        importUnit(QStringLiteral("U"), job);
        FAIL() << "no exception";
    } catch (const MRWException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("[B2]清单工程量值非法: [12,5]"));
        EXPECT_EQ(e.code(), -1);
    }
    QString difference;
    EXPECT_TRUE(nuxModelsEqual(job, untouchedJob(job), &difference)) << qPrintable(difference);
    // The update bracket has to be closed on the way out of an exception as well; a level left at
    // 1 would keep the model in its update state for later work.
    EXPECT_EQ(job.updateLevel(), 0);
    EXPECT_TRUE(unitCalls().isEmpty());
    EXPECT_TRUE(
        log.has(QStringLiteral("导入单位工程【坏单位】异常： [B2]清单工程量值非法: [12,5]")));
    // The unit stays in the tree: a corrected retry finds it.
    EXPECT_THROW(importUnit(QStringLiteral("U"), job), MRWException);
}

// A provisional price that is empty, zero or no number locks no rate; one that is no number leaves
// LimitingRate NULL with its warning, and the unit comes in.
TEST_F(UnitJob, AProvisionalPriceThatIsNoNumberLocksNoRate)
{
    host.enabledFunctions.insert(266);
    // Each case separates what is stored from what is handed on. "0" is a number, so LimitingRate
    // holds 0, while "abc" and the empty text leave NULL; yet the host receives a price of 0 for
    // all three.
    const struct
    {
        QString price;
        QVariant limitingRate; // invalid: NULL
        double lockedRate; // the price the host is handed for the provisional item
    } cases[] = {
        {QStringLiteral("350.5"), 350.5, 350.5},
        {QStringLiteral("abc"), QVariant(), 0},
        {QStringLiteral("1项"), QVariant(), 0},
        {QStringLiteral(""), QVariant(), 0},
        {QStringLiteral("0"), 0.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price.toStdString());
        loadTenderText(QStringLiteral(
            "<r><建设项目信息表/><项目数据信息><整体工程信息表><单位工程信息表 单位工程代码=\"B\">"
            "<专业工程信息表 专业工程代码=\"U\" 专业工程名称=\"暂定价\"/></单位工程信息表>"
            "</整体工程信息表><单位工程列表><专业工程列表 专业工程代码=\"U\">"
            "<分部分项工程量清单表><分部分项工程量清单表标题 名称=\"T\">"
            "<分部分项工程量清单表记录 项目编码=\"A1\" 数据类型=\"4\" 工程数量=\"2\" "
            "暂定综合单价=\"%1\"/>"
            "</分部分项工程量清单表标题></分部分项工程量清单表>"
            "</专业工程列表></单位工程列表></项目数据信息></r>")
                           .arg(c.price));
        importer->initBidNodeTbl(bidNodes());
        // The host outlives the loop's passes, so earlier calls are dropped; otherwise the size
        // check below would see two hand-overs in the second pass.
        host.clearCalls();
        const TestLogReader log;
        const NUXModel unitJob = newJobModel();
        EXPECT_FALSE(importUnit(QStringLiteral("U"), unitJob, true));
        const NUXRecord item
            = unitJob[0].findTable(T::FBFXBQItem).locate(F::Code, QStringLiteral("A1"));
        ASSERT_FALSE(item.isNull());
        EXPECT_TRUE(item.asBoolean(F::IsProvisional));
        // Compared as variants so that NULL and 0 stay apart; asFloat would not be able to show
        // that difference.
        EXPECT_EQ(item.asVariant(F::LimitingRate), c.limitingRate);
        const QList<RecordingHost::Call> provisional
            = host.callsNamed(QStringLiteral("dealProvisionalBQ"));
        ASSERT_EQ(provisional.size(), 1);
        EXPECT_DOUBLE_EQ(provisional[0].price, c.lockedRate);
        // With no log to read, the warning cannot be checked either way, so just that last check
        // is left out and the next price goes on.
        if (!log.available())
            continue;
        // True for "abc" and "1项" alone: the empty text is excluded by the first half, and "0" and
        // "350.5" by having a valid expected value. Comparing the log result with this flag also
        // proves that the other prices give no warning.
        const bool noNumber = !c.price.isEmpty() && !c.limitingRate.isValid();
        EXPECT_EQ(
            log.has(QStringLiteral("字段【FBFX:BQItem.LimitingRate】的值不是数字，已置空：[%1]"
                                   "（编码【A1】）")
                        .arg(c.price)),
            noNumber);
    }
}

TEST_P(KindUnitJob, SectionsWithoutTheirTemplateRowAreSkipped)
{
    // Removes the rows that the sections hang their own from: the bill title, the technical
    // measure title (type 2), the other-items title and the estimates' first row. This has to
    // happen before the import, which looks for them.
    table(T::FBFXBQItemTitle)[0].Delete();
    table(T::CSXMMeasureItemTitle).locate(F::MeasureItemTitleTypeID, 2).Delete();
    table(T::OtherItemTitle)[0].Delete();
    table(T::ProjectProvisionalResDetail)[0].Delete();
    // Skipping sections must not cost the project a row, so the size of the bid table is compared
    // before and after.
    const int bidRowsBefore = bidNodes().recordCount();
    const TestLogReader log;
    EXPECT_FALSE(importUnit(QStringLiteral("ZY-01"), job));
    EXPECT_EQ(bidNodes().recordCount(), bidRowsBefore);
    EXPECT_EQ(table(T::FBFXBQItemTitle).recordCount(), 0);
    EXPECT_EQ(table(T::FBFXBQItem).recordCount(), 0);
    EXPECT_EQ(table(T::OtherItem).recordCount(), 0);
    EXPECT_TRUE(log.has(QStringLiteral("分部分项 模板中没有清单标题行，跳过")));
    EXPECT_TRUE(log.has(QStringLiteral("技术措施 模板中没有技术措施标题行，跳过")));
    EXPECT_TRUE(log.has(QStringLiteral("暂估价表 记录为空 ")));
    EXPECT_EQ(table(T::ProjectProvisionalResDetail).recordCount(), 0);
    // The other sections still came in.
    EXPECT_EQ(rows(T::DayWorkItem).size(), 1);
    // Six provisional sums arrive although the other-items section was skipped, so the sums do not
    // depend on that section's title row.
    EXPECT_EQ(rows(T::ProvisionalAmountDetail).size(), 6);
}

TEST_P(KindUnitJob, AMissingSectionKeepsItsRowsButTechnicalTitlesGo)
{
    importUnit(QStringLiteral("ZY-01"), job);
    // Counted before the second import, because the organisational items are expected to be still
    // there afterwards, in the same number.
    const int orgItems = rows(T::CSXMMeasureItem, F::MeasureItemTitleID, 2).size();
    ASSERT_EQ(orgItems, 6);
    // ZY-02 has bills but no technical or organisational measures and no other items.
    importUnit(QStringLiteral("ZY-02"), job);
    // The sections differ when the file has none of their data: technical titles are cleared,
    // while the organisational measures and the four other items of ZY-01 stay in the job.
    EXPECT_TRUE(rows(T::CSXMMeasureItemTitle, F::PID, 1).isEmpty());
    EXPECT_EQ(rows(T::CSXMMeasureItem, F::MeasureItemTitleID, 2).size(), orgItems);
    EXPECT_EQ(rows(T::OtherItem).size(), 4);
    const QList<NUXRecord> bills = rows(T::FBFXBQItem);
    // Bills are present in ZY-02 and so are replaced: its single item is all that is left, with
    // nothing of ZY-01 beside it.
    ASSERT_EQ(bills.size(), 1);
    EXPECT_EQ(bills[0].asString(F::Code), QStringLiteral("031001001001"));
}
