#pragma once

#include "TKVEbiddingDataNode.h"

namespace HangZhou {

// The fee items of a unit (其他费用): each writes its Summary row and mirrors its rate into
// ZJCostRatios.
class TKVSummaryNode : public TKVEbiddingDataNode
{
public:
    TKVSummaryNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    void addChildNodes() override;
    NUXTable table() override;

    // The Summary row of the fee item's category, or a null row.
    NUXRecord findSummaryRecord(const MRWXMLNode& element) const;

protected:
    virtual ITKVEbiddingDataNode* createItemNode(const MRWXMLNode& element, const NUXRecord& row);
    // The GrossRateTypeID of a fee item's 费用类型; 0 for a fee item of no category.
    virtual int grossRateTypeOf(const MRWXMLNode& element) const;
    // Whether a fee item without a Summary row gets its node all the same (which then reports
    // it); it does here. A region that makes no node for it says so, and may log why.
    virtual bool makesNodeWithoutSummaryRow(const MRWXMLNode& element) const;
};

class TKVSummaryItemNode : public TKVEbiddingDataNode
{
public:
    TKVSummaryItemNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    NUXTable table() override;
    // The row's rate into the ZJCostRatios row of its GrossRateTypeID.
    virtual void syncCostRatio(const NUXRecord& row);

protected:
    // A fee item whose category has no Summary row in the template is left out, with a warning.
    virtual void reportMissingSummaryRow();
    // The fee item's name on its Summary row.
    virtual void writeFeeName(const NUXRecord& row);
    // The OwnerGUID of the fee item (费用ID).
    virtual QString feeOwnerGuid() const;
    // The fee item's rate in CostRatio (费率).
    virtual void writeFeeRate(const NUXRecord& row);
};

} // namespace HangZhou
