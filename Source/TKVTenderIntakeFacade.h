#pragma once

#include "Com/TKVEbiddingFactory.h"
#include "ITKVTenderIntakeFacade.h"

// Forwards the host's calls to the importer that the template id of the last init selected.
class TKVTenderIntakeFacade : public ITKVTenderIntakeFacade
{
public:
    TKVTenderIntakeFacade();
    ~TKVTenderIntakeFacade() override;

    void* setCallback(ITKVImportHost* host) override;
    void init(NUXModel model, QJsonDocument request) override;
    void reset() override;
    bool initBidNodeTbl(NUXTable bidNodeTable) override;
    bool importProjectInfo(NUXModel model) override;
    bool importBidEditorModelInfo(NUXModel jobModel, NUXRecord bidNode) override;
    bool importBuildingEditorModelInfo(NUXModel jobModel, NUXRecord bidNode) override;
    bool importJobModelInfo(NUXModel jobModel, NUXRecord bidNode) override;

    // The selected importer, or null.
    ITKVImport* importer();

private:
    void select(TKVImportFactory::ImporterPtr importer);

    TKVImportFactory::ImporterPtr m_importer;
    quint64 m_generation = 0;
};
