/*
 * Adapts the unit job by overriding what TaiZhouLinHai's job asks of it: which sections it has,
 * which of them are read without an element, and which node classes read the items, bills and fee
 * rates.
 */
#include "TKVNingBoXiangShanEbiddingDataNodeJob.h"

#include "TKVNingBoXiangShanEbiddingDataNodeBills.h"
#include "TKVNingBoXiangShanEbiddingDataNodeSummary.h"

namespace NingBoXiangShan {

TaiZhouLinHai::TKVBQNode* TKVJobNode::createBQNode(
    const MRWXMLNode& element, TaiZhouLinHai::TKVTitleNode* title)
{
    return new TKVBQNode(element, NUXRecord(), title);
}

QList<TKVJobNode::Section> TKVJobNode::sectionOrder() const
{
    // Starting from the base's list keeps its order for the remaining sections.
    QList<Section> order = TaiZhouLinHai::TKVJobNode::sectionOrder();
    order.removeAll(Section::DayWork);
    order.removeAll(Section::ServiceFees);
    return order;
}

bool TKVJobNode::readsMissingSection(Section section) const
{
    // The sections named here are skipped when their element is missing; one not named, including
    // any added to the enum later, is still read.
    switch (section) {
    case Section::TechMeasures:
    case Section::OrgMeasures:
    case Section::OtherItems:
    case Section::ProvisionalSums:
    case Section::ProvisionalEstimates:
        return false;
    default:
        return true;
    }
}

bool TKVJobNode::copiesMaterialIntoEachTable() const { return true; }

TaiZhouLinHai::TKVEbiddingDataNode* TKVJobNode::createBillsNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVFBFXNode(element, row, this);
}

TaiZhouLinHai::TKVEbiddingDataNode* TKVJobNode::createFeeRatesNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVZJCostRatiosNode(element, row, this);
}

} // namespace NingBoXiangShan
