/*
 * Builds the table of importer regions that the parameterised suites run over and carries out the
 * steps those suites share. Each test gets a host project model made from its region's template, a
 * host object and an importer; SetUp publishes the model and the host through the run context
 * singleton, and TearDown takes them out again. A test then loads a tender with initWith, initTree
 * or initProject, each of which includes the one before it, and may import units into fresh job
 * models. Results are read back through row lookups in the host and job tables and through the log
 * lines written since the last mark.
 */
#include "TaiZhouKindFixture.h"

#include "TKVHostServices.h"

#include "HangZhouYuanLin/TKVHangZhouYuanLinImportData.h"
#include "JinHuaHengDian/TKVJinHuaHengDianImportData.h"
#include "QuZhouXE/TKVQuZhouXEImportData.h"
#include "Source/TKVRunContext.h"
#include "TaiZhou/TKVTaiZhouImportData.h"
#include "Vocabulary/TKVVocabulary.h"

#include "NUXTemplate.h"

#include <QFile>
#include <QJsonObject>
#include <QTextCodec>

#include <algorithm>

namespace TaiZhouKind {

namespace F = TKVFieldNames;

// The table is built anew on each call, so the filters below hand out copies. A region sets only
// the traits in which it departs from the defaults of RegionTraits; TaiZhou passes none.
std::vector<KindRegion> kindRegions()
{
    RegionTraits quZhouXE;
    quZhouXE.unitRowLog = QStringLiteral("创建完成单位节点 ： ");
    quZhouXE.readsProjectCode = false;
    quZhouXE.readsPreface = false;
    quZhouXE.editorsTakeTemplateOptions = false;
    quZhouXE.readsAllMaterialFields = false;
    quZhouXE.nestsOrganisationalItems = true;

    RegionTraits jinHuaHengDian;
    jinHuaHengDian.agentCode = QStringLiteral("TenderCostConsultant");
    jinHuaHengDian.agentLegalCode = QStringLiteral("TenderCostfictitiousPerson");
    jinHuaHengDian.readsPreface = false;
    jinHuaHengDian.tellsHostOfProjectInfo = false;
    jinHuaHengDian.editorsTakeTemplateOptions = false;
    jinHuaHengDian.readsAllMaterialFields = false;
    jinHuaHengDian.nestsOrganisationalItems = true;

    // HangZhouYuanLin's bid structure, organisational items, fee items and other items are
    // HangZhou's: the suites of TaiZhou's reading of those leave it out and its folder tests them.
    RegionTraits hangZhouYuanLin;
    // Empty means that no log line tells of a unit row; BidTree then checks that the line is
    // absent instead of looking for it.
    hangZhouYuanLin.unitRowLog.clear();
    hangZhouYuanLin.editorsTakeTemplateOptions = false;
    hangZhouYuanLin.readsAllMaterialFields = false;
    hangZhouYuanLin.nestsOrganisationalItems = true;
    hangZhouYuanLin.readsOrganisationalQuantity = true;
    hangZhouYuanLin.ownsOrganisationalItems = false;

    // The name is more than a label: it picks the templates folder, forms the source file names
    // expected in the log and ends the test name, so it must be unique and made of letters and
    // digits.
    return {
        {"TaiZhou", TaiZhou::TKVImportData::FunctionId,
            [] { return std::make_unique<TaiZhou::TKVImportData>(); }},
        {"QuZhouXE", QuZhouXE::TKVImportData::FunctionId,
            [] { return std::make_unique<QuZhouXE::TKVImportData>(); }, quZhouXE},
        {"JinHuaHengDian", JinHuaHengDian::TKVImportData::FunctionId,
            [] { return std::make_unique<JinHuaHengDian::TKVImportData>(); }, jinHuaHengDian},
        {"HangZhouYuanLin", HangZhouYuanLin::TKVImportData::FunctionId,
            [] { return std::make_unique<HangZhouYuanLin::TKVImportData>(); }, hangZhouYuanLin},
    };
}

// A name that matches no region removes nothing, so a misspelt one leaves the region in the suite.
std::vector<KindRegion> kindRegionsExcept(const std::vector<std::string>& names)
{
    std::vector<KindRegion> regions;
    for (const KindRegion& region : kindRegions()) {
        if (std::find(names.begin(), names.end(), region.name) == names.end())
            regions.push_back(region);
    }
    return regions;
}

std::vector<KindRegion> kindRegionsWhere(const std::function<bool(const RegionTraits&)>& trait)
{
    std::vector<KindRegion> regions;
    for (const KindRegion& region : kindRegions()) {
        if (trait(region.traits))
            regions.push_back(region);
    }
    return regions;
}

// Returned as a list of one because testing::ValuesIn takes a container; an unknown name gives an
// empty list.
std::vector<KindRegion> kindRegionNamed(const std::string& name)
{
    std::vector<KindRegion> regions;
    for (const KindRegion& region : kindRegions()) {
        if (region.name == name)
            regions.push_back(region);
    }
    return regions;
}

std::string regionName(const ::testing::TestParamInfo<KindRegion>& info) { return info.param.name; }

// The call is recorded before the hook runs, so a hook that looks at the host's record finds this
// call in it. The hook is optional, and calling an empty std::function would throw.
void ProbeHost::jobReady(int bidNodeId, NUXModel jobModel)
{
    RecordingHost::jobReady(bidNodeId, jobModel);
    if (onJobReady)
        onJobReady(bidNodeId, jobModel);
}

namespace {

// Both places are filled by one call of arg, so a percent sign in the first value can't be taken
// for a place.
QString templatePath(const std::string& region, const char* file)
{
    return QStringLiteral(TENDERINTAKE_TEMPLATES_DIR "/%1/%2")
        .arg(QString::fromStdString(region), QLatin1String(file));
}

// The host's template id of the region in the tests.
QString templateId(const KindRegion& region) { return QString::number(1000 + region.functionId); }

} // namespace

// The locale codec belongs to the whole process and is not put back, so it also holds for suites
// that run later in the same program.
void KindTest::SetUpTestSuite()
{
    // Tender texts reach the log whole only in a codec that holds them.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
}

void KindTest::SetUp()
{
    ASSERT_TRUE(workDir.isValid());
    workPath = workDir.path() + QLatin1Char('/');
    hostModel = NUXTemplate::createModel(templatePath(GetParam().name, "project.json"));
    // The host's id for the region and the id that initWith writes into the request both come from
    // templateId, so they agree.
    host.templateIds.insert(GetParam().functionId, templateId(GetParam()));
    TKVRunContext& context = TKVRunContext::instance();
    context.setCallback(&host);
    context.setModel(hostModel);
    importer = GetParam().create();
    markLog();
}

// The importer goes first, while the context still holds the host and the model. The callback is
// then cleared because it points at a member that is destroyed with the fixture.
void KindTest::TearDown()
{
    importer.reset();
    TKVRunContext& context = TKVRunContext::instance();
    context.setCallback(nullptr);
    context.setModel(NUXModel());
    context.setRequest({});
}

QString KindTest::region() const { return QString::fromStdString(GetParam().name); }

const RegionTraits& KindTest::traits() const { return GetParam().traits; }

// The folder is TaiZhou's whatever region runs: the regions of the kind read the same tenders.
QString KindTest::fixture(const QString& name)
{
    return QStringLiteral(TENDERINTAKE_FIXTURES "/TaiZhou/") + name;
}

// The counter gives tender-1.xml, tender-2.xml and so on, so a test can write several tenders
// without overwriting one. The file is closed when the function returns, before the caller can
// load it.
QString KindTest::writeTender(const QByteArray& xml)
{
    const QString path = workPath + QStringLiteral("tender-%1.xml").arg(++m_tenders);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + xml);
    return path;
}

