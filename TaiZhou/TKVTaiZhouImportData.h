#pragma once

#include "Source/TKVImportDataBase.h"

namespace TaiZhou {

// The TaiZhou importer; its tender format is not imported yet.
class TKVImportData : public TKVPendingImportData
{
public:
    static constexpr int FunctionId = 59;
    TKVImportData()
        : TKVPendingImportData(FunctionId)
    { }
};

} // namespace TaiZhou
