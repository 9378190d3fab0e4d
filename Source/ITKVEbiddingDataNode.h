#pragma once

#include "MRWXML.h"
#include "NUXModel.h"

#include <QList>

// One node of the tree that mirrors the tender XML while it is imported. A node owns its
// children; deleting a node deletes its subtree.
class ITKVEbiddingDataNode
{
public:
    using NodeList = QList<ITKVEbiddingDataNode*>;

    virtual ~ITKVEbiddingDataNode() = default;
    virtual void addChildNode(ITKVEbiddingDataNode* node) = 0;
    virtual bool removeChildNode(ITKVEbiddingDataNode* node) = 0;
    virtual void read() = 0;
    virtual void readChildNodes() = 0;
    virtual MRWXMLNode xmlNode() const = 0;
    virtual NUXRecord record() const = 0;
    virtual int nodeKind() const = 0;
    virtual NodeList& childNodes() = 0;
    virtual bool reservedPredicate() const = 0;
    virtual void detachXmlNode() = 0;
    virtual int bidNodeId() = 0;
    virtual NUXTable table() = 0;
    virtual void addChildNodes() = 0;
    virtual void deleteChildNodes() { }
    virtual void setParentNode(ITKVEbiddingDataNode* parent) = 0;
    virtual ITKVEbiddingDataNode* parentNode() const = 0;
};
