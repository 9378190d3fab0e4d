#pragma once

#include "TKVHangZhouYuanLinEbiddingDataNode.h"

#include "HangZhou/TKVEbiddingDataNodeMeasures.h"
#include "HangZhou/TKVEbiddingDataNodeSummary.h"
#include "TaiZhou/TKVTaiZhouEbiddingDataNodeMeasures.h"

namespace HangZhouYuanLin {

// The organisational measures (组织措施): HangZhou's section, whose items are the region's.
class TKVZZCSNode : public TaiZhou::TKVZZCSNode
{
public:
    using TaiZhou::TKVZZCSNode::TKVZZCSNode;

protected:
    ITKVEbiddingDataNode* createItemNode(const MRWXMLNode& element) override;
};

// One organisational item: HangZhou's (组措类型 11 is type 1, the quantity from 数量), whose
// 组措记录 children are items of their own to any depth, with its rate limits (费率上限,
// 费率下限); it reads no safe and civilised construction details and sets no fee limit.
class TKVZZCSItemNode : public HangZhou::TKVZZCSItemNode
{
public:
    using HangZhou::TKVZZCSItemNode::TKVZZCSItemNode;

    void addChildNodes() override;

protected:
    ITKVEbiddingDataNode* createItemNode(const MRWXMLNode& element) override;
    void writeItemFields(const NUXRecord& row) override;
};

// The fee items (其他费用): HangZhou's, 费用类型 read as a number (4 is the Summary row of type
// 800, 5 the one of type 900), whose items are the region's.
class TKVSummaryNode : public HangZhou::TKVSummaryNode
{
public:
    using HangZhou::TKVSummaryNode::TKVSummaryNode;

protected:
    ITKVEbiddingDataNode* createItemNode(const MRWXMLNode& element, const NUXRecord& row) override;
};

// One fee item: its name on its Summary row, as in HangZhou; a fee item whose row is missing
// writes nothing and is reported as in TaiZhou.
class TKVSummaryItemNode : public TaiZhou::TKVSummaryItemNode
{
public:
    using TaiZhou::TKVSummaryItemNode::TKVSummaryItemNode;

protected:
    void writeFeeName(const NUXRecord& row) override;
};

} // namespace HangZhouYuanLin
