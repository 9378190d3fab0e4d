#pragma once

// Organisational measures of the TaiZhouLinHai kind: a flat list of measure items under the
// type-1 measure title, whose hierarchy follows from dotted codes. The formula values a user may
// have changed are remembered per measure-item type across a re-import.

#include "TKVTaiZhouLinHaiEbiddingDataNode.h"

#include <QMap>

namespace TaiZhouLinHai {

class TKVZZCSItemNode;

class TKVZZCSNode : public TKVEbiddingDataNode
{
public:
    TKVZZCSNode(const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);
    ~TKVZZCSNode() override;

    void read() override;
    void addChildNodes() override;

    void saveZZCSTemplateData();
    virtual void restoreZZCSTemplateData();
    // Files each row under the title row and under the row of its code's prefix ("1.2" under
    // "1"); a top row with children loses its formula row and is summed from them.
    void rebuildParentsByCode(const NUXTable& formulas, const NUXRecordList& rows);

protected:
    virtual TKVZZCSItemNode* createItemNode(const MRWXMLNode& element);
    // What the section writes into its title row before its items come.
    virtual void writeRootFields(const NUXRecord& row);
    // Whether a section element without items leaves the earlier items in place (true here);
    // otherwise they are removed like before any import.
    virtual bool keepsItemsWithoutNewOnes() const;
    // The items filed under the section's title row.
    NUXRecordList sectionItems();

    // MeasureItemTypeID text -> field -> remembered text.
    QMap<QString, QMap<QString, QString>> m_templateValues;
};

class TKVZZCSItemNode : public TKVEbiddingDataNode
{
public:
    TKVZZCSItemNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    NUXTable table() override;

    static int measureItemTypeFromCode(int code);
    // The item's rate into its formula row.
    virtual void setZZCSItemCostRatio();
    // The rates of the section's items into the unit's cost ratios, after each item; nothing
    // here (the kind's import does it once after the unit).
    virtual void applyZZCSCostRatios(const NUXModel& jobModel);

protected:
    virtual void writeItemFields(const NUXRecord& row);
    // MeasureItemTypeID of a 数据类型 code: measureItemTypeFromCode here.
    virtual int measureItemTypeOf(int code) const;
    // The formula row of the item; null before the item is appended or without one.
    NUXRecord formulaRow();
};

} // namespace TaiZhouLinHai
