/*
 * Runs ShaoXingXinChang's import under this format's function id, replacing only the project
 * information and job nodes, from which the format's other node classes follow.
 */
#include "TKVYiWuImportData.h"

#include "TKVYiWuEbiddingDataNode.h"

namespace YiWu {

TKVImportData::TKVImportData()
    : ShaoXingXinChang::TKVImportData(FunctionId)
{ }

std::unique_ptr<TaiZhouLinHai::TKVEbiddingDataNode> TKVImportData::createProjectInfoNode(
    const MRWXMLNode& element)
{
    return std::make_unique<TKVProjectInfoNode>(element, NUXRecord(), nullptr);
}

std::unique_ptr<TaiZhouLinHai::TKVJobNode> TKVImportData::createJobNode(
    const MRWXMLNode& element, const NUXRecord& bidNode)
{
    return std::make_unique<TKVJobNode>(element, bidNode, nullptr);
}

} // namespace YiWu
