// A unit import is one piece of work over the project model and the unit's job model. Wherever a
// unit fails (a section, its after-import update, a host hand-off, a material merge, a project
// model without a material table), both models are as they were, and importing the unit again
// into the same models, through the same facade, gives what a first import of it gives.

#include "ReliabilitySupport.h"

#include "Support/ModelsEqualIdsAside.h"

#include "TKVEbiddingUtils.h"
#include "TKVHostServices.h"
#include "TKVUnitOrder.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"
#include "NUXTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <memory>
#include <vector>

namespace {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

// How a region's example tender meets the failure points.
struct RegionTender
{
    const char* region;
    const char* tender; // relative to examples/
    int provisionalFunction = 0; // the host function that switches provisional items on
    // The format makes no provisional item (the host marks them): the host marks the unit's first
    // bill item when it is told the unit is ready.
    bool hostMarksProvisional = false;
    bool readsOtherDataFile = false; // HangZhou's unit other-data file
};

const RegionTender regionTenders[] = {
    {"HangZhou", "HangZhou/dormitory.xml", 0, false, true},
    {"TaiZhouYuHuan", "TaiZhouYuHuan/primary-school.xml"},
    {"ShaoXingKeQiao", "ShaoXingKeQiao/office-complex.xml"},
    {"ShaoXingXinChang", "ShaoXingXinChang/factory-building.xml"},
    {"ShaoXingShengZhou", "ShaoXingShengZhou/kindergarten.xml"},
    {"YiWu", "YiWu/market-warehouse.xml"},
    {"LiShui", "LiShui/village-clinic.xml"},
    {"TaiZhou", "TaiZhou/office-building.xml"},
    {"QuZhouXE", "QuZhouXE/school-canteen.xml"},
    {"JinHuaHengDian", "JinHuaHengDian/studio-support-building.xml"},
    {"HangZhouYuanLin", "HangZhouYuanLin/park-landscape.xml"},
    // The format leaves provisional items to the host.
    {"WenZhouRuiAn", "WenZhouRuiAn/community-centre.xml", 0, true},
    {"NingBoYinZhou", "NingBoYinZhou/health-centre.xml"},
    {"TaiZhouLinHai", "TaiZhouLinHai/teaching-building.xml", 266},
    {"NingBoXiangShan", "NingBoXiangShan/fishing-port-centre.xml", 266},
};

const RegionTender& regionTender(const QString& region)
{
    for (const RegionTender& tender : regionTenders) {
        if (region == QLatin1String(tender.region))
            return tender;
    }
    throw MRWException(QStringLiteral("no example tender for ") + region);
}

enum class Point
{
    Section,
    AfterImportUpdate,
    HostHandOff,
    ProvisionalNumbers,
    MaterialMerge,
    MissingMaterialTable,
};

const char* pointName(Point point)
{
    switch (point) {
    case Point::Section:
        return "Section";
    case Point::AfterImportUpdate:
        return "AfterImportUpdate";
    case Point::HostHandOff:
        return "HostHandOff";
    case Point::ProvisionalNumbers:
        return "ProvisionalNumbers";
    case Point::MaterialMerge:
        return "MaterialMerge";
    case Point::MissingMaterialTable:
        return "MissingMaterialTable";
    }
    return "";
}

// A write a model refuses: the nth change of the kind to the table (to the field, when one is
// named, and only where the field then reads as the pattern says, when one is given).
struct Refusal
{
    bool inProject;
    const char* table;
    NUXChange::Kind kind;
    const char* field = nullptr;
    int nth = 1;
    const char* pattern = nullptr;
};

struct FailureCase
{
    const char* region;
    Point point;
    Refusal refusal = {false, "", NUXChange::Appended};
    const char* missingTable = nullptr;
};

void PrintTo(const FailureCase& failure, std::ostream* out)
{
    *out << failure.region << " " << pointName(failure.point);
}

// Every kind writes its bill items in a section.
const Refusal billItemAppend = {false, "FBFX:BQItem", NUXChange::Appended};
// The provisional pass, once it has numbered a provisional material.
const Refusal numberedMaterial
    = {false, "Resource", NUXChange::FieldWritten, "Code", 1, "^暂估清单[0-9]+$"};

// Each kind's after-import update, struck after some of its writes.
Refusal afterImportRefusal(const QString& region)
{
    // The limits of the unit's other-data file.
    if (region == QLatin1String("HangZhou"))
        return {false, "AWHLLimit", NUXChange::FieldWritten, "UpperCostRatio"};
    // The project's Option of the last step, after the material merges.
    if (region == QLatin1String("TaiZhouYuHuan"))
        return {true, "Option", NUXChange::FieldWritten, "IsOwner"};
    // The unit's own option copy, after the materials it read (the importer's copy before the
    // sections is the first).
    if (region == QLatin1String("WenZhouRuiAn"))
        return {false, "Option", NUXChange::FieldWritten, "BQLocked", 2};
    // The host's link rows, after the job's material copies.
    for (const char* kind : {"TaiZhou", "QuZhouXE", "JinHuaHengDian", "HangZhouYuanLin"}) {
        if (region == QLatin1String(kind))
            return {true, "BQZBMaterial", NUXChange::FieldWritten, "ZBMaterialType"};
    }
    // The TaiZhouLinHai kind: the material copies, after the options.
    return {false, "AssignMaterial", NUXChange::Appended};
}

std::vector<FailureCase> failureCases()
{
    std::vector<FailureCase> cases;
    for (const RegionTender& tender : regionTenders) {
        const QString region = QLatin1String(tender.region);
        cases.push_back({tender.region, Point::Section, billItemAppend});
        cases.push_back({tender.region, Point::AfterImportUpdate, afterImportRefusal(region)});
        cases.push_back({tender.region, Point::HostHandOff});
        cases.push_back({tender.region, Point::ProvisionalNumbers, numberedMaterial});
    }
    // Only these two merge a unit's materials into the project's tables; the other kinds copy
    // the project's materials into the unit or link to them.
    cases.push_back(
        {"TaiZhouYuHuan", Point::MaterialMerge, {true, "TentativeMaterial", NUXChange::Appended}});
    cases.push_back(
        {"WenZhouRuiAn", Point::MaterialMerge, {true, "ZJOSMMaterial", NUXChange::Appended}});
    // Only TaiZhouYuHuan checks that the project has the table it merges into (after it merged
    // the rate-provided materials); the others pass a missing table over.
    cases.push_back({"TaiZhouYuHuan", Point::MissingMaterialTable, {}, "TentativeMaterial"});
    return cases;
}

// The example tender's first unit project.
struct UnitImport
{
    std::unique_ptr<ITKVTenderIntakeFacade> facade;
    NUXModel project;
    NUXRecord unit;
};

// A host that marks the unit's first bill item provisional when it is told the unit is ready,
// for a format that makes no provisional item itself.
class UnitHost : public RecordingHost
{
public:
    void jobReady(int bidNodeId, NUXModel jobModel) override
    {
        if (marksProvisional) {
            const NUXTable items = jobModel[0].findTable(T::FBFXBQItem);
            if (items.recordCount() > 0)
                items.record(0).setAsBoolean(F::IsProvisional, true);
        }
        RecordingHost::jobReady(bidNodeId, jobModel);
    }

