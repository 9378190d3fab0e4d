#pragma once

#include "Source/TKVImportDataBase.h"

namespace YiWu {

// The YiWu importer; its tender format is not imported yet.
class TKVImportData : public TKVPendingImportData
{
public:
    static constexpr int FunctionId = 91;
    TKVImportData()
        : TKVPendingImportData(FunctionId)
    { }
};

} // namespace YiWu
