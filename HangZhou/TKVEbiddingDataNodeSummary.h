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
};

class TKVSummaryItemNode : public TKVEbiddingDataNode
{
public:
    TKVSummaryItemNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    NUXTable table() override;
    void syncCostRatio(const NUXRecord& row);
};

} // namespace HangZhou
