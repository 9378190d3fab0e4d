/*
 * Tells the inherited importer which node classes to build. The factories return owned root nodes
 * of this namespace, and those create their own descendants through their overridden creators.
 * Beyond that the class sets only its function id and answers two questions, on template options
 * and on node types.
 */
#include "TKVHangZhouYuanLinImportData.h"

#include "TKVHangZhouYuanLinEbiddingDataNode.h"
#include "TKVHangZhouYuanLinEbiddingDataNodeJob.h"

namespace HangZhouYuanLin {

// FunctionId is a static constant, so it can be passed before this object's members exist.
TKVImportData::TKVImportData()
    : TaiZhou::TKVImportData(FunctionId)
{ }

std::unique_ptr<HangZhou::TKVBidNode> TKVImportData::createBidNode(
    const MRWXMLNode& element, const NUXRecord& projectRow) const
{
    return std::make_unique<TKVBidNode>(element, projectRow);
}

std::unique_ptr<ITKVEbiddingDataNode> TKVImportData::createMaterialNode(
    const MRWXMLNode& element) const
{
    // With a null parent the returned pointer is what owns the node, and the node starts on a
    // default record.
    return std::make_unique<TKVZBMaterialNode>(element, NUXRecord(), nullptr);
}

std::unique_ptr<HangZhou::TKVEbiddingDataNode> TKVImportData::createBidEditorNode(
    const MRWXMLNode& element, const NUXRecord& row) const
{
    return std::make_unique<TKVBidEditorNode>(element, row, nullptr);
}

std::unique_ptr<HangZhou::TKVEbiddingDataNode> TKVImportData::createBuildingEditorNode(
    const MRWXMLNode& element, const NUXRecord& row) const
{
    return std::make_unique<TKVBuildingEditorNode>(element, row, nullptr);
}

std::unique_ptr<HangZhou::TKVJobNode> TKVImportData::createJobNode(
    const MRWXMLNode& element, const NUXRecord& row) const
{
    return std::make_unique<TKVJobNode>(element, row, nullptr);
}

bool TKVImportData::editorsTakeTemplateOptions() const { return false; }

bool TKVImportData::isNodeOfType(ITKVEbiddingDataNode* node, int nodeType) const
{
    // The classes are matched to the template's parameters by position: unit, project, building.
    // Keep that order, or a node type is tested against the wrong class.
    return isTreeNodeOfType<TKVBidNodeJobNode, TKVBidNode, TKVBuildingNode>(node, nodeType);
}

} // namespace HangZhouYuanLin
