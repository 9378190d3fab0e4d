#pragma once

// The importer of the YiWu tender format: ShaoXingXinChang's format under its own host function,
// with the tender's file type in the run context, limit prices from the items' prices when that
// type is 1, titles nested to any depth and organisational items without a reference-rate
// remark.

#include "ShaoXingXinChang/TKVShaoXingXinChangImportData.h"

namespace YiWu {

class TKVImportData : public ShaoXingXinChang::TKVImportData
{
public:
    static constexpr int FunctionId = 91;

    TKVImportData();

protected:
    std::unique_ptr<TaiZhouLinHai::TKVEbiddingDataNode> createProjectInfoNode(
        const MRWXMLNode& element) override;
    std::unique_ptr<TaiZhouLinHai::TKVJobNode> createJobNode(
        const MRWXMLNode& element, const NUXRecord& bidNode) override;
};

} // namespace YiWu
