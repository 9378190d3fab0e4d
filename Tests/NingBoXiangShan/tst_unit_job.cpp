// NingBoXiangShan's own reading of a unit: the sections it makes and its bill items.

#include "NingBoXiangShanFixture.h"

#include "NingBoXiangShan/TKVNingBoXiangShanEbiddingDataNodeJob.h"
#include "Source/TKVLogName.h"
#include "Vocabulary/TKVVocabulary.h"

using namespace NingBoXiangShanTests;
namespace F = TKVFieldNames;
namespace T = TKVTableNames;

// Sets up the job node by hand instead of calling importUnit, so the list shows only what
// addChildNodes derives from the unit's XML. QStringList equality includes order, so a moved
// section fails the test just as an extra or lost one does.
TEST_F(XiangShan, AUnitMakesNodesOnlyForTheSectionsItHas)
{
    buildProject();
    const NUXModel job = newJobModel();
    const auto sections = [&](const QString& code) {
        // Constructed empty; the XML node and the job model must both be set before addChildNodes
        // is called.
        NingBoXiangShan::TKVJobNode unit(MRWXMLNode(), NUXRecord(), nullptr);
        unit.setXmlNode(importer->codeToXmlNode().value(code));
        unit.setJobModel(job);
        unit.addChildNodes();
        QStringList classes;
        // Dereferencing the pointer lets typeid see the dynamic type, and the namespace in the
        // name tells this region's own sections from those of TaiZhouLinHai.
        for (ITKVEbiddingDataNode* section : unit.childNodes())
            classes.append(tkvClassName(typeid(*section)));
        return classes;
    };
    // No day work and no service fees, though XS-01 has both.
    EXPECT_EQ(sections(QStringLiteral("XS-01")),
        (QStringList {QStringLiteral("TaiZhouLinHai::TKVSummaryNode"),
            QStringLiteral("NingBoXiangShan::TKVFBFXNode"),
            QStringLiteral("TaiZhouLinHai::TKVJSCSNode"),
            QStringLiteral("TaiZhouLinHai::TKVZZCSNode"),
            QStringLiteral("TaiZhouLinHai::TKVOtherNode"),
            QStringLiteral("TaiZhouLinHai::TKVProvisionalAmountDetailRootNode"),
            QStringLiteral("TaiZhouLinHai::TKVZGJRootNode"),
            QStringLiteral("NingBoXiangShan::TKVZJCostRatiosNode"),
            QStringLiteral("TaiZhouLinHai::TKVResourceRootNode")}));
    // Of the nine sections of XS-01 five drop out here: JSCS, ZZCS, Other, the provisional amounts
    // and ZGJ. The remaining four keep their relative order.
    EXPECT_EQ(sections(QStringLiteral("XS-02")),
        (QStringList {QStringLiteral("TaiZhouLinHai::TKVSummaryNode"),
            QStringLiteral("NingBoXiangShan::TKVFBFXNode"),
            QStringLiteral("NingBoXiangShan::TKVZJCostRatiosNode"),
            QStringLiteral("TaiZhouLinHai::TKVResourceRootNode")}));
}

// The import returns false on success. A unit with little content must still have its options set
// and be announced to the host.
TEST_F(XiangShan, AUnitWithoutSectionsStillRunsTheAfterImportSteps)
{
    buildProject();
    const NUXModel job = newJobModel();
    EXPECT_FALSE(importUnit(QStringLiteral("XS-02"), job));
    EXPECT_EQ(unitCalls(), QStringList {QStringLiteral("jobReady")});
    // Zero means that every update opened on the model during the import was closed again.
    EXPECT_EQ(job.updateLevel(), 0);
    EXPECT_TRUE(job[0].findTable(T::Option)[0].asBoolean(TKVOptionNames::BQLocked));
    // A second fresh model is the baseline, because the tables may already hold template rows and
    // a check for emptiness would then be wrong.
    const NUXModel untouched = newJobModel();
    for (const QString& table : {T::FBFXBQItemTitle, T::CSXMMeasureItem, T::OtherItem,
             T::ProjectProvisionalResDetail, T::ZJCostRatios, T::TentativeMaterial}) {
        QString difference;
        EXPECT_TRUE(sameRows(job, untouched, table, &difference)) << qPrintable(difference);
    }
}

TEST_F(XiangShan, DayWorkAndServiceFeesAreNotRead)
{
    buildProject();
    const NUXModel job = newJobModel();
    EXPECT_FALSE(importUnit(QStringLiteral("XS-01"), job));
    const NUXModel untouched = newJobModel();
    for (const QString& table : {T::DayWorkItemTitle, T::DayWorkItem, T::OverallServiceCost}) {
        QString difference;
        EXPECT_TRUE(sameRows(job, untouched, table, &difference)) << qPrintable(difference);
    }
    // The sections around them came in.
    EXPECT_EQ(rows(job, T::ProvisionalAmountDetail).size(), 2);
    EXPECT_EQ(rows(job, T::ProjectProvisionalResDetail).size(), 2);
}

