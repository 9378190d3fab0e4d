#pragma once

#include "TKVWenZhouRuiAnEbiddingDataNode.h"

namespace WenZhouRuiAn {

// The unit's tentatively priced materials (Clzg): one row of the job's TentativeMaterial per
// child element. Material rows are never removed: a second import appends them again.
class TKVTentativeMaterialRootNode : public TKVEbiddingDataNode
{
public:
    using TKVEbiddingDataNode::TKVEbiddingDataNode;

    void read() override;
    void addChildNodes() override;
    NUXTable table() override;

protected:
    virtual ITKVEbiddingDataNode* createMaterialNode(const MRWXMLNode& element);
};

// One material: a row of its root's table.
class TKVTentativeMaterialNode : public TKVEbiddingDataNode
{
public:
    TKVTentativeMaterialNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    NUXTable table() override;

protected:
    // The table of a material without a root.
    virtual QString tableName() const;
    virtual void writeFields(const NUXRecord& row);
};

// The materials the owner supplies (FbrZyCl, and Fbrgycl alike): rows of the job's ZJOSMMaterial.
class TKVZJOSMMaterialRootNode : public TKVTentativeMaterialRootNode
{
public:
    using TKVTentativeMaterialRootNode::TKVTentativeMaterialRootNode;

    NUXTable table() override;

protected:
    ITKVEbiddingDataNode* createMaterialNode(const MRWXMLNode& element) override;
};

// One owner-supplied material: a tentative material's fields with its delivery and place.
class TKVZJOSMMaterialNode : public TKVTentativeMaterialNode
{
public:
    TKVZJOSMMaterialNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

protected:
    QString tableName() const override;
    void writeFields(const NUXRecord& row) override;
};

} // namespace WenZhouRuiAn
