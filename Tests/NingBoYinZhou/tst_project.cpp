#include "NingBoYinZhouFixture.h"

#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

#include "NUXTemplate.h"

using namespace NingBoYinZhouTests;
namespace F = TKVFieldNames;
namespace O = TKVOptionNames;
namespace T = TKVTableNames;

namespace {

QString fixtureTemplate(const QString& name)
{
    return QStringLiteral(TENDERINTAKE_FIXTURES "/NingBoYinZhou/") + name;
}

NUXRecord optionOf(const NUXModel& model) { return model[0].findTable(T::Option)[0]; }

QStringList guids(const NUXTable& table)
{
    QStringList found;
    for (int i = 0; i < table.recordCount(); ++i)
        found.append(table[i].asString(F::GUID));
    return found;
}

} // namespace

// The tender gives floating rates, and templates that could take them are at hand: the project
// keeps the host's, and no unit takes any.
TEST_F(ProjectImport, FloatingRatesAreNeitherReadNorCopied)
{
    project = NUXTemplate::createModel(fixtureTemplate(QStringLiteral("project-with-rates.json")));
    TKVRunContext::instance().setModel(project);
    optionOf(project).setAsString(O::JobTplName, QStringLiteral("鄞州模板"));
    optionOf(project).setAsFloat(O::BQItemRateHyper, 3.7);
    optionOf(project).setAsFloat(O::BQItemRateLower, -5);
    loadTender(QStringLiteral("tender.xml"));
    importer->initBidNodeTbl(bidNodes());
    importer->importProjectInfo(project);
    EXPECT_DOUBLE_EQ(optionOf(project).asFloat(O::BQItemRateHyper), 3.7);
    EXPECT_DOUBLE_EQ(optionOf(project).asFloat(O::BQItemRateLower), -5);

    for (const int nodeType : {3, 4, 2}) {
        SCOPED_TRACE(nodeType);
        const NUXModel job
            = NUXTemplate::createModel(fixtureTemplate(QStringLiteral("job-with-rates.json")));
        const NUXRecord row = bidRow(nodeType, nodeType == 2 ? QStringLiteral("YZ-01") : QString());
        if (nodeType == 3)
            importer->importBidEditorModelInfo(job, row);
        else if (nodeType == 4)
            importer->importBuildingEditorModelInfo(job, row);
        else
            importer->importJobModelInfo(job, row);
        const NUXRecord option = optionOf(job);
        EXPECT_EQ(option.asString(O::JobTplName), QStringLiteral("鄞州模板"));
        EXPECT_TRUE(option.asBoolean(O::BQLocked));
        EXPECT_TRUE(option.asBoolean(O::IsOwner));
        // The template's own values.
        EXPECT_DOUBLE_EQ(option.asFloat(O::BQItemRateHyper), 15);
        EXPECT_DOUBLE_EQ(option.asFloat(O::BQItemRateLower), 15);
    }
}

TEST_F(ProjectImport, AUnitWithoutContentTakesTheTemplateOptionsAlone)
{
    optionOf(project).setAsString(O::JobTplName, QStringLiteral("鄞州模板"));
    importer->initBidNodeTbl(bidNodes());
    importer->importProjectInfo(project);
    host.clearCalls();
    const NUXModel job = newJobModel();
    const NUXRecord unit = bidRow(2, QStringLiteral("YZ-02"));
    ASSERT_FALSE(unit.isNull());

    EXPECT_FALSE(importer->importJobModelInfo(job, unit));
    const NUXModel expected = newJobModel();
    optionOf(expected).setAsString(O::JobTplName, QStringLiteral("鄞州模板"));
    optionOf(expected).setAsBoolean(O::BQLocked, true);
    optionOf(expected).setAsBoolean(O::IsOwner, true);
    QString difference;
    EXPECT_TRUE(nuxModelsEqual(job, expected, &difference)) << qPrintable(difference);
    EXPECT_EQ(job.updateLevel(), 0);
    // No after-import step: the host hears nothing of the unit.
    EXPECT_TRUE(host.callsNamed(QStringLiteral("jobReady")).isEmpty());
    EXPECT_TRUE(host.callsNamed(QStringLiteral("dealProvisionalBQ")).isEmpty());

    // Its node is released: a second import finds none, under the region's importer.
    const TestLogReader log;
    EXPECT_TRUE(importer->importJobModelInfo(job, unit));
    EXPECT_TRUE(log.has(QStringLiteral("[ TKVNingBoYinZhouImportData.cpp "
                                       "TKVImportData::importJobModelInfo ] "
                                       "[ 单位工程【厂房附属】对应的节点没找到！ ]")));
}

