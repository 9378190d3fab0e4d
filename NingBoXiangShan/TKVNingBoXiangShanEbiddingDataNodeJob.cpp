#include "TKVNingBoXiangShanEbiddingDataNodeJob.h"

#include "TKVNingBoXiangShanEbiddingDataNodeBills.h"
#include "TKVNingBoXiangShanEbiddingDataNodeSummary.h"

#include "Vocabulary/TKVVocabulary.h"

namespace NingBoXiangShan {

namespace T = TKVTableNames;

TaiZhouLinHai::TKVBQNode* TKVJobNode::createBQNode(
    const MRWXMLNode& element, TaiZhouLinHai::TKVTitleNode* title)
{
    return new TKVBQNode(element, NUXRecord(), title);
}

TaiZhouLinHai::TKVEbiddingDataNode* TKVJobNode::createBillsNode(const MRWXMLNode& element)
{
    return new TKVFBFXNode(element, firstRow(jobTable(T::FBFXBQItemTitle)), this);
}

// So the titles of an earlier technical-measure import stay when the unit has none now.
TaiZhouLinHai::TKVEbiddingDataNode* TKVJobNode::createTechMeasuresNode(const MRWXMLNode& element)
{
    return element.isNull() ? nullptr : TaiZhouLinHai::TKVJobNode::createTechMeasuresNode(element);
}

TaiZhouLinHai::TKVEbiddingDataNode* TKVJobNode::createOrgMeasuresNode(const MRWXMLNode& element)
{
    return element.isNull() ? nullptr : TaiZhouLinHai::TKVJobNode::createOrgMeasuresNode(element);
}

TaiZhouLinHai::TKVEbiddingDataNode* TKVJobNode::createOtherItemsNode(const MRWXMLNode& element)
{
    return element.isNull() ? nullptr : TaiZhouLinHai::TKVJobNode::createOtherItemsNode(element);
}

TaiZhouLinHai::TKVEbiddingDataNode* TKVJobNode::createProvisionalSumsNode(const MRWXMLNode& element)
{
    return element.isNull() ? nullptr
                            : TaiZhouLinHai::TKVJobNode::createProvisionalSumsNode(element);
}

TaiZhouLinHai::TKVEbiddingDataNode* TKVJobNode::createProvisionalEstimatesNode(
    const MRWXMLNode& element)
{
    return element.isNull() ? nullptr
                            : TaiZhouLinHai::TKVJobNode::createProvisionalEstimatesNode(element);
}

TaiZhouLinHai::TKVEbiddingDataNode* TKVJobNode::createDayWorkNode(const MRWXMLNode&)
{
    return nullptr;
}

TaiZhouLinHai::TKVEbiddingDataNode* TKVJobNode::createServiceFeesNode(const MRWXMLNode&)
{
    return nullptr;
}

TaiZhouLinHai::TKVEbiddingDataNode* TKVJobNode::createFeeRatesNode(const MRWXMLNode& element)
{
    return new TKVZJCostRatiosNode(element, NUXRecord(), this);
}

} // namespace NingBoXiangShan
