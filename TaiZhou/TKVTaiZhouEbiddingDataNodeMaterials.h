#pragma once

#include "TKVTaiZhouEbiddingDataNode.h"

namespace TaiZhou {

// The tender materials (项目管理/招标要求材料): each 招标材料记录 goes by its status into the
// host's AssignMaterial ("1"), TentativeMaterial ("2") or ProvideRateMaterial ("3").
class TKVZBMaterialNode : public HangZhou::TKVZBMaterialNode
{
public:
    using HangZhou::TKVZBMaterialNode::TKVZBMaterialNode;

protected:
    ITKVEbiddingDataNode* createMaterialNode(const MRWXMLNode& element) override;
    virtual ITKVEbiddingDataNode* createAssignMaterialNode(const MRWXMLNode& element);
    virtual ITKVEbiddingDataNode* createTentativeMaterialNode(const MRWXMLNode& element);
    virtual ITKVEbiddingDataNode* createProvideRateMaterialNode(const MRWXMLNode& element);
};

// The tender materials of the formats of the kind that bound the bid prices alone (QuZhouXE,
// JinHuaHengDian, HangZhouYuanLin): no material reads 投标数量上限 or 投标数量下限, and a material
// whose price the bidders quote (status "3") reads no 单价 either; those fields keep the values
// of the host's new row, and the unit's material copies and links take them from there.
class TKVPriceLimitZBMaterialNode : public TKVZBMaterialNode
{
public:
    using TKVZBMaterialNode::TKVZBMaterialNode;

protected:
    ITKVEbiddingDataNode* createMaterialNode(const MRWXMLNode& element) override;
};

// A material whose unit price the bidders quote: a row of the host's ProvideRateMaterial. The
// three kinds read the same fields into their own tables.
class TKVProvideRateMaterialNode : public HangZhou::TKVProvideRateMaterialNode
{
public:
    using HangZhou::TKVProvideRateMaterialNode::TKVProvideRateMaterialNode;

    // The groups of fields a material reads beyond HangZhou's.
    enum MaterialField
    {
        Prices = 0x1, // 单价 into MarketRate, MarketPreTaxRate and MarketTaxRate
        RateLimits = 0x2, // 投标单价上限, 投标单价下限
        QuantityLimits = 0x4, // 投标数量上限, 投标数量下限
    };

    // The MaterialField groups the material reads; all of them unless the list says otherwise.
    void setMaterialFields(int fields);

protected:
    void writePriceFields(const NUXRecord& row) override;
    virtual int materialFields() const;

private:
    int m_materialFields = Prices | RateLimits | QuantityLimits;
};

// A material whose price the tenderer assigns: a row of the host's AssignMaterial.
class TKVAssignMaterialNode : public TKVProvideRateMaterialNode
{
public:
    using TKVProvideRateMaterialNode::TKVProvideRateMaterialNode;

    NUXTable table() override;
};

// A material with a tentative price: a row of the host's TentativeMaterial.
class TKVTentativeMaterialNode : public TKVProvideRateMaterialNode
{
public:
    using TKVProvideRateMaterialNode::TKVProvideRateMaterialNode;

    NUXTable table() override;
};

// A bill item's reference to a tender material (招标关联材料): a BQZBMaterial row of the job
// model, completed after the unit's sections are read.
class TKVZBBQMaterialNode : public TKVEbiddingDataNode
{
public:
    using TKVEbiddingDataNode::TKVEbiddingDataNode;

    void read() override;
    NUXTable table() override;
    QString parentKeyField() const override;
};

// A technical-measure item's reference to a tender material: a MeasureZBMaterial row.
class TKVMeasureZBMaterialNode : public TKVZBBQMaterialNode
{
public:
    using TKVZBBQMaterialNode::TKVZBBQMaterialNode;

    NUXTable table() override;
    QString parentKeyField() const override;
};

} // namespace TaiZhou
