#pragma once

#include "Source/TKVImportDataBase.h"

namespace TaiZhouLinHai {

// The TaiZhouLinHai importer; its tender format is not imported yet.
class TKVImportData : public TKVPendingImportData
{
public:
    static constexpr int FunctionId = 353;
    TKVImportData()
        : TKVPendingImportData(FunctionId)
    {
    }
};

} // namespace TaiZhouLinHai
