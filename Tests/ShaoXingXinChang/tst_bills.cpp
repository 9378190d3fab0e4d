/*
 * Follows the bill items and technical measures of a unit from the tender into the job model.
 * SetUp has already read the structure, so a test calls importUnit and then looks at the tables
 * and at the calls the host recorded. The first test reads unit ZY-01 of the fixture tender and
 * varies its expectations with the region's nestsTitles and billItemsTakeBudget. The second loads
 * the small tender above it and imports two units into one job model, to see which rows of the
 * first survive the second.
 */
#include "ShaoXingFixture.h"

#include "Vocabulary/TKVVocabulary.h"

using namespace ShaoXingTests;
namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

class Bills : public ShaoXingUnit
{ };

// The tender of two units: A with bills and technical measures, B with an empty content list.
const char* twoUnits = R"(<r><建设项目信息表/><项目数据信息><整体工程信息表>
    <单位工程信息表 单位工程代码="D"><专业工程信息表 专业工程代码="A"/><专业工程信息表 专业工程代码="B"/>
    </单位工程信息表></整体工程信息表><单位工程列表>
    <专业工程列表 专业工程代码="A">
      <分部分项工程量清单表><分部分项工程量清单表标题 名称="T1">
        <分部分项工程量清单表记录 项目编码="A1" 工程数量="1"/></分部分项工程量清单表标题></分部分项工程量清单表>
      <技术措施项目清单表><技术措施项目清单表标题 名称="M1">
        <技术措施项目清单表记录 项目编码="M1" 工程数量="1"/></技术措施项目清单表标题></技术措施项目清单表>
    </专业工程列表>
    <专业工程列表 专业工程代码="B"/>
    </单位工程列表></项目数据信息></r>)";

} // namespace

TEST_P(Bills, TitlesAndItemsOfBothSections)
{
    const NUXRecord root = table(T::FBFXBQItemTitle)[0];
    // Locked beforehand, so that the check after the import shows the import itself cleared the
    // lock.
    root.setAsBoolean(F::BQRateLocked, true);
    // Kept for its id, which every bill library call is compared with further down.
    const NUXRecord unit = bidRow(2, QStringLiteral("ZY-01"));
    ASSERT_FALSE(importUnit(QStringLiteral("ZY-01")));
    EXPECT_FALSE(root.asBoolean(F::BQRateLocked));

    // Three titles under the root. The title inside the third, and its item, are read only by
    // a region whose titles nest.
    const QList<NUXRecord> titles = rows(T::FBFXBQItemTitle, F::PID, root.id());
    // A nested title has the third title as its PID, so the count is three in every region.
    ASSERT_EQ(titles.size(), 3);
    EXPECT_EQ(titles[0].asString(F::Description), QStringLiteral("土石方工程"));
    EXPECT_EQ(titles[0].asString(F::Remark), QStringLiteral("标题备注"));
    const QList<NUXRecord> inner = rows(T::FBFXBQItemTitle, F::PID, titles[2].id());
    // This code belongs to the item inside the nested title. Where titles don't nest the record is
    // null, and the removal from the item list below then takes nothing out.
    const NUXRecord innerItem = row(T::FBFXBQItem, F::Code, QStringLiteral("019999999999"));
    if (GetParam().nestsTitles) {
        ASSERT_EQ(inner.size(), 1);
        EXPECT_EQ(inner[0].asString(F::Description), QStringLiteral("嵌套标题"));
        ASSERT_FALSE(innerItem.isNull());
        EXPECT_EQ(innerItem.asInteger(F::BQItemTitleID), inner[0].id());
    } else {
        EXPECT_TRUE(inner.isEmpty());
        EXPECT_TRUE(innerItem.isNull());
    }
    for (const NUXRecord& title : titles + inner) {
        EXPECT_FALSE(title.asBoolean(F::BQRateLocked));
        // The null check tells a stored false from a field that was never written; bill items,
        // further down, must leave the same field null.
        EXPECT_FALSE(title.isNull(F::IsOwnerNode));
        EXPECT_FALSE(title.asBoolean(F::IsOwnerNode));
    }

    // A region whose items take their 综合单价 as their budget reads no ceiling price.
    const bool budgets = GetParam().billItemsTakeBudget;
    struct Expected
    {
        QString code;
        bool primary;
        bool provisional;
        QVariant upperRate; // invalid: not written
        QVariant lockedRate;
        QString quantity;
        double price; // 综合单价
    };
    // The second item's price of 88 comes back as its locked rate, while the fourth's price of 0
    // leaves that field null. With billItemsTakeBudget the budgets are 10, 88, 5 and 0 and no
    // ceiling is expected; otherwise all four budgets are 0 and only the first item has a ceiling,
    // 12.5.
    const QList<Expected> expected = {
        {QStringLiteral("010101001001"), true, false, budgets ? QVariant() : 12.5, QVariant(),
            QStringLiteral("1200.50"), 10},
        {QStringLiteral("010101002001"), false, true, QVariant(), 88.0, QStringLiteral("1.234"),
            88},
        {QStringLiteral("010101003001"), false, false, QVariant(), QVariant(), QStringLiteral("36"),
            5},
        // Its locked rate of 0 is cleared again by the provisional pass, which locks only
        // items with a rate.
        {QStringLiteral("010401001001"), false, true, QVariant(), QVariant(), QStringLiteral("0"),
            0},
    };
    QList<NUXRecord> items = rows(T::FBFXBQItem);
    // Taking out the nested item leaves the same four items in each region, so one expected list
    // serves them all.
    items.removeOne(innerItem);
    ASSERT_EQ(items.size(), expected.size());
    for (int i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(qPrintable(expected[i].code));
        const NUXRecord& item = items[i];
        EXPECT_EQ(item.asString(F::Code), expected[i].code);
        EXPECT_EQ(item.asBoolean(F::PrimaryBQItem), expected[i].primary);
        EXPECT_EQ(item.asBoolean(F::IsProvisional), expected[i].provisional);
        // An invalid QVariant in the expected list stands for a field that must be null, here and
        // for the locked rate.
        EXPECT_EQ(item.asVariant(F::UpperRate), expected[i].upperRate);
        EXPECT_EQ(item.asVariant(F::LockedBQRate), expected[i].lockedRate);
        // Compared as expression text, so the trailing zero of 1200.50 has to survive; a numeric
        // comparison would miss its loss.
        EXPECT_EQ(item.expression(F::QuantityExpr), expected[i].quantity);
        EXPECT_DOUBLE_EQ(item.asFloat(F::BidingBudget), budgets ? expected[i].price : 0);
        // The budget is written even where it is 0.
        EXPECT_FALSE(item.isNull(F::BidingBudget));
        // No owner state at all.
        EXPECT_TRUE(item.isNull(F::IsOwnerNode));
        // Items 0 to 2 belong to the first title, item 3 to the second.
        EXPECT_EQ(item.asInteger(F::BQItemTitleID), titles[i < 3 ? 0 : 1].id());
    }
    EXPECT_EQ(items[0].asString(F::Description), QStringLiteral("平整场地"));
    EXPECT_EQ(items[0].asString(F::Spec), QStringLiteral("三类土"));
    EXPECT_EQ(items[0].asString(F::Unit), QStringLiteral("m2"));
    EXPECT_EQ(items[0].asString(F::Remark), QStringLiteral("记录备注"));

    // The technical measures under the type-2 title, as measure items.
    const NUXRecord techRoot = table(T::CSXMMeasureItemTitle).locate(F::MeasureItemTitleTypeID, 2);
    const QList<NUXRecord> techTitles = rows(T::CSXMMeasureItemTitle, F::PID, techRoot.id());
    ASSERT_EQ(techTitles.size(), 1);
    EXPECT_EQ(techTitles[0].asString(F::Description), QStringLiteral("脚手架工程"));
    const NUXRecord scaffold = row(T::CSXMMeasureItem, F::Code, QStringLiteral("011701001001"));
    ASSERT_FALSE(scaffold.isNull());
    EXPECT_EQ(scaffold.asInteger(F::MeasureItemTitleID), techTitles[0].id());
    EXPECT_TRUE(scaffold.asBoolean(F::IsQuantifiableBill));
    // Organisational items in the same table get 1 or 5 here.
    EXPECT_EQ(scaffold.asInteger(F::EstiStyle), 2);
    EXPECT_TRUE(scaffold.isNull(F::IsOwnerNode));

    // Every item went through the bill library under the unit's id.
    const QList<RecordingHost::Call> syncs = host.callsNamed(QStringLiteral("syncBQDBInfo"));
    // Four bill items and the scaffold measure make five calls; the nested item adds the sixth.
    ASSERT_EQ(syncs.size(), GetParam().nestsTitles ? 6 : 5);
    for (const RecordingHost::Call& call : syncs)
        EXPECT_EQ(call.bidNodeId, unit.id());
    // The provisional pass takes the two provisional items, with their locked rates.
    const QList<RecordingHost::Call> provisional
        = host.callsNamed(QStringLiteral("dealProvisionalBQ"));
    // The fourth item is passed on as well, although it ends without a locked rate.
    ASSERT_EQ(provisional.size(), 2);
    EXPECT_EQ(provisional[0].record, items[1]);
    EXPECT_DOUBLE_EQ(provisional[0].price, 88);
}

