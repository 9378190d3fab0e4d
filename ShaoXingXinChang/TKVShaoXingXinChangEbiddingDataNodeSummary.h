#pragma once

// The fee summary of the ShaoXing kind: the kind's summary by GrossRateTypeID, whose lines take
// the tender's rate as it stands and hand it on to the unit's regional cost ratios.

#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeSummary.h"

namespace ShaoXingXinChang {

class TKVSummaryNode : public TaiZhouLinHai::TKVGrossRateSummaryNode
{
public:
    TKVSummaryNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

protected:
    TaiZhouLinHai::TKVEbiddingDataNode* createItemNode(
        const MRWXMLNode& element, const NUXRecord& row) override;
};

class TKVSummaryItemNode : public TaiZhouLinHai::TKVGrossRateSummaryItemNode
{
public:
    TKVSummaryItemNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    // The row's rate into the ZJCostRatios row of its GrossRateTypeID that applies to Summary;
    // a row without a rate gives none.
    void syncCostRatio(const NUXRecord& row);

protected:
    // The remark, 费率 as text unless it is empty or 100, then the cost ratio.
    void writeFields(const NUXRecord& row) override;
};

} // namespace ShaoXingXinChang
