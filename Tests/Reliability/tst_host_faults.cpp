// The host answering badly or not at all: a null provisional norm row, a failed bill-library
// sync, no callback, template lists that overlap between regions.

#include "ReliabilitySupport.h"

#include "HangZhou/TKVHangZhouImportData.h"
#include "TKVTenderIntakeFacade.h"
#include "TaiZhouLinHai/TKVTaiZhouLinHaiImportData.h"

#include "TKVNullImport.h"
#include "TKVUnitOrder.h"
#include "Vocabulary/TKVVocabulary.h"

namespace {

namespace F = TKVFieldNames;

struct RegionTender
{
    const char* region;
    const char* tender; // relative to Tests/fixtures
    int provisionalFunction; // the host function that switches provisional items on; 0: none needed
};

void PrintTo(const RegionTender& tender, std::ostream* out) { *out << tender.region; }

const RegionTender regionTenders[] = {
    {"HangZhou", "HangZhou/tender.xml", 0},
    {"TaiZhouYuHuan", "TaiZhouYuHuan/tender.xml", 0},
    {"ShaoXingKeQiao", "ShaoXingKeQiao/tender.xml", 0},
    {"ShaoXingShengZhou", "ShaoXingXinChang/tender.xml", 0},
    {"YiWu", "ShaoXingXinChang/tender.xml", 0},
    {"LiShui", "ShaoXingXinChang/tender.xml", 0},
    {"TaiZhou", "TaiZhou/tender.xml", 0},
    {"QuZhouXE", "TaiZhou/tender.xml", 0},
    {"JinHuaHengDian", "TaiZhou/tender.xml", 0},
    {"HangZhouYuanLin", "TaiZhou/tender.xml", 0},
    {"NingBoYinZhou", "NingBoYinZhou/tender.xml", 0},
    {"TaiZhouLinHai", "TaiZhouLinHai/tender.xml", 266},
};

class HostFaults : public ImportTest, public ::testing::WithParamInterface<RegionTender>
{
protected:
    QString region() const { return QLatin1String(GetParam().region); }
    QString tender() const { return fixturePath(QLatin1String(GetParam().tender)); }
    // The units that hand provisional items to the host, by the host's calls.
    QSet<int> unitsWithProvisionalItems() const
    {
        QSet<int> units;
        for (const RecordingHost::Call& call : host.callsNamed(QStringLiteral("dealProvisionalBQ")))
            units.insert(call.bidNodeId);
        return units;
    }
};

// A provisional item the host makes no norm row for is an error of its unit; the other units
// import.
TEST_P(HostFaults, nullProvisionalNormRowFailsItsUnit)
{
    host.provisionalHandler = [](int, NUXRecord, double) { return NUXRecord(); };
    host.enabledFunctions.insert(GetParam().provisionalFunction);
    const TKVImportRunResult result = import(region(), tender());
    ASSERT_EQ(result.failedStep, QString()) << qPrintable(result.error);
    // Each failed unit left its job model and the project model as they were.
    EXPECT_EQ(result.faults(), QString());
    const QSet<int> provisional = unitsWithProvisionalItems();
    ASSERT_FALSE(provisional.isEmpty()) << "the tender has no provisional item";
    for (const TKVUnitRun& unit : result.units) {
        SCOPED_TRACE(qPrintable(unit.name));
        EXPECT_EQ(unit.failed(), provisional.contains(unit.bidNodeId));
        if (!unit.failed())
            continue;
        EXPECT_TRUE(unit.error.contains(QStringLiteral("JobService Is NULL")))
            << qPrintable(unit.error);
        EXPECT_TRUE(unit.error.startsWith(QStringLiteral("处理暂估清单【")))
            << qPrintable(unit.error);
        EXPECT_TRUE(
            logHas({QStringLiteral("error - "), unit.name, QStringLiteral("JobService Is NULL")}));
    }
}

// A bill item the host cannot sync is logged and keeps its code; the import goes on.
TEST_P(HostFaults, failedBillLibrarySyncIsLoggedAndTheImportGoesOn)
{
    host.syncAnswer = false;
    const TKVImportRunResult result = import(region(), tender());
    ASSERT_FALSE(result.failed()) << qPrintable(result.error);
    const QList<RecordingHost::Call> syncs = host.callsNamed(QStringLiteral("syncBQDBInfo"));
    ASSERT_FALSE(syncs.isEmpty());
    for (const RecordingHost::Call& call : syncs) {
        const QString code = call.record.asString(F::Code);
        EXPECT_TRUE(logHas(
            {QStringLiteral("清单【%1】同步清单定额库信息异常: open BQDB error ").arg(code)}))
            << qPrintable(code);
    }
    int items = 0;
    for (const TKVUnitRun& unit : result.units)
        items += unit.model[0].findTable(TKVTableNames::FBFXBQItem).recordCount();
    EXPECT_GT(items, 0);
}

// Without a callback the host serves no template id: the plug-in selects its null importer and
// writes nothing.
TEST_P(HostFaults, noCallbackSelectsNoImporterAndWritesNothing)
{
    TKVTenderIntakeFacade facade;
    TKVImportRun run(hostTemplates(), region());
    const TKVImportRunResult result
        = run.run(facade, nullptr, run.request(tender(), workDir.path(), regionPath()));
    ASSERT_FALSE(result.failed()) << qPrintable(result.error);
    EXPECT_NE(dynamic_cast<TKVNullImport*>(facade.importer()), nullptr);
    EXPECT_TRUE(logHas({QStringLiteral("找不到导入执行类：") + run.templateId()}));
    QString difference;
    EXPECT_TRUE(nuxModelsEqual(run.createProjectModel(), result.project, &difference))
        << qPrintable(difference);
    for (const TKVUnitRun& unit : result.units)
        EXPECT_TRUE(nuxModelsEqual(run.createJobModel(), unit.model, &difference))
            << qPrintable(difference);
}

// A callback that goes away after the importer was chosen: every host call is skipped, the two
// ready calls with an error line each, and the import still completes.
TEST_P(HostFaults, callbackGoneAfterInitSkipsEveryHostCall)
{
    const std::unique_ptr<ITKVTenderIntakeFacade> facade(getTenderIntakeFacade());
    TKVImportRun run(hostTemplates(), region());
    const NUXModel project = run.createProjectModel();
    facade->setCallback(&host);
    facade->init(project, QJsonDocument(run.request(tender(), workDir.path(), regionPath())));
    facade->setCallback(nullptr);
    host.clearCalls();
    const NUXTable bidNodes = project[0].findTable(TKVTableNames::BidNode);
    facade->initBidNodeTbl(bidNodes);
    facade->importProjectInfo(project);
    int units = 0;
    for (const NUXRecord& row : unitRowsInTreeOrder(bidNodes)) {
        if (row.asInteger(F::NodeType) != 2)
            continue;
        facade->importJobModelInfo(run.createJobModel(), row);
        ++units;
    }
    EXPECT_GT(units, 0);
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_TRUE(logHas({QStringLiteral("error - "), QStringLiteral("没有宿主回调")}));
}

INSTANTIATE_TEST_SUITE_P(Regions, HostFaults, ::testing::ValuesIn(regionTenders),
    [](const ::testing::TestParamInfo<RegionTender>& info) {
        return std::string(info.param.region);
    });

// Template lists that share an id: the importer whose list text sorts first serves it; two equal
// lists leave the key to the later importer of the registry.
TEST_F(ImportTest, overlappingTemplateListsPickTheImporterTheRegistrySays)
{
    struct Case
    {
        QString hangZhouList;
        QString linHaiList;
        QString templateId;
        bool hangZhouServes;
    };
    const Case cases[] = {
        {QStringLiteral("1004,1353"), QStringLiteral("1353"), QStringLiteral("1353"), true},
        {QStringLiteral("1004"), QStringLiteral("1004"), QStringLiteral("1004"), false},
        {QStringLiteral("2004,1353"), QStringLiteral("1353,2004"), QStringLiteral("2004"), false},
    };
    const int hangZhou = HangZhou::TKVImportData::FunctionId;
    const int linHai = TaiZhouLinHai::TKVImportData::FunctionId;
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.hangZhouList + QLatin1Char('|') + c.linHaiList));
        host.templateIds.insert(hangZhou, c.hangZhouList);
        host.templateIds.insert(linHai, c.linHaiList);
        TKVTenderIntakeFacade facade;
        facade.setCallback(&host);
        TKVImportRun run(hostTemplates(), QStringLiteral("HangZhou"));
        QJsonObject request = run.request(
            fixturePath(QStringLiteral("HangZhou/tender.xml")), workDir.path(), regionPath());
        request.insert(TKVRequestKeys::JobTplTypeID, c.templateId);
        facade.init(run.createProjectModel(), QJsonDocument(request));
        ITKVImport* importer = facade.importer();
        EXPECT_EQ(dynamic_cast<HangZhou::TKVImportData*>(importer) != nullptr, c.hangZhouServes);
        EXPECT_EQ(
            dynamic_cast<TaiZhouLinHai::TKVImportData*>(importer) != nullptr, !c.hangZhouServes);
    }
}

} // namespace
