#pragma once

// Tender materials of the TaiZhouLinHai kind: the project's list sorted by status into the three
// material tables of the host model, and the resource ids a unit consumes.

#include "TKVTaiZhouLinHaiEbiddingDataNode.h"

#include <QStringList>

namespace TaiZhouLinHai {

// 项目数据信息, then its 人材机汇总表.
class TKVZBMaterialNode : public TKVEbiddingDataNode
{
public:
    TKVZBMaterialNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    void addChildNodes() override;

protected:
    // The node for one material record, or null when its status takes none.
    virtual TKVEbiddingDataNode* createMaterialNode(const MRWXMLNode& material);
    // The warning for a record that made no node, unless its status is "0", that of a resource
    // whose price the tender does not fix.
    void logSkippedMaterial(const MRWXMLNode& material);
    // Whether the priced materials (tentative and assigned) take the budget price 预算价.
    virtual bool materialsTakeBudgetRate() const;
};

// One material record written into a material table of the host model; the three tables differ
// in their name and in whether the row takes the prices. A priced row takes the budget price too
// unless the creator says otherwise.
class TKVMaterialRecordNode : public TKVEbiddingDataNode
{
public:
    TKVMaterialRecordNode(const MRWXMLNode& element, const NUXRecord& record,
        ITKVEbiddingDataNode* parent, const QString& tableName, bool withPrices,
        bool withBudgetRate = true);

    void read() override;
    NUXTable table() override;

protected:
    virtual void writeFields(const NUXRecord& row);

private:
    QString m_tableName;
    bool m_withPrices;
    bool m_withBudgetRate;
};

class TKVTentativeMaterialNode : public TKVMaterialRecordNode
{
public:
    TKVTentativeMaterialNode(const MRWXMLNode& element, const NUXRecord& record,
        ITKVEbiddingDataNode* parent, bool withBudgetRate = true);
};

class TKVAssignMaterialNode : public TKVMaterialRecordNode
{
public:
    TKVAssignMaterialNode(const MRWXMLNode& element, const NUXRecord& record,
        ITKVEbiddingDataNode* parent, bool withBudgetRate = true);
};

class TKVProvideRateMaterialNode : public TKVMaterialRecordNode
{
public:
    TKVProvideRateMaterialNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);
};

// 专业人材机消耗量表: collects the ids of the resources the unit consumes, once each or, for a
// region that copies a material once per mention, as often as they are listed.
class TKVResourceRootNode : public TKVEbiddingDataNode
{
public:
    enum class RepeatedIds
    {
        Skip,
        Keep,
    };

    TKVResourceRootNode(const MRWXMLNode& element, const NUXRecord& record,
        ITKVEbiddingDataNode* parent, QStringList* resourceIds,
        RepeatedIds repeated = RepeatedIds::Skip);

    void read() override;

private:
    QStringList* m_resourceIds;
    RepeatedIds m_repeated;
};

} // namespace TaiZhouLinHai
