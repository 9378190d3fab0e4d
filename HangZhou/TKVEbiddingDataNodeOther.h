#pragma once

#include "TKVEbiddingDataNode.h"

namespace HangZhou {

// The other items (其他项目) of an editor unit, over the first OtherItemTitle row. The base
// amounts of the template's items are remembered by item type and fill the new items that the
// tender leaves without one.
class TKVOtherNode : public TKVEbiddingDataNode
{
public:
    TKVOtherNode(const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);
    ~TKVOtherNode() override;

    void read() override;
    void addChildNodes() override;
    NUXTable table() override;

    void saveOtherItemAmounts();
    void removeChildRows();
    void restoreOtherItemAmounts();
    // The detail rows of an earlier import of the kinds (provisional sums, service fees, day
    // work) that no item of this import carries: a unit holds only what its latest tender says.
    // The rows a template holds below the kinds' rows are not the import's and stay.
    void removeDetailsOfAbsentKinds();

protected:
    virtual ITKVEbiddingDataNode* createItemNode(const MRWXMLNode& element);

private:
    QMap<int, QMap<QString, QString>> m_savedAmounts;
};

// One other item: an OtherItem row, and the detail rows of its kind.
class TKVOtherItemNode : public TKVEbiddingDataNode
{
public:
    TKVOtherItemNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    void addChildNodes() override;
    QString parentKeyField() const override;

    static int otherItemTypeFromCode(int code);

protected:
    // The detail root of an item of that OtherItemTypeID, or null for a kind without details.
    virtual ITKVEbiddingDataNode* createDetailRootNode(int otherItemType);
};

// What the three detail roots share: they work on the first row of their table, and remove
// the rows of the previous import below it before they read their rows.
class TKVOtherDetailRootNode : public TKVEbiddingDataNode
{
public:
    using TKVEbiddingDataNode::TKVEbiddingDataNode;

    void read() override;
    // One row node per child element.
    void addChildNodes() override;
    virtual void removeChildRows() = 0;
    // The table of the root's row and of the rows below it.
    virtual QString detailTable() const = 0;

protected:
    virtual ITKVEbiddingDataNode* createRowNode(const MRWXMLNode& element) = 0;
    // The rows of the previous import give way to the root's rows: removed, then the row nodes
    // made.
    virtual void replaceOldRows();
};

// Provisional sums of an item of OtherItemTypeID 2.
class TKVProvisionalAmountDetailRootNode : public TKVOtherDetailRootNode
{
public:
    using TKVOtherDetailRootNode::TKVOtherDetailRootNode;

    void removeChildRows() override;
    QString detailTable() const override;

protected:
    ITKVEbiddingDataNode* createRowNode(const MRWXMLNode& element) override;
};

// One provisional sum; provisional sums nest.
class TKVProvisionalAmountDetailNode : public TKVEbiddingDataNode
{
public:
    using TKVEbiddingDataNode::TKVEbiddingDataNode;

    void read() override;
    void addChildNodes() override;
    NUXTable table() override;

protected:
    virtual ITKVEbiddingDataNode* createRowNode(const MRWXMLNode& element);
};

// General-contractor service fees of an item of OtherItemTypeID 4.
class TKVOverallServiceCostRootNode : public TKVOtherDetailRootNode
{
public:
    using TKVOtherDetailRootNode::TKVOtherDetailRootNode;

    NUXTable table() override;
    void removeChildRows() override;
    QString detailTable() const override;

protected:
    ITKVEbiddingDataNode* createRowNode(const MRWXMLNode& element) override;
};

// One service fee.
class TKVOverallServiceCostNode : public TKVEbiddingDataNode
{
public:
    using TKVEbiddingDataNode::TKVEbiddingDataNode;

    void read() override;
    NUXTable table() override;
};

// Day-work titles of an item of OtherItemTypeID 5.
class TKVJRGTitleRootNode : public TKVOtherDetailRootNode
{
public:
    using TKVOtherDetailRootNode::TKVOtherDetailRootNode;

    NUXTable table() override;
    void removeChildRows() override;
    QString detailTable() const override;

protected:
    ITKVEbiddingDataNode* createRowNode(const MRWXMLNode& element) override;
};

// One day-work title with its day-work rows.
class TKVJRGTitleNode : public TKVEbiddingDataNode
{
public:
    using TKVEbiddingDataNode::TKVEbiddingDataNode;

    void read() override;
    void addChildNodes() override;
    NUXTable table() override;

protected:
    virtual ITKVEbiddingDataNode* createDayWorkNode(const MRWXMLNode& element);
};

// One day-work row.
class TKVJRGNode : public TKVEbiddingDataNode
{
public:
    using TKVEbiddingDataNode::TKVEbiddingDataNode;

    void read() override;
    NUXTable table() override;
    QString parentKeyField() const override;

protected:
    // The row's rate, after its quantity; HangZhou's day-work rows carry none.
    virtual void writeRate(const NUXRecord& row);
};

} // namespace HangZhou
