#pragma once

#include "TKVWenZhouRuiAnEbiddingDataNode.h"

#include "TaiZhou/TKVTaiZhouEbiddingDataNodeBills.h"

namespace WenZhouRuiAn {

// The bill of quantities (Qdxm) over the bill root row: one title per QdBt.
class TKVFBFXNode : public TaiZhou::TKVFBFXNode
{
public:
    using TaiZhou::TKVFBFXNode::TKVFBFXNode;

protected:
    QString titleTag() const override;
    QString itemTag() const override;
    QString tenderLabel(const MRWXMLNode& element) const override;
};

// The technical measures (Csxm2 under Csxm) over the measure title row of type 2: one title per
// Csxm2Bt. The title row becomes the tender's, with an OwnerGUID of its own.
class TKVJSCSNode : public TaiZhou::TKVJSCSNode
{
public:
    using TaiZhou::TKVJSCSNode::TKVJSCSNode;

protected:
    QString titleTag() const override;
    QString itemTag() const override;
    QString tenderLabel(const MRWXMLNode& element) const override;
    void writeSectionFields(const NUXRecord& row) override;
};

// A title (QdBt or Csxm2Bt). Titles do not nest: a title holds the items of its section only (a
// title inside it is left out, with a warning).
class TKVTitleNode : public TaiZhou::TKVTitleNode
{
public:
    using TaiZhou::TKVTitleNode::TKVTitleNode;

    void addChildNodes() override;

protected:
    void writeTitleFields(const NUXRecord& row) override;
    QString tenderLabel(const MRWXMLNode& element) const override;
};

// A bill item (Qdmx) or a technical-measure item (Csxm2Mx, coded by its Xmbm). No item is made
// provisional here: that is the host's call.
class TKVBQNode : public TaiZhou::TKVBQNode
{
public:
    using TaiZhou::TKVBQNode::TKVBQNode;

    // The format links no tender material to an item: an item has no children.
    void addChildNodes() override;

protected:
    void writeItemFields(const NUXRecord& row) override;
    void writeRegionFields(const NUXRecord& row) override;
    QString itemOwnerGuid() const override;
    QString quantityAttribute() const override;
    void writeProvisionalOrLimits(const NUXRecord& row) override;
};

} // namespace WenZhouRuiAn
