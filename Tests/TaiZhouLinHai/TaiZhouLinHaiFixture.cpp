/*
 * Sets up an importer for one region on a tender file, with a recording host and a project model,
 * and offers lookups into the resulting rows. SetUp registers the host and the project in the
 * TKVRunContext singleton before loadTender sets the request, creates the region's importer and
 * runs its init. The region's name also selects the template folder and the expected log file
 * names, so it must match both. TearDown empties the singleton again, as it outlives each test.
 */
#include "TaiZhouLinHaiFixture.h"

#include "NingBoXiangShan/TKVNingBoXiangShanImportData.h"
#include "NingBoYinZhou/TKVNingBoYinZhouImportData.h"
#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"
#include "NUXTemplate.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>

namespace TaiZhouLinHaiTests {

// The region carries a factory and not an importer, because every loadTender needs a new one.
KindRegion taiZhouLinHaiRegion(const QString& fixtures)
{
    return {QStringLiteral("TaiZhouLinHai"), TaiZhouLinHai::TKVImportData::FunctionId,
        [] { return std::make_unique<TaiZhouLinHai::TKVImportData>(); }, fixtures};
}

KindRegion ningBoYinZhouRegion(const QString& fixtures)
{
    return {QStringLiteral("NingBoYinZhou"), NingBoYinZhou::TKVImportData::FunctionId,
        [] { return std::make_unique<NingBoYinZhou::TKVImportData>(); }, fixtures};
}

KindRegion ningBoXiangShanRegion(const QString& fixtures)
{
    return {QStringLiteral("NingBoXiangShan"), NingBoXiangShan::TKVImportData::FunctionId,
        [] { return std::make_unique<NingBoXiangShan::TKVImportData>(); }, fixtures};
}

::testing::internal::ParamGenerator<KindRegion> regionsOfTheKind()
{
    // The NingBoXiangShan region is not in this list, so a suite meant to cover it has to name it
    // itself.
    return ::testing::Values(taiZhouLinHaiRegion(), ningBoYinZhouRegion());
}

std::string regionName(const ::testing::TestParamInfo<KindRegion>& info)
{
    // GoogleTest accepts only letters, digits and underscores in a parameter's name, and each name
    // must be unique within the suite.
    return info.param.name.toStdString();
}

// GoogleTest finds this by argument-dependent lookup and prints the region's name in failures
// instead of its raw bytes.
void PrintTo(const KindRegion& region, std::ostream* out) { *out << region.name.toStdString(); }

QString fixturePath(const QString& name, const QString& folder)
{
    return QStringLiteral(TENDERINTAKE_FIXTURES "/") + folder + QLatin1Char('/') + name;
}

QString projectTemplatePath(const QString& region)
{
    return QStringLiteral(TENDERINTAKE_SOURCE_DIR "/Platform/Host/templates/") + region
        + QStringLiteral("/project.json");
}

QString jobTemplatePath(const QString& region)
{
    return QStringLiteral(TENDERINTAKE_SOURCE_DIR "/Platform/Host/templates/") + region
        + QStringLiteral("/job.json");
}

KindRegion ImportFixture::region() const { return taiZhouLinHaiRegion(); }

QString ImportFixture::initialTender() const { return QStringLiteral("tender.xml"); }

NUXModel ImportFixture::createProjectModel() const
{
    return NUXTemplate::createModel(projectTemplatePath(m_region.name));
}

QString ImportFixture::nodeLogFile() const
{
    // TaiZhouLinHai gives TKVTaiZhouLinHaiEbiddingDataNode.cpp; the E after the marker is no
    // digit, so arg() still reads it as %1.
    return QStringLiteral("TKV%1EbiddingDataNode.cpp").arg(m_region.name);
}

QString ImportFixture::importerLogFile() const
{
    return QStringLiteral("TKV%1ImportData.cpp").arg(m_region.name);
}

void ImportFixture::SetUp()
{
    ASSERT_TRUE(folder.isValid());
    m_region = region();
    // The host's template id for this function and the id in loadTender's request are the same
    // constant and must stay equal.
    host.templateIds.insert(m_region.functionId, TemplateId);
    TKVRunContext::instance().setCallback(&host);
    project = createProjectModel();
    TKVRunContext::instance().setModel(project);
    loadTender(initialTender());
}

void ImportFixture::TearDown()
{
    // The importer goes first, while the context still holds the host and the model it was created
    // with.
    importer.reset();
    TKVRunContext::instance().setCallback(nullptr);
    TKVRunContext::instance().setModel(NUXModel());
    TKVRunContext::instance().setRequest({});
}

void ImportFixture::loadTender(const QString& path)
{
    const QString file = QDir::isAbsolutePath(path) ? path : fixturePath(path, m_region.fixtures);
    // The extras go in first, so the two keys inserted below win over extras of the same name.
    QJsonObject request = requestExtras;
    request.insert(TKVRequestKeys::JobTplTypeID, TemplateId);
    request.insert(TKVRequestKeys::FilePath, file);
    TKVRunContext::instance().setRequest(request);
    // The assignment destroys the previous importer, so pointers to its nodes end here. The
    // project model is not created anew: a second load starts with the rows already in it.
    importer = m_region.create();
    importer->init();
}

void ImportFixture::loadTenderText(const QString& xml)
{
    // The counter gives tender-1.xml, tender-2.xml and so on, so a later text never overwrites an
    // earlier file.
    const QString path = folder.filePath(QStringLiteral("tender-%1.xml").arg(++m_tenderFiles));
    QFile file(path);
    // A failed ASSERT leaves only this function; the calling test goes on with the importer it had
    // before.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml.toUtf8());
    // Closing flushes the text to disk before the importer opens the file by its path.
    file.close();
    loadTender(path);
}

NUXTable ImportFixture::hostTable(const QString& name) const { return project[0].findTable(name); }

NUXTable ImportFixture::bidNodes() const { return hostTable(TKVTableNames::BidNode); }

QList<NUXRecord> ImportFixture::bidRows() const
{
    QList<NUXRecord> rows;
    const NUXTable table = bidNodes();
    for (int i = 0; i < table.recordCount(); ++i)
        rows.append(table[i]);
    return rows;
}

NUXRecord ImportFixture::bidRow(int nodeType, const QString& ownerGuid, bool last) const
{
    // Stays null when nothing matches. An empty ownerGuid matches any row: with node types 1, 2, 2
    // a search for 2 gives the second row, or the third when last is set.
    NUXRecord found;
    for (const NUXRecord& row : bidRows()) {
        if (row.asInteger(TKVFieldNames::NodeType) == nodeType
            && (ownerGuid.isEmpty() || row.asString(TKVFieldNames::OwnerGUID) == ownerGuid)) {
            found = row;
            if (!last)
                break;
        }
    }
    return found;
}

NUXModel ImportFixture::newJobModel() const
{
    return NUXTemplate::createModel(jobTemplatePath(m_region.name));
}

QString ImportFixture::projectInfo(const QString& keyField, const QString& key, int titleId) const
{
    const NUXTable info = hostTable(TKVTableNames::ProjectInfo);
    for (int i = 0; i < info.recordCount(); ++i) {
        const NUXRecord row = info[i];
        if (row.asString(keyField) == key
            && row.asInteger(TKVFieldNames::ProjectInfoTitleID) == titleId)
            return row.asString(TKVFieldNames::Content);
    }
    // The marker lets a test tell a missing row from one whose content is empty.
    return QStringLiteral("<no row>");
}

QStringList ImportFixture::unitCalls() const
{
    // Order and repeats are kept, so a test can check both the sequence and the number of these
    // two calls.
    QStringList names;
    for (const QString& name : host.callNames()) {
        if (name == QLatin1String("jobReady") || name == QLatin1String("dealProvisionalBQ"))
            names.append(name);
    }
    return names;
}

QList<NUXRecord> ImportFixture::rowsOf(
    const NUXModel& model, const QString& table, const QString& field, const QVariant& value)
{
    QList<NUXRecord> found;
    const NUXTable t = model[0].findTable(table);
    // A table the model lacks gives an empty list, and an empty field name selects every row.
    for (int i = 0; !t.isNull() && i < t.recordCount(); ++i) {
        if (field.isEmpty() || t[i].asVariant(field) == value)
            found.append(t[i]);
    }
    return found;
}

} // namespace TaiZhouLinHaiTests
