/*
 * Builds the tender texts, project state and record lookups that the region tests run on. A test
 * loads a tender, calls buildProject() to fill the bid node table and the project, then
 * importUnit() to bring one unit into a job model. The static lookups afterwards read the tables
 * of that model's first dataset. The region() overrides settle which region a test runs for:
 * KindRegions takes it from the test parameter, XiangShan fixes it.
 */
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

std::vector<KindRegion> kindRegions()
{
    const QString fixtures = QStringLiteral("NingBoXiangShan");
    return {TaiZhouLinHaiTests::taiZhouLinHaiRegion(fixtures),
        TaiZhouLinHaiTests::ningBoXiangShanRegion(fixtures)};
}

QString unitTender(const QString& content, const QString& parties, const QString& materials)
{
    // The three texts go in through one arg() call, so a "%1" inside a text would not be replaced
    // in turn. Codes "B" and "U" stand in both the information tables and the lists, which ties
    // the content to its unit.
    return QStringLiteral("<招标文件><建设项目信息表 项目名称=\"P\"/><建设项目招标信息表 %1/>"
                          "<项目数据信息><整体工程信息表><单位工程信息表 单位工程代码=\"B\" "
                          "单位工程名称=\"楼\"><专业工程信息表 专业工程代码=\"U\" "
                          "专业工程名称=\"单位\"/></单位工程信息表></整体工程信息表>"
                          "<人材机汇总表>%2</人材机汇总表><单位工程列表 单位工程代码=\"B\">"
                          "<专业工程列表 专业工程代码=\"U\">%3</专业工程列表></单位工程列表>"
                          "</项目数据信息></招标文件>")
        .arg(parties, materials, content);
}

void KindFixture::buildProject()
{
    // Clearing comes last so that later checks of the host's calls see the unit import alone.
    importer->initBidNodeTbl(bidNodes());
    importer->importProjectInfo(project);
    host.clearCalls();
}

bool KindFixture::importUnit(const QString& code, const NUXModel& job)
{
    // The result is the importer's own: tests expect false for a unit whose node is there and true
    // once it is released.
    return importer->importJobModelInfo(job, bidRow(2, code));
}

QList<NUXRecord> KindFixture::rows(
    const NUXModel& model, const QString& table, const QString& field, const QVariant& value)
{
    QList<NUXRecord> found;
    const NUXTable t = model[0].findTable(table);
    for (int i = 0; i < t.recordCount(); ++i) {
        // An empty field name takes every row, and `value` is then ignored.
        if (field.isEmpty() || t[i].asVariant(field) == value)
            found.append(t[i]);
    }
    return found;
}

NUXRecord KindFixture::row(
    const NUXModel& model, const QString& table, const QString& field, const QVariant& value)
{
    const QList<NUXRecord> found = rows(model, table, field, value);
    // Without a match the caller gets a default-constructed record, not a failure.
    return found.isEmpty() ? NUXRecord() : found.first();
}

bool KindFixture::sameRows(
    const NUXModel& model, const NUXModel& other, const QString& table, QString* difference)
{
    const NUXTable a = model[0].findTable(table);
    const NUXTable b = other[0].findTable(table);
    // Equal counts are settled first, so index i is valid in both tables below.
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
            // Null flags are compared apart from values, so a null and a stored 0 count as
            // different.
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

KindRegion KindRegions::region() const { return GetParam(); }

bool KindRegions::isXiangShan() const
{
    return region().functionId == NingBoXiangShan::TKVImportData::FunctionId;
}

KindRegion XiangShan::region() const { return TaiZhouLinHaiTests::ningBoXiangShanRegion(); }

} // namespace NingBoXiangShanTests
