#pragma once

#include "Source/TKVImportDataBase.h"

namespace JinHuaHengDian {

// The JinHuaHengDian importer; its tender format is not imported yet.
class TKVImportData : public TKVPendingImportData
{
public:
    static constexpr int FunctionId = 62;
    TKVImportData()
        : TKVPendingImportData(FunctionId)
    { }
};

} // namespace JinHuaHengDian
