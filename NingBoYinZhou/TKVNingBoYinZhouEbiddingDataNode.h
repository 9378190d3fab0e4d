#pragma once

// The node classes of NingBoYinZhou where its format reads differently from TaiZhouLinHai's: the
// tender parties without floating rates, the tender materials, the unit job with its own sections,
// the bill items, the fee summary and the standard fee rates. Every other section is read by
// TaiZhouLinHai's classes.

#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeBills.h"
#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeJob.h"
#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeMaterials.h"
#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeProjectInfo.h"
#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeSummary.h"

namespace NingBoYinZhou {

// 建设项目招标信息表: the parties and the two provisional amounts, no floating rates.
class TKVOwnerProjectInfoNode : public TaiZhouLinHai::TKVOwnerProjectInfoNode
{
public:
    using TaiZhouLinHai::TKVOwnerProjectInfoNode::TKVOwnerProjectInfoNode;

protected:
    void writeFloatingRates() override;
};

// 人材机汇总表: a record may be a tentative or an assigned material and, besides, one whose price
// the bidder quotes.
class TKVZBMaterialNode : public TaiZhouLinHai::TKVZBMaterialNode
{
public:
    using TaiZhouLinHai::TKVZBMaterialNode::TKVZBMaterialNode;

    void addChildNodes() override;
};

class TKVJobNode : public TaiZhouLinHai::TKVJobNode
{
public:
    using TaiZhouLinHai::TKVJobNode::TKVJobNode;

    TaiZhouLinHai::TKVBQNode* createBQNode(
        const MRWXMLNode& element, TaiZhouLinHai::TKVTitleNode* title) override;
    // The cost summary's rates go to the standard cost ratios too.
    void applyCostRatios() override;

protected:
    // A tentative or assigned main material is also one the bidder prices: the unit takes it
    // into both tables.
    bool copiesMaterialIntoEachTable() const override;
    TaiZhouLinHai::TKVEbiddingDataNode* createSummaryNode(
        const MRWXMLNode& element, const NUXRecord& row) override;
    TaiZhouLinHai::TKVEbiddingDataNode* createProvisionalEstimatesNode(
        const MRWXMLNode& element, const NUXRecord& row) override;
    TaiZhouLinHai::TKVEbiddingDataNode* createFeeRatesNode(
        const MRWXMLNode& element, const NUXRecord& row) override;
};

// A bill or technical-measure item: its bid budget, no limiting rate, and a provisional state
// from the provisional unit price unless the host keeps items out of it (function 354).
class TKVBQNode : public TaiZhouLinHai::TKVBQNode
{
public:
    using TaiZhouLinHai::TKVBQNode::TKVBQNode;

protected:
    void writeBudget(const NUXRecord& row) override;
    void writeLimitingRate(const NUXRecord& row) override;
    bool takesProvisionalState() const override;
    void writeProvisionalState(const NUXRecord& row) override;
};

// 工程项目费用汇总表 into the Summary rows by GrossRateTypeID.
class TKVSummaryNode : public TaiZhouLinHai::TKVGrossRateSummaryNode
{
public:
    using TaiZhouLinHai::TKVGrossRateSummaryNode::TKVGrossRateSummaryNode;

    void read() override;
    int grossRateTypeOfCategory(int category) const override;

protected:
    TaiZhouLinHai::TKVEbiddingDataNode* createItemNode(
        const MRWXMLNode& element, const NUXRecord& row) override;
};

// One fee line: remark, rate, the amount of the construction-waste fee, and, with the host's
// function 340, the removal of the summary row 685 and of every reference to its cost code.
class TKVSummaryItemNode : public TaiZhouLinHai::TKVGrossRateSummaryItemNode
{
public:
    using TaiZhouLinHai::TKVGrossRateSummaryItemNode::TKVGrossRateSummaryItemNode;

protected:
    void writeFields(const NUXRecord& row) override;
    void removeRow685();
};

// 标准费率表: categories "0", "1" and "2" give the rates 800, 900 and 5.
class TKVZJCostRatiosNode : public TaiZhouLinHai::TKVZJCostRatiosNode
{
public:
    using TaiZhouLinHai::TKVZJCostRatiosNode::TKVZJCostRatiosNode;

    QString costIdOf(const QString& category) const override;

protected:
    TaiZhouLinHai::TKVEbiddingDataNode* createItemNode(
        const MRWXMLNode& element, const NUXRecord& row) override;
};

// One standard rate: the tender's rate as the row's value and its old value.
class TKVZJCostRatiosItemNode : public TaiZhouLinHai::TKVZJCostRatiosItemNode
{
public:
    using TaiZhouLinHai::TKVZJCostRatiosItemNode::TKVZJCostRatiosItemNode;

protected:
    void writeRate(const NUXRecord& row, double rate) override;
};

} // namespace NingBoYinZhou
