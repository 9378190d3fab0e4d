#pragma once

#include "TaiZhou/TKVTaiZhouImportData.h"

namespace WenZhouRuiAn {

// The importer of WenZhouRuiAn tender files: TaiZhou's, over the document element, with this
// format's node classes. The format has no editor units and no project-wide material list, and
// the host hears of the project information only through the units.
class TKVImportData : public TaiZhou::TKVImportData
{
public:
    static constexpr int FunctionId = 341;

    TKVImportData();

    bool importBidEditorModelInfo(NUXModel jobModel, NUXRecord bidNode) override;
    bool importBuildingEditorModelInfo(NUXModel jobModel, NUXRecord bidNode) override;
    // TaiZhou's copy, and the project's InTJFactor off, the job's SyncQuantityCalcRule 3 where
    // the models have those options.
    void copyJobTemplateOption(const NUXModel& jobModel) const override;

protected:
    // The decode switch is the project's Option, not its BidOption.
    QString decodeOptionTable() const override;
    MRWXMLNode bidRootElement() const override;
    std::unique_ptr<HangZhou::TKVBidNode> createBidNode(
        const MRWXMLNode& element, const NUXRecord& projectRow) const override;
    std::unique_ptr<ITKVEbiddingDataNode> createProjectInfoNode(
        const MRWXMLNode& element) const override;
    std::unique_ptr<ITKVEbiddingDataNode> createMaterialNode(
        const MRWXMLNode& element) const override;
    void notifyProjectInfoReady() override;
    std::unique_ptr<HangZhou::TKVJobNode> createJobNode(
        const MRWXMLNode& element, const NUXRecord& row) const override;
};

} // namespace WenZhouRuiAn
