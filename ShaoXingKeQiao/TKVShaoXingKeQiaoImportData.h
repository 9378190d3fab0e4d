#pragma once

// The importer of the ShaoXingKeQiao tender format: ShaoXingXinChang's importer under host
// function 342, with this format's project information, tender materials and unit job.

#include "ShaoXingXinChang/TKVShaoXingXinChangImportData.h"

namespace ShaoXingKeQiao {

class TKVImportData : public ShaoXingXinChang::TKVImportData
{
public:
    static constexpr int FunctionId = 342;

    TKVImportData();

protected:
    std::unique_ptr<TaiZhouLinHai::TKVEbiddingDataNode> createProjectInfoNode(
        const MRWXMLNode& element) override;
    std::unique_ptr<TaiZhouLinHai::TKVEbiddingDataNode> createZBMaterialNode(
        const MRWXMLNode& element) override;
    std::unique_ptr<TaiZhouLinHai::TKVJobNode> createJobNode(
        const MRWXMLNode& element, const NUXRecord& bidNode) override;
};

} // namespace ShaoXingKeQiao
