#pragma once

#include "TKVJinHuaHengDianEbiddingDataNode.h"

#include "TaiZhou/TKVTaiZhouEbiddingDataNodeJob.h"
#include "TaiZhou/TKVTaiZhouEbiddingDataNodeMeasures.h"
#include "TaiZhou/TKVTaiZhouEbiddingDataNodeOther.h"

namespace JinHuaHengDian {

// A unit project: TaiZhou's sections, with the region's organisational measures, other items and
// fee items; once the provisional items are with the host, the provisional resources are marked
// once more.
class TKVJobNode : public TaiZhou::TKVJobNode
{
public:
    using TaiZhou::TKVJobNode::TKVJobNode;

    ITKVEbiddingDataNode* createZZCSItemNode(
        const MRWXMLNode& element, TKVEbiddingDataNode* parent, bool nested) override;

protected:
    ITKVEbiddingDataNode* createOtherNode(const MRWXMLNode& element, const NUXRecord& row) override;
    ITKVEbiddingDataNode* createSummaryNode(
        const MRWXMLNode& element, const NUXRecord& row) override;
    void afterProvisionalItems() override;
};

// One organisational item: its 组措记录 children are items of their own. An element whose tag is
// exactly 组措标题 is a title item, and 组措类型 11 is type 1 for a title item, 5 for any other.
class TKVZZCSItemNode : public TaiZhou::TKVNestedZZCSItemNode
{
public:
    using TaiZhou::TKVNestedZZCSItemNode::TKVNestedZZCSItemNode;

    // Tells the item whether it is a title, from its tag; the node base's step does not run.
    void prepareRead() override;
    int measureItemTypeFromCode(int code) const override;

protected:
    bool isMeasureTitle() const override;

private:
    bool m_isTitle = false;
};

// The fee items: 费用类型 "4" is the Summary row of type 800, "5" the one of type 900; a fee item
// of any other type, or whose row the job lacks, gets no node (and a warning).
class TKVSummaryNode : public TaiZhou::TKVSummaryNode
{
public:
    using TaiZhou::TKVSummaryNode::TKVSummaryNode;

protected:
    int grossRateTypeOf(const MRWXMLNode& element) const override;
    bool makesNodeWithoutSummaryRow(const MRWXMLNode& element) const override;
};

// The other items, whose kinds the file writes as dotted numbers ("1", "1.1", ... "4.2"): every
// reading of 其他项目类型 goes through otherItemCodeFromDotted.
class TKVOtherNode : public TaiZhou::TKVOtherNode
{
public:
    using TaiZhou::TKVOtherNode::TKVOtherNode;

    // The kind code of a dotted 其他项目类型; 2 for any text outside the table, the empty one too.
    static int otherItemCodeFromDotted(const QString& text);

protected:
    int otherItemCode(const MRWXMLNode& element) const override;
    bool isOfOtherItemCode(const MRWXMLNode& element, int code) const override;
    // A dotted kind is no number: every text has its code.
    bool readsOtherItemCodeAsNumber() const override;
};

} // namespace JinHuaHengDian
