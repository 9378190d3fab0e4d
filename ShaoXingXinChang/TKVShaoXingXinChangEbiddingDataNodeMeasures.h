#pragma once

// Organisational measures of the ShaoXing kind: the kind's section, which here removes the
// earlier items also when the tender lists none, pushes each item's rate into the unit's cost
// ratios as the items come, gives an item its reference rate as its remark, and fills the empty
// base amounts of the formula rows from the first one.

#include "TaiZhouLinHai/TKVTaiZhouLinHaiEbiddingDataNodeMeasures.h"

namespace ShaoXingXinChang {

class TKVZZCSNode : public TaiZhouLinHai::TKVZZCSNode
{
public:
    using TaiZhouLinHai::TKVZZCSNode::TKVZZCSNode;

    // The remembered values back, the parents by code, then the empty base amounts.
    void restoreZZCSTemplateData() override;
    // Every formula row without a base amount whose item has no remembered values takes the
    // base amount of the first formula row; without a first row nothing changes.
    void fillEmptyBaseAmounts();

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
    // The rates of every organisational item so far into the unit's cost ratios; an item of
    // type 1 only while no item is filed under it.
    void applyZZCSCostRatios(const NUXModel& jobModel) override;

protected:
    // "参考费率：%1" with the formula row's rate, on items of types other than 1 and 5.
    virtual void writeReferenceRateRemark(const NUXRecord& item, const NUXRecord& formula);
};

} // namespace ShaoXingXinChang
