#include "Com/TKVEbiddingFactory.h"

#include "Com/TKVRegionImporters.h"
#include "TKVLog.h"
#include "TKVNullImport.h"

namespace {
const char nullKey[] = "-1";

template<class Importer>
std::unique_ptr<ITKVImport> make()
{
    return std::make_unique<Importer>();
}
} // namespace

const std::vector<TKVImportFactory::Region>& TKVImportFactory::regions()
{
    static const std::vector<Region> list = {
        {"HangZhou", 4, make<HangZhou::TKVImportData>},
        {"TaiZhouYuHuan", 38, make<TaiZhouYuHuan::TKVImportData>},
        {"ShaoXingKeQiao", 342, make<ShaoXingKeQiao::TKVImportData>},
        {"ShaoXingXinChang", 89, make<ShaoXingXinChang::TKVImportData>},
        {"ShaoXingShengZhou", 352, make<ShaoXingShengZhou::TKVImportData>},
        {"YiWu", 91, make<YiWu::TKVImportData>},
        {"LiShui", 83, make<LiShui::TKVImportData>},
        {"TaiZhou", 59, make<TaiZhou::TKVImportData>},
        {"QuZhouXE", 61, make<QuZhouXE::TKVImportData>},
        {"JinHuaHengDian", 62, make<JinHuaHengDian::TKVImportData>},
        {"HangZhouYuanLin", 65, make<HangZhouYuanLin::TKVImportData>},
        {"WenZhouRuiAn", 341, make<WenZhouRuiAn::TKVImportData>},
        {"NingBoYinZhou", 343, make<NingBoYinZhou::TKVImportData>},
        {"TaiZhouLinHai", 353, make<TaiZhouLinHai::TKVImportData>},
        {"NingBoXiangShan", 363, make<NingBoXiangShan::TKVImportData>},
    };
    return list;
}

TKVImportFactory& TKVImportFactory::instance()
{
    static TKVImportFactory factory;
    return factory;
}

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
        const QString key = importer->templateIdList();
        m_importers.insert(key, importer);
    }
}

TKVImportFactory::ImporterPtr TKVImportFactory::find(const QString& id)
{
    // Walk a copy: the host is asked again for every list and could re-enter the registry.
    const QMap<QString, ImporterPtr> importers = m_importers;
    for (const ImporterPtr& importer : importers) {
        const QStringList ids = importer->templateIdList().split(QLatin1Char(','));
        if (ids.contains(id))
            return importer;
    }
    TKV_LOG(3, QStringLiteral("找不到导入执行类：") + id, "TKVImportFactory::find");
    return m_importers.value(QLatin1String(nullKey));
}

void TKVImportFactory::clear()
{
    m_importers.clear();
    ++m_generation;
    fillLoadState();
}

quint64 TKVImportFactory::generation() const { return m_generation; }

QStringList TKVImportFactory::keys() const { return m_importers.keys(); }
