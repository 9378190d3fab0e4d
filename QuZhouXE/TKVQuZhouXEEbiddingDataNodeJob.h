#pragma once

#include "TKVQuZhouXEEbiddingDataNode.h"

#include "TaiZhou/TKVTaiZhouEbiddingDataNodeJob.h"
#include "TaiZhou/TKVTaiZhouEbiddingDataNodeMeasures.h"
#include "TaiZhou/TKVTaiZhouEbiddingDataNodeOther.h"

namespace QuZhouXE {

// A unit project: TaiZhou's sections, with the region's organisational measures and other items.
class TKVJobNode : public TaiZhou::TKVJobNode
{
public:
    using TaiZhou::TKVJobNode::TKVJobNode;

protected:
    ITKVEbiddingDataNode* createZZCSNode(const MRWXMLNode& element, const NUXRecord& row) override;
    ITKVEbiddingDataNode* createOtherNode(const MRWXMLNode& element, const NUXRecord& row) override;
};

// The organisational measures, whose items are the region's.
class TKVZZCSNode : public TaiZhou::TKVZZCSNode
{
public:
    using TaiZhou::TKVZZCSNode::TKVZZCSNode;

protected:
    ITKVEbiddingDataNode* createItemNode(const MRWXMLNode& element) override;
};

// One organisational item: its 组措记录 children are items of their own, and 组措类型 120 is
// type 1. (Its title test is TaiZhou's: a tag without letters reads the same with or without
// regard to case.)
class TKVZZCSItemNode : public TaiZhou::TKVNestedZZCSItemNode
{
public:
    using TaiZhou::TKVNestedZZCSItemNode::TKVNestedZZCSItemNode;

    static int measureItemTypeFromCode(int code);

protected:
    ITKVEbiddingDataNode* createItemNode(const MRWXMLNode& element) override;
    int itemTypeFromCode(int code) const override;
};

// The other items: the section's title (其他项目标题) is told on the debug output, and is an
// element of the section like the others.
class TKVOtherNode : public TaiZhou::TKVOtherNode
{
public:
    using TaiZhou::TKVOtherNode::TKVOtherNode;

    void prepareRead() override;
};

} // namespace QuZhouXE
