#pragma once

// The node classes of the YiWu tender format: ShaoXingXinChang's, but for the project
// information, which keeps the tender's file type in the run context; the bill and
// technical-measure items, which take their limit price from their price when that type is 1;
// the titles, which may hold titles; and the organisational items, ShaoXingShengZhou's, which
// write no reference-rate remark. Every other node is ShaoXingXinChang's own and logs under this
// region's names.

#include "ShaoXingXinChang/TKVShaoXingXinChangEbiddingDataNode.h"
#include "ShaoXingXinChang/TKVShaoXingXinChangEbiddingDataNodeBills.h"

namespace YiWu {

class TKVProjectInfoNode : public ShaoXingXinChang::TKVProjectInfoNode
{
public:
    using ShaoXingXinChang::TKVProjectInfoNode::TKVProjectInfoNode;

protected:
    // The tender's 文件类型 as a whole number (0 when it is none or missing) into the run
    // context, for every later unit, also when the model has no ProjectInfo table; then the
    // row, which says "投标报价" whatever the tender says.
    void writeFileTypeRow(const NUXTable& info) override;
};

class TKVJobNode : public ShaoXingXinChang::TKVJobNode
{
public:
    using ShaoXingXinChang::TKVJobNode::TKVJobNode;

    TaiZhouLinHai::TKVBQNode* createBQNode(
        const MRWXMLNode& element, TaiZhouLinHai::TKVTitleNode* title) override;
    TaiZhouLinHai::TKVTitleNode* createTitleNode(
        const MRWXMLNode& element, TKVEbiddingDataNode* section) override;
    TaiZhouLinHai::TKVZZCSItemNode* createZZCSItemNode(
        const MRWXMLNode& element, TaiZhouLinHai::TKVZZCSNode* section) override;
};

// A title holds either titles of its section, to any depth, or items: when it holds a title,
// its items are not read.
class TKVTitleNode : public ShaoXingXinChang::TKVTitleNode
{
public:
    using ShaoXingXinChang::TKVTitleNode::TKVTitleNode;

    void addChildNodes() override;
};

class TKVBQNode : public ShaoXingXinChang::TKVBQNode
{
public:
    using ShaoXingXinChang::TKVBQNode::TKVBQNode;

protected:
    // The ceiling price, then, when the run context's file type is 1, LimitingRate from
    // 综合单价 when that is a number.
    void writeLimitPrice(const NUXRecord& row) override;
};

} // namespace YiWu
