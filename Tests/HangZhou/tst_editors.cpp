/*
 * Tests the job imports behind the bid-level and building-level editor rows by reading the filled
 * job model back. EditorTest prepares rate options, tree and project information first, as the
 * editor imports build on them. Rows are found mostly through OwnerGUID, which holds the tender's
 * own ids, while links between rows use the model's record ids. The later cases import twice into
 * one job model, to tell what is replaced from what is carried over.
 */
#include "HangZhouTestSupport.h"

#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

// Gives a null record when no row matches; callers test for that with isNull() before they trust
// the fields.
NUXRecord rowWith(const NUXTable& table, const QString& field, const QString& value)
{
    return table.locate(field, value);
}

// Goes through the whole table, because locate gives one record and cannot show how many rows
// match.
int countWhere(const NUXTable& table, const QString& field, int value)
{
    int count = 0;
    for (int i = 0; i < table.recordCount(); ++i)
        count += table.record(i).asInteger(field) == value ? 1 : 0;
    return count;
}

} // namespace

class EditorTest : public HangZhouTest
{
protected:
    void SetUp() override
    {
        // The override hides the base version, so that one has to be called here, before the host
        // tables are used.
        HangZhouTest::SetUp();
        const NUXPropTable options(hostTable(T::Option));
        // One rate is negative and one positive on purpose: the job model must show 5 and 3, so
        // the sign of the first has to be dropped and the second left alone.
        options.setAsFloat(TKVOptionNames::BQItemRateHyper, -5);
        options.setAsFloat(TKVOptionNames::BQItemRateLower, 3);
        initTree(fixture(QStringLiteral("tender.xml")));
        importer->importProjectInfo(hostModel);
        // importProjectInfo reports to the host as well; without this its projectInfoReady would
        // turn up in the call lists the tests compare.
        host.clearCalls();
    }

    // Uses EXPECT rather than ASSERT, since a fatal assertion returns without a value and so
    // cannot be used in a function that returns the model. A failed import therefore still hands
    // back the job.
    NUXModel importBidEditor()
    {
        const NUXModel job = newJobModel();
        // Has to be in place before the import adds measure items; the cost ratio of ZZ-BID-1 is
        // later read from the formula row its item gets this way.
        giveNewMeasureItemsFormulaRows(job);
        EXPECT_FALSE(importer->importBidEditorModelInfo(job, bidRows(3).first()));
        return job;
    }
};

