#pragma once

#include "Source/TKVImportDataBase.h"

namespace ShaoXingShengZhou {

// The ShaoXingShengZhou importer; its tender format is not imported yet.
class TKVImportData : public TKVPendingImportData
{
public:
    static constexpr int FunctionId = 352;
    TKVImportData()
        : TKVPendingImportData(FunctionId)
    { }
};

} // namespace ShaoXingShengZhou
