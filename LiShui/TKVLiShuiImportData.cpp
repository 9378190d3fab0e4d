/*
 * Runs the ShaoXingXinChang import under LiShui's function id 83 and supplies LiShui's own root
 * job node for a unit.
 */
#include "TKVLiShuiImportData.h"

#include "TKVLiShuiEbiddingDataNode.h"

namespace LiShui {

TKVImportData::TKVImportData()
    : ShaoXingXinChang::TKVImportData(FunctionId)
{ }

std::unique_ptr<TaiZhouLinHai::TKVJobNode> TKVImportData::createJobNode(
    const MRWXMLNode& element, const NUXRecord& bidNode)
{
    return std::make_unique<TKVJobNode>(element, bidNode, nullptr);
}

} // namespace LiShui
