#pragma once

// The importer of the ShaoXingShengZhou tender format: ShaoXingXinChang's format under its own
// host function, whose organisational items carry no reference-rate remark.

#include "ShaoXingXinChang/TKVShaoXingXinChangImportData.h"

namespace ShaoXingShengZhou {

class TKVImportData : public ShaoXingXinChang::TKVImportData
{
public:
    static constexpr int FunctionId = 352;

    TKVImportData();

protected:
    std::unique_ptr<TaiZhouLinHai::TKVJobNode> createJobNode(
        const MRWXMLNode& element, const NUXRecord& bidNode) override;
};

} // namespace ShaoXingShengZhou
