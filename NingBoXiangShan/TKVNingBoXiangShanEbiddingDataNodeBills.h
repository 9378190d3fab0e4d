#pragma once

// Bills and technical measures of NingBoXiangShan: TaiZhouLinHai's, but the bill section keeps
// its earlier titles unless the tender brings titles, and an item takes its limiting rate and its
// locked rate from 暂定单价, the limiting rate only when that is a price.

#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeBills.h"

namespace NingBoXiangShan {

class TKVFBFXNode : public TaiZhouLinHai::TKVFBFXNode
{
public:
    using TaiZhouLinHai::TKVFBFXNode::TKVFBFXNode;

    void addChildNodes() override;

protected:
    TaiZhouLinHai::TKVTitleNode* createTitleNode(const MRWXMLNode& element) override;
};

// Its titles are NingBoXiangShan's.
class TKVJSCSNode : public TaiZhouLinHai::TKVJSCSNode
{
public:
    using TaiZhouLinHai::TKVJSCSNode::TKVJSCSNode;

protected:
    TaiZhouLinHai::TKVTitleNode* createTitleNode(const MRWXMLNode& element) override;
};

// Its items are NingBoXiangShan's.
class TKVTitleNode : public TaiZhouLinHai::TKVTitleNode
{
public:
    using TaiZhouLinHai::TKVTitleNode::TKVTitleNode;

protected:
    TaiZhouLinHai::TKVBQNode* createItemNode(const MRWXMLNode& element) override;
};

class TKVBQNode : public TaiZhouLinHai::TKVBQNode
{
public:
    using TaiZhouLinHai::TKVBQNode::TKVBQNode;

protected:
    QString provisionalRateAttribute() const override;
    void writeLimitingRate(const NUXRecord& row) override;
};

} // namespace NingBoXiangShan