// init takes no arguments, so the request must be in the context before it is called. Each call
// replaces the whole request, which lets one test move on to another tender.
void KindTest::initWith(const QString& tenderPath)
{
    QJsonObject request;
    request.insert(TKVRequestKeys::JobTplTypeID, templateId(GetParam()));
    request.insert(TKVRequestKeys::FilePath, tenderPath);
    request.insert(TKVRequestKeys::WorkPath, workPath);
    request.insert(TKVRequestKeys::RegionPath, workPath);
    TKVRunContext::instance().setRequest(request);
    importer->init();
}

void KindTest::initTree(const QString& tenderPath)
{
    initWith(tenderPath);
    importer->initBidNodeTbl(hostTable(TKVTableNames::BidNode));
}

// Clearing the record leaves a test with only the host calls of what it does next; the log mark is
// not moved.
void KindTest::initProject(const QString& tenderPath)
{
    initTree(tenderPath);
    importer->importProjectInfo(hostModel);
    host.clearCalls();
}

NUXModel KindTest::newJobModel() const
{
    const NUXModel job = NUXTemplate::createModel(templatePath(GetParam().name, "job.json"));
    // The host gives every new organisational item its formula row.
    addHostJobRules(job);
    return job;
}

// importJobModelInfo answers false when the unit was imported and true when it was not, hence
// EXPECT_FALSE. The job model is returned in either case.
NUXModel KindTest::importUnit(const QString& name)
{
    const NUXModel job = newJobModel();
    EXPECT_FALSE(importer->importJobModelInfo(job, bidRowNamed(name, 2))) << name.toStdString();
    return job;
}

NUXTable KindTest::hostTable(const QString& name) const { return hostModel[0].findTable(name); }

NUXTable KindTest::jobTable(const NUXModel& job, const QString& name)
{
    return job[0].findTable(name);
}

QList<NUXRecord> KindTest::bidRows(int nodeType) const
{
    return rowsOf(hostTable(TKVTableNames::BidNode), F::NodeType, nodeType);
}

// The loop runs to the end, so of several rows with one name the last is returned, unlike rowWith,
// which takes the first.
NUXRecord KindTest::bidRowNamed(const QString& name, int nodeType) const
{
    NUXRecord found;
    for (const NUXRecord& row : bidRows(nodeType)) {
        if (row.asString(F::NodeName) == name)
            found = row;
    }
    return found;
}

void KindTest::markLog() { m_log = TestLogReader(); }

QStringList KindTest::logLinesWith(const QString& text) const
{
    QStringList found;
    for (const QString& line : m_log.linesSinceMark()) {
        if (line.contains(text))
            found.append(line);
    }
    return found;
}

QString KindTest::nodeFile() const
{
    return QStringLiteral("TKV%1EbiddingDataNode.cpp").arg(region());
}

QString KindTest::importerFile() const
{
    return QStringLiteral("TKV%1ImportData.cpp").arg(region());
}

// Without a field name every row is taken, and the value is not looked at.
QList<NUXRecord> rowsOf(const NUXTable& table, const QString& field, const QVariant& value)
{
    QList<NUXRecord> rows;
    for (int i = 0; i < table.recordCount(); ++i) {
        const NUXRecord row = table.record(i);
        if (field.isEmpty() || row.asVariant(field) == value)
            rows.append(row);
    }
    return rows;
}

NUXRecord rowWith(const NUXTable& table, const QString& field, const QVariant& value)
{
    const QList<NUXRecord> rows = rowsOf(table, field, value);
    return rows.isEmpty() ? NUXRecord() : rows.first();
}

} // namespace TaiZhouKind
