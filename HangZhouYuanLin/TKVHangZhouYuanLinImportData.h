#pragma once

#include "Source/TKVImportDataBase.h"

namespace HangZhouYuanLin {

// The HangZhouYuanLin importer; its tender format is not imported yet.
class TKVImportData : public TKVPendingImportData
{
public:
    static constexpr int FunctionId = 65;
    TKVImportData()
        : TKVPendingImportData(FunctionId)
    { }
};

} // namespace HangZhouYuanLin
