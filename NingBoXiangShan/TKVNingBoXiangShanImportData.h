#pragma once

#include "Source/TKVImportDataBase.h"

namespace NingBoXiangShan {

// The NingBoXiangShan importer; its tender format is not imported yet.
class TKVImportData : public TKVPendingImportData
{
public:
    static constexpr int FunctionId = 363;
    TKVImportData()
        : TKVPendingImportData(FunctionId)
    { }
};

} // namespace NingBoXiangShan
