#include "ShaoXingFixture.h"

#include "LiShui/TKVLiShuiImportData.h"
#include "ShaoXingKeQiao/TKVShaoXingKeQiaoImportData.h"
#include "ShaoXingShengZhou/TKVShaoXingShengZhouImportData.h"
#include "ShaoXingXinChang/TKVShaoXingXinChangImportData.h"
#include "YiWu/TKVYiWuImportData.h"

#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

#include "TKVHostTemplates.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>

#include <stdexcept>

namespace ShaoXingTests {

namespace F = TKVFieldNames;

const std::vector<Region>& regions()
{
    static const std::vector<Region> list = {
        {"ShaoXingKeQiao", ShaoXingKeQiao::TKVImportData::FunctionId,
            [] { return std::make_unique<ShaoXingKeQiao::TKVImportData>(); }, false, true, true,
            true},
        {"ShaoXingXinChang", ShaoXingXinChang::TKVImportData::FunctionId,
            [] { return std::make_unique<ShaoXingXinChang::TKVImportData>(); }, true},
        {"ShaoXingShengZhou", ShaoXingShengZhou::TKVImportData::FunctionId,
            [] { return std::make_unique<ShaoXingShengZhou::TKVImportData>(); }, false},
        {"YiWu", YiWu::TKVImportData::FunctionId,
            [] { return std::make_unique<YiWu::TKVImportData>(); }, false, false, false, false, 9,
            true},
        {"LiShui", LiShui::TKVImportData::FunctionId,
            [] { return std::make_unique<LiShui::TKVImportData>(); }, false, false, false, false,
            1},
    };
    return list;
}

const Region& region(const char* name)
{
    for (const Region& entry : regions()) {
        if (qstrcmp(entry.name, name) == 0)
            return entry;
    }
    throw std::out_of_range(name);
}

void PrintTo(const Region& region, std::ostream* out) { *out << region.name; }

std::string regionName(const ::testing::TestParamInfo<Region>& info) { return info.param.name; }

QString fixturePath(const QString& name)
{
    return QStringLiteral(TENDERINTAKE_FIXTURES "/ShaoXingXinChang/") + name;
}

void ShaoXingImport::SetUp()
{
    ASSERT_TRUE(folder.isValid());
    host.templateIds.insert(GetParam().functionId, TemplateId);
    TKVRunContext::instance().setCallback(&host);
    project = TKVHostTemplates().createProjectModel(QLatin1String(GetParam().name));
    TKVRunContext::instance().setModel(project);
    loadTender(initialTender());
}

QString ShaoXingImport::initialTender() const { return QStringLiteral("tender.xml"); }

void ShaoXingImport::TearDown()
{
    importer.reset();
    TKVRunContext::instance().setCallback(nullptr);
    TKVRunContext::instance().setModel(NUXModel());
    TKVRunContext::instance().setRequest({});
}

void ShaoXingImport::loadTender(const QString& path)
{
    const QString file = QDir::isAbsolutePath(path) ? path : fixturePath(path);
    QJsonObject request = requestExtras;
    request.insert(TKVRequestKeys::JobTplTypeID, TemplateId);
    request.insert(TKVRequestKeys::FilePath, file);
    TKVRunContext::instance().setRequest(request);
    importer = GetParam().make();
    importer->init();
}

void ShaoXingImport::loadTenderText(const QString& xml)
{
    const QString path = folder.filePath(QStringLiteral("tender-%1.xml").arg(++m_tenderFiles));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml.toUtf8());
    file.close();
    loadTender(path);
}

NUXTable ShaoXingImport::hostTable(const QString& name) const { return project[0].findTable(name); }

NUXTable ShaoXingImport::bidNodes() const { return hostTable(TKVTableNames::BidNode); }

QList<NUXRecord> ShaoXingImport::bidRows() const { return rowsOf(project, TKVTableNames::BidNode); }

NUXRecord ShaoXingImport::bidRow(int nodeType, const QString& nodeCode) const
{
    NUXRecord found;
    for (const NUXRecord& row : bidRows()) {
        if (row.asInteger(F::NodeType) == nodeType
            && (nodeCode.isEmpty() || row.asString(F::NodeCode) == nodeCode))
            found = row;
    }
    return found;
}

NUXModel ShaoXingImport::newJobModel() const
{
    return TKVHostTemplates().createJobModel(QLatin1String(GetParam().name));
}

QString ShaoXingImport::projectInfo(const QString& keyField, const QString& key, int titleId) const
{
    for (const NUXRecord& row : rowsOf(project, TKVTableNames::ProjectInfo)) {
        if (row.asString(keyField) == key && row.asInteger(F::ProjectInfoTitleID) == titleId)
            return row.asString(F::Content);
    }
    return QStringLiteral("<no row>");
}

QList<NUXRecord> ShaoXingImport::rowsOf(
    const NUXModel& model, const QString& table, const QString& field, const QVariant& value)
{
    QList<NUXRecord> found;
    const NUXTable t = model[0].findTable(table);
    for (int i = 0; !t.isNull() && i < t.recordCount(); ++i) {
        if (field.isEmpty() || t[i].asVariant(field) == value)
            found.append(t[i]);
    }
    return found;
}

QString ShaoXingImport::nodeLogFile() const
{
    return QStringLiteral("TKV%1EbiddingDataNode.cpp").arg(QLatin1String(GetParam().name));
}

QString ShaoXingImport::importerLogFile() const
{
    return QStringLiteral("TKV%1ImportData.cpp").arg(QLatin1String(GetParam().name));
}

// ---------------------------------------------------------------------------------------------

void ShaoXingUnit::SetUp()
{
    ShaoXingImport::SetUp();
    importer->initBidNodeTbl(bidNodes());
    importer->importProjectInfo(project);
    host.clearCalls();
    job = newJobModel();
}

bool ShaoXingUnit::importUnit(const QString& code, NUXModel model)
{
    return importer->importJobModelInfo(model.isNull() ? job : model, bidRow(2, code));
}

NUXTable ShaoXingUnit::table(const QString& name) const { return job[0].findTable(name); }

QList<NUXRecord> ShaoXingUnit::rows(
    const QString& name, const QString& field, const QVariant& value) const
{
    return rowsOf(job, name, field, value);
}

NUXRecord ShaoXingUnit::row(const QString& name, const QString& field, const QVariant& value) const
{
    const QList<NUXRecord> found = rows(name, field, value);
    return found.isEmpty() ? NUXRecord() : found.first();
}

NUXRecord ShaoXingUnit::formulaOf(const NUXRecord& item) const
{
    return row(TKVTableNames::CSXMFormulaEstiItem, F::MeasureItemID, item.id());
}

QStringList ShaoXingUnit::unitCalls() const
{
    QStringList names;
    for (const QString& name : host.callNames()) {
        if (name == QLatin1String("jobReady") || name == QLatin1String("dealProvisionalBQ"))
            names.append(name);
    }
    return names;
}

} // namespace ShaoXingTests
