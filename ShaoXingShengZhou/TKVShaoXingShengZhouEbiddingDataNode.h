#pragma once

// The node classes of the ShaoXingShengZhou tender format: ShaoXingXinChang's, but for the
// organisational item, which writes no reference-rate remark. Every other node is
// ShaoXingXinChang's own and logs under this region's names.

#include "ShaoXingXinChang/TKVShaoXingXinChangEbiddingDataNode.h"
#include "ShaoXingXinChang/TKVShaoXingXinChangEbiddingDataNodeMeasures.h"

namespace ShaoXingShengZhou {

class TKVJobNode : public ShaoXingXinChang::TKVJobNode
{
public:
    using ShaoXingXinChang::TKVJobNode::TKVJobNode;

    TaiZhouLinHai::TKVZZCSItemNode* createZZCSItemNode(
        const MRWXMLNode& element, TaiZhouLinHai::TKVZZCSNode* section) override;
};

// An organisational item: its rate goes into its formula row, and its remark stays as it was.
class TKVZZCSItemNode : public ShaoXingXinChang::TKVZZCSItemNode
{
public:
    using ShaoXingXinChang::TKVZZCSItemNode::TKVZZCSItemNode;

protected:
    void writeReferenceRateRemark(const NUXRecord& item, const NUXRecord& formula) override;
};

} // namespace ShaoXingShengZhou
