#pragma once

// The provisional estimates of the regions of the kind that split 暂估价表 by 类别 (the ShaoXing
// and NingBo regions): "1" specialty works, rows of ProjectProvisionalResDetail under the
// section's template row; "2" technical measures, rows of SpecialTechnicalMeasuresDetail under
// that table's template row 0; any other category no row. A region gives the two node classes
// and their fields.

#include "TKVTaiZhouLinHaiEbiddingDataNodeOther.h"

namespace TaiZhouLinHai {

// 暂估价表 on row 0 of ProjectProvisionalResDetail. Without that row the section is skipped
// (TKVDetailRootNode); without row 0 of SpecialTechnicalMeasuresDetail only the technical-measure
// estimates are, with one warning.
class TKVSplitEstimatesRootNode : public TKVDetailRootNode
{
public:
    TKVSplitEstimatesRootNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    // The specialty-work rows under the section's row, then the technical-measure rows under
    // row 0 of SpecialTechnicalMeasuresDetail, which becomes masterRecord().
    void removeChildRows() override;
    // A node per child element by its 类别, compared as a whole text.
    void addChildNodes() override;
    // Row 0 of SpecialTechnicalMeasuresDetail, as removeChildRows found it; null before.
    NUXRecord masterRecord() const;

protected:
    virtual TKVEbiddingDataNode* createSpecialtyEstimateNode(const MRWXMLNode& element) = 0;
    // `masterRecord` is never null here.
    virtual TKVEbiddingDataNode* createTechnicalEstimateNode(
        const MRWXMLNode& element, const NUXRecord& masterRecord)
        = 0;

    NUXRecord m_masterRecord;
};

// One technical-measure estimate: a row of SpecialTechnicalMeasuresDetail whose PID is the
// master row's id, appended without the link to the parent node's row (which lies in another
// table).
class TKVTechnicalEstimateNode : public TKVDetailRowNode
{
public:
    TKVTechnicalEstimateNode(const MRWXMLNode& element, const NUXRecord& record,
        ITKVEbiddingDataNode* parent, const NUXRecord& masterRecord);

    void read() override;
    NUXRecord masterRecord() const;

protected:
    NUXRecord m_masterRecord;
};

} // namespace TaiZhouLinHai
