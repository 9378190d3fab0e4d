#pragma once

#include "Source/TKVImportDataBase.h"

namespace NingBoYinZhou {

// The NingBoYinZhou importer; its tender format is not imported yet.
class TKVImportData : public TKVPendingImportData
{
public:
    static constexpr int FunctionId = 343;
    TKVImportData()
        : TKVPendingImportData(FunctionId)
    { }
};

} // namespace NingBoYinZhou
