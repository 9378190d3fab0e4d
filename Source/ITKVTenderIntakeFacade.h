#pragma once

#include "NUXModel.h"

#include <QJsonDocument>

class ITKVImportHost;

// What the host drives: the plug-in's only object across its boundary.
class ITKVTenderIntakeFacade
{
public:
    virtual ~ITKVTenderIntakeFacade() = default;
    // Returns the run context's address; the host need not use it.
    virtual void* setCallback(ITKVImportHost* host) = 0;
    virtual void init(NUXModel model, QJsonDocument request) = 0;
    virtual void reset() = 0;
    // Each import answers true only when no importer is selected.
    virtual bool initBidNodeTbl(NUXTable bidNodeTable) = 0;
    virtual bool importProjectInfo(NUXModel model) = 0;
    virtual bool importBidEditorModelInfo(NUXModel jobModel, NUXRecord bidNode) = 0;
    virtual bool importBuildingEditorModelInfo(NUXModel jobModel, NUXRecord bidNode) = 0;
    virtual bool importJobModelInfo(NUXModel jobModel, NUXRecord bidNode) = 0;
};

extern "C" ITKVTenderIntakeFacade* getTenderIntakeFacade();
using GetTenderIntakeFacadeFunction = ITKVTenderIntakeFacade* (*)();
