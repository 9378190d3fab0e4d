#pragma once

// The importer of the ShaoXingXinChang tender format, the reference of the ShaoXing kind: the
// TaiZhouLinHai kind's importer with this format's nodes. It keeps no map of unit codes: a unit's
// job node finds its content by the unit's code when the unit is imported.

#include "TaiZhouLinHai/TKVTaiZhouLinHaiImportData.h"

namespace ShaoXingXinChang {

class TKVImportData : public TaiZhouLinHai::TKVImportData
{
public:
    static constexpr int FunctionId = 89;

    TKVImportData();

protected:
    // For the regions of the ShaoXing kind.
    explicit TKVImportData(int functionId);

    void buildCodeToXmlMap() override;
    // The project-information node clears InTJFactor, and only when the tender has its project.
    void clearInTJFactor(const NUXModel& model) override;
    // The job model takes the template's name and locks, no floating rates.
    void copyBidRateOptions(const NUXRecord& hostOption, const NUXRecord& jobOption) override;
    // The unit's element of the bid structure.
    MRWXMLNode unitJobElement(ITKVEbiddingDataNode* treeNode, const NUXRecord& bidNode) override;

    std::unique_ptr<TaiZhouLinHai::TKVBidNode> createBidNode(
        const MRWXMLNode& element, const NUXRecord& project) override;
    std::unique_ptr<TaiZhouLinHai::TKVEbiddingDataNode> createProjectInfoNode(
        const MRWXMLNode& element) override;
    std::unique_ptr<TaiZhouLinHai::TKVEbiddingDataNode> createOwnerProjectInfoNode(
        const MRWXMLNode& element) override;
    std::unique_ptr<TaiZhouLinHai::TKVEbiddingDataNode> createZBMaterialNode(
        const MRWXMLNode& element) override;
    std::unique_ptr<TaiZhouLinHai::TKVJobNode> createJobNode(
        const MRWXMLNode& element, const NUXRecord& bidNode) override;
};

} // namespace ShaoXingXinChang
