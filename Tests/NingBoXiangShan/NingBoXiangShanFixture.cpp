#include "NingBoXiangShanFixture.h"

#include "NingBoXiangShan/TKVNingBoXiangShanImportData.h"
#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

#include "NUXTemplate.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>

namespace NingBoXiangShanTests {

namespace F = TKVFieldNames;

const Region& taiZhouLinHai()
{
    static const Region region {"TaiZhouLinHai", TaiZhouLinHai::TKVImportData::FunctionId,
        [] { return std::make_unique<TaiZhouLinHai::TKVImportData>(); }};
    return region;
}

const Region& ningBoXiangShan()
{
    static const Region region {"NingBoXiangShan", NingBoXiangShan::TKVImportData::FunctionId,
        [] { return std::make_unique<NingBoXiangShan::TKVImportData>(); }};
    return region;
}

std::vector<Region> kindRegions() { return {taiZhouLinHai(), ningBoXiangShan()}; }

QString fixturePath(const QString& name)
{
    return QStringLiteral(TENDERINTAKE_FIXTURES "/NingBoXiangShan/") + name;
}

QString templatePath(const QString& region, const QString& file)
{
    return QStringLiteral(TENDERINTAKE_SOURCE_DIR "/Platform/Host/templates/%1/%2")
        .arg(region, file);
}

QString unitTender(const QString& content, const QString& parties, const QString& materials)
{
    return QStringLiteral("<招标文件><建设项目信息表 项目名称=\"P\"/><建设项目招标信息表 %1/>"
                          "<项目数据信息><整体工程信息表><单位工程信息表 单位工程代码=\"B\" "
                          "单位工程名称=\"楼\"><专业工程信息表 专业工程代码=\"U\" "
                          "专业工程名称=\"单位\"/></单位工程信息表></整体工程信息表>"
                          "<人材机汇总表>%2</人材机汇总表><单位工程列表 单位工程代码=\"B\">"
                          "<专业工程列表 专业工程代码=\"U\">%3</专业工程列表></单位工程列表>"
                          "</项目数据信息></招标文件>")
        .arg(parties, materials, content);
}

void KindFixture::SetUp()
{
    ASSERT_TRUE(folder.isValid());
    host.templateIds.insert(region().functionId, QStringLiteral("KIND-TPL"));
    TKVRunContext::instance().setCallback(&host);
    project = NUXTemplate::createModel(templatePath(region().name, QStringLiteral("project.json")));
    TKVRunContext::instance().setModel(project);
    loadTender(QStringLiteral("tender.xml"));
}

void KindFixture::TearDown()
{
    importer.reset();
    TKVRunContext::instance().setCallback(nullptr);
    TKVRunContext::instance().setModel(NUXModel());
    TKVRunContext::instance().setRequest({});
}

void KindFixture::loadTender(const QString& path)
{
    QJsonObject request;
    request.insert(TKVRequestKeys::JobTplTypeID, QStringLiteral("KIND-TPL"));
    request.insert(TKVRequestKeys::FilePath, QDir::isAbsolutePath(path) ? path : fixturePath(path));
    TKVRunContext::instance().setRequest(request);
    importer = region().create();
    importer->init();
}

void KindFixture::loadTenderText(const QString& xml)
{
    const QString path = folder.filePath(QStringLiteral("tender-%1.xml").arg(++m_tenderFiles));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml.toUtf8());
    file.close();
    loadTender(path);
}

void KindFixture::buildProject()
{
    importer->initBidNodeTbl(bidNodes());
    importer->importProjectInfo(project);
    host.clearCalls();
}

NUXTable KindFixture::hostTable(const QString& name) const { return project[0].findTable(name); }

NUXTable KindFixture::bidNodes() const { return hostTable(TKVTableNames::BidNode); }

NUXRecord KindFixture::bidRow(int nodeType, const QString& ownerGuid) const
{
    for (const NUXRecord& r : rows(project, TKVTableNames::BidNode, F::NodeType, nodeType)) {
        if (ownerGuid.isEmpty() || r.asString(F::OwnerGUID) == ownerGuid)
            return r;
    }
    return NUXRecord();
}

NUXModel KindFixture::newJobModel() const
{
    return NUXTemplate::createModel(templatePath(region().name, QStringLiteral("job.json")));
}

bool KindFixture::importUnit(const QString& code, const NUXModel& job)
{
    return importer->importJobModelInfo(job, bidRow(2, code));
}

QStringList KindFixture::unitCalls() const
{
    QStringList names;
    for (const QString& name : host.callNames()) {
        if (name == QLatin1String("jobReady") || name == QLatin1String("dealProvisionalBQ"))
            names.append(name);
    }
    return names;
}

QList<NUXRecord> KindFixture::rows(
    const NUXModel& model, const QString& table, const QString& field, const QVariant& value)
{
    QList<NUXRecord> found;
    const NUXTable t = model[0].findTable(table);
    for (int i = 0; i < t.recordCount(); ++i) {
        if (field.isEmpty() || t[i].asVariant(field) == value)
            found.append(t[i]);
    }
    return found;
}

NUXRecord KindFixture::row(
    const NUXModel& model, const QString& table, const QString& field, const QVariant& value)
{
    const QList<NUXRecord> found = rows(model, table, field, value);
    return found.isEmpty() ? NUXRecord() : found.first();
}

bool KindFixture::sameRows(
    const NUXModel& model, const NUXModel& other, const QString& table, QString* difference)
{
    const NUXTable a = model[0].findTable(table);
    const NUXTable b = other[0].findTable(table);
    if (a.recordCount() != b.recordCount()) {
        *difference = QStringLiteral("%1: %2 rows, not %3")
                          .arg(table)
                          .arg(a.recordCount())
                          .arg(b.recordCount());
        return false;
    }
    const NUXTableSchema schema = a.tableSchema();
    for (int i = 0; i < a.recordCount(); ++i) {
        for (int f = 0; f < schema.fieldCount(); ++f) {
            const QString name = schema.field(f).fieldName();
            const bool expression = schema.field(f).fieldKind() == nfkExpression;
            const bool same = a[i].isNull(name) == b[i].isNull(name)
                && (expression ? a[i].expression(name) == b[i].expression(name)
                               : a[i].asVariant(name) == b[i].asVariant(name));
            if (!same) {
                *difference = QStringLiteral("%1 row %2, %3").arg(table).arg(i).arg(name);
                return false;
            }
        }
    }
    return true;
}

const Region& KindRegions::region() const { return GetParam(); }

bool KindRegions::isXiangShan() const
{
    return region().functionId == ningBoXiangShan().functionId;
}

const Region& XiangShan::region() const { return ningBoXiangShan(); }

} // namespace NingBoXiangShanTests
