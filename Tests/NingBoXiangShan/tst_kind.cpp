// What NingBoXiangShan reads as TaiZhouLinHai does, run for both regions, and the few places of
// the same sections where the two differ side by side.

#include "NingBoXiangShanFixture.h"

#include "TKVHostServices.h"

#include "Source/TKVRunContext.h"

#include "Vocabulary/TKVVocabulary.h"

#include "NUXTemplate.h"

using namespace NingBoXiangShanTests;
namespace F = TKVFieldNames;
namespace O = TKVOptionNames;
namespace T = TKVTableNames;

namespace {

// Serves the HostWithoutTheFields case, which needs an Option row without the two rate fields.
QString commonProjectTemplate()
{
    return QStringLiteral(TENDERINTAKE_SOURCE_DIR "/Platform/Host/templates/project.json");
}

// Host and job values are listed apart because they can differ for one tender: a lower rate of -8
// stays -8 at the host and becomes 8 in each unit and editor.
struct RateCase
{
    const char* name;
    QString parties; // attributes of 建设项目招标信息表
    bool hostHasRates; // false: the host's Option row has no rate fields
    QVariant hostUpper; // the host's options after the project information (invalid: no field)
    QVariant hostLower;
    double jobUpper; // what every unit and editor takes
    double jobLower;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const RateCase& c, std::ostream* out) { *out << c.name; }

// Runs each rate case for each region: two regions and four cases give eight tests.
class FloatingRates : public KindFixture,
                      public ::testing::WithParamInterface<std::tuple<KindRegion, RateCase>>
{
protected:
    KindRegion region() const override { return std::get<0>(GetParam()); }
};

} // namespace

TEST_P(FloatingRates, FromTheTenderPartiesIntoEveryUnitAndEditor)
{
    const RateCase& c = std::get<1>(GetParam());
    if (!c.hostHasRates) {
        // Both the fixture's project and the run context must name the new model, or code reading
        // the context would still see the previous one.
        project = NUXTemplate::createModel(commonProjectTemplate());
        TKVRunContext::instance().setModel(project);
    } else {
        const NUXRecord option = hostTable(T::Option)[0];
        // The preset 20 and 5 occur in no tender of these cases, so finding them afterwards shows
        // that a rate was kept rather than read.
        option.setAsFloat(O::BQItemRateHyper, 20);
        option.setAsFloat(O::BQItemRateLower, 5);
    }
    loadTenderText(unitTender(QString(), c.parties));
    buildProject();

    const NUXRecord hostOption = hostTable(T::Option)[0];
    for (const auto& [field, expected] : {std::pair {O::BQItemRateHyper, c.hostUpper},
             std::pair {O::BQItemRateLower, c.hostLower}}) {
        // An invalid expected value demands that the field itself is absent, which is stricter
        // than a null or zero in it.
        if (expected.isValid())
            EXPECT_DOUBLE_EQ(hostOption.asFloat(field), expected.toDouble()) << qPrintable(field);
        else
            EXPECT_FALSE(hostOption.findField(field).isValid()) << qPrintable(field);
    }

    const QList<std::pair<const char*, NUXRecord>> units
        = {{"bid editor", bidRow(3)}, {"building editor", bidRow(4)}, {"unit", bidRow(2)}};
    for (const auto& [what, bidNode] : units) {
        SCOPED_TRACE(what);
        // A new job for each node keeps the options written for one from hiding a missing write
        // for the next.
        const NUXModel job = newJobModel();
        const int type = bidNode.asInteger(F::NodeType);
        // The node type picks the import call: 3 is the bid editor, 4 the building editor, and the
        // remaining entry, type 2, is an ordinary unit.
        const bool notFound = type == 3 ? importer->importBidEditorModelInfo(job, bidNode)
            : type == 4                 ? importer->importBuildingEditorModelInfo(job, bidNode)
                                        : importer->importJobModelInfo(job, bidNode);
        EXPECT_FALSE(notFound);
        const NUXRecord option = job[0].findTable(T::Option)[0];
        EXPECT_DOUBLE_EQ(option.asFloat(O::BQItemRateHyper), c.jobUpper);
        EXPECT_DOUBLE_EQ(option.asFloat(O::BQItemRateLower), c.jobLower);
        EXPECT_TRUE(option.asBoolean(O::BQLocked));
        EXPECT_TRUE(option.asBoolean(O::IsOwner));
    }
}

