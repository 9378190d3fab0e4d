/*
 * Fits the TaiZhou import to this region by overriding the steps that pick the bid's root element
 * and create the nodes. The bid tree and the project information both start from a first
 * Tags::Project child, and each unit gets this region's TKVJobNode, whose builders handle the
 * sections.
 */
#include "TKVTaiZhouYuHuanImportData.h"

#include "TKVTaiZhouYuHuanEbiddingDataNode.h"
#include "TKVTaiZhouYuHuanEbiddingDataNodeJob.h"

#include "Source/TKVNullImport.h"

namespace TaiZhouYuHuan {

TKVImportData::TKVImportData()
    : TaiZhou::TKVImportData(FunctionId)
{ }

MRWXMLNode TKVImportData::bidRootElement() const
{
    return TKVDataNodeBase::firstChildElement(m_documentElement, Tags::Project);
}

std::unique_ptr<HangZhou::TKVBidNode> TKVImportData::createBidNode(
    const MRWXMLNode& element, const NUXRecord& projectRow) const
{
    return std::make_unique<TKVBidNode>(element, projectRow);
}

std::unique_ptr<ITKVEbiddingDataNode> TKVImportData::createProjectInfoNode(
    const MRWXMLNode& element) const
{
    // Takes the parent of the project element and steps down itself, so passing the project
    // element would look one level too deep.
    return std::make_unique<TKVProjectInfoNode>(
        TKVDataNodeBase::firstChildElement(element, Tags::Project), NUXRecord(), nullptr);
}

std::unique_ptr<ITKVEbiddingDataNode> TKVImportData::createMaterialNode(const MRWXMLNode&) const
{
    // No node means no material import for this region.
    return nullptr;
}

std::unique_ptr<HangZhou::TKVJobNode> TKVImportData::createJobNode(
    const MRWXMLNode& element, const NUXRecord& row) const
{
    return std::make_unique<TKVJobNode>(element, row, nullptr);
}

bool TKVImportData::importBidEditorModelInfo(NUXModel jobModel, NUXRecord bidNode)
{
    return TKVNullImport::skipImport(jobModel, bidNode);
}

bool TKVImportData::importBuildingEditorModelInfo(NUXModel jobModel, NUXRecord bidNode)
{
    return TKVNullImport::skipImport(jobModel, bidNode);
}

} // namespace TaiZhouYuHuan
