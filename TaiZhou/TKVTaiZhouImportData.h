#pragma once

#include "HangZhou/TKVHangZhouImportData.h"

namespace TaiZhou {

// The importer of TaiZhou tender files: HangZhou's, with TaiZhou's node classes. The regions of
// its kind derive from it and make their own node classes through the same factory points.
class TKVImportData : public HangZhou::TKVImportData
{
public:
    static constexpr int FunctionId = 59;

    TKVImportData();

protected:
    explicit TKVImportData(int functionId);

    std::unique_ptr<HangZhou::TKVBidNode> createBidNode(
        const MRWXMLNode& element, const NUXRecord& projectRow) const override;
    // The root of the region's class over the host's project row, which must be there.
    template<class BidNode>
    static std::unique_ptr<HangZhou::TKVBidNode> makeBidNode(
        const MRWXMLNode& element, const NUXRecord& projectRow)
    {
        requireProjectRow(projectRow);
        return std::make_unique<BidNode>(element, projectRow);
    }
    std::unique_ptr<ITKVEbiddingDataNode> createMaterialNode(
        const MRWXMLNode& element) const override;
    std::unique_ptr<HangZhou::TKVEbiddingDataNode> createBidEditorNode(
        const MRWXMLNode& element, const NUXRecord& row) const override;
    std::unique_ptr<HangZhou::TKVEbiddingDataNode> createBuildingEditorNode(
        const MRWXMLNode& element, const NUXRecord& row) const override;
    std::unique_ptr<HangZhou::TKVJobNode> createJobNode(
        const MRWXMLNode& element, const NUXRecord& row) const override;
    // TaiZhou's editors take the template options; the later formats of the kind (QuZhouXE,
    // JinHuaHengDian, HangZhouYuanLin) leave the editor's options as they are.
    bool editorsTakeTemplateOptions() const override;
};

} // namespace TaiZhou
