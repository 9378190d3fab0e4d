#pragma once

#include "Source/TKVImportDataBase.h"

namespace ShaoXingXinChang {

// The ShaoXingXinChang importer; its tender format is not imported yet.
class TKVImportData : public TKVPendingImportData
{
public:
    static constexpr int FunctionId = 89;
    TKVImportData()
        : TKVPendingImportData(FunctionId)
    { }
};

} // namespace ShaoXingXinChang