namespace {

struct MaterialCase
{
    bool byStatus; // host function 100
    QStringList tentative;
    QStringList assigned;
    QStringList rateProvided;
};

void PrintTo(const MaterialCase& c, std::ostream* out)
{
    *out << (c.byStatus ? "function100" : "mainMaterial");
}

class Materials : public ProjectImport, public ::testing::WithParamInterface<MaterialCase>
{ };

} // namespace

// A record is a tentative or an assigned material by its status and, besides, one the bidder
// prices: by status "0" with function 100, else by 主要材料 "True" in any letter case. A status
// with a blank is no status; "3" is none here.
TEST_P(Materials, GoToTheirTablesByStatusAndMainMaterial)
{
    if (GetParam().byStatus)
        host.enabledFunctions.insert(100);
    EXPECT_FALSE(importer->importProjectInfo(project));
    EXPECT_EQ(guids(hostTable(T::TentativeMaterial)), GetParam().tentative);
    EXPECT_EQ(guids(hostTable(T::AssignMaterial)), GetParam().assigned);
    const NUXTable provided = hostTable(T::ProvideRateMaterial);
    EXPECT_EQ(guids(provided), GetParam().rateProvided);
    for (int i = 0; i < provided.recordCount(); ++i) {
        const NUXRecord row = provided[i];
        SCOPED_TRACE(qPrintable(row.asString(F::GUID)));
        // IsPrimary from 主要材料, as on every material of the kind; no prices.
        EXPECT_EQ(row.asBoolean(F::IsPrimary), row.asString(F::GUID) != QLatin1String("M-3"));
        EXPECT_TRUE(row.isNull(F::MarketRate));
        EXPECT_TRUE(row.isNull(F::BudgetRate));
        EXPECT_FALSE(row.asString(F::Code).isEmpty());
    }
    const NUXRecord steel = hostTable(T::TentativeMaterial)[0];
    EXPECT_DOUBLE_EQ(steel.asFloat(F::MarketRate), 4200);
    EXPECT_DOUBLE_EQ(steel.asFloat(F::BudgetRate), 4000);
    EXPECT_TRUE(steel.asBoolean(F::IsPrimary));
}

INSTANTIATE_TEST_SUITE_P(HostFunction, Materials,
    ::testing::Values(MaterialCase {false, {"M-1"}, {"M-2"}, {"M-1", "M-5"}},
        MaterialCase {true, {"M-1"}, {"M-2"}, {"M-3"}}),
    [](const ::testing::TestParamInfo<MaterialCase>& info) {
        return std::string(info.param.byStatus ? "Function100" : "MainMaterial");
    });

// The unit copies the host materials its resources name, each into every table that holds it:
// M-1, tentative and a main material, lands in the tentative table with its prices and in the
// rate-provided one as that table has it.
TEST_F(UnitImport, TheUnitTakesTheMaterialsOfItsResourcesIntoEachOfTheirTables)
{
    importUnit(QStringLiteral("YZ-01"), job);
    EXPECT_EQ(guids(table(T::TentativeMaterial)), QStringList {QStringLiteral("M-1")});
    EXPECT_EQ(guids(table(T::AssignMaterial)), QStringList {QStringLiteral("M-2")});
    EXPECT_EQ(guids(table(T::ProvideRateMaterial)), QStringList {QStringLiteral("M-1")});
    const NUXRecord tentative = table(T::TentativeMaterial)[0];
    EXPECT_DOUBLE_EQ(tentative.asFloat(F::MarketRate), 4200);
    EXPECT_DOUBLE_EQ(tentative.asFloat(F::BudgetRate), 4000);
    EXPECT_TRUE(table(T::ProvideRateMaterial)[0].isNull(F::MarketRate));
}
