#pragma once

#include "Source/TKVImportDataBase.h"

namespace LiShui {

// The LiShui importer; its tender format is not imported yet.
class TKVImportData : public TKVPendingImportData
{
public:
    static constexpr int FunctionId = 83;
    TKVImportData()
        : TKVPendingImportData(FunctionId)
    { }
};

} // namespace LiShui
