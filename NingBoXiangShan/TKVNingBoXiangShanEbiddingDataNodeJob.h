#pragma once

// The unit job of NingBoXiangShan: TaiZhouLinHai's, with fewer sections. A unit has no day work
// and no service fees, and its technical and organisational measures, other items, provisional
// sums and estimates get a node only when the unit has their element.

#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeJob.h"

namespace NingBoXiangShan {

class TKVJobNode : public TaiZhouLinHai::TKVJobNode
{
public:
    using TaiZhouLinHai::TKVJobNode::TKVJobNode;

    TaiZhouLinHai::TKVBQNode* createBQNode(
        const MRWXMLNode& element, TaiZhouLinHai::TKVTitleNode* title) override;

protected:
    TaiZhouLinHai::TKVEbiddingDataNode* createBillsNode(const MRWXMLNode& element) override;
    TaiZhouLinHai::TKVEbiddingDataNode* createTechMeasuresNode(const MRWXMLNode& element) override;
    TaiZhouLinHai::TKVEbiddingDataNode* createOrgMeasuresNode(const MRWXMLNode& element) override;
    TaiZhouLinHai::TKVEbiddingDataNode* createOtherItemsNode(const MRWXMLNode& element) override;
    TaiZhouLinHai::TKVEbiddingDataNode* createProvisionalSumsNode(
        const MRWXMLNode& element) override;
    TaiZhouLinHai::TKVEbiddingDataNode* createProvisionalEstimatesNode(
        const MRWXMLNode& element) override;
    TaiZhouLinHai::TKVEbiddingDataNode* createDayWorkNode(const MRWXMLNode& element) override;
    TaiZhouLinHai::TKVEbiddingDataNode* createServiceFeesNode(const MRWXMLNode& element) override;
    TaiZhouLinHai::TKVEbiddingDataNode* createFeeRatesNode(const MRWXMLNode& element) override;
};

} // namespace NingBoXiangShan
