/*
 * Connects the host to one importer. init fills the shared run context, registers the importers
 * and selects one by template id; the later import calls go to that importer. The importer
 * registry is shared between facades, so a generation number taken at selection tells whether the
 * selected importer still belongs to it.
 */
#include "TKVTenderIntakeFacade.h"

#include "GExport.h"
#include "TKVConfig.h"
#include "TKVLog.h"
#include "TKVRunContext.h"

TKVTenderIntakeFacade::TKVTenderIntakeFacade() = default;

// Destroying a facade also clears the shared registry, so other facades drop their importer at
// their next call.
TKVTenderIntakeFacade::~TKVTenderIntakeFacade() { reset(); }

void TKVTenderIntakeFacade::select(TKVImportFactory::ImporterPtr importer)
{
    m_importer = std::move(importer);
    // Taken at the moment of selection; importer() compares it with the factory's current number.
    m_generation = TKVImportFactory::instance().generation();
}

ITKVImport* TKVTenderIntakeFacade::importer()
{
    // Another facade may have cleared the shared registry since this one selected.
    if (m_importer && m_generation != TKVImportFactory::instance().generation())
        m_importer.reset();
    return m_importer.get();
}

void* TKVTenderIntakeFacade::setCallback(ITKVImportHost* host)
{
    TKVRunContext::instance().setCallback(host);
    // The host gets the run context as an untyped pointer; it is a static object and must not be
    // deleted.
    return &TKVRunContext::instance();
}

void TKVTenderIntakeFacade::init(NUXModel model, QJsonDocument request)
{
    TKVRunContext& context = TKVRunContext::instance();
    context.setModel(model);
    TKV_LOG(1, QStringLiteral("开始执行导入电子标初始化...."), "TKVTenderIntakeFacade::init");
    // The template id is read from the request, so this has to come before jobTplTypeId.
    context.setRequest(request.object());
    const QString id = context.jobTplTypeId();
    if (id.isEmpty()) {
        // The request and the model are new: an earlier importer must not run against them.
        select(nullptr);
        TKV_LOG(3, QStringLiteral("模板ID为空"), "TKVTenderIntakeFacade::init");
        return;
    }
    TKVImportFactory& factory = TKVImportFactory::instance();
    // The registry has to be filled before find, as an earlier reset may have emptied it.
    factory.registerImporters();
    select(factory.find(id));
    try {
        m_importer->init();
    } catch (...) {
        // An importer that could not load its tender serves nothing.
        select(nullptr);
        // The host still gets the exception, but the selection is empty by then, so later import
        // calls return true at once.
        throw;
    }
    TKV_LOG(1, QStringLiteral("当前模板ID : ") + id, "TKVTenderIntakeFacade::init");
    TKV_LOG(1, QStringLiteral("接口功能映射表的功能ID : ") + m_importer->templateIdList(),
        "TKVTenderIntakeFacade::init");
}

void TKVTenderIntakeFacade::reset()
{
    TKVImportFactory::instance().clear();
    select(nullptr);
}

bool TKVTenderIntakeFacade::initBidNodeTbl(NUXTable bidNodeTable)
{
    ITKVImport* selected = importer();
    // True means that no importer is selected, false that the call was passed on. The importer's
    // own result is not reported: an importer that returns false and one that returns true both
    // give false here. The four import methods below follow the same rule.
    if (!selected)
        return true;
    TKV_LOG(1, QStringLiteral("开始初始化临时标段表...."), "TKVTenderIntakeFacade::initBidNodeTbl");
    selected->initBidNodeTbl(bidNodeTable);
    return false;
}

bool TKVTenderIntakeFacade::importProjectInfo(NUXModel model)
{
    ITKVImport* selected = importer();
    if (!selected)
        return true;
    selected->importProjectInfo(model);
    return false;
}

bool TKVTenderIntakeFacade::importBidEditorModelInfo(NUXModel jobModel, NUXRecord bidNode)
{
    ITKVImport* selected = importer();
    if (!selected)
        return true;
    selected->importBidEditorModelInfo(jobModel, bidNode);
    return false;
}

bool TKVTenderIntakeFacade::importBuildingEditorModelInfo(NUXModel jobModel, NUXRecord bidNode)
{
    ITKVImport* selected = importer();
    if (!selected)
        return true;
    selected->importBuildingEditorModelInfo(jobModel, bidNode);
    return false;
}

bool TKVTenderIntakeFacade::importJobModelInfo(NUXModel jobModel, NUXRecord bidNode)
{
    ITKVImport* selected = importer();
    if (!selected)
        return true;
    selected->importJobModelInfo(jobModel, bidNode);
    return false;
}

G_PLUGIN_EXPORT ITKVTenderIntakeFacade* getTenderIntakeFacade()
{
    // Each call makes a new facade, while the run context and the registry behind them are shared.
    auto* facade = new TKVTenderIntakeFacade;
    TKVConfig::instance();
    logger();
    return facade;
}