// A present attribute that is no number is not the same as a missing one: "x" and "" give 70 and
// 100, while without the attributes the options stay at 5 and 20. In the SinglePrecision case
// 12.300000190734863 is 12.3 rounded to a float. Where the host lacks the fields, the tender's 3
// and 4 are not used and jobs get 15 for both rates.
INSTANTIATE_TEST_SUITE_P(Regions, FloatingRates,
    ::testing::Combine(::testing::ValuesIn(kindRegions()),
        ::testing::Values(RateCase {"TextsThatAreNoNumbers",
                              QStringLiteral("投标单价下限浮动率=\"x\" 投标单价上限浮动率=\"\""),
                              true, 100, 70, 100, 70},
            // The host keeps its rates in single precision; a lower rate counts without its sign.
            RateCase {"SinglePrecision",
                QStringLiteral("投标单价下限浮动率=\"-8\" 投标单价上限浮动率=\"12.3\""), true, 12.3,
                -8, 12.300000190734863, 8},
            RateCase {"MissingAttributesKeepTheOptions", QString(), true, 20, 5, 20, 5},
            RateCase {"HostWithoutTheFields",
                QStringLiteral("投标单价下限浮动率=\"3\" 投标单价上限浮动率=\"4\""), false,
                QVariant(), QVariant(), 15, 15})),
    [](const auto& info) {
        // The name joins region and case, as in "<region>_SinglePrecision". GoogleTest wants these
        // unique and made of letters, digits and underscores, so a new case name must hold no
        // spaces or hyphens.
        return std::get<0>(info.param).name.toStdString() + "_" + std::get<1>(info.param).name;
    });

// ---------------------------------------------------------------------------------------------

TEST_P(KindRegions, EstimatesNestEveryChildWhateverItsCategory)
{
    buildProject();
    const NUXModel job = newJobModel();
    // Counted before the import because only the change matters: the same count at the end shows
    // that no estimate was put into this table.
    const int specialBefore = rows(job, T::SpecialTechnicalMeasuresDetail).size();
    EXPECT_FALSE(importUnit(QStringLiteral("XS-04"), job));

    const QList<NUXRecord> estimates = rows(job, T::ProjectProvisionalResDetail);
    // Must stop the test on another count, since the parents below are taken by index.
    ASSERT_EQ(estimates.size(), 6); // the template's total row and the five of the file
    const NUXRecord total = estimates[0];
    const QStringList codes = {QStringLiteral("1"), QStringLiteral("1.1"), QStringLiteral("1.1.1"),
        QStringLiteral("2"), QStringLiteral("3")};
    // The expected parent of each code, in order: "1" hangs under the total, "1.1" under "1"
    // (index 1), "1.1.1" under "1.1" (index 2), and "2" and "3" under the total again.
    const QList<int> parents
        = {total.id(), estimates[1].id(), estimates[2].id(), total.id(), total.id()};
    for (int i = 0; i < codes.size(); ++i) {
        SCOPED_TRACE(qPrintable(codes[i]));
        // Index i + 1 skips the total row, so codes[0] is compared with estimates[1].
        EXPECT_EQ(estimates[i + 1].asString(F::SequenceNo), codes[i]);
        EXPECT_EQ(estimates[i + 1].asInteger(F::PID), parents[i]);
        EXPECT_DOUBLE_EQ(estimates[i + 1].asFloat(F::Quantity), 1);
    }
    EXPECT_DOUBLE_EQ(estimates[4].asFloat(F::Rate), 80000);
    EXPECT_EQ(estimates[1].asString(F::ResDetailContent), QStringLiteral("玻璃幕墙"));
    EXPECT_EQ(rows(job, T::SpecialTechnicalMeasuresDetail).size(), specialBefore);
}

TEST_P(KindRegions, EstimatesWithoutTheirTotalRowImportNothing)
{
    buildProject();
    const NUXModel job = newJobModel();
    // Takes away the row the top-level estimates hang under. The import must then log the empty
    // table and add no estimate, yet still return false and go on with the unit.
    job[0].findTable(T::ProjectProvisionalResDetail)[0].Delete();
    const TestLogReader log;
    EXPECT_FALSE(importUnit(QStringLiteral("XS-04"), job));
    EXPECT_TRUE(log.has(QStringLiteral("暂估价表 记录为空 ")));
    EXPECT_TRUE(rows(job, T::ProjectProvisionalResDetail).isEmpty());
    // The unit's other sections came in.
    EXPECT_EQ(unitCalls(), QStringList {QStringLiteral("jobReady")});
}

