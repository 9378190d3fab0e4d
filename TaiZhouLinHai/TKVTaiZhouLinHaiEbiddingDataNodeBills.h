#pragma once

// Bill of quantities and technical measures of the TaiZhouLinHai kind: a flat list of titles,
// each with a flat list of items. The title and item classes serve both sections; the namespace
// of the parent row's table decides whether they write bill or measure rows.

#include "TKVTaiZhouLinHaiEbiddingDataNode.h"

namespace TaiZhouLinHai {

class TKVTitleNode;
class TKVBQNode;

// 分部分项工程量清单表 on the first FBFX:BQItemTitle row of the unit.
class TKVFBFXNode : public TKVEbiddingDataNode
{
public:
    TKVFBFXNode(const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    void addChildNodes() override;

protected:
    virtual TKVTitleNode* createTitleNode(const MRWXMLNode& element);
    // What the section writes into its template row before its titles come; nothing here.
    virtual void writeRootFields(const NUXRecord& row);
};

// 技术措施项目清单表 on the type-2 CSXM:MeasureItemTitle row of the unit.
class TKVJSCSNode : public TKVEbiddingDataNode
{
public:
    TKVJSCSNode(const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    void addChildNodes() override;
    void prepareRead() override;

protected:
    virtual TKVTitleNode* createTitleNode(const MRWXMLNode& element);
    // What the section writes into its template row before its titles come.
    virtual void writeRootFields(const NUXRecord& row);
};

class TKVTitleNode : public TKVEbiddingDataNode
{
public:
    TKVTitleNode(const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    void addChildNodes() override;
    NUXTable table() override;

protected:
    virtual TKVBQNode* createItemNode(const MRWXMLNode& element);
    // The fields written before the row is appended.
    virtual void writeTitleFields(const NUXRecord& row);
};

class TKVBQNode : public TKVEbiddingDataNode
{
public:
    TKVBQNode(const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    NUXTable table() override;
    QString parentKeyField() const override;

protected:
    // The fields written before the row is appended.
    virtual void writeItemFields(const NUXRecord& row);
    // The item's limit prices, then its bid budget, the last of those fields: here UpperRate and
    // LowerRate from 最高限价 and 最低限价 as the tender writes them, and no budget.
    virtual void writeLimitPrice(const NUXRecord& row);
    virtual void writeBudget(const NUXRecord& row);
    // Quantity, bill library, limiting rate and provisional state, after the append.
    virtual void writeAppendedFields(const NUXRecord& row);
    // Whether the item's provisional state is written at all (the host's function 266 here).
    virtual bool takesProvisionalState() const;
    virtual void writeProvisionalState(const NUXRecord& row);
    // The item's provisional price: its limiting rate, and its locked rate when provisional.
    virtual QString provisionalRateAttribute() const;
    virtual void writeLimitingRate(const NUXRecord& row);
};

} // namespace TaiZhouLinHai
