/*
 * Makes a unit's organisational items of this region's class, which differs in how a code becomes
 * an item type.
 */
#include "TKVLiShuiEbiddingDataNode.h"

#include "Source/TKVMeasureItemType.h"

namespace LiShui {

TaiZhouLinHai::TKVZZCSItemNode* TKVJobNode::createZZCSItemNode(
    const MRWXMLNode& element, TaiZhouLinHai::TKVZZCSNode* section)
{
    return new TKVZZCSItemNode(element, NUXRecord(), section);
}

int TKVZZCSItemNode::measureItemTypeFromCode(int code)
{
    return measureItemTypeFromCodeDefaultingToOne(code);
}

// A static method cannot be virtual, so this override is what brings the region's table into
// inherited code.
int TKVZZCSItemNode::measureItemTypeOf(int code) const { return measureItemTypeFromCode(code); }

} // namespace LiShui
