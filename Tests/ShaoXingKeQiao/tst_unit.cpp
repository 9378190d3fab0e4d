// A ShaoXingKeQiao unit: bill items priced by their 综合单价 and limited under function 335,
// organisational items without budget or remark, the materials' budget prices in the job, and
// the one update of the after-import steps.

#include "KeQiaoFixture.h"

#include "ShaoXingKeQiao/TKVShaoXingKeQiaoEbiddingDataNode.h"
#include "ShaoXingKeQiao/TKVShaoXingKeQiaoImportData.h"
#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

#include "MRWException.h"
#include "NUXModel.h"

#include "TKVHostTemplates.h"

#include <QVector>

#include <memory>

using namespace KeQiaoTests;
namespace F = TKVFieldNames;
namespace O = TKVOptionNames;
namespace T = TKVTableNames;

namespace {

// The three codes must match the region's tender; item() gives a null record for a code the tender
// lacks.
const QString unitCode = QStringLiteral("KQ-01");
const QString technicalCode = QStringLiteral("011701001001");
const QString provisionalCode = QStringLiteral("010606008001");
// The item the bill library gives no limiting rate.
const QString withoutLimitingRate = QStringLiteral("010101002001");

// Shared start of the tests below: SetUp puts in the bill library's answer, a test calls
// importUnit, then reads the rows back through items() and item() and the host's recorded calls
// through functionQuestions().
class Unit : public KeQiaoUnit
{
protected:
    void SetUp() override
    {
        KeQiaoUnit::SetUp();
        // The bill library's prices: a limiting rate (but for one item) and limits of its own.
        host.syncHandler = [](NUXRecord item) {
            // The one item left out keeps its limiting rate unset, which is how the function 335
            // test gets an item that must end without limits.
            if (item.asString(F::Code) != withoutLimitingRate)
                item.setAsFloat(F::LimitingRate, 100);
            // 7 and 3 match none of the limits worked out from a rate of 100 (120 and 95, or 110
            // and 90), nor the tender's ceiling of 300, so a test can tell limits left alone from
            // limits written by the import.
            item.setAsFloat(F::UpperRate, 7);
            item.setAsFloat(F::LowerRate, 3);
        };
    }
    // The bill and technical-measure items in table order.
    QList<NUXRecord> items() const
    {
        // The filter on IsQuantifiableBill keeps the organisational measure items out; they have a
        // test of their own.
        return rows(T::FBFXBQItem) + rows(T::CSXMMeasureItem, F::IsQuantifiableBill, true);
    }
    // Takes the first row with the code. An unknown code gives a null record, so a caller should
    // check isNull() before reading fields.
    NUXRecord item(const QString& code) const
    {
        for (const NUXRecord& row : items()) {
            if (row.asString(F::Code) == code)
                return row;
        }
        return NUXRecord();
    }
    // Repeated questions are kept in the order they were asked, so a comparison checks their
    // number as well as their ids.
    QVector<int> functionQuestions() const
    {
        QVector<int> asked;
        for (const RecordingHost::Call& call : host.callsNamed(QStringLiteral("isFunctionEnabled")))
            asked.append(call.functionId);
        return asked;
    }
};

} // namespace

TEST_P(Unit, BillItemsTakeTheirPriceAsBudgetAndNoCeilingPrice)
{
    ASSERT_FALSE(importUnit(unitCode));
    // Text that is empty, missing or not a plain number gives a budget of 0, not an empty field.
    // "1,000" counts as unreadable because of its comma and becomes 0, not 1000.
    const QList<QPair<QString, double>> budgets = {
        {QStringLiteral("010101001001"), 256.5}, // beside a 最高限价 of 300
        {QStringLiteral("010101002001"), 0}, // empty
        {QStringLiteral("010101003001"), 0}, // missing
        {QStringLiteral("010101004001"), 0}, // "abc"
        {QStringLiteral("010103001001"), 0}, // "1,000"
        {provisionalCode, 80},
        {technicalCode, 25},
    };
    // Together with the lookups in the loop this shows that the unit brought these items and no
    // others.
    ASSERT_EQ(items().size(), budgets.size());
    for (const auto& expected : budgets) {
        SCOPED_TRACE(qPrintable(expected.first));
        const NUXRecord row = item(expected.first);
        ASSERT_FALSE(row.isNull());
        EXPECT_FALSE(row.isNull(F::BidingBudget));
        EXPECT_DOUBLE_EQ(row.asFloat(F::BidingBudget), expected.second);
        // The ceiling price is not read; what the bill library wrote stays.
        EXPECT_DOUBLE_EQ(row.asFloat(F::UpperRate), 7);
        EXPECT_DOUBLE_EQ(row.asFloat(F::LowerRate), 3);
        // Both sides are booleans: the locked rate must be empty for an ordinary item and filled
        // for the provisional one.
        EXPECT_EQ(row.isNull(F::LockedBQRate), expected.first != provisionalCode);
    }
    // The provisional item is locked at its budget and handed to the host with it.
    EXPECT_DOUBLE_EQ(item(provisionalCode).asFloat(F::LockedBQRate), 80);
    const QList<RecordingHost::Call> provisional
        = host.callsNamed(QStringLiteral("dealProvisionalBQ"));
    ASSERT_EQ(provisional.size(), 1);
    EXPECT_DOUBLE_EQ(provisional[0].price, 80);
    // Function 335 is asked once for every item that is not provisional, and nothing else is.
    EXPECT_EQ(functionQuestions(), QVector<int>(budgets.size() - 1, 335));
}

