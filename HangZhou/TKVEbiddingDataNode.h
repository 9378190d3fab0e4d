#pragma once

#include "Source/TKVDataNodeBase.h"

#include <QString>

// The node classes of the HangZhou tender format. The regions of the HangZhou kind (TaiZhou,
// QuZhouXE, JinHuaHengDian, HangZhouYuanLin) derive from these classes and override only what
// their formats do differently: each node makes its children through virtual factory points.
namespace HangZhou {

// Element and attribute names of the HangZhou tender format.
namespace Tags {
inline const QString ProjectManagement = QStringLiteral("项目管理");
inline const QString Building = QStringLiteral("单位工程");
inline const QString Unit = QStringLiteral("专业工程");
inline const QString TenderMaterials = QStringLiteral("招标要求材料");
inline const QString TenderMaterialRecord = QStringLiteral("招标材料记录");
// Sections of a unit.
inline const QString BillSection = QStringLiteral("分部分项");
inline const QString TechnicalMeasures = QStringLiteral("技术措施");
inline const QString OrganisationalMeasures = QStringLiteral("组织措施");
inline const QString OtherItems = QStringLiteral("其他项目");
inline const QString OtherFees = QStringLiteral("其他费用");
} // namespace Tags

namespace Attributes {
inline const QString Name = QStringLiteral("名称");
inline const QString Code = QStringLiteral("编号");
inline const QString UnitOfMeasure = QStringLiteral("单位");
inline const QString Remark = QStringLiteral("备注");
inline const QString Quantity = QStringLiteral("数量");
inline const QString ProjectGuid = QStringLiteral("整体工程ID");
inline const QString BuildingGuid = QStringLiteral("单位工程ID");
inline const QString UnitGuid = QStringLiteral("专业工程ID");
inline const QString Specialty = QStringLiteral("专业类型");
} // namespace Attributes

class TKVJobNode;

// The HangZhou node base: appends its rows always linked to the parent's row.
class TKVEbiddingDataNode : public TKVDataNodeBase
{
public:
    TKVEbiddingDataNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);
    ~TKVEbiddingDataNode() override;

    void deleteChildNodes() override;
    // Writes the parent row's id into the parent key (or NULL) and appends the row, unless it is
    // the node's own row.
    virtual void addRecord(NUXRecord record);

    // The unit's job model: the one set on the node, else the model of the node's row, else the
    // model of the parent's row.
    NUXModel jobModel() const;

    // Steps of the unit nodes.
    void syncAWHLLimitFromOtherFile();
    void importGLFRatioLimits();
    void syncBidRateFloat();
    // The lower limit of the safe and civilised construction fee (AWHLLimit of type 1).
    void setAWHLLowerCostRatio(double value);

    // The job template's options of an imported unit: the project's JobTplName, BQLocked and
    // IsOwner.
    static void copyTemplateOptions(const NUXModel& hostModel, const NUXModel& jobModel);

protected:
    // A table of database 0 of the job model; null when missing.
    NUXTable jobTable(const QString& name) const;
    // How a warning names an element of the tender: its code and name (编号, 名称), those that
    // are not empty.
    virtual QString tenderLabel(const MRWXMLNode& element) const;
    // The warning for a line of an other item whose kind has no detail table: it is not read.
    void reportLineWithoutTable(
        const MRWXMLNode& item, const MRWXMLNode& line, const char* operation) const;
    // The first row of a job table, or a null row.
    NUXRecord firstJobRow(const QString& table) const;
    // A section root works on a template row only: without it the section is skipped, with a
    // warning, so that nothing is written into a table inherited from the bid structure.
    bool hasTemplateRow(const QString& section) const;
    // Removes, in one batch, the rows of `table` that point at the node's row through `keyField`.
    void removeDetailRows(const QString& table, const QString& keyField) const;
    // The unit whose section the node lies in; null for a node read on its own.
    TKVJobNode* unitNode() const;
    // The rate into Value and OldValue of the ZJCostRatios row whose CostID is the row's
    // `costIdField`; without that row an error, naming the row's Description, under
    // syncCostRatio.
    void writeCostRatio(const NUXRecord& row, const QString& costIdField, double rate);
    // A child node of the given class, made over the element with this node as its parent and
    // sharing this node's job model.
    template<class Node>
    Node* makeChild(const MRWXMLNode& element, const NUXRecord& record = NUXRecord())
    {
        return makeChildOf<Node>(this, element, record);
    }
    // The same under another node.
    template<class Node>
    static Node* makeChildOf(TKVEbiddingDataNode* parent, const MRWXMLNode& element,
        const NUXRecord& record = NUXRecord())
    {
        Node* node = new Node(element, record, parent);
        node->setJobModel(parent->jobModel());
        return node;
    }

private:
    // The unit as found from the parent the search began at: a title asks once per item.
    mutable const ITKVEbiddingDataNode* m_unitSearchStart = nullptr;
    mutable TKVJobNode* m_unit = nullptr;
};

class TKVBuildingNode;

