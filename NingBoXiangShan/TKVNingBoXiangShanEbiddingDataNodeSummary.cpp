/*
 * Gives fee category 10 the cost id 601 and leaves other categories to TaiZhouLinHai.
 */
#include "TKVNingBoXiangShanEbiddingDataNodeSummary.h"

namespace NingBoXiangShan {

QString TKVZJCostRatiosNode::costIdText(int category) const
{
    return category == 10 ? QStringLiteral("601")
                          : TaiZhouLinHai::TKVZJCostRatiosNode::costIdText(category);
}

} // namespace NingBoXiangShan
