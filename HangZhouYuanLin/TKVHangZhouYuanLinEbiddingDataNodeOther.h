#pragma once

#include "TKVHangZhouYuanLinEbiddingDataNode.h"

#include "HangZhou/TKVEbiddingDataNodeOther.h"

namespace HangZhouYuanLin {

// The other items (其他项目) of a unit, node by node as in HangZhou: each child a new OtherItem
// row, the lines of provisional sums, service fees and day work rows of their detail tables.
class TKVOtherNode : public HangZhou::TKVOtherNode
{
public:
    using HangZhou::TKVOtherNode::TKVOtherNode;

protected:
    ITKVEbiddingDataNode* createItemNode(const MRWXMLNode& element) override;
};

class TKVOtherItemNode : public HangZhou::TKVOtherItemNode
{
public:
    using HangZhou::TKVOtherItemNode::TKVOtherItemNode;

protected:
    ITKVEbiddingDataNode* createDetailRootNode(int otherItemType) override;
};

// The service fees of an item: the rows of the previous import give way only to lines of the
// item; an item without lines leaves them as they are.
class TKVOverallServiceCostRootNode : public HangZhou::TKVOverallServiceCostRootNode
{
public:
    using HangZhou::TKVOverallServiceCostRootNode::TKVOverallServiceCostRootNode;

protected:
    void replaceOldRows() override;
};

// The day work of an item, whose rows are the region's.
class TKVJRGTitleRootNode : public HangZhou::TKVJRGTitleRootNode
{
public:
    using HangZhou::TKVJRGTitleRootNode::TKVJRGTitleRootNode;

protected:
    ITKVEbiddingDataNode* createRowNode(const MRWXMLNode& element) override;
};

class TKVJRGTitleNode : public HangZhou::TKVJRGTitleNode
{
public:
    using HangZhou::TKVJRGTitleNode::TKVJRGTitleNode;

protected:
    ITKVEbiddingDataNode* createDayWorkNode(const MRWXMLNode& element) override;
};

// One day-work row, with its rate from 单价.
class TKVJRGNode : public HangZhou::TKVJRGNode
{
public:
    using HangZhou::TKVJRGNode::TKVJRGNode;

protected:
    void writeRate(const NUXRecord& row) override;
};

} // namespace HangZhouYuanLin
