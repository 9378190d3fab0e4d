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
    void restoreZZCSTemplateData();
    // Files each row under the title row and under the row of its code's prefix ("1.2" under
    // "1"); a top row with children loses its formula row and is summed from them.
    void rebuildParentsByCode(const NUXTable& formulas, const NUXRecordList& rows);

protected:
    virtual TKVZZCSItemNode* createItemNode(const MRWXMLNode& element);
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
    void setZZCSItemCostRatio();

protected:
    virtual void writeItemFields(const NUXRecord& row);
};

} // namespace TaiZhouLinHai
