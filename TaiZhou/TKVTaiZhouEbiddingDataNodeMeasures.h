#pragma once

#include "TKVTaiZhouEbiddingDataNode.h"

#include "HangZhou/TKVEbiddingDataNodeMeasures.h"
#include "HangZhou/TKVEbiddingDataNodeSummary.h"

namespace TaiZhou {

// The organisational measures (组织措施) are HangZhou's: items over the template's, whose formula
// values are remembered by item type and written back.
using TKVZZCSNode = HangZhou::TKVZZCSNode;

// One organisational item: every child element of 组织措施, without children of its own (those
// the element has are left out, with a warning each).
class TKVZZCSItemNode : public HangZhou::TKVZZCSItemNode
{
public:
    using HangZhou::TKVZZCSItemNode::TKVZZCSItemNode;

    void addChildNodes() override;

    // HangZhou's table, but 11 is type 5.
    int measureItemTypeFromCode(int code) const override;

protected:
    bool isMeasureTitle() const override;
    void writeItemFields(const NUXRecord& row) override;
    void writeAppendedFields(const NUXRecord& row) override;
};

// An organisational item of the formats whose items nest (QuZhouXE, JinHuaHengDian): each
// 组措记录 child is an item of its own, filed under the section's title row with its parent item's
// id in PID, to any depth. The region's unit makes them of the region's class.
class TKVNestedZZCSItemNode : public TKVZZCSItemNode
{
public:
    using TKVZZCSItemNode::TKVZZCSItemNode;

    void addChildNodes() override;
};

// The fee items (其他费用): 费用类型 "4" is the Summary row of type 800, any other text the one of
// type 900.
class TKVSummaryNode : public HangZhou::TKVSummaryNode
{
public:
    using HangZhou::TKVSummaryNode::TKVSummaryNode;

protected:
    ITKVEbiddingDataNode* createItemNode(const MRWXMLNode& element, const NUXRecord& row) override;
    int grossRateTypeOf(const MRWXMLNode& element) const override;
};

// One fee item: its rate on its Summary row and in ZJCostRatios.
class TKVSummaryItemNode : public HangZhou::TKVSummaryItemNode
{
public:
    using HangZhou::TKVSummaryItemNode::TKVSummaryItemNode;

protected:
    void reportMissingSummaryRow() override;
    void writeFeeName(const NUXRecord& row) override;
};

} // namespace TaiZhou