TEST_F(EditorTest, BidEditorImportsItsMeasuresOtherItemsAndSummary)
{
    const NUXModel job = importBidEditor();
    const NUXTable titles = jobTable(job, T::CSXMMeasureItemTitle);
    // The titles are looked up by type and must carry the tender's ids. The measures below point
    // to them by record id, not by the tender's id.
    const NUXRecord organisational = titles.locate(F::MeasureItemTitleTypeID, 1);
    EXPECT_EQ(organisational.asString(F::OwnerGUID), QStringLiteral("ZZ-BID"));
    EXPECT_EQ(titles.locate(F::MeasureItemTitleTypeID, 2).asString(F::OwnerGUID),
        QStringLiteral("JS-BID"));
    const NUXTable measures = jobTable(job, T::CSXMMeasureItem);
    const NUXRecord early = rowWith(measures, F::OwnerGUID, QStringLiteral("ZZ-BID-1"));
    EXPECT_EQ(early.asInteger(F::MeasureItemTitleID), organisational.id());
    EXPECT_EQ(early.asInteger(F::MeasureItemTypeID), 6);
    // The ratio is not a field of the measure itself; it lies in the formula row that refers to
    // the measure through MeasureItemID.
    EXPECT_DOUBLE_EQ(jobTable(job, T::CSXMFormulaEstiItem)
                         .locate(F::MeasureItemID, early.id())
                         .asFloat(F::CostRatio),
        0.5);
    const NUXRecord machinery = rowWith(measures, F::Code, QStringLiteral("011705001001"));
    EXPECT_TRUE(machinery.asBoolean(F::IsQuantifiableBill));
    // One organisational and one quantifiable measure, so no others are left beside them.
    EXPECT_EQ(measures.recordCount(), 2);

    // Other items: the tender's four replace the template's, with their kinds.
    const NUXTable others = jobTable(job, T::OtherItem);
    ASSERT_EQ(others.recordCount(), 4);
    // Expected type for each tender id: provisional sums (OT-1) are 2, service fees (OT-3) 4 and
    // day work (OT-4) 5.
    const struct
    {
        const char* guid;
        int type;
    } kinds[] = {{"OT-1", 2}, {"OT-2", 8}, {"OT-3", 4}, {"OT-4", 5}};
    const int titleId = jobTable(job, T::OtherItemTitle).record(0).id();
    for (const auto& kind : kinds) {
        const NUXRecord item = rowWith(others, F::OwnerGUID, QString::fromLatin1(kind.guid));
        // Stops at a missing item and names it, instead of letting every following check fail on a
        // null record.
        ASSERT_FALSE(item.isNull()) << kind.guid;
        EXPECT_EQ(item.asInteger(F::OtherItemTypeID), kind.type) << kind.guid;
        EXPECT_EQ(item.asInteger(F::OtherItemTitleID), titleId) << kind.guid;
        EXPECT_DOUBLE_EQ(item.asFloat(F::Quantity), 1) << kind.guid;
        EXPECT_TRUE(item.asBoolean(F::IsOwnerNode)) << kind.guid;
    }
    const NUXRecord provisionalSums = rowWith(others, F::OwnerGUID, QStringLiteral("OT-1"));
    // Amounts are stored as expressions, so they are compared as text and not as numbers.
    EXPECT_EQ(provisionalSums.expression(F::BaseAmount), QStringLiteral("200000"));
    EXPECT_EQ(provisionalSums.asString(F::SequenceNo), QStringLiteral("1"));
    EXPECT_EQ(provisionalSums.asString(F::Description), QStringLiteral("暂列金额"));
    // Without 单价 the tender gives no amount: the template's amount of the kind fills it.
    EXPECT_EQ(rowWith(others, F::OwnerGUID, QStringLiteral("OT-2")).expression(F::BaseAmount),
        QStringLiteral("0"));
    // With 单价 but an empty 合价 the amount is the empty expression, which is no NULL: the
    // template's amount of the kind does not replace it.
    const NUXRecord serviceFees = rowWith(others, F::OwnerGUID, QStringLiteral("OT-3"));
    EXPECT_FALSE(serviceFees.isNull(F::BaseAmount));
    EXPECT_EQ(serviceFees.expression(F::BaseAmount), QStringLiteral(""));

    // Provisional sums nest below the first row of their table.
    const NUXTable sums = jobTable(job, T::ProvisionalAmountDetail);
    const int sumsRoot = sums.record(0).id();
    // The first row, which is the root, plus OT-1-1, OT-1-1-1 and OT-1-2 make 4.
    ASSERT_EQ(sums.recordCount(), 4);
    const NUXRecord changes = rowWith(sums, F::OwnerGUID, QStringLiteral("OT-1-1"));
    EXPECT_EQ(changes.asInteger(F::PID), sumsRoot);
    EXPECT_EQ(changes.expression(F::BaseAmount), QStringLiteral("150000"));
    EXPECT_DOUBLE_EQ(changes.asFloat(F::Quantity), 1);
    // The third level hangs below its own parent and not below the root, so the tender's nesting
    // is kept.
    EXPECT_EQ(
        rowWith(sums, F::OwnerGUID, QStringLiteral("OT-1-1-1")).asInteger(F::PID), changes.id());
    EXPECT_EQ(rowWith(sums, F::OwnerGUID, QStringLiteral("OT-1-2")).asInteger(F::PID), sumsRoot);

    const NUXTable services = jobTable(job, T::OverallServiceCost);
    ASSERT_EQ(services.recordCount(), 2);
    const NUXRecord service = rowWith(services, F::OwnerGUID, QStringLiteral("OT-3-1"));
    EXPECT_EQ(service.asInteger(F::PID), services.record(0).id());
    // The same rate is stored twice: as the percentage 5 in CostRatio and as the fraction 5 / 100
    // = 0.05 in Quantity.
    EXPECT_DOUBLE_EQ(service.asFloat(F::Quantity), 0.05);
    EXPECT_DOUBLE_EQ(service.asFloat(F::CostRatio), 5);
    EXPECT_EQ(service.asString(F::Content), QStringLiteral("配合协调"));
    EXPECT_EQ(service.expression(F::BaseAmount), QStringLiteral("80000"));

    const NUXTable dayWorkTitles = jobTable(job, T::DayWorkItemTitle);
    // The root title plus OT-4-1 and OT-4-2. Both carry a cost type of their own, 1 and 2.
    ASSERT_EQ(dayWorkTitles.recordCount(), 3);
    const NUXRecord labour = rowWith(dayWorkTitles, F::OwnerGUID, QStringLiteral("OT-4-1"));
    EXPECT_EQ(labour.asInteger(F::PID), dayWorkTitles.record(0).id());
    EXPECT_EQ(labour.asInteger(F::CostTypeID), 1);
    EXPECT_EQ(
        rowWith(dayWorkTitles, F::OwnerGUID, QStringLiteral("OT-4-2")).asInteger(F::CostTypeID), 2);
    const NUXTable dayWork = jobTable(job, T::DayWorkItem);
    ASSERT_EQ(dayWork.recordCount(), 3);
    // Two of the three day work rows belong to the labour title; their link is its record id.
    EXPECT_EQ(countWhere(dayWork, F::DayWorkItemTitleID, labour.id()), 2);
    const NUXRecord worker = rowWith(dayWork, F::OwnerGUID, QStringLiteral("OT-4-1-1"));
    EXPECT_EQ(worker.asString(F::Description), QStringLiteral("普工"));
    EXPECT_EQ(worker.asString(F::Unit), QStringLiteral("工日"));
    EXPECT_DOUBLE_EQ(worker.asFloat(F::Quantity), 20);

    EXPECT_DOUBLE_EQ(
        jobTable(job, T::Summary).locate(F::GrossRateTypeID, 800).asFloat(F::CostRatio), 30.63);
    const NUXTable ratios = jobTable(job, T::ZJCostRatios);
    EXPECT_DOUBLE_EQ(ratios.locate(F::CostID, QStringLiteral("900")).asFloat(F::Value), 9);
    // The project's bill rate floats, as positive numbers.
    const NUXRecord upward = ratios.locate(F::Description, TKVDataTexts::UnitPriceUpwardFloat);
    const NUXRecord downward = ratios.locate(F::Description, TKVDataTexts::UnitPriceDownwardFloat);
    // All three value columns must hold the same figure: the -5 and 3 from SetUp arrive as 5 and
    // 3.
    for (const QString& field : {F::Value, F::OrignalValue, F::OldValue}) {
        EXPECT_DOUBLE_EQ(upward.asFloat(field), 5) << qPrintable(field);
        EXPECT_DOUBLE_EQ(downward.asFloat(field), 3) << qPrintable(field);
    }

    // The editor unit ends like a unit project, and takes no template options.
    QStringList names = host.callNames();
    // Dropped before the comparison, so this test does not depend on whether or how often it was
    // called. What remains must be a single jobReady.
    names.removeAll(QStringLiteral("syncBQDBInfo"));
    EXPECT_EQ(names, QStringList {QStringLiteral("jobReady")});
    EXPECT_EQ(
        host.callsNamed(QStringLiteral("jobReady")).first().bidNodeId, bidRows(3).first().id());
    // importProjectInfo set IsOwner in the host's Option table during SetUp; the job's own table
    // must not have taken it over.
    EXPECT_FALSE(NUXPropTable(jobTable(job, T::Option)).asBoolean(TKVOptionNames::IsOwner));
    EXPECT_EQ(countWhere(jobTable(job, T::CSXMNormItem), F::MeasureItemID, machinery.id()), 1);
}

