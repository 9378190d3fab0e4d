#pragma once

#include "TaiZhou/TKVTaiZhouImportData.h"

namespace QuZhouXE {

// The importer of QuZhouXE tender files: TaiZhou's, with the region's unit rows, project
// information and unit sections; its editor units leave their template options as they are.
class TKVImportData : public TaiZhou::TKVImportData
{
public:
    static constexpr int FunctionId = 61;

    TKVImportData();

protected:
    std::unique_ptr<HangZhou::TKVBidNode> createBidNode(
        const MRWXMLNode& element, const NUXRecord& projectRow) const override;
    std::unique_ptr<ITKVEbiddingDataNode> createProjectInfoNode(
        const MRWXMLNode& element) const override;
    std::unique_ptr<ITKVEbiddingDataNode> createMaterialNode(
        const MRWXMLNode& element) const override;
    std::unique_ptr<HangZhou::TKVJobNode> createJobNode(
        const MRWXMLNode& element, const NUXRecord& row) const override;
    bool editorsTakeTemplateOptions() const override;
};

} // namespace QuZhouXE
