// The steps after a TaiZhouYuHuan unit's sections: the service-fee groups, the material merge into
// the project, the template options, then jobReady, the blank norm rows and the provisional bill
// items.

#include "YuHuanTestSupport.h"

#include "TKVHostServices.h"
#include "TKVImportRun.h"

#include "Vocabulary/TKVVocabulary.h"

#include "MRWException.h"

using namespace YuHuan;
namespace F = TKVFieldNames;
namespace O = TKVOptionNames;
namespace T = TKVTableNames;

namespace {

// Each test starts with a project whose tender has one empty unit "U". Tests about the later steps
// can then put rows straight into the job, and those that need lists call initProject again.
class AfterImport : public YuHuanTest
{
protected:
    void SetUp() override
    {
        YuHuanTest::SetUp();
        // Gives the project a template name, which the first test expects to find again in the
        // job's own options after the import.
        NUXPropTable(hostTable(T::Option))
            .setAsString(O::JobTplName, QStringLiteral("台州市玉环计价模板"));
        initProject(writeUnitTender(""));
    }
};

// Counts norm rows with a NULL code in both the bill and the measure table; the invalid QVariant
// is the value that asks for NULL. Rows the host makes for provisional items have a code and do
// not count.
int blankNormRows(const NUXModel& job)
{
    int blank = 0;
    for (const QString& table : {T::FBFXNormItem, T::CSXMNormItem})
        blank += rowsOf(job[0].findTable(table), F::Code, QVariant()).count();
    return blank;
}

} // namespace