TEST_P(KindRegions, FeeSummaryRatesGoIntoTheFormulaRowsOfTheirMeasureItems)
{
    buildProject();
    const NUXModel job = newJobModel();
    const NUXTable formulas = job[0].findTable(T::CSXMFormulaEstiItem);
    // Leads from a formula row through its MeasureItemID to the measure item, whose type is the
    // key of the expected rates.
    const auto typeOf = [&job](const NUXRecord& formula) {
        return job[0]
            .findTable(T::CSXMMeasureItem)
            .findByID(formula.asInteger(F::MeasureItemID))
            .asInteger(F::MeasureItemTypeID);
    };
    QMap<int, QVariant> rates;
    for (int i = 0; i < formulas.recordCount(); ++i) {
        // Every row starts at 9, so a row the import leaves alone still shows 9 and can be told
        // from one set to 0, as type 7 is.
        formulas[i].setAsFloat(F::CostRatio, 9);
        rates.insert(typeOf(formulas[i]), 9);
    }
    // 1214, 1212 (100 is a rate too), 1213 with a text that is no number (0) and 1216; 1217 and
    // a category that is no number name no item.
    rates.insert(2, 3.5);
    rates.insert(6, 100);
    rates.insert(7, 0);
    rates.insert(9, 0.45);
    // A second job that is never imported into gives the Summary rows to compare with: reading the
    // rates must not change that table.
    const NUXModel untouched = newJobModel();

    EXPECT_FALSE(importUnit(QStringLiteral("XS-04"), job));
    // The map holds one entry for each type, so equal sizes mean that no two formula rows share a
    // type and that each type given a rate above has a row.
    ASSERT_EQ(formulas.recordCount(), rates.size());
    for (int i = 0; i < formulas.recordCount(); ++i) {
        const int type = typeOf(formulas[i]);
        EXPECT_DOUBLE_EQ(formulas[i].asFloat(F::CostRatio), rates.value(type).toDouble())
            << "type " << type;
    }
    QString difference;
    EXPECT_TRUE(sameRows(job, untouched, T::Summary, &difference)) << qPrintable(difference);
}

