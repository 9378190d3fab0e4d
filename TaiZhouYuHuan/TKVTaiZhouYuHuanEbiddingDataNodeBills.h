#pragma once

#include "TKVTaiZhouYuHuanEbiddingDataNode.h"

namespace TaiZhouYuHuan {

// One title row of the bill list ("Fbfx") or the technical-measure list ("Jscs"). A level-1
// title hangs under the list's root row, a deeper one under its parent title's row; its children
// are its sub-titles.
class TKVTitleNode : public TKVEbiddingDataNode
{
public:
    TKVTitleNode(const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent,
        const NUXRecord& parentRecord, bool isBillTitle);
    ~TKVTitleNode() override;

    void read() override;
    // "FBFX:BQItemTitle" or "CSXM:MeasureItemTitle" of the job model, looked up on every call.
    NUXTable table() override;

private:
    bool m_isBillTitle;
    // The row a level-1 title hangs under; null below level 1.
    NUXRecord m_parentRecord;
};

// What the priced items of both lists share: the title whose row they go under, and the fields
// the two rows have alike. The items are children of the unit's job node; the title is named
// apart from the tree.
class TKVListItemNode : public TKVJobTableNode
{
public:
    using TKVJobTableNode::TKVJobTableNode;

    // The title node the item goes under (not owned); null when no title of its key was
    // imported.
    void setTitleNode(ITKVEbiddingDataNode* titleNode);
    // The title row of a technical-measure list without titles, or of a list whose root row
    // the item goes under.
    void setTitleRecord(const NUXRecord& titleRecord);
    // The item's own title was not imported (or is none of the list's): it goes under the
    // title given, named so in its warning.
    void setPlaceOfOrphan(const QString& place);

protected:
    // The row to fill, with its code, name, features, unit, remark and provisional mark; a null
    // row when the item has no title row (dropped with a warning naming its code) or no table.
    // An item hung under another title than its own says so.
    NUXRecord startItemRow();
    // The title row the item goes under.
    NUXRecord titleRecord() const;

    ITKVEbiddingDataNode* m_titleNode = nullptr;
    NUXRecord m_titleRecord;
    QString m_placeOfOrphan;
};

// One bill item of the "Fbfx" list: an "FBFX:BQItem" row under its title.
class TKVBQNode : public TKVListItemNode
{
public:
    TKVBQNode(const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    QString parentKeyField() const override;
};

// One technical-measure item of the "Jscs" list: a quantifiable "CSXM:MeasureItem" row under its
// title.
class TKVJSCSNode : public TKVListItemNode
{
public:
    TKVJSCSNode(const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    QString parentKeyField() const override;
};

} // namespace TaiZhouYuHuan
