#pragma once

#include "TKVEbiddingDataNode.h"

namespace HangZhou {

namespace Tags {
inline const QString Title = QStringLiteral("分部");
inline const QString BillItem = QStringLiteral("清单");
} // namespace Tags

// What the bill root and the technical-measure root share: the section's titles (分部), made
// once the titles of the previous import are removed.
class TKVBillSectionRootNode : public TKVEbiddingDataNode
{
public:
    using TKVEbiddingDataNode::TKVEbiddingDataNode;

    void addChildNodes() override;
    // The table of the section's own row; never one inherited from the unit.
    NUXTable table() override;

protected:
    virtual ITKVEbiddingDataNode* createTitleNode(const MRWXMLNode& element);
    // Reads the titles when the element and the template row are there.
    bool canRead(const QString& section);
};

// The bill of quantities (分部分项), over the first FBFX:BQItemTitle row.
class TKVFBFXNode : public TKVBillSectionRootNode
{
public:
    TKVFBFXNode(const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
};

// The technical measures (技术措施), over the measure title row of type 2.
class TKVJSCSNode : public TKVBillSectionRootNode
{
public:
    TKVJSCSNode(const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
};

// One title (分部); nested titles or, at the innermost level, bill items.
class TKVTitleNode : public TKVEbiddingDataNode
{
public:
    TKVTitleNode(const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    void addChildNodes() override;
    NUXTable table() override;

protected:
    virtual ITKVEbiddingDataNode* createTitleNode(const MRWXMLNode& element);
    virtual ITKVEbiddingDataNode* createBQNode(const MRWXMLNode& element);
};

// One bill item (清单): a bill item or a technical-measure item, by its title's namespace.
class TKVBQNode : public TKVEbiddingDataNode
{
public:
    TKVBQNode(const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    NUXTable table() override;
    QString parentKeyField() const override;

    // The price in the field, or NULL for an empty, zero or non-numeric text.
    void setFloatOrNull(
        const QString& attributeName, const QString& field, const NUXRecord& row) const;

protected:
    // The provisional price, or the rate limits of a normal item.
    virtual void writeProvisionalOrLimits(const NUXRecord& row);
};

} // namespace HangZhou
