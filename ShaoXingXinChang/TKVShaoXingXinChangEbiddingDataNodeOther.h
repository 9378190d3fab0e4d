#pragma once

// Other items, provisional sums and estimates, day work and service fees of the ShaoXing kind.
// The other items only update the template's rows; the other sections replace the rows below
// their template row, nesting the provisional sums as the tender nests them and hanging the
// sub-rows of provisional sums and service fees under the first row of their kind.

#include "TKVShaoXingXinChangEbiddingDataNode.h"

#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeOther.h"

namespace ShaoXingXinChang {

// 其他项目清单表 on row 0 of OtherItemTitle: each child is a title, each child of a title an
// item; both only change template rows, found by their values. A title or item that finds no row
// is told.
class TKVOtherNode : public TKVEbiddingDataNode
{
public:
    TKVOtherNode(const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    void addChildNodes() override;
};

class TKVOtherTitleNode : public TKVEbiddingDataNode
{
public:
    TKVOtherTitleNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    void addChildNodes() override;
    // OtherItem of the job model.
    NUXTable table() override;
    // The row of the title's 序号 and 名称 loses its unit (it holds the empty text); false when
    // there is no such row.
    bool clearOtherTitleUnit();
};

class TKVOtherItemNode : public TKVEbiddingDataNode
{
public:
    TKVOtherItemNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    // OtherItem of the job model.
    NUXTable table() override;
    // The row of the item's 序号 and type takes its 名称, when the element has one; false when
    // there is no such row.
    bool updateOtherItemDescription();
    // The row of the item's 序号 and 名称 takes its 单位, when the element has one; false when
    // there is no such row.
    bool updateOtherItemUnit();
};

// 暂列金额明细表 on row 0 of ProvisionalAmountDetail: the rows nest as the elements nest; then the
// sub-item rows (type 0) go under the first provisional-sum row of type 14.
class TKVProvisionalAmountDetailRootNode : public TaiZhouLinHai::TKVProvisionalAmountDetailRootNode
{
public:
    using TaiZhouLinHai::TKVProvisionalAmountDetailRootNode::TKVProvisionalAmountDetailRootNode;

    void addChildNodes() override;
    void linkProvisionalAmountRows();

protected:
    void afterImport() override;
};

// One provisional sum on the kind's: its own fields and type, and nested rows of its own class.
class TKVProvisionalAmountDetailNode : public TaiZhouLinHai::TKVProvisionalAmountDetailNode
{
public:
    using TaiZhouLinHai::TKVProvisionalAmountDetailNode::TKVProvisionalAmountDetailNode;

    void addChildNodes() override;
    // OtherItemTypeID (and PID) by 类别: "1" 11, "2" 12, "3" 14 without a base amount, "3.1" 0.
    void setProvisionalAmountType(const NUXRecord& row);

protected:
    void writeFields(const NUXRecord& row) override;
};

// 暂估价表 on row 0 of ProjectProvisionalResDetail, split by category as the kind does.
class TKVProjectProvisionalResDetailRootNode : public TaiZhouLinHai::TKVZGJByCategoryRootNode
{
public:
    using TaiZhouLinHai::TKVZGJByCategoryRootNode::TKVZGJByCategoryRootNode;

protected:
    TKVEbiddingDataNode* createSpecialtyNode(const MRWXMLNode& element) override;
    TKVEbiddingDataNode* createTechnicalNode(
        const MRWXMLNode& element, const NUXRecord& technicalRoot) override;
};

// A specialty-work estimate: the kind's estimate fields, no owner flag; it reads no nested
// elements.
class TKVProjectProvisionalResDetailNode : public TaiZhouLinHai::TKVDetailRowNode
{
public:
    TKVProjectProvisionalResDetailNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

protected:
    void writeFields(const NUXRecord& row) override;
};

// A technical-measure estimate: the kind's estimate fields, no owner flag.
class TKVSpecialTechnicalMeasuresDetailNode : public TaiZhouLinHai::TKVJSCSZGJItemNode
{
public:
    using TaiZhouLinHai::TKVJSCSZGJItemNode::TKVJSCSZGJItemNode;

protected:
    void writeFields(const NUXRecord& row) override;
};

// 计日工表: titles typed by what their names contain, items under their titles.
class TKVJRGTitleRootNode : public TaiZhouLinHai::TKVJRGTitleRootNode
{
public:
    using TaiZhouLinHai::TKVJRGTitleRootNode::TKVJRGTitleRootNode;

protected:
    TKVEbiddingDataNode* createTitleNode(const MRWXMLNode& element) override;
};

class TKVJRGTitleNode : public TaiZhouLinHai::TKVJRGTitleNode
{
public:
    using TaiZhouLinHai::TKVJRGTitleNode::TKVJRGTitleNode;

    // 1 when 名称 holds 人工, else 2 when it holds 材料, else 3 when it holds 机械, else 4.
    int dayWorkCostType() const;

protected:
    void writeFields(const NUXRecord& row) override;
    TKVEbiddingDataNode* createItemNode(const MRWXMLNode& element) override;
};

class TKVJRGNode : public TaiZhouLinHai::TKVJRGNode
{
public:
    using TaiZhouLinHai::TKVJRGNode::TKVJRGNode;

protected:
    void writeFields(const NUXRecord& row) override;
};

// 总承包服务费项目表 on row 0 of OverallServiceCost: one row per child; then the sub-rows (types 0
// and 1) go under the first head row of their kind (15 and 16), and a row with rows under it
// keeps no base amount and no rate.
class TKVOverallServiceCostRootNode : public TaiZhouLinHai::TKVOverallServiceCostRootNode
{
public:
    using TaiZhouLinHai::TKVOverallServiceCostRootNode::TKVOverallServiceCostRootNode;

    void addChildNodes() override;
    void linkOverallServiceRows();

protected:
    void afterImport() override;
};

// One service fee on the kind's row of the section: its own fields and its own type table.
class TKVOverallServiceCostNode : public TaiZhouLinHai::TKVOverallServiceCostNode
{
public:
    using TaiZhouLinHai::TKVOverallServiceCostNode::TKVOverallServiceCostNode;

    // 类别 "1" 15, "2" 16, "1.1" 0, "2.1" 1, any other 15.
    static int serviceCostTypeFromCode(const QString& code);

protected:
    void writeFields(const NUXRecord& row) override;
};

} // namespace ShaoXingXinChang
