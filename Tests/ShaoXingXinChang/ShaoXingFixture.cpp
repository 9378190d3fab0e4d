/*
 * Supplies the parameters and shared steps for tests that run once per region. regions() holds the
 * table, and the fixtures read the current entry through GetParam() to choose the importer,
 * function id and model templates. ShaoXingUnit::SetUp reads the bid structure and the project
 * first, because importUnit finds its unit among the rows that step adds. The lookup helpers then
 * read the results out of the job model.
 */
#include "ShaoXingFixture.h"

#include "LiShui/TKVLiShuiImportData.h"
#include "ShaoXingKeQiao/TKVShaoXingKeQiaoImportData.h"
#include "ShaoXingShengZhou/TKVShaoXingShengZhouImportData.h"
#include "ShaoXingXinChang/TKVShaoXingXinChangImportData.h"
#include "YiWu/TKVYiWuImportData.h"

#include "Vocabulary/TKVVocabulary.h"

#include "TKVHostTemplates.h"

#include <stdexcept>

namespace ShaoXingTests {

namespace F = TKVFieldNames;

const std::vector<Region>& regions()
{
    // Built on the first call and kept, so references from region() stay valid. Entries are
    // positional and members left out take the header's defaults, which is why YiWu has to spell
    // out the 9 to reach nestsTitles.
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
    // A misspelt name stops the test here instead of running it with some other region.
    throw std::out_of_range(name);
}

void PrintTo(const Region& region, std::ostream* out) { *out << region.name; }

// Becomes the last part of the test's name, so names in regions() must be unique and hold only
// letters, digits or underscores.
std::string regionName(const ::testing::TestParamInfo<Region>& info) { return info.param.name; }

QString fixturePath(const QString& name)
{
    return QStringLiteral(TENDERINTAKE_FIXTURES "/ShaoXingXinChang/") + name;
}

TaiZhouLinHaiTests::KindRegion ShaoXingImport::region() const
{
    // The last value is the same for every region, unlike the three taken from the parameter.
    return {QLatin1String(GetParam().name), GetParam().functionId, GetParam().make,
        QStringLiteral("ShaoXingXinChang")};
}

NUXModel ShaoXingImport::createProjectModel() const
{
    return TKVHostTemplates().createProjectModel(QLatin1String(GetParam().name));
}

NUXModel ShaoXingImport::newJobModel() const
{
    return TKVHostTemplates().createJobModel(QLatin1String(GetParam().name));
}

NUXRecord ShaoXingImport::bidRow(int nodeType, const QString& nodeCode) const
{
    NUXRecord found;
    for (const NUXRecord& row : bidRows()) {
        // The loop goes on after a match, so a later row replaces an earlier one; with no match
        // the record stays null.
        if (row.asInteger(F::NodeType) == nodeType
            && (nodeCode.isEmpty() || row.asString(F::NodeCode) == nodeCode))
            found = row;
    }
    return found;
}

// ---------------------------------------------------------------------------------------------

void ShaoXingUnit::SetUp()
{
    ShaoXingImport::SetUp();
    importer->initBidNodeTbl(bidNodes());
    importer->importProjectInfo(project);
    // Cleared last, so a test counts only the calls its own import makes.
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
    // No match gives a null record, not a failure, so tests can check that a row is absent.
    const QList<NUXRecord> found = rows(name, field, value);
    return found.isEmpty() ? NUXRecord() : found.first();
}

NUXRecord ShaoXingUnit::formulaOf(const NUXRecord& item) const
{
    return row(TKVTableNames::CSXMFormulaEstiItem, F::MeasureItemID, item.id());
}

} // namespace ShaoXingTests
