#pragma once

// The node classes of the ShaoXingXinChang tender format, the reference of the ShaoXing kind
// (ShaoXingKeQiao, ShaoXingShengZhou, YiWu and LiShui derive from these). The format is of the
// TaiZhouLinHai kind: every class derives from TaiZhouLinHai's and overrides only what this
// format reads otherwise. This file holds the bid structure, the project information, the
// tender materials and the unit job; the sections have files of their own.

#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNode.h"
#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeJob.h"
#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeMaterials.h"
#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeProjectInfo.h"

namespace ShaoXingXinChang {

// The node base is the kind's: this format needs nothing else of it.
using TKVEbiddingDataNode = TaiZhouLinHai::TKVEbiddingDataNode;

// The project row takes its code as NodeCode; no row of the structure is an owner node.
class TKVBidNode : public TaiZhouLinHai::TKVBidNode
{
public:
    using TaiZhouLinHai::TKVBidNode::TKVBidNode;

    TaiZhouLinHai::TKVBidNodeJobNode* createUnitNode(
        const MRWXMLNode& element, TaiZhouLinHai::TKVBuildingNode* building) override;

protected:
    TaiZhouLinHai::TKVBuildingNode* createBuildingNode(const MRWXMLNode& element) override;
    void writeProjectCode(const NUXRecord& project) override;
};

class TKVBuildingNode : public TaiZhouLinHai::TKVBuildingNode
{
public:
    using TaiZhouLinHai::TKVBuildingNode::TKVBuildingNode;

protected:
    void writeBuildingFields(const NUXRecord& row) override;
};

// A unit: its code is its NodeCode (by which its content is found), its id its OwnerGUID.
class TKVBidNodeJobNode : public TaiZhouLinHai::TKVBidNodeJobNode
{
public:
    using TaiZhouLinHai::TKVBidNodeJobNode::TKVBidNodeJobNode;

protected:
    void writeUnitFields(const NUXRecord& row) override;
    void writeAppendedFields(const NUXRecord& row) override;
};

// The project's options (InTJFactor cleared with them) and title-1 rows; no preface.
class TKVProjectInfoNode : public TaiZhouLinHai::TKVProjectInfoNode
{
public:
    using TaiZhouLinHai::TKVProjectInfoNode::TKVProjectInfoNode;

protected:
    void writeOptions() override;
    void writePreface() override;
};

// The tender parties' title-2 rows only.
class TKVOwnerProjectInfoNode : public TaiZhouLinHai::TKVOwnerProjectInfoNode
{
public:
    using TaiZhouLinHai::TKVOwnerProjectInfoNode::TKVOwnerProjectInfoNode;

protected:
    void writeTenderAmounts() override;
    void writeFloatingRates() override;
};

// The tender materials, without budget prices.
class TKVZBMaterialNode : public TaiZhouLinHai::TKVZBMaterialNode
{
public:
    using TaiZhouLinHai::TKVZBMaterialNode::TKVZBMaterialNode;

protected:
    bool materialsTakeBudgetRate() const override;
};

// One unit project. Made on the unit's element of the bid structure, it finds its content
// (专业工程列表) by the unit's NodeCode; a unit without one reads no section but still runs the
// after-import steps.
class TKVJobNode : public TaiZhouLinHai::TKVJobNode
{
public:
    using TaiZhouLinHai::TKVJobNode::TKVJobNode;

    // The first 专业工程列表 of any 单位工程列表 whose 专业工程代码 is the unit's NodeCode, without
    // regard to case; null when there is none.
    MRWXMLNode getJobXmlNode();
    MRWXMLNode contentElement() override;
    QList<Section> sectionOrder() const override;
    // The template's name and locks, and the five material and machine list flags where both
    // models have them.
    void copyJobTemplateOption() override;
    // The framework's write-back, told whether the tender is of bidding type 3.
    void applyCostRatios() override;
    TaiZhouLinHai::TKVBQNode* createBQNode(
        const MRWXMLNode& element, TaiZhouLinHai::TKVTitleNode* title) override;
    TaiZhouLinHai::TKVTitleNode* createTitleNode(
        const MRWXMLNode& element, TKVEbiddingDataNode* section) override;
    TaiZhouLinHai::TKVZZCSItemNode* createZZCSItemNode(
        const MRWXMLNode& element, TaiZhouLinHai::TKVZZCSNode* section) override;

protected:
    bool locksEveryProvisionalRate() const override;
    TKVEbiddingDataNode* createBillsNode(const MRWXMLNode& element, const NUXRecord& row) override;
    TKVEbiddingDataNode* createTechMeasuresNode(
        const MRWXMLNode& element, const NUXRecord& row) override;
    TKVEbiddingDataNode* createOrgMeasuresNode(
        const MRWXMLNode& element, const NUXRecord& row) override;
    TKVEbiddingDataNode* createOtherItemsNode(
        const MRWXMLNode& element, const NUXRecord& row) override;
    TKVEbiddingDataNode* createProvisionalSumsNode(
        const MRWXMLNode& element, const NUXRecord& row) override;
    TKVEbiddingDataNode* createProvisionalEstimatesNode(
        const MRWXMLNode& element, const NUXRecord& row) override;
    TKVEbiddingDataNode* createDayWorkNode(
        const MRWXMLNode& element, const NUXRecord& row) override;
    TKVEbiddingDataNode* createServiceFeesNode(
        const MRWXMLNode& element, const NUXRecord& row) override;
    TKVEbiddingDataNode* createSummaryNode(
        const MRWXMLNode& element, const NUXRecord& row) override;
    TKVEbiddingDataNode* createResourcesNode(
        const MRWXMLNode& element, const NUXRecord& row) override;
};

} // namespace ShaoXingXinChang
