#pragma once

#include "Source/TKVImportDataBase.h"

namespace TaiZhouYuHuan {

// The TaiZhouYuHuan importer; its tender format is not imported yet.
class TKVImportData : public TKVPendingImportData
{
public:
    static constexpr int FunctionId = 38;
    TKVImportData()
        : TKVPendingImportData(FunctionId)
    { }
};

} // namespace TaiZhouYuHuan