TEST_F(AfterImport, TellsTheHostThenAddsBlankNormRowsThenHandsOverTheProvisionalBillItems)
{
    // Items point to their title by Gsbm, which repeats the title's Wybm. Of the five items,
    // "normal" and "measure" are unmarked and the three others carry Bj="-1", two of them with a
    // price in Zdzhdj, so price and kind of item can be told apart below.
    initProject(writeUnitTender(
        "<FbfxCollector><Fbfx Lx=\"1\" Wybm=\"A\"/>"
        "<Fbfx Lx=\"9\" Gsbm=\"A\" Xmbm=\"normal\" Dw=\"m\" Gcl=\"1\"/>"
        "<Fbfx Lx=\"9\" Gsbm=\"A\" Xmbm=\"priced\" Dw=\"m\" Bj=\"-1\" Zdzhdj=\"500\" Gcl=\"2\"/>"
        "<Fbfx Lx=\"9\" Gsbm=\"A\" Xmbm=\"unpriced\" Dw=\"m\" Bj=\"-1\" Gcl=\"3\"/>"
        "</FbfxCollector><JscsCollector><Jscs Lx=\"1\" Wybm=\"M\"/>"
        "<Jscs Lx=\"9\" Gsbm=\"M\" Xmbm=\"measure\" Dw=\"m\" Gcl=\"1\"/>"
        "<Jscs Lx=\"9\" Gsbm=\"M\" Xmbm=\"provisional measure\" Dw=\"m\" Bj=\"-1\" Zdzhdj=\"80\" "
        "Gcl=\"1\"/></JscsCollector>"));
    const NUXRecord unit = bidRowNamed(QStringLiteral("U"));
    int blankAtReady = -1;
    int blankAtProvisional = -1;
    // The two counts are taken inside the host calls, because the order of the steps shows just at
    // those moments; after the import the blank rows are there in either case.
    host.onJobReady = [&](int, const NUXModel& job) { blankAtReady = blankNormRows(job); };
    host.provisionalHandler = [&](int bidNodeId, NUXRecord item, double price) {
        // The model is reached through the item's table, as the job that importUnit returns does
        // not exist yet as a variable at this point.
        blankAtProvisional = blankNormRows(item.table().model());
        const NUXRecord norm = makeProvisionalNormRow(bidNodeId, item, price);
        // The host prices the item; the lock takes the price it gave.
        item.setAsFloat(F::Rate, price + 1);
        return norm;
    };
    const NUXModel job = importUnit(QStringLiteral("U"));

    QStringList calls = host.callNames();
    // The library lookups are dropped from the list so that the order of the two remaining steps
    // can be compared. A single hand-over remains of three marked items: "unpriced" has no price
    // and the measure is no bill item.
    calls.removeAll(QStringLiteral("syncBQDBInfo"));
    EXPECT_EQ(
        calls, (QStringList {QStringLiteral("jobReady"), QStringLiteral("dealProvisionalBQ")}));
    EXPECT_EQ(host.callsNamed(QStringLiteral("jobReady")).first().bidNodeId, unit.id());
    // Nothing blank at jobReady but two at the hand-over: one row under "normal" and one under
    // "measure". The rows are therefore added between the two calls.
    EXPECT_EQ(blankAtReady, 0);
    // One blank row under each item that is not provisional.
    EXPECT_EQ(blankAtProvisional, 2);
    const RecordingHost::Call priced = host.callsNamed(QStringLiteral("dealProvisionalBQ")).first();
    EXPECT_EQ(priced.record.asString(F::Code), QStringLiteral("priced"));
    EXPECT_EQ(priced.bidNodeId, unit.id());
    EXPECT_DOUBLE_EQ(priced.price, 500);

    const NUXTable items = jobTable(job, T::FBFXBQItem);
    const NUXRecord pricedItem = rowWith(items, F::Code, "priced");
    const NUXRecord unpricedItem = rowWith(items, F::Code, "unpriced");
    // Being provisional is enough for the two lock flags; a price is not needed. "unpriced" never
    // went to the host and is locked all the same, but without a locked rate.
    for (const NUXRecord& item : {pricedItem, unpricedItem}) {
        EXPECT_TRUE(item.asBoolean(F::BQEstiLocked)) << item.asString(F::Code).toStdString();
        EXPECT_TRUE(item.asBoolean(F::BQRateLocked)) << item.asString(F::Code).toStdString();
    }
    // The locked rate is read from the item after the host has answered: the tender says 500, the
    // handler sets Rate to 500 + 1, and 501 is locked. Taking the tender's price would give 500.
    EXPECT_DOUBLE_EQ(pricedItem.asFloat(F::LockedBQRate), 501);
    EXPECT_TRUE(unpricedItem.isNull(F::LockedBQRate));
    EXPECT_FALSE(rowWith(items, F::Code, "normal").asBoolean(F::BQRateLocked));
    // Technical measures are not part of the step.
    EXPECT_FALSE(rowWith(jobTable(job, T::CSXMMeasureItem), F::Code, "provisional measure")
                     .asBoolean(F::BQRateLocked));
    // The host's provisional material is numbered and its price locked.
    const QList<NUXRecord> resources = rowsOf(jobTable(job, T::Resource));
    // The code starts with 暂估清单 but must not be equal to it, so something is appended that tells
    // several such materials apart.
    ASSERT_EQ(resources.count(), 1);
    EXPECT_TRUE(resources.first().asString(F::Code).startsWith(QStringLiteral("暂估清单")));
    EXPECT_NE(resources.first().asString(F::Code), QStringLiteral("暂估清单"));
    EXPECT_TRUE(resources.first().asBoolean(F::MarketRateLocked));

    // The template options: both files are owner files, the job named after the project's
    // template and its bill locked.
    EXPECT_TRUE(NUXPropTable(hostTable(T::Option)).asBoolean(O::IsOwner));
    const NUXPropTable jobOptions(jobTable(job, T::Option));
    EXPECT_EQ(jobOptions.asString(O::JobTplName), QStringLiteral("台州市玉环计价模板"));
    EXPECT_TRUE(jobOptions.asBoolean(O::BQLocked));
    EXPECT_TRUE(jobOptions.asBoolean(O::IsOwner));
}

