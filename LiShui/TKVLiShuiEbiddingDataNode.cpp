#include "TKVLiShuiEbiddingDataNode.h"

#include "Source/TKVMeasureItemType.h"

namespace LiShui {

TKVJobNode::TKVJobNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : ShaoXingXinChang::TKVJobNode(element, record, parent)
{ }

TaiZhouLinHai::TKVZZCSItemNode* TKVJobNode::createZZCSItemNode(
    const MRWXMLNode& element, TaiZhouLinHai::TKVZZCSNode* section)
{
    return new TKVZZCSItemNode(element, NUXRecord(), section);
}

TKVZZCSItemNode::TKVZZCSItemNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : ShaoXingShengZhou::TKVZZCSItemNode(element, record, parent)
{ }

int TKVZZCSItemNode::measureItemTypeFromCode(int code)
{
    return measureItemTypeFromCodeDefaultingToOne(code);
}

int TKVZZCSItemNode::measureItemTypeOf(int code) const { return measureItemTypeFromCode(code); }

} // namespace LiShui
