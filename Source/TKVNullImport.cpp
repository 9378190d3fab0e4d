/*
 * Answers the importer interface without reading or writing any model: the bool calls return
 * false, the three editor and unit imports by way of skipImport.
 */
#include "TKVNullImport.h"

QString TKVNullImport::templateIdList() { return QStringLiteral("-1"); }

void TKVNullImport::init() { }

bool TKVNullImport::initBidNodeTbl(NUXTable) { return false; }

bool TKVNullImport::importProjectInfo(NUXModel) { return false; }

bool TKVNullImport::importBidEditorModelInfo(NUXModel jobModel, NUXRecord bidNode)
{
    return skipImport(jobModel, bidNode);
}

bool TKVNullImport::importBuildingEditorModelInfo(NUXModel jobModel, NUXRecord bidNode)
{
    return skipImport(jobModel, bidNode);
}

bool TKVNullImport::importJobModelInfo(NUXModel jobModel, NUXRecord bidNode)
{
    return skipImport(jobModel, bidNode);
}

// Both parameters stay unnamed because neither is read.
bool TKVNullImport::skipImport(NUXModel, NUXRecord) { return false; }
