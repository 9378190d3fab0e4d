#pragma once

// Cost summary and standard fee rates of the TaiZhouLinHai kind: rates written into rows the job
// model already holds, picked by category codes; neither section adds a row.

#include "TKVTaiZhouLinHaiEbiddingDataNode.h"

namespace TaiZhouLinHai {

// 工程项目费用汇总表: the rates of five measure costs, into their items' formula rows.
class TKVSummaryNode : public TKVEbiddingDataNode
{
public:
    TKVSummaryNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    void addChildNodes() override;
    NUXTable table() override;

    // The MeasureItemTypeID a fee category stands for; 0 for a category outside the table.
    virtual int measureTypeOfCategory(int category) const;

protected:
    virtual TKVEbiddingDataNode* createItemNode(
        const MRWXMLNode& element, const NUXRecord& measureItem);
};

class TKVSummaryItemNode : public TKVEbiddingDataNode
{
public:
    TKVSummaryItemNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    NUXTable table() override;
};

// 工程项目费用汇总表 of the regions of the kind whose job template holds one Summary row per fee
// line: each element fills the row of the GrossRateTypeID its 费用类别 stands for; the section adds
// and removes no row.
class TKVGrossRateSummaryNode : public TKVEbiddingDataNode
{
public:
    TKVGrossRateSummaryNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    void addChildNodes() override;
    NUXTable table() override;

    // The GrossRateTypeID of a fee category (the categories every such format knows); 0 for one
    // outside the table, which finds only a row of GrossRateTypeID 0, never one without.
    virtual int grossRateTypeOfCategory(int category) const;
    // The Summary row of the element's 费用类别 (a whole number); null when the template has none,
    // and for a category that is empty or no whole number.
    NUXRecord findSummaryRecord(const MRWXMLNode& element);

protected:
    virtual TKVEbiddingDataNode* createItemNode(const MRWXMLNode& element, const NUXRecord& row);
};

// One fee line into its Summary row: the remark, and what the region reads besides.
class TKVGrossRateSummaryItemNode : public TKVEbiddingDataNode
{
public:
    TKVGrossRateSummaryItemNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    NUXTable table() override;

protected:
    // The fields of the row; here the remark alone.
    virtual void writeFields(const NUXRecord& row);
    // 备注, only when it is neither empty nor "0".
    void writeRemark(const NUXRecord& row);
};

// 标准费率表: the values of the unit's ZJCostRatios rows.
class TKVZJCostRatiosNode : public TKVEbiddingDataNode
{
public:
    TKVZJCostRatiosNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    void addChildNodes() override;
    NUXTable table() override;

    // The ZJCostRatios row of the element's 类别; null for an empty or unknown category.
    NUXRecord costIdOfCategory(const MRWXMLNode& element);
    // The CostID text of a category; empty for one outside the table.
    virtual QString costIdText(int category) const;
    // The CostID text of the 类别 text of an element; empty for an empty category or one outside
    // the table. Here the text is read as a whole number: any other text is no category.
    virtual QString costIdOf(const QString& category) const;

protected:
    virtual TKVEbiddingDataNode* createItemNode(const MRWXMLNode& element, const NUXRecord& row);
};

class TKVZJCostRatiosItemNode : public TKVEbiddingDataNode
{
public:
    TKVZJCostRatiosItemNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    NUXTable table() override;

protected:
    // The rate of the element into its row: through the civil grading rule, with the rows that
    // follow it, and as the limit of a measure item.
    virtual void writeRate(const NUXRecord& row, double rate);
    // The rate of CostID 9 and 3001 to 3007 as a limit of an organisational measure item.
    virtual void writeMeasureRateLimit(int costId, double rate);
};

} // namespace TaiZhouLinHai
