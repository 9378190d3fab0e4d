/*
 * Supplies the node objects a tender import works with, so that the HangZhou base class runs the
 * import while TaiZhou classes do the reading. Each factory hands ownership to the caller through
 * a unique_ptr. The bid root goes through makeBidNode, which checks the project row before
 * constructing anything; the others construct directly.
 */
#include "TKVTaiZhouImportData.h"

#include "TKVTaiZhouEbiddingDataNode.h"
#include "TKVTaiZhouEbiddingDataNodeJob.h"
#include "TKVTaiZhouEbiddingDataNodeMaterials.h"

namespace TaiZhou {

TKVImportData::TKVImportData()
    : TKVImportData(FunctionId)
{ }

// A derived importer passes its own id here; the default constructor passes 59.
TKVImportData::TKVImportData(int functionId)
    : HangZhou::TKVImportData(functionId)
{ }

std::unique_ptr<HangZhou::TKVBidNode> TKVImportData::createBidNode(
    const MRWXMLNode& element, const NUXRecord& projectRow) const
{
    return makeBidNode<TKVBidNode>(element, projectRow);
}

std::unique_ptr<ITKVEbiddingDataNode> TKVImportData::createMaterialNode(
    const MRWXMLNode& element) const
{
    // Unlike the editor and job nodes, this one starts without a row.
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

bool TKVImportData::editorsTakeTemplateOptions() const { return true; }

} // namespace TaiZhou