TEST_F(EditorTest, BuildingEditorImportsItsOtherItemsAndSummary)
{
    // The NodeType is needed here because the building row and its editor row share the same name.
    const NUXRecord editorRow = bidRowNamed(QStringLiteral("教学楼"), 4);
    const NUXModel job = newJobModel();
    EXPECT_FALSE(importer->importBuildingEditorModelInfo(job, editorRow));
    const NUXTable others = jobTable(job, T::OtherItem);
    ASSERT_EQ(others.recordCount(), 1);
    EXPECT_EQ(others.record(0).asInteger(F::OtherItemTypeID), 2);
    const NUXTable sums = jobTable(job, T::ProvisionalAmountDetail);
    // The first row plus one detail, which is why the detail is read at index 1.
    ASSERT_EQ(sums.recordCount(), 2);
    EXPECT_EQ(sums.record(1).asString(F::Description), QStringLiteral("不可预见费"));
    EXPECT_DOUBLE_EQ(
        jobTable(job, T::ZJCostRatios).locate(F::CostID, QStringLiteral("900")).asFloat(F::Value),
        9);
    // No measures at this level: the template's stay as they were.
    EXPECT_EQ(jobTable(job, T::CSXMMeasureItem).recordCount(),
        newJobModel()[0].findTable(T::CSXMMeasureItem).recordCount());
    // Still 0 although SetUp put -5 into the host's options: the building import does not carry
    // the rate floats over.
    EXPECT_TRUE(jobTable(job, T::ZJCostRatios)
                    .locate(F::Description, TKVDataTexts::UnitPriceUpwardFloat)
                    .asFloat(F::Value)
        == 0);
    // Nothing is filtered out here, unlike in the bid editor test: jobReady has to be the only
    // call.
    EXPECT_EQ(host.callNames(), QStringList {QStringLiteral("jobReady")});
    EXPECT_EQ(host.calls.first().bidNodeId, editorRow.id());

    // A building without sections still ends its import.
    host.clearCalls();
    const NUXModel empty = newJobModel();
    EXPECT_FALSE(
        importer->importBuildingEditorModelInfo(empty, bidRowNamed(QStringLiteral("风雨操场"), 4)));
    EXPECT_EQ(host.callNames(), QStringList {QStringLiteral("jobReady")});
    // The tender has no other items for this building, so nothing replaces the four rows a new job
    // model starts with.
    EXPECT_EQ(jobTable(empty, T::OtherItem).recordCount(), 4);
}

