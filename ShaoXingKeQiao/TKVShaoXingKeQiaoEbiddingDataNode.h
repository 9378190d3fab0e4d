#pragma once

// The node classes of the ShaoXingKeQiao tender format: ShaoXingXinChang's format with the
// project's description, the budget prices of the tentative and assigned materials, bill items
// priced by their 综合单价 (with the bill-item limits of host function 335) and organisational
// items without a budget or a reference-rate remark. Every other class is ShaoXingXinChang's.

#include "ShaoXingShengZhou/TKVShaoXingShengZhouEbiddingDataNode.h"
#include "ShaoXingXinChang/TKVShaoXingXinChangEbiddingDataNode.h"
#include "ShaoXingXinChang/TKVShaoXingXinChangEbiddingDataNodeBills.h"

namespace ShaoXingKeQiao {

// The host function that gives bill items their limits around the limiting rate.
inline constexpr int BillItemLimitsFunction = 335;

// The project's description (编制说明内容) goes into the preface as it stands.
class TKVProjectInfoNode : public ShaoXingXinChang::TKVProjectInfoNode
{
public:
    using ShaoXingXinChang::TKVProjectInfoNode::TKVProjectInfoNode;

protected:
    // Content, FormatContent and PreviewContent of the project's Preface row, without decoding
    // or trimming; a model without that row is left alone with a warning.
    void writePreface() override;
};

// Tentative and assigned materials take their budget price 预算价.
class TKVZBMaterialNode : public ShaoXingXinChang::TKVZBMaterialNode
{
public:
    using ShaoXingXinChang::TKVZBMaterialNode::TKVZBMaterialNode;

protected:
    bool materialsTakeBudgetRate() const override;
};

// A unit whose bill items and organisational items are this format's. Its after-import steps
// (options, materials, cost ratios) keep their one update: a failed step leaves the job model as
// the sections left it, and the host is not told the unit is ready.
class TKVJobNode : public ShaoXingXinChang::TKVJobNode
{
public:
    using ShaoXingXinChang::TKVJobNode::TKVJobNode;

    TaiZhouLinHai::TKVBQNode* createBQNode(
        const MRWXMLNode& element, TaiZhouLinHai::TKVTitleNode* title) override;
    TaiZhouLinHai::TKVZZCSItemNode* createZZCSItemNode(
        const MRWXMLNode& element, TaiZhouLinHai::TKVZZCSNode* section) override;
};

// A bill or technical-measure item priced by its 综合单价; the tender's ceiling price is not read.
class TKVBQNode : public ShaoXingXinChang::TKVBQNode
{
public:
    using ShaoXingXinChang::TKVBQNode::TKVBQNode;

protected:
    void writeLimitPrice(const NUXRecord& row) override;
    // BidingBudget from 综合单价; 0 when it is empty or no number.
    void writeBudget(const NUXRecord& row) override;
    // A provisional item is locked at its budget as the row holds it after the bill library.
    void writeProvisionalState(const NUXRecord& row) override;
    // With function 335 on, a non-provisional item gets UpperRate and LowerRate around the
    // LimitingRate the bill library left in it (none without one), by the project's rate options.
    void writeRateLimits(const NUXRecord& row) override;
};

// An organisational item with a budget of 0; as in ShaoXingShengZhou, no reference-rate remark.
class TKVZZCSItemNode : public ShaoXingShengZhou::TKVZZCSItemNode
{
public:
    using ShaoXingShengZhou::TKVZZCSItemNode::TKVZZCSItemNode;

protected:
    void writeItemFields(const NUXRecord& row) override;
};

} // namespace ShaoXingKeQiao
