#include "TKVLiShuiEbiddingDataNode.h"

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
    switch (code) {
    case 2:
        return 6;
    case 3:
        return 7;
    case 5:
        return 2;
    case 6:
        return 8;
    case 10:
        return 9;
    case 11:
        return 5;
    default:
        return 1;
    }
}

int TKVZZCSItemNode::measureItemTypeOf(int code) const { return measureItemTypeFromCode(code); }

} // namespace LiShui
