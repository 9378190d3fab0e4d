#pragma once

#include "ITKVTenderIntakeFacade.h"

#include "NUXModel.h"

#include <QList>

// The BidNode rows the host imports as units (NodeType 3, 4 and 2), in tree order: depth first
// along PID from the rows without a parent, siblings in table order. Rows that no root reaches
// (a PID cycle) follow in table order, so that no unit is left out.
QList<NUXRecord> unitRowsInTreeOrder(const NUXTable& bidNodes);

// The facade operation the host calls for a BidNode row of the type, with its name.
struct TKVUnitImport
{
    const char* name;
    bool (ITKVTenderIntakeFacade::*operation)(NUXModel, NUXRecord);
};
// importBidEditorModelInfo for NodeType 3, importBuildingEditorModelInfo for 4,
// importJobModelInfo for any other.
TKVUnitImport unitImportOf(int nodeType);
