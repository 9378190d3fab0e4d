#pragma once

#include "ITKVImport.h"

#include "MRWXML.h"
#include "NUXModel.h"

#include <QMap>

#include <functional>

class ITKVEbiddingDataNode;
class TKVDataNodeBase;

// What every regional importer does alike: its template list from its function id, and the
// loading of the tender file.
class TKVImportDataBase : public ITKVImport
{
public:
    explicit TKVImportDataBase(int functionId);

    QString templateIdList() override;
    void init() override;

    int functionId() const;

protected:
    virtual void loadXMLStandardDocument(const QString& path);
    // Whether the view's XMLDecodeOpiton asks for the decoding; false without the field.
    bool isXMLDecodeEnabled(const NUXPropTable& view) const;
    // The one-row table of the host model whose XMLDecodeOpiton decides the decoding; a region
    // that reads the switch elsewhere names its table here.
    virtual QString decodeOptionTable() const;

    // The steps every kind takes alike over its bid-structure tree.
    // Builds the tree inside one update bracket of the table's model, so that it lands whole or
    // not at all; a data-model failure is logged as an error of initBidNodeTbl and thrown on as an
    // MRWException of its message and code.
    void buildBidTree(const NUXTable& bidNodeTable, const std::function<void()>& build);
    // Runs the project-information steps inside one update bracket of the project model (when
    // there is one): they land whole or not at all.
    void readProjectInfo(const std::function<void()>& steps);
    // The units a BidNode row stands for: the bid-level editor (NodeType 3), a building-level
    // editor (NodeType 4), a unit project (NodeType 2).
    enum class UnitLevel
    {
        BidEditor,
        BuildingEditor,
        Job,
    };
    // The frame of a unit import, logged under `operation`: `first` (when given), whether the row
    // has a node or not, then `read` over the tree node of the row named `name`. Both are one
    // piece of work over the project model and the job model (TKVUnitWork): the unit lands when
    // they return, or leaves both models as they were. A row without a node is logged and
    // answers true; a data-model failure is logged and thrown on as an MRWException of its
    // message and code.
    bool importUnit(const char* operation, UnitLevel level, const NUXModel& jobModel,
        const NUXRecord& bidNode, const QString& name,
        const std::function<void(ITKVEbiddingDataNode*)>& read,
        const std::function<void()>& first = nullptr);
    // The tree node of a BidNode row; null when the importer has no tree or the tree no node.
    virtual ITKVEbiddingDataNode* findNodeByRecord(const NUXRecord& bidNode) const;
    // The tree node of a BidNode row in the tree's map (row id -> node): the unit row's own node
    // (NodeType 2), the node of an editor row's parent row (NodeType 3 and 4); null when the map
    // holds none or isNodeOfType rejects it.
    ITKVEbiddingDataNode* findTreeNode(
        const QMap<int, ITKVEbiddingDataNode*>& map, const NUXRecord& bidNode) const;
    // Whether a tree node is of the class a row of that NodeType needs; no class by default.
    virtual bool isNodeOfType(ITKVEbiddingDataNode* node, int nodeType) const;
    // isNodeOfType of a tree whose rows of NodeType 2, 3 and 4 have these node classes.
    template<class UnitNode, class BidNode, class BuildingNode>
    static bool isTreeNodeOfType(ITKVEbiddingDataNode* node, int nodeType)
    {
        switch (nodeType) {
        case 2:
            return dynamic_cast<UnitNode*>(node) != nullptr;
        case 3:
            return dynamic_cast<BidNode*>(node) != nullptr;
        case 4:
            return dynamic_cast<BuildingNode*>(node) != nullptr;
        default:
            return false;
        }
    }
    // The tree fills the host's project row in place: without one it cannot be built, and this
    // throws.
    static void requireProjectRow(const NUXRecord& projectRow);
    // Takes the node out of its parent's children and deletes it; a null node does nothing.
    static void releaseTreeNode(ITKVEbiddingDataNode* node);
    // Reads a unit node over the tree node of its row into the job model. The unit node points to
    // the tree node as its parent without being its child.
    static void readUnitNode(TKVDataNodeBase& unit, ITKVEbiddingDataNode* treeNode,
        const NUXModel& jobModel, const NUXRecord& bidNode);

    MRWXMLDocument m_document;
    MRWXMLNode m_documentElement;
    NUXModel m_model;

private:
    int m_functionId;
};
