#pragma once

// Bills and technical measures of NingBoXiangShan: TaiZhouLinHai's, but the bill section keeps
// its earlier titles unless the tender brings titles, and an item (of either section; the unit's
// job node makes it) takes its limiting rate and its locked rate from 暂定单价, the limiting rate
// only when that is a price.

#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeBills.h"

namespace NingBoXiangShan {

class TKVFBFXNode : public TaiZhouLinHai::TKVFBFXNode
{
public:
    using TaiZhouLinHai::TKVFBFXNode::TKVFBFXNode;

    void addChildNodes() override;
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