// The construction project (项目管理): the root of the bid-structure tree over the host's
// BidNode table.
class TKVBidNode : public TKVEbiddingDataNode
{
public:
    TKVBidNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent = nullptr);
    ~TKVBidNode() override;

    void read() override;
    void addChildNodes() override;

    // BidNode row id -> node of that row, filled once the tree is read.
    NodeMap& nodeMap();
    // The node of one unit under a building of the project. The root makes it, so that a region
    // whose units read otherwise replaces that one class.
    virtual ITKVEbiddingDataNode* createUnitNode(
        const MRWXMLNode& element, TKVBuildingNode* building);

protected:
    // The elements of the project's buildings: its 单位工程 children.
    virtual QList<MRWXMLNode> buildingElements() const;
    virtual ITKVEbiddingDataNode* createBuildingNode(const MRWXMLNode& element);
    // The project row's fields, its NodeName among them.
    virtual void writeProjectFields(const NUXRecord& row);
    // The host's bid-level editor row (NodeType 3) takes the project's name.
    virtual void fillBidEditorRow(const NUXRecord& editorRow, const QString& projectName);

private:
    NodeMap m_nodeMap;
};

// A single item (单位工程): its BidNode row of NodeType 1 and its building-level editor row.
class TKVBuildingNode : public TKVEbiddingDataNode
{
public:
    TKVBuildingNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    void addChildNodes() override;
    void addBuildingEditorRec(const NUXRecord& buildingRow);

protected:
    // The elements of the building's units: its 专业工程 children; the project's root makes their
    // nodes.
    virtual QList<MRWXMLNode> unitElements() const;
    // The building row's fields before it is appended (its GUID aside): name, type, owner flag.
    virtual void writeBuildingFields(const NUXRecord& row);
    // The building row's fields once it is appended: its OwnerGUID.
    virtual void writeAppendedFields(const NUXRecord& row);
    // Whether the building's editor row is appended locked (BQLocked); it is here.
    virtual bool isEditorRowLocked() const;
    // What a region writes into the building's editor row beyond its identity; nothing here.
    virtual void fillBuildingEditorRow(const NUXRecord& editorRow);
};

// A unit project (专业工程): its BidNode row of NodeType 2.
class TKVBidNodeJobNode : public TKVEbiddingDataNode
{
public:
    using TKVEbiddingDataNode::TKVEbiddingDataNode;

    void read() override;
    int tradeFromSpecialty() const;
    // The building-level editor row takes the unit's libraries where it has none yet.
    void syncEditorDBInfo();

protected:
    // The attribute of the unit's specialty code (专业类型).
    virtual QString specialtyAttribute() const;
    // The Trade of a 专业类型 code.
    virtual int tradeFromCode(int specialty) const;
    // The unit row's fields before it is appended: name, number, type, trade, owner flag, GUID
    // and lock.
    virtual void writeUnitFields(const NUXRecord& row);
    // The unit's number from its 编号: its NodeCode here.
    virtual void writeUnitNumber(const NUXRecord& row);
    // The line that tells of the unit row, written before the row is appended; none here.
    virtual void logUnitBeforeAppend(const QString& name);
    // Whether the unit row is appended locked (BQLocked); it is here.
    virtual bool isUnitRowLocked() const;
    // The unit row's fields once it is appended: its OwnerGUID.
    virtual void writeAppendedFields(const NUXRecord& row);
};

// The project information, from the attributes of the document element.
class TKVProjectInfoNode : public TKVEbiddingDataNode
{
public:
    TKVProjectInfoNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;

    // A ProjectInfo row (by Code) and the project attribute whose text it takes; an empty
    // attribute name writes the empty text.
    struct ProjectInfoEntry
    {
        QString code;
        QString attribute;
    };

protected:
    // The rows written, in order; the BidName row is written with the host's events paused.
    virtual QList<ProjectInfoEntry> projectInfoEntries() const;
    // The options: the project's owner flag, then BidOption's import flags and the tender's
    // identity.
    void writeOptions();
    // The owner flag of the project's Option (IsOwner).
    virtual void writeOwnerOption();
    // The tender's identity and version in BidOption, after its import flags.
    virtual void writeBidFileIdentity(const NUXPropTable& bidOptions);
    virtual void writeProjectInfo(const NUXTable& projectInfo);
    virtual void writePreface();
};

// The list of materials the tender asks a price for (项目管理/招标要求材料).
class TKVZBMaterialNode : public TKVEbiddingDataNode
{
public:
    using TKVEbiddingDataNode::TKVEbiddingDataNode;

    void read() override;
    void addChildNodes() override;

protected:
    virtual ITKVEbiddingDataNode* createMaterialNode(const MRWXMLNode& element);
};

// One tender material (招标材料记录): a row of the host's ProvideRateMaterial.
class TKVProvideRateMaterialNode : public TKVEbiddingDataNode
{
public:
    TKVProvideRateMaterialNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    NUXTable table() override;

protected:
    // The material's prices and limits beyond its budget price; HangZhou reads none.
    virtual void writePriceFields(const NUXRecord& row);
};

} // namespace HangZhou
