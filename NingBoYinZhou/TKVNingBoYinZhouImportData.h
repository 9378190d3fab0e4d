#pragma once

// The importer of the NingBoYinZhou tender format, of the TaiZhouLinHai kind: its bid structure,
// code map and unit imports are TaiZhouLinHai's; the nodes it makes read the region's own
// sections.

#include "TaiZhouLinHai/TKVTaiZhouLinHaiImportData.h"

namespace NingBoYinZhou {

class TKVImportData : public TaiZhouLinHai::TKVImportData
{
public:
    static constexpr int FunctionId = 343;

    TKVImportData();

protected:
    // The tender sets no bid unit-price floating rates, so the units take none.
    void copyBidRateOptions(const NUXRecord& hostOption, const NUXRecord& jobOption) override;
    bool copiesOptionsWithoutContent() const override;

    std::unique_ptr<TaiZhouLinHai::TKVEbiddingDataNode> createOwnerProjectInfoNode(
        const MRWXMLNode& element) override;
    std::unique_ptr<TaiZhouLinHai::TKVEbiddingDataNode> createZBMaterialNode(
        const MRWXMLNode& element) override;
    std::unique_ptr<TaiZhouLinHai::TKVJobNode> createJobNode(
        const MRWXMLNode& element, const NUXRecord& bidNode) override;
};

} // namespace NingBoYinZhou
