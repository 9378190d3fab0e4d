#pragma once

#include "TKVQuZhouXEEbiddingDataNode.h"

#include "TaiZhou/TKVTaiZhouEbiddingDataNodeJob.h"
#include "TaiZhou/TKVTaiZhouEbiddingDataNodeMeasures.h"
#include "TaiZhou/TKVTaiZhouEbiddingDataNodeOther.h"

namespace QuZhouXE {

// A unit project: TaiZhou's sections, with the region's organisational items and other items.
class TKVJobNode : public TaiZhou::TKVJobNode
{
public:
    using TaiZhou::TKVJobNode::TKVJobNode;

    ITKVEbiddingDataNode* createZZCSItemNode(
        const MRWXMLNode& element, TKVEbiddingDataNode* parent, bool nested) override;

protected:
    ITKVEbiddingDataNode* createOtherNode(const MRWXMLNode& element, const NUXRecord& row) override;
};

// One organisational item: its 组措记录 children are items of their own, and 组措类型 120 is
// type 1. (Its title test is TaiZhou's: a tag without letters reads the same with or without
// regard to case.)
class TKVZZCSItemNode : public TaiZhou::TKVNestedZZCSItemNode
{
public:
    using TaiZhou::TKVNestedZZCSItemNode::TKVNestedZZCSItemNode;

    int measureItemTypeFromCode(int code) const override;
};

// The other items: the section's title (其他项目标题) is told on the debug output, and is an
// element of the section like the others; taken by no row, it is no item left out.
class TKVOtherNode : public TaiZhou::TKVOtherNode
{
public:
    using TaiZhou::TKVOtherNode::TKVOtherNode;

    void prepareRead() override;

protected:
    bool reportsElementNotRead(const MRWXMLNode& element) const override;
};

} // namespace QuZhouXE
