#pragma once

// Bill of quantities and technical measures of the ShaoXing kind: the kind's sections with this
// format's fields. Bill items are no owner nodes (their IsOwnerNode is NULL), take their ceiling
// price and, when provisional, their price as the locked rate; the bill library sees an item
// before its quantity is checked.

#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeBills.h"

namespace ShaoXingXinChang {

// 分部分项工程量清单表: the root row is unlocked for the bidder's rates.
class TKVFBFXNode : public TaiZhouLinHai::TKVFBFXNode
{
public:
    using TaiZhouLinHai::TKVFBFXNode::TKVFBFXNode;

protected:
    void writeRootFields(const NUXRecord& row) override;
};

// 技术措施项目清单表: its template row keeps its fields.
class TKVJSCSNode : public TaiZhouLinHai::TKVJSCSNode
{
public:
    using TaiZhouLinHai::TKVJSCSNode::TKVJSCSNode;

protected:
    void writeRootFields(const NUXRecord& row) override;
};

// A title: its name and remark; a bill title is unlocked for the bidder's rates.
class TKVTitleNode : public TaiZhouLinHai::TKVTitleNode
{
public:
    using TaiZhouLinHai::TKVTitleNode::TKVTitleNode;

protected:
    void writeTitleFields(const NUXRecord& row) override;
};

class TKVBQNode : public TaiZhouLinHai::TKVBQNode
{
public:
    using TaiZhouLinHai::TKVBQNode::TKVBQNode;

protected:
    // The kind's fields with this format's limit price and budget, then no owner flag and
    // IsProvisional.
    void writeItemFields(const NUXRecord& row) override;
    // The bill library, the provisional rate, the rate limits, then the quantity.
    void writeAppendedFields(const NUXRecord& row) override;
    // UpperRate from 最高限价 when that is a number other than 0.
    void writeLimitPrice(const NUXRecord& row) override;
    // BidingBudget 0.
    void writeBudget(const NUXRecord& row) override;
    // LockedBQRate from 综合单价 on a provisional item, after the bill library has seen it.
    void writeProvisionalState(const NUXRecord& row) override;
    // UpperRate and LowerRate from what the bill library left in the row; none here.
    virtual void writeRateLimits(const NUXRecord& row);
};

} // namespace ShaoXingXinChang
