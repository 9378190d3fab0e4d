#pragma once

#include "TKVTaiZhouEbiddingDataNode.h"

#include "HangZhou/TKVEbiddingDataNodeJob.h"

namespace TaiZhou {

// A unit project (专业工程): its five sections, always in the order 分部分项, 技术措施, 组织措施,
// 其他项目, 其他费用, read inside one update bracket of the job model; then one more bracket for
// the template options and the tender materials the unit links, the host's jobReady, the
// provisional items and the blank norm rows.
class TKVJobNode : public HangZhou::TKVJobNode
{
public:
    using HangZhou::TKVJobNode::TKVJobNode;

    void addChildNodes() override;
    void afterJobImport() override;
    // The project's template options, written again inside the after-import bracket.
    void copyJobTemplateOption();
    // Completes each link row of the table from the host's tender material of its GUID, and
    // gives the job model its copy of each material linked.
    void linkZBMaterials(const NUXTable& linkTable);
    // Appends the job model's bill links (or measure links) to the host's table, each naming the
    // unit; nothing is removed first.
    void copyBQZBMaterialToHost(bool billLinks);
    static void copyZBMaterialRecord(const NUXRecord& material, const NUXRecord& copy);
    static void fillZBMaterialLink(
        const NUXRecord& material, const NUXRecord& link, int materialType);

protected:
    ITKVEbiddingDataNode* createFBFXNode(const MRWXMLNode& element, const NUXRecord& row) override;
    ITKVEbiddingDataNode* createJSCSNode(const MRWXMLNode& element, const NUXRecord& row) override;
    ITKVEbiddingDataNode* createZZCSNode(const MRWXMLNode& element, const NUXRecord& row) override;
    ITKVEbiddingDataNode* createOtherNode(const MRWXMLNode& element, const NUXRecord& row) override;
    ITKVEbiddingDataNode* createSummaryNode(
        const MRWXMLNode& element, const NUXRecord& row) override;
    // A measure section's title row is the tender's once the unit carries that section.
    void prepareSections() override;
    // The steps of the after-import bracket: the template options, then the tender materials.
    virtual void afterImportUpdate();
    // The unit's links completed from the project's tender materials, the job model's copies of
    // them, and the bill links handed to the project model.
    void linkTenderMaterials();
    // The steps once the host knows the unit is ready: the provisional items, then the blank
    // norm rows.
    virtual void afterJobReady();
    // A step after the provisional items are handed to the host, before the blank norm rows;
    // none here.
    virtual void afterProvisionalItems();
};

} // namespace TaiZhou
