/*
 * Chooses what TaiZhou's importer builds for this region: its own project information and unit
 * nodes, but TaiZhou's price-limit material node as it stands. The creators of the bid structure
 * and the editor units are not overridden, so those nodes stay the inherited ones.
 */
#include "TKVJinHuaHengDianImportData.h"

#include "TKVJinHuaHengDianEbiddingDataNode.h"
#include "TKVJinHuaHengDianEbiddingDataNodeJob.h"

#include "TaiZhou/TKVTaiZhouEbiddingDataNodeMaterials.h"
#include "Vocabulary/TKVVocabulary.h"

namespace JinHuaHengDian {

TKVImportData::TKVImportData()
    : TaiZhou::TKVImportData(FunctionId)
{ }

// Gives the name of a table, not the option's value.
QString TKVImportData::decodeOptionTable() const { return TKVTableNames::Option; }

std::unique_ptr<ITKVEbiddingDataNode> TKVImportData::createProjectInfoNode(
    const MRWXMLNode& element) const
{
    // The node has no parent, so it lives only as long as the returned pointer.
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

void TKVImportData::notifyProjectInfoReady() { }

bool TKVImportData::editorsTakeTemplateOptions() const { return false; }

} // namespace JinHuaHengDian
