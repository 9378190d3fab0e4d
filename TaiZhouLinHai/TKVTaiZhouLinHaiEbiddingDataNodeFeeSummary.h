#pragma once

// The cost summary of the regions of the kind whose job template holds one Summary row per fee
// line, told apart by GrossRateTypeID (the ShaoXing and NingBo regions): each element of
// 工程项目费用汇总表 fills the row of its category; no row is added or removed. A region gives its
// category table and the rate it writes.

#include "TKVTaiZhouLinHaiEbiddingDataNode.h"

namespace TaiZhouLinHai {

class TKVFeeSummaryNode : public TKVEbiddingDataNode
{
public:
    TKVFeeSummaryNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    // An item node for every child element, whatever its tag, whose category finds a row.
    void addChildNodes() override;
    // Summary of the job model.
    NUXTable table() override;

    // The first Summary row whose GrossRateTypeID is that of the element's 费用类别 (a whole
    // number, 0 when it is none); null when there is none. A NULL GrossRateTypeID is no 0.
    NUXRecord findSummaryRecord(const MRWXMLNode& element);
    // The GrossRateTypeID of a fee category; 0 for a category outside the region's table.
    virtual int grossRateTypeOfCategory(int category) const = 0;

protected:
    virtual TKVEbiddingDataNode* createItemNode(const MRWXMLNode& element, const NUXRecord& row)
        = 0;
};

// One fee line: its template row takes the tender's remark and rate. The row is the node's own,
// so it is neither appended nor linked.
class TKVFeeSummaryItemNode : public TKVEbiddingDataNode
{
public:
    TKVFeeSummaryItemNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    // Summary of the job model.
    NUXTable table() override;

protected:
    // The remark, then the rate.
    virtual void writeSummaryFields(const NUXRecord& row);
    // 备注 into Remark, unless it is empty or "0".
    void writeRemark(const NUXRecord& row);
    virtual void writeCostRatio(const NUXRecord& row) = 0;
    // What follows the fields (a region's write-back of the rate); nothing by default.
    virtual void finishSummaryRow(const NUXRecord& row);
};

} // namespace TaiZhouLinHai
