#pragma once

// The node classes of the LiShui tender format: ShaoXingXinChang's, but for the organisational
// item, which is ShaoXingShengZhou's (no reference-rate remark) with LiShui's own item types.
// Every other node is ShaoXingXinChang's own and logs under this region's names.

#include "ShaoXingShengZhou/TKVShaoXingShengZhouEbiddingDataNode.h"

namespace LiShui {

class TKVJobNode : public ShaoXingXinChang::TKVJobNode
{
public:
    using ShaoXingXinChang::TKVJobNode::TKVJobNode;

    TaiZhouLinHai::TKVZZCSItemNode* createZZCSItemNode(
        const MRWXMLNode& element, TaiZhouLinHai::TKVZZCSNode* section) override;
};

class TKVZZCSItemNode : public ShaoXingShengZhou::TKVZZCSItemNode
{
public:
    using ShaoXingShengZhou::TKVZZCSItemNode::TKVZZCSItemNode;

    // MeasureItemTypeID of a 数据类型 code: 2 gives 6, 3 gives 7, 5 gives 2, 6 gives 8, 10 gives 9,
    // 11 gives 5, every other code 1.
    static int measureItemTypeFromCode(int code);

protected:
    int measureItemTypeOf(int code) const override;
};

} // namespace LiShui
