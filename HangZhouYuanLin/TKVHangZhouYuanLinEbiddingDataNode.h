#pragma once

#include "HangZhou/TKVEbiddingDataNode.h"
#include "TaiZhou/TKVTaiZhouEbiddingDataNodeMaterials.h"

// The node classes of the HangZhouYuanLin tender format (landscaping works), a format of the
// HangZhou kind. Each class derives from the region whose behaviour it has: the bid structure,
// the project information, the organisational measures, the fee items and the other items are
// HangZhou's; the units, their bills and the tender materials are TaiZhou's.
namespace HangZhouYuanLin {

namespace Tags = HangZhou::Tags;
namespace Attributes = HangZhou::Attributes;

// The construction project (项目管理): HangZhou's root, whose buildings are the region's.
class TKVBidNode : public HangZhou::TKVBidNode
{
public:
    using HangZhou::TKVBidNode::TKVBidNode;

protected:
    ITKVEbiddingDataNode* createBuildingNode(const MRWXMLNode& element) override;
};

// A single item (单位工程): HangZhou's, whose units are the region's.
class TKVBuildingNode : public HangZhou::TKVBuildingNode
{
public:
    using HangZhou::TKVBuildingNode::TKVBuildingNode;

protected:
    ITKVEbiddingDataNode* createUnitNode(const MRWXMLNode& element) override;
};

// A unit project (专业工程): numbered by its 编号 in SequenceNo, with no NodeCode, not locked and
// told of by no log line.
class TKVBidNodeJobNode : public HangZhou::TKVBidNodeJobNode
{
public:
    using HangZhou::TKVBidNodeJobNode::TKVBidNodeJobNode;

protected:
    void writeUnitFields(const NUXRecord& row) override;
};

// The tender materials: TaiZhou's by status, each reading only the price limits.
class TKVZBMaterialNode : public TaiZhou::TKVPriceLimitZBMaterialNode
{
public:
    using TaiZhou::TKVPriceLimitZBMaterialNode::TKVPriceLimitZBMaterialNode;

protected:
    ITKVEbiddingDataNode* createProvideRateMaterialNode(const MRWXMLNode& element) override;
};

// A material whose price the bidders quote: its code goes to the debug output (a development
// trace, not the log) before its row is appended.
class TKVProvideRateMaterialNode : public TaiZhou::TKVProvideRateMaterialNode
{
public:
    using TaiZhou::TKVProvideRateMaterialNode::TKVProvideRateMaterialNode;

    void addRecord(NUXRecord record) override;
};

} // namespace HangZhouYuanLin