TEST_F(EditorTest, ReimportLeavesOneSetAndFillsOnlyAmountsTheTenderLeftOpen)
{
    const NUXModel job = newJobModel();
    const NUXRecord editorRow = bidRows(3).first();
    ASSERT_FALSE(importer->importBidEditorModelInfo(job, editorRow));
    QMap<QString, int> counts;
    const QStringList tables
        = {T::OtherItem, T::ProvisionalAmountDetail, T::OverallServiceCost, T::DayWorkItemTitle,
            T::DayWorkItem, T::CSXMMeasureItem, T::CSXMMeasureItemTitle, T::Summary};
    // The row counts after the first import are the measure for the second: any growth means that
    // rows were added beside the old ones.
    for (const QString& table : tables)
        counts.insert(table, jobTable(job, table).recordCount());
    const NUXTable others = jobTable(job, T::OtherItem);
    // Stands for edits made between two imports. OT-1 has an amount in the tender, OT-2 has none,
    // so the two edits must fare differently.
    rowWith(others, F::OwnerGUID, QStringLiteral("OT-1"))
        .setExpression(F::BaseAmount, QStringLiteral("250000"));
    rowWith(others, F::OwnerGUID, QStringLiteral("OT-2"))
        .setExpression(F::BaseAmount, QStringLiteral("90000"));

    // Editor units stay in the tree: the same row imports again.
    ASSERT_FALSE(importer->importBidEditorModelInfo(job, editorRow));
    for (const QString& table : tables)
        EXPECT_EQ(jobTable(job, table).recordCount(), counts.value(table)) << qPrintable(table);
    // The tender's 200000 wins over the edited 250000, while the 90000 of OT-2 is remembered for
    // its kind and put back. The rows are looked up anew, as the import may have replaced the
    // earlier ones.
    EXPECT_EQ(rowWith(others, F::OwnerGUID, QStringLiteral("OT-1")).expression(F::BaseAmount),
        QStringLiteral("200000"));
    EXPECT_EQ(rowWith(others, F::OwnerGUID, QStringLiteral("OT-2")).expression(F::BaseAmount),
        QStringLiteral("90000"));
}

// A tender that no longer carries a kind of other item leaves none of that kind's detail rows
// of the earlier import; the kinds it carries are replaced as before.
TEST_F(EditorTest, ReimportWithoutAKindRemovesThatKindsDetailRows)
{
    const NUXModel job = newJobModel();
    const NUXModel fresh = newJobModel();
    ASSERT_FALSE(importer->importBidEditorModelInfo(job, bidRows(3).first()));
    // Makes sure the first import really added detail rows to each table; otherwise finding none
    // at the end would prove nothing.
    for (const QString& table :
        {T::ProvisionalAmountDetail, T::OverallServiceCost, T::DayWorkItemTitle, T::DayWorkItem})
        ASSERT_GT(jobTable(job, table).recordCount(), jobTable(fresh, table).recordCount())
            << qPrintable(table);

    // Carries only the types 2 and 3, so service fees and day work are missing from it. The job
    // model filled from the fixture is kept and imported into again.
    initTree(writeTender(QStringLiteral("provisional-sums-only.xml"),
        "<招标文件><项目管理 名称=\"p\" 整体工程ID=\"PRJ-0001\"><其他项目>"
        "<其他项目记录 其他项目ID=\"N-1\" 编号=\"1\" 名称=\"暂列金额\" 单位=\"项\" 单价=\"\" "
        "合价=\"10\" 其他项目类型=\"2\">"
        "<暂列金额记录 其他项目ID=\"N-1-1\" 编号=\"1.1\" 名称=\"新暂列\" 单位=\"项\" 数量=\"1\" "
        "合价=\"10\"/></其他项目记录>"
        "<其他项目记录 其他项目ID=\"N-2\" 编号=\"2\" 名称=\"专业工程暂估价\" 单位=\"项\" "
        "合价=\"5\" 其他项目类型=\"3\"/>"
        "</其他项目></项目管理></招标文件>"));
    ASSERT_FALSE(importer->importBidEditorModelInfo(job, bidRows(3).first()));
    const NUXTable sums = jobTable(job, T::ProvisionalAmountDetail);
    // The rows of a new job model plus N-1-1; the three provisional sums of the fixture must be
    // gone.
    EXPECT_EQ(sums.recordCount(), jobTable(fresh, T::ProvisionalAmountDetail).recordCount() + 1);
    EXPECT_FALSE(rowWith(sums, F::OwnerGUID, QStringLiteral("N-1-1")).isNull());
    for (const QString& table : {T::OverallServiceCost, T::DayWorkItemTitle, T::DayWorkItem})
        EXPECT_EQ(jobTable(job, table).recordCount(), jobTable(fresh, table).recordCount())
            << qPrintable(table);
    // The item rows are replaced as a whole: the four of the fixture give way to N-1 and N-2.
    EXPECT_EQ(jobTable(job, T::OtherItem).recordCount(), 2);
}

