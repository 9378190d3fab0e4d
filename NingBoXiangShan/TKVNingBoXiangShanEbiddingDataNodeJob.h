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
    // TaiZhouLinHai's order without day work and service fees.
    QList<Section> sectionOrder() const override;
    // So the rows of an earlier import of those sections stay when the unit has none now.
    bool readsMissingSection(Section section) const override;

protected:
    // As in NingBoYinZhou: a material of several of the project's tables reaches each of them.
    bool copiesMaterialIntoEachTable() const override;
    TaiZhouLinHai::TKVEbiddingDataNode* createBillsNode(
        const MRWXMLNode& element, const NUXRecord& row) override;
    TaiZhouLinHai::TKVEbiddingDataNode* createFeeRatesNode(
        const MRWXMLNode& element, const NUXRecord& row) override;
};

} // namespace NingBoXiangShan
