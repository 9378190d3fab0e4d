#pragma once

// Other items, provisional sums and estimates, day work and service fees of the TaiZhouLinHai
// kind. Each section has a root on the template row of its table that removes the rows of the
// previous import below that row before its children write new ones.

#include "TKVTaiZhouLinHaiEbiddingDataNode.h"

#include "Source/TKVDetailSectionRoot.h"

#include <QMap>
#include <QSet>

#include <functional>

namespace TaiZhouLinHai {

// The shared read of a section root (TKVDetailSectionRoot): remove the previous rows below the
// template row, make the children, read them. A root without its template row writes nothing.
class TKVDetailRootNode : public TKVDetailSectionRoot<TKVEbiddingDataNode>
{
public:
    using TKVDetailSectionRoot::TKVDetailSectionRoot;

protected:
    // The kind's templates mark their own section rows as made from a tender too, and the
    // ShaoXing regions mark none of theirs: the rows below a section row are an earlier import's
    // on a re-import of the unit, the template's on its first import.
    bool isEarlierImportRow(const NUXRecord& row) const override;

    using NodeMaker = std::function<TKVEbiddingDataNode*(const MRWXMLNode&, TKVEbiddingDataNode*)>;
    // Makes a node per child element under the node made for its code's prefix ("2.1" under
    // "2"), or under the root when that code came not before it.
    void placeByCode(const NodeMaker& make);
};

// One row of a section: its fields, the append under the parent's row, then its children.
class TKVDetailRowNode : public TKVEbiddingDataNode
{
public:
    TKVDetailRowNode(const MRWXMLNode& element, const NUXRecord& record,
        ITKVEbiddingDataNode* parent, const QString& tableName);

    void read() override;
    NUXTable table() override;

protected:
    virtual void writeFields(const NUXRecord& row) = 0;
    // One node of that class per child element: the rows nest as the elements nest.
    template<class Node>
    void addNestedRows()
    {
        for (const MRWXMLNode& element : childElements(m_xmlNode))
            new Node(element, NUXRecord(), this);
    }

private:
    QString m_tableName;
};

class TKVOtherItemNode;

// The fields every estimate row takes, of either estimate table: 序号, 名称, the quantity 1, 金额
// as its rate, 工程内容 and 备注.
void writeEstimateFields(const MRWXMLNode& element, const NUXRecord& row);

// 其他项目清单表 on the first OtherItemTitle row.
class TKVOtherNode : public TKVDetailRootNode
{
public:
    TKVOtherNode(const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);
    ~TKVOtherNode() override;

    void addChildNodes() override;
    void saveOtherItemAmounts();
    void restoreOtherItemAmounts();
    // One item per distinct 序号, in document pre-order, all directly under this node.
    void collectOtherItems(const QList<MRWXMLNode>& elements, QSet<QString>& seenCodes);

protected:
    void beforeImport() override;
    void afterImport() override;
    // A tender without the list keeps the other items as they are.
    bool removeRowsOfMissingSection() override;
    virtual TKVOtherItemNode* createItemNode(const MRWXMLNode& element);

    // OtherItemTypeID -> field -> remembered text.
    QMap<int, QMap<QString, QString>> m_savedAmounts;
};

class TKVOtherItemNode : public TKVDetailRowNode
{
public:
    TKVOtherItemNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    QString parentKeyField() const override;
    static int otherItemTypeFromCode(const QString& code);

protected:
    void writeFields(const NUXRecord& row) override;
};

// 暂列金额明细表 on the first ProvisionalAmountDetail row.
class TKVProvisionalAmountDetailRootNode : public TKVDetailRootNode
{
public:
    TKVProvisionalAmountDetailRootNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void addChildNodes() override;

protected:
    virtual TKVEbiddingDataNode* createDetailNode(
        const MRWXMLNode& element, TKVEbiddingDataNode* parent);
};

class TKVProvisionalAmountDetailNode : public TKVDetailRowNode
{
public:
    TKVProvisionalAmountDetailNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void addChildNodes() override;

protected:
    void writeFields(const NUXRecord& row) override;
};

// 暂估价表 on the first ProjectProvisionalResDetail row.
class TKVZGJRootNode : public TKVDetailRootNode
{
public:
    TKVZGJRootNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void addChildNodes() override;

protected:
    void logMissingRow() override;
    virtual TKVEbiddingDataNode* createItemNode(const MRWXMLNode& element);
};

class TKVZYGCZGJItemNode : public TKVDetailRowNode
{
public:
    TKVZYGCZGJItemNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void addChildNodes() override;

protected:
    void writeFields(const NUXRecord& row) override;
};

// 暂估价表 whose children are told apart by 类别 (the whole text): "1" a specialty-work estimate
// under the root row, "2" a technical-measure estimate under row 0 of
// SpecialTechnicalMeasuresDetail, any other none. Both kinds of the previous import go. Without
// that row 0 the technical-measure estimates are skipped, with one warning, and the specialty
// works still come in.
class TKVZGJByCategoryRootNode : public TKVZGJRootNode
{
public:
    TKVZGJByCategoryRootNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void addChildNodes() override;
    NUXRecordList childRows() override;

protected:
    virtual TKVEbiddingDataNode* createSpecialtyNode(const MRWXMLNode& element);
    virtual TKVEbiddingDataNode* createTechnicalNode(
        const MRWXMLNode& element, const NUXRecord& technicalRoot);

    // Row 0 of SpecialTechnicalMeasuresDetail, taken with the old rows.
    NUXRecord m_technicalRoot;
};

// One technical-measure estimate, filed under the total row of its own table (row 0 of
// SpecialTechnicalMeasuresDetail) rather than under the row of its parent node.
class TKVJSCSZGJItemNode : public TKVDetailRowNode
{
public:
    TKVJSCSZGJItemNode(const MRWXMLNode& element, const NUXRecord& record,
        ITKVEbiddingDataNode* parent, const NUXRecord& technicalRoot);

    void addRecord(NUXRecord record, bool linkToParent) override;

protected:
    void writeFields(const NUXRecord& row) override;

private:
    NUXRecord m_technicalRoot;
};

// 计日工表 on the first DayWorkItemTitle row.
class TKVJRGTitleRootNode : public TKVDetailRootNode
{
public:
    TKVJRGTitleRootNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void addChildNodes() override;

protected:
    virtual TKVEbiddingDataNode* createTitleNode(const MRWXMLNode& element);
};

class TKVJRGTitleNode : public TKVDetailRowNode
{
public:
    TKVJRGTitleNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void addChildNodes() override;

protected:
    void writeFields(const NUXRecord& row) override;
    virtual TKVEbiddingDataNode* createItemNode(const MRWXMLNode& element);
};

class TKVJRGNode : public TKVDetailRowNode
{
public:
    TKVJRGNode(const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    QString parentKeyField() const override;

protected:
    void writeFields(const NUXRecord& row) override;
};

// 总承包服务费项目表 on the first OverallServiceCost row.
class TKVOverallServiceCostRootNode : public TKVDetailRootNode
{
public:
    TKVOverallServiceCostRootNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void addChildNodes() override;

protected:
    virtual TKVEbiddingDataNode* createFeeNode(
        const MRWXMLNode& element, TKVEbiddingDataNode* parent);
};

class TKVOverallServiceCostNode : public TKVDetailRowNode
{
public:
    TKVOverallServiceCostNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    static int serviceCostTypeFromCode(const QString& code);

protected:
    void writeFields(const NUXRecord& row) override;
};

} // namespace TaiZhouLinHai
