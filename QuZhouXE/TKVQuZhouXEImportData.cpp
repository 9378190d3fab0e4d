/*
 * Supplies the factory methods through which the inherited TaiZhou import obtains its nodes, so
 * the import itself needs no code here. Unit rows, project information and unit sections get this
 * region's classes, while the tender materials get a class taken from TaiZhou as it is.
 */
#include "TKVQuZhouXEImportData.h"

#include "TKVQuZhouXEEbiddingDataNode.h"
#include "TKVQuZhouXEEbiddingDataNodeJob.h"

#include "TaiZhou/TKVTaiZhouEbiddingDataNodeMaterials.h"

namespace QuZhouXE {

TKVImportData::TKVImportData()
    : TaiZhou::TKVImportData(FunctionId)
{ }

std::unique_ptr<HangZhou::TKVBidNode> TKVImportData::createBidNode(
    const MRWXMLNode& element, const NUXRecord& projectRow) const
{
    return makeBidNode<TKVBidNode>(element, projectRow);
}

std::unique_ptr<ITKVEbiddingDataNode> TKVImportData::createProjectInfoNode(
    const MRWXMLNode& element) const
{
    // No row is handed in for this node, so it starts on an empty record.
    return std::make_unique<TKVProjectInfoNode>(element, NUXRecord(), nullptr);
}

std::unique_ptr<ITKVEbiddingDataNode> TKVImportData::createMaterialNode(
    const MRWXMLNode& element) const
{
    return std::make_unique<TaiZhou::TKVPriceLimitZBMaterialNode>(element, NUXRecord(), nullptr);
}

std::unique_ptr<HangZhou::TKVJobNode> TKVImportData::createJobNode(
    const MRWXMLNode& element, const NUXRecord& row) const
{
    return std::make_unique<TKVJobNode>(element, row, nullptr);
}

bool TKVImportData::editorsTakeTemplateOptions() const { return false; }

} // namespace QuZhouXE
