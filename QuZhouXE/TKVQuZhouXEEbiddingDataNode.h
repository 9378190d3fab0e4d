#pragma once

#include "TaiZhou/TKVTaiZhouEbiddingDataNode.h"

// The node classes of the QuZhouXE tender format: TaiZhou's, with the region's own where it reads
// otherwise. The bid structure differs in the unit rows alone; the root and the buildings are
// the region's only to make the region's unit nodes.
namespace QuZhouXE {

class TKVBidNode : public TaiZhou::TKVBidNode
{
public:
    using TaiZhou::TKVBidNode::TKVBidNode;

protected:
    ITKVEbiddingDataNode* createBuildingNode(const MRWXMLNode& element) override;
};

class TKVBuildingNode : public TaiZhou::TKVBuildingNode
{
public:
    using TaiZhou::TKVBuildingNode::TKVBuildingNode;

protected:
    ITKVEbiddingDataNode* createUnitNode(const MRWXMLNode& element) override;
};

// A unit project: its row is told of once it is in the table, with its OwnerGUID.
class TKVBidNodeJobNode : public TaiZhou::TKVBidNodeJobNode
{
public:
    using TaiZhou::TKVBidNodeJobNode::TKVBidNodeJobNode;

protected:
    void logUnitBeforeAppend(const QString& name) override;
    void writeAppendedFields(const NUXRecord& row) override;
};

// The project information: the project's code is not taken (BidCode is emptied), and the
// preface is left as it is.
class TKVProjectInfoNode : public TaiZhou::TKVProjectInfoNode
{
public:
    using TaiZhou::TKVProjectInfoNode::TKVProjectInfoNode;

protected:
    QList<ProjectInfoEntry> projectInfoEntries() const override;
    void writePreface() override;
};

} // namespace QuZhouXE