// An amount the tender gives, an empty one too, is kept: only an item without 单价 takes the
// amount remembered for its kind (the template's, then the earlier import's).
TEST_F(HangZhouTest, OtherItemAmountsTheTenderLeavesEmptyStayEmpty)
{
    // Based on HangZhouTest, so no rate options and no project import come first. The four items
    // combine 单价 and 合价 being present, empty or absent.
    initTree(writeTender(QStringLiteral("other-amounts.xml"), R"(
<招标文件 项目名称="其他项目金额">
  <项目管理 名称="其他项目金额" 整体工程ID="OA-PRJ">
    <其他项目>
      <其他项目记录 其他项目ID="OA-1" 编号="1" 名称="总承包服务费" 单价="" 合价="" 其他项目类型="7"/>
      <其他项目记录 其他项目ID="OA-2" 编号="2" 名称="专业工程暂估价" 单价="" 其他项目类型="3"/>
      <其他项目记录 其他项目ID="OA-3" 编号="3" 名称="暂列金额" 合价="5" 其他项目类型="2"/>
      <其他项目记录 其他项目ID="OA-4" 编号="4" 名称="其他" 合价="5" 其他项目类型="9"/>
    </其他项目>
  </项目管理>
</招标文件>
)"));
    // Each entry follows one item through both passes. OA-3 starts with the template's "0", is
    // overwritten with 103 and keeps 103; OA-1 is overwritten with 101 but falls back to the
    // tender's empty amount. The 合价 of 5 on OA-3 and OA-4 never shows up, as they have no 单价.
    const struct
    {
        const char* guid;
        const char* fresh; // in a new job model; null: NULL
        const char* earlier; // what the item holds before it is imported again
        const char* again;
    } cases[] = {
        {"OA-1", "", "101", ""}, // 单价 with an empty 合价
        {"OA-2", "", "102", ""}, // 单价 without 合价
        {"OA-3", "0", "103", "103"}, // no 单价: the template row of its kind has "0"
        {"OA-4", nullptr, "104", "104"}, // no 单价, and no template row of its kind
    };
    const NUXModel job = newJobModel();
    const NUXRecord editorRow = bidRows(3).first();
    const NUXTable others = jobTable(job, T::OtherItem);
    // The first pass fills a new job model, the second imports the same row into it again.
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "again" : "fresh");
        ASSERT_FALSE(importer->importBidEditorModelInfo(job, editorRow));
        // Still 4 after the second pass, so the items are replaced and not added.
        ASSERT_EQ(others.recordCount(), 4);
        for (const auto& c : cases) {
            const NUXRecord item = rowWith(others, F::OwnerGUID, QLatin1String(c.guid));
            ASSERT_FALSE(item.isNull()) << c.guid;
            const char* expected = again ? c.again : c.fresh;
            // NULL and the empty expression are told apart here. The text comparison below cannot
            // do that, because a null pointer also gives an empty QLatin1String.
            EXPECT_EQ(item.isNull(F::BaseAmount), expected == nullptr) << c.guid;
            EXPECT_EQ(item.expression(F::BaseAmount), QLatin1String(expected)) << c.guid;
        }
        // What the next import finds of this one (or what a user wrote over it).
        for (const auto& c : cases)
            rowWith(others, F::OwnerGUID, QLatin1String(c.guid))
                .setExpression(F::BaseAmount, QLatin1String(c.earlier));
    }
}
