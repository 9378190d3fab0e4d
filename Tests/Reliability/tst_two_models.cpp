// A unit import writes into two models: its job model and the project model. A failed unit
// leaves both as they were, and the import harness checks both.

#include "ReliabilitySupport.h"

#include "TKVImportRun.h"

#include "Vocabulary/TKVVocabulary.h"

#include <QJsonDocument>

namespace {

namespace F = TKVFieldNames;

struct RegionTender
{
    const char* region;
    const char* tender; // relative to Tests/fixtures
};

void PrintTo(const RegionTender& tender, std::ostream* out) { *out << tender.region; }

const RegionTender regionTenders[] = {
    {"HangZhou", "HangZhou/tender.xml"},
    {"TaiZhou", "TaiZhou/tender.xml"},
    {"TaiZhouLinHai", "TaiZhouLinHai/tender.xml"},
};

QString differenceOf(const NUXModel& expected, const NUXModel& actual)
{
    QString difference;
    return nuxModelsEqual(expected, actual, &difference) ? QString()
                                                         : difference + QStringLiteral(" ");
}

class FailedUnitImport : public ImportTest, public ::testing::WithParamInterface<RegionTender>
{ };

// The bid-level editor counts as the first trade, a write into the project model's BidNode row.
// When its job model then refuses a write, as a host's failing data model would, the unit fails
// and neither model keeps anything of it.
TEST_P(FailedUnitImport, leavesTheProjectModelAndItsJobModelAsTheyWere)
{
    const TKVImportRun run(hostTemplates(), QLatin1String(GetParam().region));
    const NUXModel project = run.createProjectModel();
    const NUXTable bidNodes = project.findTable(TKVTableNames::BusinessDB, TKVTableNames::BidNode);
    const std::unique_ptr<ITKVTenderIntakeFacade> facade(getTenderIntakeFacade());
    facade->setCallback(&host);
    facade->init(project,
        QJsonDocument(run.request(
            fixturePath(QLatin1String(GetParam().tender)), workDir.path(), regionPath())));
    facade->initBidNodeTbl(bidNodes);
    facade->importProjectInfo(project);
    const NUXRecord editor = bidNodes.locate(F::NodeType, 3);
    ASSERT_FALSE(editor.isNull());
    ASSERT_NE(editor.asInteger(F::Trade), 1) << "the row would not show the trade's write";

    const NUXModel job = run.createJobModel();
    const NUXModel projectBefore = copyOfModel(project);
    const NUXModel jobBefore = copyOfModel(job);
    job.setChangeHook([](const NUXChange&) {
        throw MRWException(QStringLiteral("the job model refuses the write"));
    });
    try {
        facade->importBidEditorModelInfo(job, editor);
        ADD_FAILURE() << "the unit did not fail";
    } catch (const MRWException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("the job model refuses the write"));
    }
    job.setChangeHook(nullptr);
    EXPECT_EQ(differenceOf(projectBefore, project), QString());
    EXPECT_EQ(differenceOf(jobBefore, job), QString());
    EXPECT_EQ(project.updateLevel(), 0);
    EXPECT_EQ(job.updateLevel(), 0);

    // Imported again into a job model that takes the writes, the unit lands with its trade.
    EXPECT_FALSE(facade->importBidEditorModelInfo(job, editor));
    EXPECT_EQ(editor.asInteger(F::Trade), 1);
    EXPECT_EQ(editor.asInteger(F::TradeTypeID), 1);
}

INSTANTIATE_TEST_SUITE_P(Regions, FailedUnitImport, ::testing::ValuesIn(regionTenders),
    [](const auto& info) { return std::string(info.param.region); });

// A facade whose units write into the project model, as its rows say: the bid-level editor
// succeeds, the unit named "changes" fails after a write, the unit named "fails" fails at once.
class ScriptedFacade : public ITKVTenderIntakeFacade
{
public:
    void* setCallback(ITKVImportHost*) override { return nullptr; }
    void init(NUXModel model, QJsonDocument) override { m_project = model; }
    void reset() override { }
    bool initBidNodeTbl(NUXTable bidNodes) override
    {
        for (const char* name : {"changes", "fails"}) {
            const NUXRecord unit = bidNodes.newRecord();
            unit.setAsInteger(F::PID, bidNodes.locate(F::NodeType, 0).id());
            unit.setAsInteger(F::NodeType, 2);
            unit.setAsString(F::NodeName, QLatin1String(name));
            bidNodes.append(unit);
        }
        return false;
    }
    bool importProjectInfo(NUXModel) override { return false; }
    bool importBidEditorModelInfo(NUXModel, NUXRecord bidNode) override
    {
        bidNode.setAsString(F::Remark, QStringLiteral("imported"));
        return false;
    }
    bool importBuildingEditorModelInfo(NUXModel, NUXRecord) override { return false; }
    bool importJobModelInfo(NUXModel, NUXRecord bidNode) override
    {
        if (bidNode.asString(F::NodeName) == QLatin1String("changes"))
            bidNode.setAsString(F::Remark, QStringLiteral("half-written"));
        throw MRWException(QStringLiteral("unit failed"));
    }

private:
    NUXModel m_project;
};

TEST(ImportHarness, aFailedUnitThatChangedTheProjectModelIsAFault)
{
    const TKVImportRun run(hostTemplates(), QStringLiteral("HangZhou"));
    ScriptedFacade facade;
    const TKVImportRunResult result = run.run(facade, nullptr, QJsonObject());
    ASSERT_EQ(result.failedStep, QString());
    ASSERT_EQ(result.units.size(), 3);
    EXPECT_FALSE(result.units[0].failed());
    EXPECT_EQ(result.units[1].name, QStringLiteral("changes"));
    EXPECT_TRUE(result.units[1].projectChange.contains(QStringLiteral("Remark")))
        << qPrintable(result.units[1].projectChange);
    // Each unit is measured against the project model it found, the earlier changes included.
    EXPECT_EQ(result.units[2].projectChange, QString());
    EXPECT_EQ(result.faults(),
        QStringLiteral("the failed importJobModelInfo of \"changes\" (BidNodeID 3) (unit failed) "
                       "changed the project model: ")
            + result.units[1].projectChange);
}

} // namespace
