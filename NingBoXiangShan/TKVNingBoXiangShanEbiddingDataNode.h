#pragma once

// The bid structure and the tender materials of NingBoXiangShan: TaiZhouLinHai's, but for the
// trade table of a unit, which is also logged, and for a material record, which makes at most one
// material row.

#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNode.h"
#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeMaterials.h"

namespace NingBoXiangShan {

// Its units are NingBoXiangShan's.
class TKVBidNode : public TaiZhouLinHai::TKVBidNode
{
public:
    using TaiZhouLinHai::TKVBidNode::TKVBidNode;

    TaiZhouLinHai::TKVBidNodeJobNode* createUnitNode(
        const MRWXMLNode& element, TaiZhouLinHai::TKVBuildingNode* building) override;
};

class TKVBidNodeJobNode : public TaiZhouLinHai::TKVBidNodeJobNode
{
public:
    using TaiZhouLinHai::TKVBidNodeJobNode::TKVBidNodeJobNode;

    void read() override;

protected:
    // 0 is trade 8 and 8 trade 13; the other codes are TaiZhouLinHai's.
    int tradeOfSpecialty(int specialty) const override;
};

class TKVZBMaterialNode : public TaiZhouLinHai::TKVZBMaterialNode
{
public:
    using TaiZhouLinHai::TKVZBMaterialNode::TKVZBMaterialNode;

protected:
    TaiZhouLinHai::TKVEbiddingDataNode* createMaterialNode(const MRWXMLNode& material) override;
};

} // namespace NingBoXiangShan
