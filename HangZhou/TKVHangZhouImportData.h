#pragma once

#include "Source/TKVImportDataBase.h"

namespace HangZhou {

// The HangZhou importer; its tender format is not imported yet.
class TKVImportData : public TKVPendingImportData
{
public:
    static constexpr int FunctionId = 4;
    TKVImportData()
        : TKVPendingImportData(FunctionId)
    {
    }
};

} // namespace HangZhou