TEST_P(Unit, AProvisionalItemIsLockedAtTheBudgetTheBillLibraryLeftIt)
{
    // This replaces the handler from SetUp. The tender prices the item at 80, so a lock at 90
    // shows that the budget is taken from the row after the bill library has answered, not from
    // the tender again.
    host.syncHandler = [](NUXRecord item) {
        if (item.asString(F::Code) == provisionalCode)
            item.setAsFloat(F::BidingBudget, 90);
    };
    ASSERT_FALSE(importUnit(unitCode));
    EXPECT_DOUBLE_EQ(item(provisionalCode).asFloat(F::LockedBQRate), 90);
    const QList<RecordingHost::Call> provisional
        = host.callsNamed(QStringLiteral("dealProvisionalBQ"));
    ASSERT_EQ(provisional.size(), 1);
    EXPECT_DOUBLE_EQ(provisional[0].price, 90);
}

TEST_P(Unit, WithFunction335ItemsGetLimitsAroundTheirLimitingRate)
{
    struct Case
    {
        const char* name;
        bool enabled;
        QVariant upper; // the project's BQItemRateHyper; invalid: the field is missing
        QVariant lower;
        QVariant limitedUpper; // of an item with a limiting rate
        QVariant limitedLower;
    };
    // The options are percentages around the limiting rate of 100: 20 gives 100 + 20 = 120, and 10
    // gives 110 and 90. The lower option counts by its size whatever its sign, so -5 gives 95 just
    // as 10 gives 90. With the function off, the bill library's 7 and 3 stay.
    const QList<Case> cases = {
        {"off", false, 20, -5, 7.0, 3.0},
        {"on with the project's options", true, 20, -5, 120.0, 95.0},
        {"on with the template's defaults", true, QVariant(), QVariant(), 110.0, 90.0},
        {"on without option fields", true, QVariant(), QVariant(), 110.0, 90.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last two cases hold the same values and are told apart by name alone, so this text
        // must stay equal to the one in the table.
        if (qstrcmp(c.name, "on without option fields") == 0) {
            // ShaoXingXinChang's project template has no rate options.
            project = TKVHostTemplates().createProjectModel(QStringLiteral("ShaoXingXinChang"));
            // The new project has to replace the old one in the run context too, and the tender is
            // loaded again for it.
            TKVRunContext::instance().setModel(project);
            loadTender(initialTender());
            // Guards the premise: if that template had the field, this case would no longer test
            // the fallback of 10 percent.
            ASSERT_FALSE(
                project[0].findTable(T::Option)[0].findField(O::BQItemRateHyper).isValid());
        } else if (c.upper.isValid()) {
            project[0].findTable(T::Option)[0].setAsFloat(O::BQItemRateHyper, c.upper.toDouble());
            project[0].findTable(T::Option)[0].setAsFloat(O::BQItemRateLower, c.lower.toDouble());
        } else {
            // Writes 10 to both options, so that values set by the case before do not carry over.
            for (const QString& field : {O::BQItemRateHyper, O::BQItemRateLower})
                project[0].findTable(T::Option)[0].setAsFloat(field, 10);
        }
        host.enabledFunctions = c.enabled ? QSet<int> {335} : QSet<int>();
        importer->initBidNodeTbl(bidNodes());
        // A fresh job for each case, so that items() does not return rows of the case before.
        job = newJobModel();
        ASSERT_FALSE(importUnit(unitCode));
        for (const NUXRecord& row : items()) {
            const QString code = row.asString(F::Code);
            SCOPED_TRACE(qPrintable(code));
            QVariant upper = c.limitedUpper;
            QVariant lower = c.limitedLower;
            if (code == provisionalCode) {
                upper = 7.0; // a provisional item gets no limits
                lower = 3.0;
            } else if (code == withoutLimitingRate && c.enabled) {
                // With the function on, the bill library's own 7 and 3 must be cleared as well,
                // not merely left unchanged.
                upper = lower = QVariant(); // no limiting rate, no limit
            }
            // Comparing variants lets one check cover both a number and an empty field, which is
            // expected as an invalid QVariant.
            EXPECT_EQ(row.asVariant(F::UpperRate), upper);
            EXPECT_EQ(row.asVariant(F::LowerRate), lower);
        }
    }
}

TEST_P(Unit, OrganisationalItemsHaveNoBudgetAndNoRemark)
{
    ASSERT_FALSE(importUnit(unitCode));
    // Organisational items hang under the title of type 1, so they are found through that title's
    // id.
    const NUXRecord title = table(T::CSXMMeasureItemTitle).locate(F::MeasureItemTitleTypeID, 1);
    const QList<NUXRecord> organisational
        = rows(T::CSXMMeasureItem, F::MeasureItemTitleID, title.id());
    ASSERT_EQ(organisational.size(), 3);
    for (const NUXRecord& row : organisational) {
        SCOPED_TRACE(qPrintable(row.asString(F::Code)));
        // The budget is written as 0 rather than left empty; asFloat alone might not show the
        // difference.
        EXPECT_FALSE(row.isNull(F::BidingBudget));
        EXPECT_DOUBLE_EQ(row.asFloat(F::BidingBudget), 0);
        EXPECT_EQ(row.asString(F::Remark), QString());
    }
    const NUXRecord early = organisational[1];
    // The item was picked by its position, so its type is checked before its ratio is. The same
    // 2.5 must reach both the item's formula and the cost ratio row whose CostID is that type, 6.
    ASSERT_EQ(early.asInteger(F::MeasureItemTypeID), 6);
    EXPECT_DOUBLE_EQ(formulaOf(early).asFloat(F::CostRatio), 2.5);
    EXPECT_DOUBLE_EQ(row(T::ZJCostRatios, F::CostID, QStringLiteral("6")).asFloat(F::Value), 2.5);
}

TEST_P(Unit, TheJobsMaterialsCarryTheirBudgetPrices)
{
    ASSERT_FALSE(importUnit(unitCode));
    const QList<NUXRecord> tentative = rows(T::TentativeMaterial);
    ASSERT_EQ(tentative.size(), 2);
    EXPECT_DOUBLE_EQ(
        row(T::TentativeMaterial, F::GUID, QStringLiteral("KM-1")).asFloat(F::BudgetRate), 4000);
    EXPECT_TRUE(row(T::TentativeMaterial, F::GUID, QStringLiteral("KM-4")).isNull(F::BudgetRate));
    EXPECT_DOUBLE_EQ(
        row(T::AssignMaterial, F::GUID, QStringLiteral("KM-2")).asFloat(F::BudgetRate), 430.5);
    const NUXRecord provided = row(T::ProvideRateMaterial, F::GUID, QStringLiteral("KM-3"));
    // Makes sure the empty budget below belongs to a row that was found, not to a null record.
    ASSERT_FALSE(provided.isNull());
    EXPECT_TRUE(provided.isNull(F::BudgetRate));
}

// ---------------------------------------------------------------------------------------------

namespace {

// What the refusing job node saw.
struct Probe
{
    NUXModel beforeSteps; // the job model as the after-import steps found it, sections in
    int copiesMade = 0;
    bool flagCopied = false;
};

// Takes a snapshot by saving the model to bytes and loading them into a new model, so later
// changes or a rollback of the original do not reach it. The persistent wrapper fills the very
// model that copy refers to, even though copy is const.
NUXModel copyOf(const NUXModel& model)
{
    const NUXEngine engine = nuxEngine(QString());
    const NUXModel copy = engine.createModel(false, engine.defaultHWOEngine());
    NUXModelPersistent(copy).loadFromBytes(NUXModelPersistent(model).saveToBytes());
    return copy;
}

// A unit whose material copies are refused once they are made.
class RefusingJobNode : public ShaoXingKeQiao::TKVJobNode
{
public:
    RefusingJobNode(const MRWXMLNode& element, const NUXRecord& record, Probe* probe)
        : ShaoXingKeQiao::TKVJobNode(element, record, nullptr)
        , m_probe(probe)
    { }

    void afterJobImport() override
    {
        // Must come before the base call, which runs the steps; afterwards the snapshot would
        // already hold their changes.
        m_probe->beforeSteps = copyOf(jobModel());
        ShaoXingKeQiao::TKVJobNode::afterJobImport();
    }

    void copyJobMaterials() override
    {
        // The real copying runs first, so that the exception leaves finished changes to be undone.
        // Throwing earlier would not test the rollback of the materials.
        ShaoXingKeQiao::TKVJobNode::copyJobMaterials();
        m_probe->copiesMade = jobTable(T::TentativeMaterial).recordCount();
        m_probe->flagCopied = firstRow(jobTable(T::Option)).asBoolean(O::MachineListDetail);
        throw MRWException(QStringLiteral("材料复制被拒绝"), 7);
    }

private:
    // Not owned. It points to a local of the test and is used during an import only.
    Probe* m_probe;
};

class RefusingImport : public ShaoXingKeQiao::TKVImportData
{
public:
    explicit RefusingImport(Probe* probe)
        : m_probe(probe)
    { }

protected:
    // The importer asks this factory for its job node, which is how the refusing node gets into an
    // otherwise ordinary import.
    std::unique_ptr<TaiZhouLinHai::TKVJobNode> createJobNode(
        const MRWXMLNode& element, const NUXRecord& bidNode) override
    {
        return std::make_unique<RefusingJobNode>(element, bidNode, m_probe);
    }

private:
    Probe* m_probe;
};

} // namespace

TEST_P(Unit, AFailedAfterImportStepLeavesTheJobAsTheUnitFoundIt)
{
    // Turned on in the project so that its arrival in the job can be seen; at the end the job's
    // own flag must be off again.
    project[0].findTable(T::Option)[0].setAsBoolean(O::MachineListDetail, true);
    Probe probe;
    importer = std::make_unique<RefusingImport>(&probe);
    importer->init();
    importer->initBidNodeTbl(bidNodes());
    // Both snapshots are taken after the bid nodes are set up, so that this preparation does not
    // count as a change made by the failed import.
    const NUXModel projectBefore = copyOf(project);
    const NUXModel jobBefore = copyOf(job);
    const TestLogReader log;
    // The second attempt starts from what the first one left. It finds 2 tentative materials
    // again, not 4, only if the first attempt's copies are gone.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        try {
            importUnit(unitCode);
            ADD_FAILURE() << "no exception";
        } catch (const MRWException& e) {
            // The handler would also catch a derived exception; comparing the types shows that the
            // original one arrives, with its message and code intact.
            EXPECT_EQ(typeid(e), typeid(MRWException));
            EXPECT_EQ(e.message(), QStringLiteral("材料复制被拒绝"));
            EXPECT_EQ(e.code(), 7);
        }
        // The steps had copied the options and the materials before the refusal.
        EXPECT_TRUE(probe.flagCopied);
        EXPECT_EQ(probe.copiesMade, 2);
        ASSERT_FALSE(probe.beforeSteps.isNull());
        QString difference;
        // Not as the steps found it: the sections go with them.
        EXPECT_FALSE(nuxModelsEqual(job, probe.beforeSteps));
        EXPECT_TRUE(nuxModelsEqual(job, jobBefore, &difference)) << qPrintable(difference);
        EXPECT_TRUE(nuxModelsEqual(project, projectBefore, &difference)) << qPrintable(difference);
        // Level 0 means no update is left open on either model, although the exception cut the
        // import short.
        EXPECT_EQ(job.updateLevel(), 0);
        EXPECT_EQ(project.updateLevel(), 0);
    }
    // Neither the sections nor the steps stay.
    EXPECT_TRUE(rows(T::FBFXBQItem).isEmpty());
    EXPECT_TRUE(rows(T::TentativeMaterial).isEmpty());
    EXPECT_FALSE(table(T::Option)[0].asBoolean(O::MachineListDetail));
    // The host must not have been told of a unit that was rolled back.
    EXPECT_TRUE(unitCalls().isEmpty());
    EXPECT_TRUE(log.has(QStringLiteral("导入单位工程【综合楼建筑】异常： 材料复制被拒绝")));
}

// The TEST_P bodies above run only through this instantiation, with this region as their
// parameter.
INSTANTIATE_TEST_SUITE_P(
    ShaoXingKeQiao, Unit, ::testing::Values(keQiao()), ShaoXingTests::regionName);
