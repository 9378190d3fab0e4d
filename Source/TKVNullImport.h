#pragma once

#include "ITKVImport.h"

// Stands in when no region serves the template id: every operation does nothing.
class TKVNullImport : public ITKVImport
{
public:
    QString templateIdList() override;
    void init() override;
    bool initBidNodeTbl(NUXTable bidNodeTable) override;
    bool importProjectInfo(NUXModel model) override;
    bool importBidEditorModelInfo(NUXModel jobModel, NUXRecord bidNode) override;
    bool importBuildingEditorModelInfo(NUXModel jobModel, NUXRecord bidNode) override;
    bool importJobModelInfo(NUXModel jobModel, NUXRecord bidNode) override;

    // The unit import that imports nothing; also the editor imports of regions without editors.
    static bool skipImport(NUXModel jobModel, NUXRecord bidNode);
};
