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
};

// One material record written into a material table of the host model; the three tables differ
// in their name and in whether the row takes the prices.
class TKVMaterialRecordNode : public TKVEbiddingDataNode
{
public:
    TKVMaterialRecordNode(const MRWXMLNode& element, const NUXRecord& record,
        ITKVEbiddingDataNode* parent, const QString& tableName, bool withPrices);

    void read() override;
    NUXTable table() override;

protected:
    virtual void writeFields(const NUXRecord& row);

private:
    QString m_tableName;
    bool m_withPrices;
};

class TKVTentativeMaterialNode : public TKVMaterialRecordNode
{
public:
    TKVTentativeMaterialNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);
};

class TKVAssignMaterialNode : public TKVMaterialRecordNode
{
public:
    TKVAssignMaterialNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);
};

class TKVProvideRateMaterialNode : public TKVMaterialRecordNode
{
public:
    TKVProvideRateMaterialNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);
};

// 专业人材机消耗量表: collects the ids of the resources the unit consumes, once each.
class TKVResourceRootNode : public TKVEbiddingDataNode
{
public:
    TKVResourceRootNode(const MRWXMLNode& element, const NUXRecord& record,
        ITKVEbiddingDataNode* parent, QStringList* resourceIds);

    void read() override;

private:
    QStringList* m_resourceIds;
};

} // namespace TaiZhouLinHai
