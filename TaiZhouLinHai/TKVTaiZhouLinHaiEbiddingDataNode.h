#pragma once

// The node base of the TaiZhouLinHai kind of tender files and the bid-structure nodes. The
// regions of the kind (NingBoYinZhou, NingBoXiangShan, the ShaoXing regions, YiWu, LiShui) derive
// from these classes and override what their format does differently; the virtual create...
// operations are where a region makes its own class for a child element.

#include "Source/TKVDataNodeBase.h"

#include <QString>

namespace TaiZhouLinHai {

// Element names of the tender file; every region of the kind uses the same.
namespace Tags {
inline const QString Project = QStringLiteral("建设项目信息表");
inline const QString Tender = QStringLiteral("建设项目招标信息表");
inline const QString ProjectData = QStringLiteral("项目数据信息");
inline const QString Buildings = QStringLiteral("整体工程信息表");
inline const QString Building = QStringLiteral("单位工程信息表");
inline const QString Unit = QStringLiteral("专业工程信息表");
inline const QString BuildingContent = QStringLiteral("单位工程列表");
inline const QString UnitContent = QStringLiteral("专业工程列表");
inline const QString Materials = QStringLiteral("人材机汇总表");
inline const QString Material = QStringLiteral("人材机汇总表记录");
inline const QString Summary = QStringLiteral("工程项目费用汇总表");
inline const QString Bills = QStringLiteral("分部分项工程量清单表");
inline const QString BillTitle = QStringLiteral("分部分项工程量清单表标题");
inline const QString BillItem = QStringLiteral("分部分项工程量清单表记录");
inline const QString TechMeasures = QStringLiteral("技术措施项目清单表");
inline const QString TechTitle = QStringLiteral("技术措施项目清单表标题");
inline const QString TechItem = QStringLiteral("技术措施项目清单表记录");
inline const QString OrgMeasures = QStringLiteral("组织措施项目清单表");
inline const QString OtherItems = QStringLiteral("其他项目清单表");
inline const QString ProvisionalSums = QStringLiteral("暂列金额明细表");
inline const QString ProvisionalEstimates = QStringLiteral("暂估价表");
inline const QString DayWork = QStringLiteral("计日工表");
inline const QString ServiceFees = QStringLiteral("总承包服务费项目表");
inline const QString FeeRates = QStringLiteral("标准费率表");
inline const QString Resources = QStringLiteral("专业人材机消耗量表");
} // namespace Tags

class TKVJobNode;

// Attribute names shared by several elements.
namespace Attrs {
inline const QString FloorArea = QStringLiteral("建筑面积或其他专业指标");
inline const QString ProjectName = QStringLiteral("项目名称");
inline const QString ProjectCode = QStringLiteral("项目编号");
inline const QString BuildingName = QStringLiteral("单位工程名称");
inline const QString BuildingCode = QStringLiteral("单位工程代码");
inline const QString UnitName = QStringLiteral("专业工程名称");
inline const QString UnitCode = QStringLiteral("专业工程代码");
inline const QString Specialty = QStringLiteral("专业类型");
inline const QString Remark = QStringLiteral("备注");
inline const QString Name = QStringLiteral("名称");
inline const QString SequenceNo = QStringLiteral("序号");
inline const QString Unit = QStringLiteral("单位");
inline const QString Amount = QStringLiteral("金额");
inline const QString Category = QStringLiteral("类别");
inline const QString Rate = QStringLiteral("费率");
inline const QString Quantity = QStringLiteral("数量");
inline const QString DataType = QStringLiteral("数据类型");
} // namespace Attrs

class TKVEbiddingDataNode : public TKVDataNodeBase
{
public:
    TKVEbiddingDataNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    // Appends a row made by createRecord; with the link flag the parent row's id goes into
    // parentKeyField() first.
    virtual void addRecord(NUXRecord record, bool linkToParent);

    // The unit's job model: the one set on the node, else the model of the parent's row (or of
    // the node's own row when the parent has none). Kept once found.
    NUXModel jobModel();
    void setRootElement(const MRWXMLNode& element);
    void setXmlNode(const MRWXMLNode& element);

protected:
    // A table of database 0 of the job model; null when there is none.
    NUXTable jobTable(const QString& name);
    TKVEbiddingDataNode* parentDataNode() const;
    // The unit's job node above this node; null outside a unit.
    TKVJobNode* enclosingJobNode() const;
    // Content of the project-information row of that key and title; a text that finds no row is
    // told (nothing without the table).
    void writeProjectInfoContent(const NUXTable& info, const QString& keyField, const QString& key,
        int titleId, const QString& content);
    // How a warning names a tender element: its code and its name as the tender gives them.
    static QString elementLabel(const MRWXMLNode& element, const QString& codeAttribute,
        const QString& nameAttribute = Attrs::Name);

    MRWXMLNode m_rootElement;

private:
    // The job node as found from the parent the search began at: a title asks once per item.
    mutable const ITKVEbiddingDataNode* m_jobSearchStart = nullptr;
    mutable TKVJobNode* m_job = nullptr;
};

class TKVBuildingNode;
class TKVBidNodeJobNode;

// The construction project: the NodeType-0 row, and the map of the whole tree by row id.
class TKVBidNode : public TKVEbiddingDataNode
{
public:
    TKVBidNode(const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    void addChildNodes() override;
    void fillBidNodeRecords();
    NodeMap& nodeMap();
    // The node of one unit under a building of the project. The root makes it, so that a region
    // whose units read differently replaces that one class.
    virtual TKVBidNodeJobNode* createUnitNode(const MRWXMLNode& element, TKVBuildingNode* building);

protected:
    virtual TKVBuildingNode* createBuildingNode(const MRWXMLNode& element);
    // The fields of the NodeType-0 row.
    void writeProjectRow(const NUXRecord& project);
    // Where the row takes the project's 项目编号, and its owner flag: OwnerGUID, and an owner
    // node here.
    virtual void writeProjectCode(const NUXRecord& project);

private:
    NodeMap m_nodeMap;
};

// One building: its NodeType-1 row and the building-level editor row (NodeType 4).
class TKVBuildingNode : public TKVEbiddingDataNode
{
public:
    TKVBuildingNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    void addChildNodes() override;
    void addBuildingEditorRec(const NUXRecord& building);

protected:
    // The fields written before the row is appended, and those that follow the append.
    virtual void writeBuildingFields(const NUXRecord& row);
    virtual void writeAppendedFields(const NUXRecord& row);

private:
    NUXRecord m_editorRecord;
};

// One unit project: its NodeType-2 row.
class TKVBidNodeJobNode : public TKVEbiddingDataNode
{
public:
    TKVBidNodeJobNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    // The unit's trade: that of its 专业类型, 1 without one.
    int tradeFromSpecialty() const;
    void syncEditorDBInfo();

protected:
    // The trade of a 专业类型 code (-1 for a text that is no number); 1 outside the table.
    virtual int tradeOfSpecialty(int specialty) const;
    // The fields written before the row is appended, and those that follow the append.
    virtual void writeUnitFields(const NUXRecord& row);
    virtual void writeAppendedFields(const NUXRecord& row);
};

} // namespace TaiZhouLinHai
