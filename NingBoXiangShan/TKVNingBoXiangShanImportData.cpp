/*
 * Runs the TaiZhouLinHai import under function id 363 and feeds it this region's nodes through
 * three factories: bid structure, tender materials and unit job.
 */
#include "TKVNingBoXiangShanImportData.h"

#include "TKVNingBoXiangShanEbiddingDataNode.h"
#include "TKVNingBoXiangShanEbiddingDataNodeJob.h"

namespace NingBoXiangShan {

TKVImportData::TKVImportData()
    : TaiZhouLinHai::TKVImportData(FunctionId)
{ }

// A unit without content still takes the template options, and nothing else.
bool TKVImportData::copiesOptionsWithoutContent() const { return true; }

std::unique_ptr<TaiZhouLinHai::TKVBidNode> TKVImportData::createBidNode(
    const MRWXMLNode& element, const NUXRecord& project)
{
    // The node is a root without a parent, so the returned pointer is its owner.
    return std::make_unique<TKVBidNode>(element, project, nullptr);
}

std::unique_ptr<TaiZhouLinHai::TKVEbiddingDataNode> TKVImportData::createZBMaterialNode(
    const MRWXMLNode& element)
{
    return std::make_unique<TKVZBMaterialNode>(element, NUXRecord(), nullptr);
}

std::unique_ptr<TaiZhouLinHai::TKVJobNode> TKVImportData::createJobNode(
    const MRWXMLNode& element, const NUXRecord& bidNode)
{
    // The unit's bid row goes in as the job node's record, whereas the materials node starts with
    // a null one.
    return std::make_unique<TKVJobNode>(element, bidNode, nullptr);
}

} // namespace NingBoXiangShan
