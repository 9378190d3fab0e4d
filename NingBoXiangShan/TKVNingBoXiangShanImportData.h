#pragma once

// The importer of the NingBoXiangShan tender format. Its files are of the TaiZhouLinHai kind and
// read as TaiZhouLinHai's almost everywhere; the region's own classes are where it differs: the
// unit trades, the tender materials, the sections a unit makes, the bills, the standard fee rates.

#include "TaiZhouLinHai/TKVTaiZhouLinHaiImportData.h"

namespace NingBoXiangShan {

class TKVImportData : public TaiZhouLinHai::TKVImportData
{
public:
    static constexpr int FunctionId = 363;

    TKVImportData();

protected:
    bool copiesOptionsWithoutContent() const override;

    std::unique_ptr<TaiZhouLinHai::TKVBidNode> createBidNode(
        const MRWXMLNode& element, const NUXRecord& project) override;
    std::unique_ptr<TaiZhouLinHai::TKVEbiddingDataNode> createZBMaterialNode(
        const MRWXMLNode& element) override;
    std::unique_ptr<TaiZhouLinHai::TKVJobNode> createJobNode(
        const MRWXMLNode& element, const NUXRecord& bidNode) override;
};

} // namespace NingBoXiangShan
