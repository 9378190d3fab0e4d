#pragma once

#include "Source/TKVImportDataBase.h"

namespace WenZhouRuiAn {

// The WenZhouRuiAn importer; its tender format is not imported yet.
class TKVImportData : public TKVPendingImportData
{
public:
    static constexpr int FunctionId = 341;
    TKVImportData()
        : TKVPendingImportData(FunctionId)
    { }
};

} // namespace WenZhouRuiAn
