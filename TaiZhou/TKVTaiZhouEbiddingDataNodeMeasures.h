#pragma once

#include "TKVTaiZhouEbiddingDataNode.h"

#include "HangZhou/TKVEbiddingDataNodeMeasures.h"
#include "HangZhou/TKVEbiddingDataNodeSummary.h"

namespace TaiZhou {

// The organisational measures (组织措施): flat items over the template's, whose formula values
// are remembered by item type and written back.
class TKVZZCSNode : public HangZhou::TKVZZCSNode
{
public:
    using HangZhou::TKVZZCSNode::TKVZZCSNode;

protected:
    ITKVEbiddingDataNode* createItemNode(const MRWXMLNode& element) override;
    // A top-level item of the region's class: it hangs under the title row, its parent key NULL.
    template<class Item>
    ITKVEbiddingDataNode* makeTopLevelItem(const MRWXMLNode& element)
    {
        Item* item = makeChild<Item>(element);
        item->setNullParentKey(true);
        return item;
    }
};

// One organisational item: every child element of 组织措施, without children of its own.
class TKVZZCSItemNode : public HangZhou::TKVZZCSItemNode
{
public:
    using HangZhou::TKVZZCSItemNode::TKVZZCSItemNode;

    void addChildNodes() override;

    static int measureItemTypeFromCode(int code);

protected:
    int itemTypeFromCode(int code) const override;
    bool isMeasureTitle() const override;
    void writeItemFields(const NUXRecord& row) override;
    void writeAppendedFields(const NUXRecord& row) override;
};

// An organisational item of the formats whose items nest (QuZhouXE, JinHuaHengDian,
// HangZhouYuanLin): each 组措记录 child is an item of its own, filed under the section's title row
// with its parent item's id in PID, to any depth. A region's item makes its nested items of its
// own class (createItemNode).
class TKVNestedZZCSItemNode : public TKVZZCSItemNode
{
public:
    using TKVZZCSItemNode::TKVZZCSItemNode;

    void addChildNodes() override;

protected:
    ITKVEbiddingDataNode* createItemNode(const MRWXMLNode& element) override;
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
