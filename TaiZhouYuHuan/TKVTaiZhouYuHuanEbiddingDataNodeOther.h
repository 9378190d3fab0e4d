#pragma once

#include "TKVTaiZhouYuHuanEbiddingDataNode.h"

#include "HangZhou/TKVEbiddingDataNodeOther.h"

// The nodes of a unit's sections after its bill and technical-measure lists: one per list row.
// Several write into rows the job template holds (fee rates, the totals of the sums and fees,
// other items) instead of rows of their own.
namespace TaiZhouYuHuan {

// A standard fee rate (StdFee): the rate of its category goes into the ZJCostRatios rows of that
// category.
class TKVZJCostRatiosNode : public TKVJobTableNode
{
public:
    TKVZJCostRatiosNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    // The CostID of a category ("Fylb"): 0 "801" (and "800" with it), 1 "900", 2 "9"; empty for
    // any other.
    static QString costIdOfCategory(const QString& category);
};

// A provisional sum (Zlje): a detail row under the template's 其他暂列金额 row, or the amount of
// one of the template's fee rows.
class TKVProvisionalAmountDetailNode : public TKVJobTableNode
{
public:
    TKVProvisionalAmountDetailNode(const MRWXMLNode& element, const NUXRecord& record,
        ITKVEbiddingDataNode* parent, bool isFirstRow);
    ~TKVProvisionalAmountDetailNode() override;

    void read() override;
    // The template's 其他暂列金额 row, found once; null without one.
    NUXRecord otherSumRecord();

private:
    bool m_isFirstRow;
    NUXRecord m_otherSumRecord;
};

// A specialty-work provisional estimate (Gczg): a detail row under the template's
// 专业工程暂估价合计 row.
class TKVProjectProvisionalResDetailNode : public TKVJobTableNode
{
public:
    TKVProjectProvisionalResDetailNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
};

// A general contractor's service fee (Zcb): a row under the template's 总承包服务费 row, regrouped
// by its number once the sections are read.
class TKVOverallServiceCostNode : public TKVJobTableNode
{
public:
    TKVOverallServiceCostNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
};

// A day-work block (the row opening labour, materials or machines): fills the block row the
// builder appended, then reads its items.
class TKVDayWorkItemTitleNode : public TKVEbiddingDataNode
{
public:
    using TKVEbiddingDataNode::TKVEbiddingDataNode;

    void read() override;
};

// A day-work item of a block; its table and the key to its block row are those of every day-work
// row.
class TKVDayWorkItemNode : public HangZhou::TKVJRGNode
{
public:
    using HangZhou::TKVJRGNode::TKVJRGNode;

    void read() override;
};

// A tentative-price material (Clzg) of the unit, coded "暂估材料" until the project numbers it.
class TKVTentativeMaterialNode : public TKVJobTableNode
{
public:
    TKVTentativeMaterialNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
};

// A material whose price the bidder quotes (Cl), of the unit.
class TKVProvideRateMaterialNode : public TKVJobTableNode
{
public:
    TKVProvideRateMaterialNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
};

// An other item (Qtxm): the unit and remark of the template's row of that name.
class TKVOtherItemNode : public TKVJobTableNode
{
public:
    TKVOtherItemNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
};

} // namespace TaiZhouYuHuan
