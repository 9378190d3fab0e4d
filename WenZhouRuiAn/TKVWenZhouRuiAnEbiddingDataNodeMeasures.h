#pragma once

#include "TKVWenZhouRuiAnEbiddingDataNode.h"

#include "TaiZhou/TKVTaiZhouEbiddingDataNodeMeasures.h"

namespace WenZhouRuiAn {

// The organisational measures (Csxm1 under Csxm) over the measure title row of type 1: TaiZhou's
// remembering and restoring of the template's formula values, with the items of type 5 filed
// under the first item of type 1 and each restored formula row taking its type's regional rate.
class TKVZZCSNode : public TaiZhou::TKVZZCSNode
{
public:
    using TaiZhou::TKVZZCSNode::TKVZZCSNode;

    // The ZJCostRatios row a type's formula rate comes from: the type's number, "0" for type 9.
    static QString costIdOfMeasureType(int type);

protected:
    void writeSectionFields(const NUXRecord& row) override;
    void beforeRestoringItem(const NUXRecord& item) override;
    void afterRestoringItem(const NUXRecord& item, const NUXRecord& formula) override;
};

// One organisational item: every child element of Csxm1, typed by its Xmlb; its rate goes into
// its formula row (unless it is 100) and into ZJCostRatios.
class TKVZZCSItemNode : public TaiZhou::TKVZZCSItemNode
{
public:
    TKVZZCSItemNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    // The MeasureItemTypeID of an Xmlb code.
    int measureItemTypeFromCode(int code) const override;
    // The rate into the ZJCostRatios row of the item's type.
    void syncCostRatio(const NUXRecord& row, double rate);

protected:
    void writeTenderFields(const NUXRecord& row) override;
    QString itemOwnerGuid() const override;
    void writeAppendedFields(const NUXRecord& row) override;
    QString tenderLabel(const MRWXMLNode& element) const override;
};

// The fee summary (Zyfywj), read before the bills: a fee of category 4 fills the Summary row of
// type 800, one of category 5 the row of type 900; any other fee is passed over with a warning.
class TKVSummaryNode : public TaiZhou::TKVSummaryNode
{
public:
    using TaiZhou::TKVSummaryNode::TKVSummaryNode;

protected:
    ITKVEbiddingDataNode* createItemNode(const MRWXMLNode& element, const NUXRecord& row) override;
    int grossRateTypeOf(const MRWXMLNode& element) const override;
    // With a warning naming its category.
    bool makesNodeWithoutSummaryRow(const MRWXMLNode& element) const override;
};

// One fee: its rate on its Summary row and in ZJCostRatios; a rate of 100 stands for none.
class TKVSummaryItemNode : public TaiZhou::TKVSummaryItemNode
{
public:
    using TaiZhou::TKVSummaryItemNode::TKVSummaryItemNode;

    void syncCostRatio(const NUXRecord& row) override;

protected:
    QString feeOwnerGuid() const override;
    void writeFeeRate(const NUXRecord& row) override;
};

} // namespace WenZhouRuiAn
