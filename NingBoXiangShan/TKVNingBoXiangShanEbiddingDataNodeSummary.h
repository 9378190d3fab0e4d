#pragma once

// Standard fee rates of NingBoXiangShan: TaiZhouLinHai's, with one more category.

#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeSummary.h"

namespace NingBoXiangShan {

class TKVZJCostRatiosNode : public TaiZhouLinHai::TKVZJCostRatiosNode
{
public:
    using TaiZhouLinHai::TKVZJCostRatiosNode::TKVZJCostRatiosNode;

    QString costIdText(int category) const override;
};

} // namespace NingBoXiangShan