TEST_P(KindRegions, TheOrganisationalSectionReplacesTheItemsTheFeeSummaryFilled)
{
    const NUXModel job = newJobModel();
    // The rules are added to the job before the unit is imported into it.
    addHostJobRules(job);
    buildProject();
    EXPECT_FALSE(importUnit(QStringLiteral("XS-01"), job));
    // The summary is read first; the organisational items then come new with their own rates.
    const NUXRecord safety = row(job, T::CSXMMeasureItem, F::MeasureItemTypeID, 2);
    const NUXRecord early = row(job, T::CSXMMeasureItem, F::MeasureItemTypeID, 6);
    // Description and code show that these items are the ones from the organisational section.
    // Without this the rates below could belong to the earlier items.
    ASSERT_EQ(safety.asString(F::Description), QStringLiteral("安全文明施工费"));
    ASSERT_EQ(early.asString(F::Code), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(
        row(job, T::CSXMFormulaEstiItem, F::MeasureItemID, safety.id()).asFloat(F::CostRatio), 2.2);
    EXPECT_DOUBLE_EQ(
        row(job, T::CSXMFormulaEstiItem, F::MeasureItemID, early.id()).asFloat(F::CostRatio), 0.4);
}

TEST_P(KindRegions, StandardFeeRatesWithTheirCompanionsAndMeasureLimits)
{
    // Has to be enabled before the unit import, because the limits checked at the end depend on
    // it.
    host.enabledFunctions.insert(262);
    buildProject();
    const NUXModel job = newJobModel();
    const NUXTable ratios = job[0].findTable(T::ZJCostRatios);
    // Rows the categories 10, 11 and "" must not reach in a region that has no such category.
    for (const QString& costId : {QStringLiteral("601"), QString()}) {
        // A row the template already has is used as it is, so no CostID is entered twice here.
        if (!ratios.locate(F::CostID, costId).isNull())
            continue;
        NUXRecord added = ratios.newRecord();
        added.setAsString(F::CostID, costId);
        ratios.append(added);
    }
    EXPECT_FALSE(importUnit(QStringLiteral("XS-01"), job));

    // Looks the row up anew at each call, so the checks below read the values as the import left
    // them.
    const auto ratio
        = [&ratios](const QString& costId) { return ratios.locate(F::CostID, costId); };
    // Category 2 is CostID 9, which CostID 5 follows; 0 is 800, which 801 follows.
    for (const auto& [costId, value] :
        {std::pair {"9", 2.35}, std::pair {"5", 2.35}, std::pair {"800", 9.0},
            std::pair {"801", 9.0}, std::pair {"3003", 1.2}, std::pair {"3002", 0.0}}) {
        // One rate goes into all three fields: 2.35 is expected in Value, OrignalValue and
        // OldValue of CostID 9 and again of CostID 5.
        for (const QString& field : {F::Value, F::OrignalValue, F::OldValue})
            EXPECT_DOUBLE_EQ(ratio(QLatin1String(costId)).asFloat(field), value)
                << costId << " " << qPrintable(field);
    }
    // Category 10 is CostID 601 in NingBoXiangShan only; 11 and an empty one are none anywhere.
    if (isXiangShan())
        EXPECT_DOUBLE_EQ(ratio(QStringLiteral("601")).asFloat(F::Value), 3);
    else
        EXPECT_TRUE(ratio(QStringLiteral("601")).isNull(F::Value));
    // The rows added above carry nothing but their CostID, so a null Value means that no category
    // was written to them.
    EXPECT_TRUE(ratio(QString()).isNull(F::Value));
    EXPECT_TRUE(ratio(QStringLiteral("900")).isNull(F::Value));

    // With 262 the rate of 3003 is the lower limit of the type-6 organisational item; the 0 of
    // 3002 is no limit.
    const NUXRecord early = row(job, T::CSXMMeasureItem, F::MeasureItemTypeID, 6);
    // The limits come from two different rows: 1.2 of CostID 3003 fills the lower one, while the 0
    // of CostID 3002 leaves the upper one null instead of setting it to 0.
    EXPECT_DOUBLE_EQ(early.asFloat(F::OrgCostRatioLower), 1.2);
    EXPECT_TRUE(early.isNull(F::OrgCostRatioHyper));
}

// Where the two regions read the same sections differently: the earlier bill and technical
// titles, and a unit whose code names no content.
TEST_P(KindRegions, BillTitlesGoOnlyForNewTitlesInNingBoXiangShan)
{
    buildProject();
    const NUXModel job = newJobModel();
    importUnit(QStringLiteral("XS-01"), job);
    // Fixes the starting point, two top-level bill titles and one technical title. Without these
    // rows the later counts could not tell kept titles from ones that never came in.
    ASSERT_EQ(rows(job, T::FBFXBQItemTitle, F::PID, 1).size(), 2);
    ASSERT_EQ(rows(job, T::CSXMMeasureItemTitle, F::PID, 1).size(), 1);
    // Created after the first import, so its lines cannot answer the log checks below.
    const TestLogReader log;
    // XS-04 has a bill element without titles; XS-02 no section at all.
    importUnit(QStringLiteral("XS-04"), job);
    importUnit(QStringLiteral("XS-02"), job);
    // All three imports go into the same job. NingBoXiangShan still has the two titles, six items
    // and one technical title of XS-01, while the other region has emptied the tables.
    EXPECT_EQ(rows(job, T::FBFXBQItemTitle, F::PID, 1).size(), isXiangShan() ? 2 : 0);
    EXPECT_EQ(rows(job, T::FBFXBQItem).size(), isXiangShan() ? 6 : 0);
    EXPECT_EQ(rows(job, T::CSXMMeasureItemTitle, F::PID, 1).size(), isXiangShan() ? 1 : 0);
    EXPECT_EQ(log.has(QStringLiteral("技术措施 节点为空")), !isXiangShan());
    EXPECT_TRUE(log.has(QStringLiteral("分部分项 节点为空"))); // XS-02
}

TEST_P(KindRegions, AUnitWithoutContentTakesTheOptionsOnlyInNingBoXiangShan)
{
    // Set before buildProject() so that the name is in the host's options by the time the unit is
    // imported.
    hostTable(T::Option)[0].setAsString(O::JobTplName, QStringLiteral("象山模板"));
    buildProject();
    const NUXModel job = newJobModel();
    EXPECT_FALSE(importUnit(QStringLiteral("XS-03"), job));
    // Starts as an untouched job and gets just the options a region may write, so the comparison
    // also catches a change in another table. For TaiZhouLinHai nothing is added: the job must
    // equal a new one.
    const NUXModel expected = newJobModel();
    if (isXiangShan()) {
        const NUXRecord option = expected[0].findTable(T::Option)[0];
        option.setAsString(O::JobTplName, QStringLiteral("象山模板"));
        option.setAsBoolean(O::BQLocked, true);
        option.setAsBoolean(O::IsOwner, true);
        // Going through float gives the stored precision: double(12.3f) is 12.300000190734863, not
        // 12.3. The upper rate keeps its minus sign here.
        option.setAsFloat(O::BQItemRateHyper, double(-8.0f));
        option.setAsFloat(O::BQItemRateLower, double(12.3f));
    }
    QString difference;
    EXPECT_TRUE(nuxModelsEqual(job, expected, &difference)) << qPrintable(difference);
    // The early end must still close each update it opened, and it must not report the job as
    // ready to the host.
    EXPECT_EQ(job.updateLevel(), 0);
    EXPECT_TRUE(unitCalls().isEmpty());
    EXPECT_TRUE(importUnit(QStringLiteral("XS-03"), job)); // the unit's node is released
}

INSTANTIATE_TEST_SUITE_P(
    Regions, KindRegions, ::testing::ValuesIn(kindRegions()), TaiZhouLinHaiTests::regionName);
