#pragma once

#include "TaiZhou/TKVTaiZhouImportData.h"

namespace JinHuaHengDian {

// The importer of JinHuaHengDian tender files: TaiZhou's, with the region's project information
// and unit sections. The decode option is the project's Option, the host hears nothing of the
// project information, and the editor units leave their template options as they are.
class TKVImportData : public TaiZhou::TKVImportData
{
public:
    static constexpr int FunctionId = 62;

    TKVImportData();

protected:
    QString decodeOptionTable() const override;
    std::unique_ptr<ITKVEbiddingDataNode> createProjectInfoNode(
        const MRWXMLNode& element) const override;
    std::unique_ptr<ITKVEbiddingDataNode> createMaterialNode(
        const MRWXMLNode& element) const override;
    std::unique_ptr<HangZhou::TKVJobNode> createJobNode(
        const MRWXMLNode& element, const NUXRecord& row) const override;
    void notifyProjectInfoReady() override;
    bool editorsTakeTemplateOptions() const override;
};

} // namespace JinHuaHengDian
