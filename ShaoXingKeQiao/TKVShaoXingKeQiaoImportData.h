#pragma once

#include "Source/TKVImportDataBase.h"

namespace ShaoXingKeQiao {

// The ShaoXingKeQiao importer; its tender format is not imported yet.
class TKVImportData : public TKVPendingImportData
{
public:
    static constexpr int FunctionId = 342;
    TKVImportData()
        : TKVPendingImportData(FunctionId)
    { }
};

} // namespace ShaoXingKeQiao
