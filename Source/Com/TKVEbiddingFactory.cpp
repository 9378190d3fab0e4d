/*
 * Keeps the regional importers and picks one by template id. The registry starts with the null
 * importer alone; registerImporters adds the regions, find searches them, and clear returns to the
 * start. Importers are shared, so one that is dropped here survives as long as another holder
 * keeps it.
 */
#include "Com/TKVEbiddingFactory.h"

#include "Com/TKVRegionImporters.h"
#include "TKVLog.h"
#include "TKVNullImport.h"

namespace {
const char nullKey[] = "-1";

// Gives the constructors of all regions one signature, so they fit in the same table; Importer
// must be default-constructible.
template<class Importer>
std::unique_ptr<ITKVImport> make()
{
    return std::make_unique<Importer>();
}
} // namespace

const std::vector<TKVImportFactory::Region>& TKVImportFactory::regions()
{
    // Built once, on first use. The order counts when two regions report the same id list, as the
    // later one then replaces the earlier.
    static const std::vector<Region> list = {
        {"HangZhou", HangZhou::TKVImportData::FunctionId, make<HangZhou::TKVImportData>},
        {"TaiZhouYuHuan", TaiZhouYuHuan::TKVImportData::FunctionId,
            make<TaiZhouYuHuan::TKVImportData>},
        {"ShaoXingKeQiao", ShaoXingKeQiao::TKVImportData::FunctionId,
            make<ShaoXingKeQiao::TKVImportData>},
        {"ShaoXingXinChang", ShaoXingXinChang::TKVImportData::FunctionId,
            make<ShaoXingXinChang::TKVImportData>},
        {"ShaoXingShengZhou", ShaoXingShengZhou::TKVImportData::FunctionId,
            make<ShaoXingShengZhou::TKVImportData>},
        {"YiWu", YiWu::TKVImportData::FunctionId, make<YiWu::TKVImportData>},
        {"LiShui", LiShui::TKVImportData::FunctionId, make<LiShui::TKVImportData>},
        {"TaiZhou", TaiZhou::TKVImportData::FunctionId, make<TaiZhou::TKVImportData>},
        {"QuZhouXE", QuZhouXE::TKVImportData::FunctionId, make<QuZhouXE::TKVImportData>},
        {"JinHuaHengDian", JinHuaHengDian::TKVImportData::FunctionId,
            make<JinHuaHengDian::TKVImportData>},
        {"HangZhouYuanLin", HangZhouYuanLin::TKVImportData::FunctionId,
            make<HangZhouYuanLin::TKVImportData>},
        {"WenZhouRuiAn", WenZhouRuiAn::TKVImportData::FunctionId,
            make<WenZhouRuiAn::TKVImportData>},
        {"NingBoYinZhou", NingBoYinZhou::TKVImportData::FunctionId,
            make<NingBoYinZhou::TKVImportData>},
        {"TaiZhouLinHai", TaiZhouLinHai::TKVImportData::FunctionId,
            make<TaiZhouLinHai::TKVImportData>},
        {"NingBoXiangShan", NingBoXiangShan::TKVImportData::FunctionId,
            make<NingBoXiangShan::TKVImportData>},
    };
    return list;
}

TKVImportFactory& TKVImportFactory::instance()
{
    static TKVImportFactory factory;
    return factory;
}

// Loading the null importer here gives find something to return even before registerImporters has
// run.
TKVImportFactory::TKVImportFactory() { fillLoadState(); }

void TKVImportFactory::fillLoadState()
{
    m_importers.insert(QLatin1String(nullKey), std::make_shared<TKVNullImport>());
}

void TKVImportFactory::registerImporters()
{
    // A displaced importer lives on while a facade still holds it.
    for (const Region& region : regions()) {
        ImporterPtr importer = region.create();
        // The whole list text is one key: "12,15" makes a single entry, not two.
        const QString key = importer->templateIdList();
        m_importers.insert(key, importer);
    }
}

TKVImportFactory::ImporterPtr TKVImportFactory::find(const QString& id)
{
    // Walk a copy: the host is asked again for every list and could re-enter the registry.
    const QMap<QString, ImporterPtr> importers = m_importers;
    for (const ImporterPtr& importer : importers) {
        // The list is asked for afresh and the key ignored, so a list changed since registration
        // is honoured.
        const QStringList ids = importer->templateIdList().split(QLatin1Char(','));
        // Whole ids are compared: "1" does not match "12,15". Blanks are not trimmed, so "12, 15"
        // would not match "15".
        if (ids.contains(id))
            return importer;
    }
    TKV_LOG(3, QStringLiteral("找不到导入执行类：") + id, "TKVImportFactory::find");
    return m_importers.value(QLatin1String(nullKey));
}

void TKVImportFactory::clear()
{
    m_importers.clear();
    // Raised so that a holder can tell that its earlier selection is out of date.
    ++m_generation;
    fillLoadState();
}

quint64 TKVImportFactory::generation() const { return m_generation; }

QStringList TKVImportFactory::keys() const { return m_importers.keys(); }
