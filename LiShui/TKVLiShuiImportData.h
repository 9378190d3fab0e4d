#pragma once

// The importer of the LiShui tender format: ShaoXingXinChang's format under its own host
// function, with organisational items as ShaoXingShengZhou reads them but typed by a table of
// its own.

#include "ShaoXingXinChang/TKVShaoXingXinChangImportData.h"

namespace LiShui {

class TKVImportData : public ShaoXingXinChang::TKVImportData
{
public:
    static constexpr int FunctionId = 83;

    TKVImportData();

protected:
    std::unique_ptr<TaiZhouLinHai::TKVJobNode> createJobNode(
        const MRWXMLNode& element, const NUXRecord& bidNode) override;
};

} // namespace LiShui
