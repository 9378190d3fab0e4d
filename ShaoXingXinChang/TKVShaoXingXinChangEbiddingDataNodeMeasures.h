#pragma once

// Organisational measures of the ShaoXing kind: the kind's section, which here removes the
// earlier items also when the tender lists none, gives an item its reference rate as its remark,
// fills the empty base amounts of the formula rows from the first one and pushes the items' rates
// into the unit's cost ratios.

#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeMeasures.h"

namespace ShaoXingXinChang {

class TKVZZCSNode : public TaiZhouLinHai::TKVZZCSNode
{
public:
    using TaiZhouLinHai::TKVZZCSNode::TKVZZCSNode;

    // The remembered values back, the parents by code, the empty base amounts, then the rates.
    void restoreZZCSTemplateData() override;
    // Every formula row without a base amount whose item has no remembered values takes the
    // base amount of the first formula row; without a first row nothing changes.
    void fillEmptyBaseAmounts();
    // The rates of the organisational items into the unit's cost ratios, once every item is in
    // and filed under its parent, so that neither the items' order nor a later write-back
    // changes what a cost ratio ends with: an item without a rate gives none, and an item of
    // type 1 with items under it gives none of its own.
    static void applyZZCSCostRatios(const NUXModel& jobModel);

protected:
    void writeRootFields(const NUXRecord& row) override;
    bool keepsItemsWithoutNewOnes() const override;
};

class TKVZZCSItemNode : public TaiZhouLinHai::TKVZZCSItemNode
{
public:
    using TaiZhouLinHai::TKVZZCSItemNode::TKVZZCSItemNode;

    // The rate into the formula row, then the reference-rate remark.
    void setZZCSItemCostRatio() override;

protected:
    // "参考费率：%1" with the formula row's rate, on items of types other than 1 and 5 that have
    // a rate; an item without one keeps its remark.
    virtual void writeReferenceRateRemark(const NUXRecord& item, const NUXRecord& formula);
};

} // namespace ShaoXingXinChang