    bool marksProvisional = false;
};

class WholeUnit : public ImportTest, public ::testing::WithParamInterface<FailureCase>
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        answerTemplateIds(unitHost);
        unitHost.enabledFunctions.insert(tender().provisionalFunction);
        unitHost.marksProvisional = tender().hostMarksProvisional;
    }

    QString region() const { return QLatin1String(GetParam().region); }
    const RegionTender& tender() const { return regionTender(region()); }

    // The project steps through a facade of its own, into a project model of the region's
    // template (without the case's table, when it names one).
    UnitImport start()
    {
        const TKVImportRun run(hostTemplates(), region());
        UnitImport import;
        import.project = GetParam().missingTable
            ? projectModelWithout(QLatin1String(GetParam().missingTable))
            : run.createProjectModel();
        import.facade.reset(getTenderIntakeFacade());
        import.facade->setCallback(&unitHost);
        const QString path
            = QStringLiteral(TENDERINTAKE_SOURCE_DIR "/examples/") + QLatin1String(tender().tender);
        import.facade->init(
            import.project, QJsonDocument(run.request(path, workDir.path(), regionPath())));
        const NUXTable bidNodes = import.project[0].findTable(T::BidNode);
        import.facade->initBidNodeTbl(bidNodes);
        import.facade->importProjectInfo(import.project);
        for (const NUXRecord& row : unitRowsInTreeOrder(bidNodes)) {
            if (row.asInteger(F::NodeType) == 2) {
                import.unit = row;
                break;
            }
        }
        return import;
    }

    NUXModel newJobModel() const
    {
        return TKVImportRun(hostTemplates(), region()).createJobModel();
    }

    // The region's project template with the table's declarations left out.
    NUXModel projectModelWithout(const QString& table) const
    {
        const QDir templates(hostTemplates().folder());
        const QDir copy(workDir.filePath(QStringLiteral("templates")));
        const QStringList files = hostTemplates().projectTemplate(region()).files();
        for (const QString& file : files) {
            QFile in(file);
            EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << qPrintable(file);
            QJsonObject object = QJsonDocument::fromJson(in.readAll()).object();
            QJsonArray kept;
            for (const QJsonValue& declared : object.value(QStringLiteral("tables")).toArray()) {
                if (declared.toObject().value(QStringLiteral("name")).toString() != table)
                    kept.append(declared);
            }
            if (object.contains(QStringLiteral("tables")))
                object.insert(QStringLiteral("tables"), kept);
            const QString target = copy.filePath(templates.relativeFilePath(file));
            QDir().mkpath(QFileInfo(target).path());
            QFile out(target);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << qPrintable(target);
            out.write(QJsonDocument(object).toJson());
        }
        return NUXTemplate::createModel(copy.filePath(templates.relativeFilePath(files.first())));
    }

    // The unit's other-data file, with limits of its own.
    QString writeOtherDataFile(const NUXRecord& unit) const
    {
        const QString path
            = workDir.filePath(unit.asString(F::OwnerGUID) + TKVFileNames::OtherFile);
        const QString schema = workDir.filePath(QStringLiteral("other-data.json"));
        QFile file(schema);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"tables": [{"name": "td_CostRate", "fields": [
            {"name": "cora_HJBHHyper", "type": "float"}, {"name": "cora_HJBHUnder", "type": "float"},
            {"name": "cora_GLFHyper", "type": "float"}, {"name": "cora_GLFUnder", "type": "float"}],
            "rows": [{"cora_HJBHHyper": 7.5, "cora_HJBHUnder": 2.5, "cora_GLFHyper": 9,
                      "cora_GLFUnder": 3}]}]})");
        file.close();
        NUXModelPersistent(NUXTemplate::createModel(schema)).saveToFile(path);
        return path;
    }

    // Arms the case's failure; the returned step disarms it.
    std::function<void()> arm(const NUXModel& project, const NUXModel& job)
    {
        const FailureCase& failure = GetParam();
        if (failure.point == Point::HostHandOff) {
            unitHost.provisionalHandler = [](int, NUXRecord, double) { return NUXRecord(); };
            return [this] { unitHost.provisionalHandler = makeProvisionalNormRow; };
        }
        if (failure.point == Point::MissingMaterialTable)
            return [] {};
        const Refusal refusal = failure.refusal;
        const NUXModel refusing = refusal.inProject ? project : job;
        // A job model keeps the host's rules beside the refusal.
        const bool hostRules = !refusal.inProject;
        auto seen = std::make_shared<int>(0);
        refusing.setChangeHook([refusal, seen, hostRules](const NUXChange& change) {
            if (hostRules)
                applyHostJobRules(change);
            if (change.kind != refusal.kind
                || !change.record.table().isSelfName(QLatin1String(refusal.table)))
                return;
            if (refusal.field) {
                const NUXField field = change.record.findField(QString::fromUtf8(refusal.field));
                // The hook hears of a write once it is made.
                if (field.fieldSchema().fieldIndex() != change.fieldIndex
                    || (refusal.pattern
                        && !QRegularExpression(QString::fromUtf8(refusal.pattern))
                                .match(field.asString())
                                .hasMatch()))
                    return;
            }
            if (++*seen == refusal.nth)
                throw MRWException(QStringLiteral("the model refuses the write"));
        });
        return [refusing, hostRules] {
            refusing.setChangeHook(nullptr);
            if (hostRules)
                addHostJobRules(refusing);
        };
    }

    UnitHost unitHost;
};

