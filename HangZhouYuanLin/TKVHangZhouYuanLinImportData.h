#pragma once

#include "TaiZhou/TKVTaiZhouImportData.h"

namespace HangZhouYuanLin {

// The importer of HangZhouYuanLin tender files (landscaping works): TaiZhou's, with the region's
// node classes. Its bid structure is HangZhou's (a host table without the project row gets one);
// its editor units take no template options and run the unit's after-import steps.
class TKVImportData : public TaiZhou::TKVImportData
{
public:
    static constexpr int FunctionId = 65;

    TKVImportData();

protected:
    std::unique_ptr<HangZhou::TKVBidNode> createBidNode(
        const MRWXMLNode& element, const NUXRecord& projectRow) const override;
    std::unique_ptr<ITKVEbiddingDataNode> createMaterialNode(
        const MRWXMLNode& element) const override;
    std::unique_ptr<HangZhou::TKVEbiddingDataNode> createBidEditorNode(
        const MRWXMLNode& element, const NUXRecord& row) const override;
    std::unique_ptr<HangZhou::TKVEbiddingDataNode> createBuildingEditorNode(
        const MRWXMLNode& element, const NUXRecord& row) const override;
    std::unique_ptr<HangZhou::TKVJobNode> createJobNode(
        const MRWXMLNode& element, const NUXRecord& row) const override;
    bool editorsTakeTemplateOptions() const override;
    bool isNodeOfType(ITKVEbiddingDataNode* node, int nodeType) const override;
};

} // namespace HangZhouYuanLin
