/*
 * Interface through which the registry holds regional importers and callers run the steps of an
 * import.
 */
#pragma once

#include "NUXModel.h"

#include <QString>

// One regional importer.
class ITKVImport
{
public:
    virtual ~ITKVImport() = default;
    // Comma-separated ids; the registry files the importer under this text.
    virtual QString templateIdList() = 0;
    virtual void init() = 0;
    virtual bool initBidNodeTbl(NUXTable bidNodeTable) = 0;
    virtual bool importProjectInfo(NUXModel model) = 0;
    virtual bool importBidEditorModelInfo(NUXModel jobModel, NUXRecord bidNode) = 0;
    virtual bool importBuildingEditorModelInfo(NUXModel jobModel, NUXRecord bidNode) = 0;
    virtual bool importJobModelInfo(NUXModel jobModel, NUXRecord bidNode) = 0;
};