QString differenceOf(const NUXModel& expected, const NUXModel& actual)
{
    QString difference;
    return nuxModelsEqual(expected, actual, &difference) ? QString() : difference;
}

TEST_P(WholeUnit, aFailedUnitLeavesBothModelsAsTheyWereAndARetryGivesAFirstImport)
{
    UnitImport import = start();
    ASSERT_FALSE(import.unit.isNull());
    const QString otherDataFile
        = tender().readsOtherDataFile ? writeOtherDataFile(import.unit) : QString();
    const NUXModel job = newJobModel();
    const NUXModel projectBefore = copyOfModel(import.project);
    const NUXModel jobBefore = copyOfModel(job);
    const quint32 numberBefore = TKVEbiddingUtils::lastProvisionalMaterialNumber();

    const std::function<void()> disarm = arm(import.project, job);
    QString error;
    try {
        import.facade->importJobModelInfo(job, import.unit);
    } catch (const MRWException& e) {
        error = e.message();
    }
    disarm();
    ASSERT_NE(error, QString()) << "the unit did not fail";
    if (GetParam().point == Point::HostHandOff) {
        EXPECT_TRUE(error.startsWith(QStringLiteral("处理暂估清单【"))) << qPrintable(error);
        EXPECT_TRUE(error.contains(QStringLiteral("JobService Is NULL"))) << qPrintable(error);
    } else if (GetParam().missingTable) {
        EXPECT_TRUE(error.contains(QLatin1String(GetParam().missingTable))) << qPrintable(error);
    } else {
        EXPECT_EQ(error, QStringLiteral("the model refuses the write"));
    }
    EXPECT_EQ(differenceOf(projectBefore, import.project), QString());
    EXPECT_EQ(differenceOf(jobBefore, job), QString());
    EXPECT_EQ(import.project.updateLevel(), 0);
    EXPECT_EQ(job.updateLevel(), 0);
    // Nothing outside the models is used up either.
    EXPECT_EQ(TKVEbiddingUtils::lastProvisionalMaterialNumber(), numberBefore);
    if (!otherDataFile.isEmpty()) {
        EXPECT_TRUE(fileExists(otherDataFile));
    }

    if (GetParam().missingTable) {
        // The table is still missing: the retry fails alike, and again changes nothing.
        EXPECT_THROW(import.facade->importJobModelInfo(job, import.unit), MRWException);
        EXPECT_EQ(differenceOf(projectBefore, import.project), QString());
        EXPECT_EQ(differenceOf(jobBefore, job), QString());
        return;
    }
    // The retry finds the unit's node again and imports it whole.
    ASSERT_FALSE(import.facade->importJobModelInfo(job, import.unit));
    if (!otherDataFile.isEmpty()) {
        EXPECT_FALSE(fileExists(otherDataFile)) << "the landed unit takes its file in";
    }

    // A first import of the unit, numbering its provisional materials from the same number.
    import.facade.reset();
    TKVEbiddingUtils::giveBackProvisionalMaterialNumbers(numberBefore);
    const UnitImport first = start();
    if (!otherDataFile.isEmpty())
        writeOtherDataFile(first.unit);
    const NUXModel firstJob = newJobModel();
    ASSERT_FALSE(first.facade->importJobModelInfo(firstJob, first.unit));
    // The cancelled attempt used up row ids; GUIDs are every import's own.
    QString difference;
    EXPECT_TRUE(
        nuxModelsEqualIdsAside({first.project, firstJob}, {import.project, job}, &difference))
        << qPrintable(difference);
}

INSTANTIATE_TEST_SUITE_P(Regions, WholeUnit, ::testing::ValuesIn(failureCases()),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
        return std::string(info.param.region) + "_" + pointName(info.param.point);
    });

// The table covers every region the host knows.
TEST(WholeUnitRegions, everyRegionOfTheHostHasItsExampleTender)
{
    for (const TKVHostRegion& region : hostTemplates().regions())
        EXPECT_NO_THROW(regionTender(region.name)) << qPrintable(region.name);
}

} // namespace
