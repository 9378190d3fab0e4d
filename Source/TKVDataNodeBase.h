#pragma once

#include "ITKVEbiddingDataNode.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>

// The node operations every region's node base shares. A region's base class derives from it and
// adds its own record append (with or without the link to the parent row).
class TKVDataNodeBase : public ITKVEbiddingDataNode
{
public:
    // BidNode row id -> node of that row.
    using NodeMap = QMap<int, ITKVEbiddingDataNode*>;

    TKVDataNodeBase(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);
    ~TKVDataNodeBase() override;

    TKVDataNodeBase(const TKVDataNodeBase&) = delete;
    TKVDataNodeBase& operator=(const TKVDataNodeBase&) = delete;

    void addChildNode(ITKVEbiddingDataNode* node) override;
    bool removeChildNode(ITKVEbiddingDataNode* node) override;
    void read() override;
    void readChildNodes() override;
    MRWXMLNode xmlNode() const override;
    NUXRecord record() const override;
    int nodeKind() const override;
    NodeList& childNodes() override;
    bool reservedPredicate() const override;
    void detachXmlNode() override;
    int bidNodeId() override;
    NUXTable table() override;
    void addChildNodes() override;
    void setParentNode(ITKVEbiddingDataNode* parent) override;
    ITKVEbiddingDataNode* parentNode() const override;

    // The field of the node's row that holds the parent row's id.
    virtual QString parentKeyField() const;
    // The row to fill: the node's own, a new detached one of its table, or null without a table.
    virtual NUXRecord createRecord();
    virtual void prepareRead();
    // prepareRead, then the row to fill from createRecord; a null row when the node has no
    // element or no table.
    NUXRecord prepareRecord();
    // The start of a project-information read: prepareRead and the log line of the fill; false
    // when the node has no element.
    bool startProjectInfoRead();

    // The read of container nodes: their children only.
    void readContainer();
    void setBidNodeId(int id);
    void setJobModel(const NUXModel& jobModel);
    NUXModel jobModel() const;
    void setTable(const NUXTable& table);
    void setNullParentKey(bool nullParentKey);

    // Whether the parent's row lies in the bill tables ("FBFX") or the measure tables ("CSXM").
    bool isUnderBillItems() const;
    bool isUnderMeasures() const;

    // Maps the row id of the node and of every node below it to its node.
    static void buildNodeMap(ITKVEbiddingDataNode* root, ITKVEbiddingDataNode* node, NodeMap& map);

    // Row and element helpers of the nodes and importers of every kind.
    // A table of database 0 of the model; null for a null model, one without databases or
    // without the table.
    static NUXTable modelTable(const NUXModel& model, const QString& name);
    // The first row of a table; null for a missing or empty table.
    static NUXRecord firstRow(const NUXTable& table);
    // The first row whose field holds the value; null for a missing table or no such row.
    static NUXRecord locateRow(const NUXTable& table, const QString& field, const QVariant& value);
    // The rows of the table whose field equals the key (an integer or a text), through the
    // field's index when the table has one; an empty list for a missing table.
    static NUXRecordList rowsWithKey(
        const NUXTable& table, const QString& field, const QVariant& key);
    // Removes, in one batch, the rows of the table whose field equals the key.
    static void removeRowsWithKey(const NUXTable& table, const QString& field, const QVariant& key);
    // Removes the rows in one batch; an empty or null list changes nothing.
    static void removeRows(const NUXModel& model, const NUXRecordList& rows);
    // Whether the row was made from a tender: the kinds mark the rows an import writes below a
    // section row with IsOwnerNode, which a template's own rows there do not carry.
    static bool isTenderRow(const NUXRecord& row);
    // Whether an import of a unit has completed on the model: each kind's unit import takes the
    // model for the bidder's own (Option.IsOwner), which a template is not. Asked before the
    // import writes its options.
    static bool isImportedModel(const NUXModel& model);
    // The rows of the list that the test accepts, in list order.
    static NUXRecordList rowsWhere(
        const NUXRecordList& rows, const std::function<bool(const NUXRecord&)>& accepts);
    // Writes a field only when the row has it.
    static void setBooleanIfPresent(const NUXRecord& row, const QString& field, bool value);
    // The first child element of that tag; null for a null parent or no such child.
    static MRWXMLNode firstChildElement(const MRWXMLNode& parent, const QString& tag);
    // The child elements of that tag in document order (every child element when the tag is
    // empty).
    static QList<MRWXMLNode> childElements(
        const MRWXMLNode& parent, const QString& tag = QString());
    // Hands each child element of that tag to `visit` in document order, without the list of
    // childElements (a title has hundreds of items). `visit` must not move or remove elements.
    template<class Visit>
    static void forEachChildElement(const MRWXMLNode& parent, const QString& tag, Visit&& visit)
    {
        if (parent.isNull())
            return;
        for (MRWXMLNode child = parent.firstChildElement(tag); !child.isNull();
             child = child.nextSiblingElement(tag))
            visit(child);
    }
    // The editor row (NodeType 4) under the unit row's parent takes the unit's libraries
    // (NormDBID, BQDBID) where it has none yet.
    static void copyLibrariesToEditorRow(const NUXTable& bidNodes, const NUXRecord& unitRow);

protected:
    // The attribute of the node's element; the empty text (never a null one) when it or the
    // element is missing.
    QString attribute(const QString& name) const;
    // Its characters without a copy, for a reading that needs no text of its own (a number, a
    // flag); valid while the node lives. Empty when the attribute or the element is missing.
    QStringView attributeView(const QString& name) const;
    // A table of database 0 of the host model; null when there is none.
    NUXTable hostTable(const QString& name) const;
    // The first child element of that tag of the node's element, or a null element.
    MRWXMLNode sectionElement(const QString& tag) const;
    // Of a name for the bill tables and one for the measure tables, the one of the parent row's
    // tables; empty under any other row.
    QString nameForSection(const QString& billName, const QString& measureName) const;

    // Puts a row made by createRecord into the node's table, linked to the parent's row when asked.
    void appendRecord(NUXRecord record, bool linkToParent);
    // Deletes every child node.
    void deleteAllChildNodes();

    NodeList m_childNodes;
    NUXRecord m_record;
    MRWXMLNode m_xmlNode;
    ITKVEbiddingDataNode* m_parentNode = nullptr;
    int m_ebiddingType = 0;
    int m_taxMethod = 1;
    NUXModel m_hostModel;
    NUXModel m_jobModel;
    int m_nodeKind = 0;
    int m_bidNodeId = -1;
    int m_bidNodeType = -1;
    NUXTable m_table;
    bool m_nullParentKey = false;

private:
    enum class Section : quint8
    {
        Other,
        BillItems,
        Measures
    };
    // The section of the parent's row, kept for that row: an item asks several times.
    Section parentSection() const;
    mutable NUXRecord m_sectionParentRow;
    mutable Section m_parentSection = Section::Other;
};
