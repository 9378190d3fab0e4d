#pragma once

#include "TKVTaiZhouEbiddingDataNode.h"

#include "HangZhou/TKVEbiddingDataNodeBills.h"

namespace TaiZhou {

// The bill of quantities (分部分项), over the bill root row.
class TKVFBFXNode : public HangZhou::TKVFBFXNode
{
public:
    using HangZhou::TKVFBFXNode::TKVFBFXNode;

protected:
    ITKVEbiddingDataNode* createTitleNode(const MRWXMLNode& element) override;
};

// The technical measures (技术措施), over the measure title row of type 2. The titles of the
// previous import go even when the unit has no technical measures.
class TKVJSCSNode : public HangZhou::TKVJSCSNode
{
public:
    using HangZhou::TKVJSCSNode::TKVJSCSNode;

    void prepareRead() override;
    void addChildNodes() override;

protected:
    ITKVEbiddingDataNode* createTitleNode(const MRWXMLNode& element) override;
};

// One title (分部), coded by 编号 in the bills and by 编码 in the technical measures.
class TKVTitleNode : public HangZhou::TKVTitleNode
{
public:
    using HangZhou::TKVTitleNode::TKVTitleNode;

protected:
    ITKVEbiddingDataNode* createTitleNode(const MRWXMLNode& element) override;
    ITKVEbiddingDataNode* createBQNode(const MRWXMLNode& element) override;
    void writeCode(const NUXRecord& row) override;
};

// One bill item (清单): its order and work scope from the tender; a normal item gets no rate
// limits. Its 招标关联材料 become link rows of the bill or the technical measures.
class TKVBQNode : public HangZhou::TKVBQNode
{
public:
    using HangZhou::TKVBQNode::TKVBQNode;

    void addChildNodes() override;

protected:
    void writeRegionFields(const NUXRecord& row) override;
    // The item's Order from a 序号 that is not empty.
    virtual void writeOrder(const NUXRecord& row);
    void writeProvisionalOrLimits(const NUXRecord& row) override;
    virtual ITKVEbiddingDataNode* createBillLinkNode(const MRWXMLNode& element);
    virtual ITKVEbiddingDataNode* createMeasureLinkNode(const MRWXMLNode& element);
};

} // namespace TaiZhou
