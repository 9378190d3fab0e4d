/*
 * Runs the TaiZhouLinHai import under function id 343. Its factories supply root nodes for the
 * tender parties, the tender materials and the unit job, each owned by the returned pointer, and
 * its two option overrides limit what a unit takes from the template.
 */
#include "TKVNingBoYinZhouImportData.h"

#include "TKVNingBoYinZhouEbiddingDataNode.h"

namespace NingBoYinZhou {

TKVImportData::TKVImportData()
    : TaiZhouLinHai::TKVImportData(FunctionId)
{ }

// Replaces the base's copying with nothing; both option records stay untouched.
void TKVImportData::copyBidRateOptions(const NUXRecord&, const NUXRecord&) { }

// A unit whose code names no content still takes the template options, and nothing else.
bool TKVImportData::copiesOptionsWithoutContent() const { return true; }

std::unique_ptr<TaiZhouLinHai::TKVEbiddingDataNode> TKVImportData::createOwnerProjectInfoNode(
    const MRWXMLNode& element)
{
    return std::make_unique<TKVOwnerProjectInfoNode>(element, NUXRecord(), nullptr);
}

std::unique_ptr<TaiZhouLinHai::TKVEbiddingDataNode> TKVImportData::createZBMaterialNode(
    const MRWXMLNode& element)
{
    return std::make_unique<TKVZBMaterialNode>(element, NUXRecord(), nullptr);
}

std::unique_ptr<TaiZhouLinHai::TKVJobNode> TKVImportData::createJobNode(
    const MRWXMLNode& element, const NUXRecord& bidNode)
{
    return std::make_unique<TKVJobNode>(element, bidNode, nullptr);
}

} // namespace NingBoYinZhou
