#pragma once

#include "TaiZhou/TKVTaiZhouImportData.h"

namespace TaiZhouYuHuan {

// The importer of TaiZhouYuHuan tender files: TaiZhou's, over the first "Gcxx" of the document
// and with this region's node classes. The region has no tender-material list and no editor
// units: its editor imports do nothing.
class TKVImportData : public TaiZhou::TKVImportData
{
public:
    static constexpr int FunctionId = 38;

    TKVImportData();

    bool importBidEditorModelInfo(NUXModel jobModel, NUXRecord bidNode) override;
    bool importBuildingEditorModelInfo(NUXModel jobModel, NUXRecord bidNode) override;

protected:
    MRWXMLNode bidRootElement() const override;
    // The tree names the host's project row, and is built without one all the same.
    std::unique_ptr<HangZhou::TKVBidNode> createBidNode(
        const MRWXMLNode& element, const NUXRecord& projectRow) const override;
    // The project information of the first "Gcxx" of the document.
    std::unique_ptr<ITKVEbiddingDataNode> createProjectInfoNode(
        const MRWXMLNode& element) const override;
    std::unique_ptr<ITKVEbiddingDataNode> createMaterialNode(
        const MRWXMLNode& element) const override;
    std::unique_ptr<HangZhou::TKVJobNode> createJobNode(
        const MRWXMLNode& element, const NUXRecord& row) const override;
};

} // namespace TaiZhouYuHuan