TEST_F(AfterImport, AHostThatFailsAProvisionalItemLeavesNoneLocked)
{
    initProject(writeUnitTender(
        "<FbfxCollector><Fbfx Lx=\"1\" Wybm=\"A\"/>"
        "<Fbfx Lx=\"9\" Gsbm=\"A\" Xmbm=\"first\" Dw=\"m\" Bj=\"-1\" Zdzhdj=\"500\" Gcl=\"2\"/>"
        "<Fbfx Lx=\"9\" Gsbm=\"A\" Xmbm=\"second\" Dw=\"m\" Bj=\"-1\" Zdzhdj=\"600\" Gcl=\"2\"/>"
        "</FbfxCollector>"));
    // The first item is served as usual and the second gets a null record, which the import treats
    // as a failure. The error therefore comes after one item has already succeeded.
    host.provisionalHandler = [](int bidNodeId, NUXRecord item, double price) {
        return item.asString(F::Code) == QLatin1String("second")
            ? NUXRecord()
            : makeProvisionalNormRow(bidNodeId, item, price);
    };
    // The model is created here and handed in, so that it can still be examined after the
    // exception; the importer is called directly for the same reason.
    const NUXModel job = newJobModel();
    try {
        importer->importJobModelInfo(job, bidRowNamed(QStringLiteral("U")));
        ADD_FAILURE() << "no exception";
    } catch (const MRWException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("处理暂估清单【second】异常: JobService Is NULL"));
    }
    EXPECT_EQ(job.updateLevel(), 0);
    // "first" had its norm row made before "second" failed, yet neither item may keep a lock.
    for (const NUXRecord& item : rowsOf(jobTable(job, T::FBFXBQItem))) {
        EXPECT_FALSE(item.asBoolean(F::BQRateLocked)) << item.asString(F::Code).toStdString();
        EXPECT_FALSE(item.asBoolean(F::BQEstiLocked)) << item.asString(F::Code).toStdString();
    }
    // The norm row and the material made for "first" are gone as well, and so are the blank rows:
    // the failure undoes the step as a whole.
    EXPECT_EQ(rowsOf(jobTable(job, T::FBFXNormItem)).count(), 0);
    EXPECT_EQ(rowsOf(jobTable(job, T::Resource)).count(), 0);
}