TEST_P(Bills, OldTechnicalTitlesGoWithoutTheirListButOldBillsStay)
{
    // Replaces the fixture tender SetUp has read, so the structure must be read again before units
    // A and B can be found.
    loadTenderText(QString::fromUtf8(twoUnits));
    importer->initBidNodeTbl(bidNodes());
    // Both units go into the same job model, so whatever A leaves there is what B's import meets.
    ASSERT_FALSE(importUnit(QStringLiteral("A")));
    const NUXRecord techRoot = table(T::CSXMMeasureItemTitle).locate(F::MeasureItemTitleTypeID, 2);
    ASSERT_EQ(rows(T::CSXMMeasureItemTitle, F::PID, techRoot.id()).size(), 1);
    ASSERT_EQ(rows(T::FBFXBQItem).size(), 1);
    // Made after A's import, since the messages looked for below concern B.
    const TestLogReader log;
    // B's element has neither section, so this is the case of missing lists, not of lists without
    // entries.
    ASSERT_FALSE(importUnit(QStringLiteral("B")));
    // The old title goes although B brings no list to replace it, and its item M1 goes with it.
    // Organisational items differ: a missing list keeps them.
    EXPECT_TRUE(rows(T::CSXMMeasureItemTitle, F::PID, techRoot.id()).isEmpty());
    EXPECT_TRUE(row(T::CSXMMeasureItem, F::Code, QStringLiteral("M1")).isNull());
    // A1 is still there: a unit without a bill section does not empty the bill table.
    EXPECT_EQ(rows(T::FBFXBQItem).size(), 1);
    EXPECT_TRUE(log.has(QStringLiteral("分部分项 节点为空")));
    EXPECT_TRUE(log.has(QStringLiteral("技术措施 节点为空")));
}

// Runs each test once for every entry of regions(), so a new region is covered by adding its line
// there.
INSTANTIATE_TEST_SUITE_P(ShaoXingKind, Bills, ::testing::ValuesIn(regions()), regionName);
