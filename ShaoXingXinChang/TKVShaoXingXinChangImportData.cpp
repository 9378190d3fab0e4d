/*
 * Fits the TaiZhouLinHai importer to this format by overriding its steps. The create methods hand
 * the caller ownership of parentless nodes of this namespace, and three inherited steps are
 * replaced by empty bodies.
 */
#include "TKVShaoXingXinChangImportData.h"

#include "TKVShaoXingXinChangEbiddingDataNode.h"

namespace ShaoXingXinChang {

TKVImportData::TKVImportData()
    : TKVImportData(FunctionId)
{ }

TKVImportData::TKVImportData(int functionId)
    : TaiZhouLinHai::TKVImportData(functionId)
{ }

// Left empty because unitJobElement takes the element straight from the tree node and needs no
// lookup by code.
void TKVImportData::buildCodeToXmlMap() { }

void TKVImportData::clearInTJFactor(const NUXModel&) { }

void TKVImportData::copyBidRateOptions(const NUXRecord&, const NUXRecord&) { }

// The bid record is not consulted; treeNode must not be null.
MRWXMLNode TKVImportData::unitJobElement(ITKVEbiddingDataNode* treeNode, const NUXRecord&)
{
    return treeNode->xmlNode();
}

std::unique_ptr<TaiZhouLinHai::TKVBidNode> TKVImportData::createBidNode(
    const MRWXMLNode& element, const NUXRecord& project)
{
    // The bid node starts with the project record and the job node with its bid record, while the
    // other three start with a null record.
    return std::make_unique<TKVBidNode>(element, project, nullptr);
}

std::unique_ptr<TaiZhouLinHai::TKVEbiddingDataNode> TKVImportData::createProjectInfoNode(
    const MRWXMLNode& element)
{
    return std::make_unique<TKVProjectInfoNode>(element, NUXRecord(), nullptr);
}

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

} // namespace ShaoXingXinChang