namespace {

// The parameter tells whether host function 266 is enabled.
class BillItems : public XiangShan, public ::testing::WithParamInterface<bool>
{ };

struct ItemCase
{
    QString table;
    QString code;
    QVariant limitingRate; // null: not written
    bool provisional; // with function 266
};

} // namespace

// Runs the same unit with function 266 off and on. The limiting rates must come out alike in both
// runs; only the provisional flag and the calls to the host may differ.
TEST_P(BillItems, TakeTheirLimitingRateAndProvisionalStateFromTheProvisionalPrice)
{
    const bool provisionalItems = GetParam();
    if (provisionalItems)
        host.enabledFunctions.insert(266);
    buildProject();
    const NUXModel job = newJobModel();
    // Created ahead of the import so that linesSinceMark covers the lines the import writes.
    const TestLogReader log;
    EXPECT_FALSE(importUnit(QStringLiteral("XS-01"), job));

    const QList<ItemCase> cases = {
        {T::FBFXBQItem, QStringLiteral("010101001001"), 125.5, false}, // 数据类型 2
        {T::FBFXBQItem, QStringLiteral("010101002001"), 88.0, true}, // 4 with 88
        {T::FBFXBQItem, QStringLiteral("010101003001"), QVariant(), true}, // 4, empty price
        {T::FBFXBQItem, QStringLiteral("010401001001"), QVariant(), false}, // price 0
        {T::FBFXBQItem, QStringLiteral("010401003001"), QVariant(), false}, // price "x"
        {T::FBFXBQItem, QStringLiteral("010401004001"), QVariant(), false}, // 暂定综合单价 only
        {T::CSXMMeasureItem, QStringLiteral("011701001001"), 15.0, false},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(qPrintable(c.code));
        const NUXRecord item = row(job, c.table, F::Code, c.code);
        ASSERT_FALSE(item.isNull());
        // Null is tested apart from the number, so a rate written as 0 fails the case instead of
        // passing for an absent one.
        if (c.limitingRate.isNull())
            EXPECT_TRUE(item.isNull(F::LimitingRate));
        else
            EXPECT_DOUBLE_EQ(item.asFloat(F::LimitingRate), c.limitingRate.toDouble());
        // With the function off the right side is false for every case, so even 010101002001 with
        // its price of 88 must stay an ordinary item.
        EXPECT_EQ(item.asBoolean(F::IsProvisional), provisionalItems && c.provisional);
        // The tender's 综合单价 never becomes a bidding budget.
        EXPECT_TRUE(item.isNull(F::BidingBudget));
    }
    EXPECT_TRUE(row(job, T::FBFXBQItem, F::Code, QStringLiteral("010101001001"))
                    .asBoolean(F::PrimaryBQItem));
    // A price that is no number reads as 0 and is not written; it is told once.
    const QStringList warnings = log.linesSinceMark().filter(QStringLiteral("LimitingRate"));
    // Exactly one line is expected: the price "x" warns, while the empty price and the price 0
    // pass silently. The assertion also guards the indexing below.
    ASSERT_EQ(warnings.size(), 1) << qPrintable(warnings.join(QLatin1Char('\n')));
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("warn - ")));
    EXPECT_TRUE(warnings[0].contains(QStringLiteral(
        "字段【FBFX:BQItem.LimitingRate】的值不是数字，按 0 读取：[x]（编码【010401003001】）")))
        << qPrintable(warnings[0]);

    // The locked rate reaches the host with the provisional item: 88, and nothing for the item
    // without a price.
    const QList<RecordingHost::Call> provisional
        = host.callsNamed(QStringLiteral("dealProvisionalBQ"));
    if (!provisionalItems) {
        EXPECT_TRUE(provisional.isEmpty());
        return;
    }
    ASSERT_EQ(provisional.size(), 2);
    EXPECT_EQ(provisional[0].record.asString(F::Code), QStringLiteral("010101002001"));
    EXPECT_DOUBLE_EQ(provisional[0].price, 88);
    EXPECT_EQ(provisional[1].record.asString(F::Code), QStringLiteral("010101003001"));
    // The host receives 0 for the missing price, although the item's LimitingRate field itself
    // stays null.
    EXPECT_DOUBLE_EQ(provisional[1].price, 0);
}

// Bool() supplies false and true, and the lambda turns them into the readable test suffixes Off
// and On.
INSTANTIATE_TEST_SUITE_P(ProvisionalItemsFunction, BillItems, ::testing::Bool(),
    [](const auto& info) { return info.param ? "On" : "Off"; });
