#pragma once

#include "TKVWenZhouRuiAnEbiddingDataNode.h"

#include "TaiZhou/TKVTaiZhouEbiddingDataNodeJob.h"

namespace WenZhouRuiAn {

// A unit project (Zygcxx): its sections in a fixed order whatever their order in the file, read
// inside one update of the project and job models; then the template options and the merge of
// the unit's materials into the project's, in one more update of both (no item links a tender
// material), the host's jobReady, the provisional items and the blank norm rows.
class TKVJobNode : public TaiZhou::TKVJobNode
{
public:
    using TaiZhou::TKVJobNode::TKVJobNode;

    void addChildNodes() override;
    ITKVEbiddingDataNode* createTitleNode(
        const MRWXMLNode& element, TKVEbiddingDataNode* parent) override;
    ITKVEbiddingDataNode* createBQNode(
        const MRWXMLNode& element, TKVEbiddingDataNode* title) override;
    ITKVEbiddingDataNode* createZZCSItemNode(
        const MRWXMLNode& element, TKVEbiddingDataNode* parent, bool nested) override;

    // Gives every material of the job table its project row: the project's row of the same
    // material (by code part, unit, price, description and Spec) lends it its GUID, a
    // material the project lacks is copied into the project's table.
    void mergeMaterials(const QString& tableName);
    // TaiZhou's copy of a tender material, of cost type 2 and with its ZBRecID.
    static void copyMaterialRecord(const NUXRecord& jobRow, const NUXRecord& hostRow);

protected:
    // The first row of a detail table without a parent row: its section row; null without one.
    NUXRecord topRow(const QString& table) const;
    // The section reads mark their own title rows.
    void prepareSections() override;
    void afterImportUpdate() override;
    // After the provisional items, the provisional materials once more.
    void afterProvisionalItems() override;
};

} // namespace WenZhouRuiAn