TEST_F(AfterImport, GroupsTheServiceFeesByTheirNumbers)
{
    // Rows "<SequenceNo>:<name>" ("~" NULL, "" empty) and the name each row's parent must have
    // afterwards ("" for none).
    const struct
    {
        const char* name;
        QStringList rows;
        // Parallel to rows. With "1:A", "2:D", "1.1:B", "~:C", "2.1:E" the unnumbered C stands
        // between items of groups 1 and 2 and goes to A, the group of the item before it. "1.1.1"
        // and ".1" name no group and stay without a parent.
        QStringList parents;
    } cases[] = {
        {"items under their groups, a row without a number under the group after it",
            {"1:A", "1.1:B", "~:C", "2:D", "2.1:E"}, {"", "A", "A", "", "D"}},
        {"the group of the item after it", {"1:A", "~:C", "1.1:B"}, {"", "A", "A"}},
        {"the group before it wins over the one after it", {"1:A", "2:D", "1.1:B", "~:C", "2.1:E"},
            {"", "", "A", "A", "D"}},
        {"no group of that number; a third level is no item",
            {"3.1:X", "1:A", "~:C", "1.1.1:Y", "1.1:B"}, {"", "", "A", "", "A"}},
        {"an empty number is none", {"1:A", ":C", "1.1:B", ".1:Z"}, {"", "A", "A", ""}},
        {"the total row stays where it is", {"1:A", "~:总承包服务费", "1.1:B"}, {"", "", "A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows of each case stand alone, the total row among them where it has one.
        const NUXModel job = newJobModel();
        // Clears what the template put into the table, so that its rows can neither serve as a
        // group nor take a loose row.
        jobTable(job, T::OverallServiceCost).clear();
        QList<NUXRecord> rows;
        for (const QString& row : c.rows) {
            // Splits at the first colon: "1.1:B" gives the number "1.1" and the name "B". "~"
            // becomes an invalid variant and thus NULL, while ":C" gives an empty text, so both
            // forms of a missing number are covered.
            const QString number = row.section(QLatin1Char(':'), 0, 0);
            rows.append(addRow(job, T::OverallServiceCost,
                {{F::SequenceNo, number == QLatin1String("~") ? QVariant() : QVariant(number)},
                    {F::Description, row.section(QLatin1Char(':'), 1)}}));
        }
        initProject(writeUnitTender(""));
        importUnit(QStringLiteral("U"), job);
        const NUXTable fees = jobTable(job, T::OverallServiceCost);
        QStringList parents;
        // The records kept from before the import are still the table's rows, as grouping changes
        // just their PID. The parent is turned into its name because ids differ from run to run of
        // the table.
        for (const NUXRecord& row : rows)
            parents.append(row.isNull(F::PID)
                    ? QString()
                    : fees.findByID(row.asInteger(F::PID)).asString(F::Description));
        EXPECT_EQ(parents, c.parents);
    }
}

TEST_F(AfterImport, MergesTheUnitsMaterialsIntoTheProjects)
{
    // The project holds four tentative-price materials, one of them the unit's tile.
    for (int i = 1; i <= 3; ++i)
        addRow(hostModel, T::TentativeMaterial,
            {{F::GUID, QStringLiteral("H-%1").arg(i)},
                {F::Code, QStringLiteral("暂估材料00%1").arg(i)},
                {F::Description, QStringLiteral("其他%1").arg(i)}, {F::MarketRate, 10}});
    // Agrees with the unit's tile in description, spec, unit and price but not in code, so the
    // match asserted below cannot have come from the code.
    addRow(hostModel, T::TentativeMaterial,
        {{F::GUID, QStringLiteral("H-TILE")}, {F::Code, QStringLiteral("暂估材料004")},
            {F::Description, QStringLiteral("地砖")}, {F::Spec, QStringLiteral("600x600")},
            {F::Unit, QStringLiteral("m2")}, {F::MarketRate, 85.5}});
    const NUXModel job = newJobModel();
    const NUXRecord tile = addRow(job, T::TentativeMaterial,
        {{F::Code, QStringLiteral("暂估材料")}, {F::Description, QStringLiteral("地砖")},
            {F::Spec, QStringLiteral("600x600")}, {F::Unit, QStringLiteral("m2")},
            {F::MarketRate, 85.5}});
    const NUXRecord glass = addRow(job, T::TentativeMaterial,
        {{F::Code, QStringLiteral("暂估材料")}, {F::Description, QStringLiteral("玻璃")},
            {F::Unit, QStringLiteral("m2")}, {F::MarketRate, 120}, {F::CostTypeID, 2}});
    // Both job rows are built from one map, so they agree in every value set here; the second must
    // find the project row that the first one caused.
    const QVariantMap steel
        = {{F::Code, QStringLiteral("C01")}, {F::Description, QStringLiteral("钢筋")},
            {F::Unit, QStringLiteral("t")}, {F::CostTypeID, 2}, {F::IsPrimary, true}};
    const NUXRecord steel1 = addRow(job, T::ProvideRateMaterial, steel);
    const NUXRecord steel2 = addRow(job, T::ProvideRateMaterial, steel);
    importUnit(QStringLiteral("U"), job);

    // A match gives the job row the project row's GUID and code; its tax prices are its price.
    EXPECT_EQ(tile.asString(F::GUID), QStringLiteral("H-TILE"));
    EXPECT_EQ(tile.asString(F::Code), QStringLiteral("暂估材料004"));
    EXPECT_DOUBLE_EQ(tile.asFloat(F::MarketTaxRate), 85.5);
    EXPECT_DOUBLE_EQ(tile.asFloat(F::MarketPreTaxRate), 85.5);
    // No match: a new project row numbered after the four there were.
    const QList<NUXRecord> tentative = rowsOf(hostTable(T::TentativeMaterial));
    // Four rows plus the glass make five, and the new code takes the next number, 005. The tile
    // adds nothing, having matched 暂估材料004.
    ASSERT_EQ(tentative.count(), 5);
    const NUXRecord added = tentative.last();
    EXPECT_EQ(added.asString(F::Code), QStringLiteral("暂估材料005"));
    EXPECT_EQ(glass.asString(F::Code), QStringLiteral("暂估材料005"));
    EXPECT_EQ(added.asString(F::GUID), glass.asString(F::GUID));
    EXPECT_EQ(glass.asString(F::GUID).length(), 32);
    EXPECT_EQ(added.asString(F::Description), QStringLiteral("玻璃"));
    EXPECT_EQ(added.asInteger(F::CostTypeID), 2);
    for (const NUXRecord& row : {added, glass}) {
        EXPECT_DOUBLE_EQ(row.asFloat(F::MarketTaxRate), 120);
        EXPECT_DOUBLE_EQ(row.asFloat(F::MarketPreTaxRate), 120);
    }
    // Two equal job rows make one project row and share its GUID.
    const QList<NUXRecord> provided = rowsOf(hostTable(T::ProvideRateMaterial));
    // steel1 adds the project row and steel2 matches it, so the project holds one row and all
    // three share a GUID.
    ASSERT_EQ(provided.count(), 1);
    EXPECT_EQ(provided.first().asString(F::GUID), steel1.asString(F::GUID));
    EXPECT_EQ(steel2.asString(F::GUID), steel1.asString(F::GUID));
    EXPECT_EQ(provided.first().asString(F::Code), QStringLiteral("C01"));
    // IsPrimary is true on the job rows but is not carried into the project, unlike the code.
    EXPECT_FALSE(provided.first().asBoolean(F::IsPrimary));
}

TEST_F(AfterImport, AFailingMergeLeavesTheProjectAsItWasAndTellsTheHostNothing)
{
    const NUXModel job = newJobModel();
    const NUXRecord first = addRow(job, T::ProvideRateMaterial,
        {{F::Code, QStringLiteral("C01")}, {F::Description, QStringLiteral("钢筋")}});
    const NUXRecord second = addRow(job, T::ProvideRateMaterial,
        {{F::Code, QStringLiteral("C02")}, {F::Description, QStringLiteral("水泥")}});
    // A real copy is needed, since the comparison after the failure must run against the state
    // before the merge.
    const NUXModel projectBefore = copyOfModel(hostModel);
    // The project refuses its second new material row.
    int appended = 0;
    // Conditions are tested left to right, so the counter moves just for rows appended to this
    // table. The first such row gets in and the second throws, which leaves a half-done merge to
    // be undone.
    hostModel.setChangeHook([&appended](const NUXChange& change) {
        if (change.kind == NUXChange::Appended
            && change.record.table().isSelfName(T::ProvideRateMaterial) && ++appended == 2)
            throw MRWException(QStringLiteral("the project refuses the row"));
    });
    try {
        importer->importJobModelInfo(job, bidRowNamed(QStringLiteral("U")));
        ADD_FAILURE() << "no exception";
    } catch (const MRWException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("the project refuses the row"));
    }
    // The hook refers to the local counter, so it is removed before that goes out of scope.
    hostModel.setChangeHook(nullptr);
    QString difference;
    // The row for C01 had already been appended when C02 was refused; equality with the copy shows
    // that it was taken out again.
    EXPECT_TRUE(nuxModelsEqual(projectBefore, hostModel, &difference)) << difference.toStdString();
    EXPECT_EQ(hostModel.updateLevel(), 0);
    EXPECT_EQ(job.updateLevel(), 0);
    // The job rows keep no GUID of a merge that did not happen.
    EXPECT_TRUE(first.isNull(F::GUID));
    EXPECT_TRUE(second.isNull(F::GUID));
    EXPECT_FALSE(host.callNames().contains(QStringLiteral("jobReady")));
}
