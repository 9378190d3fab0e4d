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
    // A title of the section, made by its unit.
    ITKVEbiddingDataNode* createTitleNode(const MRWXMLNode& element);
    // The tag of the section's titles (分部), and of its items (清单), which the section reads
    // only inside titles.
    virtual QString titleTag() const;
    virtual QString itemTag() const;
    // Reads the titles when the element and the template row are there.
    bool canRead(const QString& section);
    // The titles of the previous import directly under the section's row go, in one batch; the
    // rows below them follow them.
    void removeOldTitles();
    // One title node per 分部 of the section; an item outside the titles is left out with a
    // warning.
    void addTitleNodes();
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

protected:
    // What the section writes on its title row: its OwnerGUID (技措ID).
    virtual void writeSectionFields(const NUXRecord& row);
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
    // A nested title or an item of the title, made by its unit.
    ITKVEbiddingDataNode* createTitleNode(const MRWXMLNode& element);
    ITKVEbiddingDataNode* createBQNode(const MRWXMLNode& element);
    // The title row's fields from the element: OwnerGUID, Code, Description and Remark.
    virtual void writeTitleFields(const NUXRecord& row);
    // The title's Code; HangZhou titles carry none.
    virtual void writeCode(const NUXRecord& row);
    // The warning for a child of the title (an item or a title, as `what` says) that is not
    // read, with the reason, under addChildNodes.
    void reportChildNotRead(
        const MRWXMLNode& child, const QString& what, const QString& reason) const;
};

// One bill item (清单): a bill item or a technical-measure item, by its title's namespace.
class TKVBQNode : public TKVEbiddingDataNode
{
public:
    TKVBQNode(const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    NUXTable table() override;
    QString parentKeyField() const override;

    // The price in the field, or NULL for an empty, zero or non-numeric text (this one with the
    // data model's warning).
    void setFloatOrNull(
        const QString& attributeName, const QString& field, const NUXRecord& row) const;

protected:
    // The item's fields from the element, written before the row is appended: code, name,
    // features, unit, remark, key item and the three prices.
    virtual void writeItemFields(const NUXRecord& row);
    // Fields a region reads beyond HangZhou's, written before the row is appended.
    virtual void writeRegionFields(const NUXRecord& row);
    // The OwnerGUID of the appended row (清单ID).
    virtual QString itemOwnerGuid() const;
    // The attribute of the quantity (工程量).
    virtual QString quantityAttribute() const;
    // The provisional price, or the rate limits of a normal item.
    virtual void writeProvisionalOrLimits(const NUXRecord& row);
    // IsProvisional and LockedBQRate from the provisional price; true for a provisional item.
    bool writeProvisional(const NUXRecord& row) const;
};

} // namespace HangZhou
