#pragma once

#include "Source/TKVImportDataBase.h"

namespace QuZhouXE {

// The QuZhouXE importer; its tender format is not imported yet.
class TKVImportData : public TKVPendingImportData
{
public:
    static constexpr int FunctionId = 61;
    TKVImportData()
        : TKVPendingImportData(FunctionId)
    { }
};

} // namespace QuZhouXE
