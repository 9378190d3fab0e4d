#pragma once

#include "TKVHangZhouYuanLinEbiddingDataNode.h"

#include "TaiZhou/TKVTaiZhouEbiddingDataNodeBills.h"
#include "TaiZhou/TKVTaiZhouEbiddingDataNodeJob.h"

namespace HangZhouYuanLin {

// A unit project (专业工程): TaiZhou's five sections with the region's section nodes. It tells of
// its section nodes in the log, marks both measure title rows as the tender's whether or not the
// unit carries those sections, and takes the template options from the importer alone: its
// after-import bracket holds the tender materials only.
class TKVJobNode : public TaiZhou::TKVJobNode
{
public:
    using TaiZhou::TKVJobNode::TKVJobNode;

    void addChildNodes() override;

protected:
    ITKVEbiddingDataNode* createFBFXNode(const MRWXMLNode& element, const NUXRecord& row) override;
    ITKVEbiddingDataNode* createJSCSNode(const MRWXMLNode& element, const NUXRecord& row) override;
    ITKVEbiddingDataNode* createZZCSNode(const MRWXMLNode& element, const NUXRecord& row) override;
    ITKVEbiddingDataNode* createOtherNode(const MRWXMLNode& element, const NUXRecord& row) override;
    ITKVEbiddingDataNode* createSummaryNode(
        const MRWXMLNode& element, const NUXRecord& row) override;
    void prepareSections() override;
    void afterImportUpdate() override;
};

// The editor units are job nodes without sections: an editor import runs an update over no
// section, then the unit's after-import steps for the editor's row, the host's jobReady among
// them. They mark no title row and tell of no section node.
class TKVBidEditorNode : public TKVJobNode
{
public:
    TKVBidEditorNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void addChildNodes() override;

protected:
    void prepareSections() override;
};

class TKVBuildingEditorNode : public TKVBidEditorNode
{
public:
    TKVBuildingEditorNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);
};

// The bill of quantities (分部分项), whose titles are the region's.
class TKVFBFXNode : public TaiZhou::TKVFBFXNode
{
public:
    using TaiZhou::TKVFBFXNode::TKVFBFXNode;

protected:
    ITKVEbiddingDataNode* createTitleNode(const MRWXMLNode& element) override;
};

// The technical measures (技术措施): HangZhou's, which remove the titles of the previous import
// only when the unit carries technical measures.
class TKVJSCSNode : public HangZhou::TKVJSCSNode
{
public:
    using HangZhou::TKVJSCSNode::TKVJSCSNode;

protected:
    ITKVEbiddingDataNode* createTitleNode(const MRWXMLNode& element) override;
};

// One title (分部), coded by its 编号 in both sections.
class TKVTitleNode : public TaiZhou::TKVTitleNode
{
public:
    using TaiZhou::TKVTitleNode::TKVTitleNode;

protected:
    ITKVEbiddingDataNode* createTitleNode(const MRWXMLNode& element) override;
    ITKVEbiddingDataNode* createBQNode(const MRWXMLNode& element) override;
    void writeCode(const NUXRecord& row) override;
};

// One bill item (清单): TaiZhou's, without an order.
class TKVBQNode : public TaiZhou::TKVBQNode
{
public:
    using TaiZhou::TKVBQNode::TKVBQNode;

protected:
    void writeOrder(const NUXRecord& row) override;
};

} // namespace HangZhouYuanLin
