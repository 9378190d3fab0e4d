#pragma once

#include "ITKVEbiddingDataNode.h"

// The node operations every region's node base shares. A region's base class derives from it and
// adds its own record append (with or without the link to the parent row).
class TKVDataNodeBase : public ITKVEbiddingDataNode
{
public:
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

    // The read of container nodes: their children only.
    void readContainer();
    void setBidNodeId(int id);
    void setJobModel(const NUXModel& jobModel);
    NUXModel jobModel() const;
    void setTable(const NUXTable& table);
    void setNullParentKey(bool nullParentKey);

protected:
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
};
