#pragma once

#include "TKVEbiddingDataNode.h"

namespace HangZhou {

namespace Tags {
inline const QString MeasureTitle = QStringLiteral("组措标题");
inline const QString MeasureRecord = QStringLiteral("组措记录");
inline const QString SafetyMeasures = QStringLiteral("安全文明施工措施");
inline const QString SafetyMeasureRecord = QStringLiteral("安全文明施工措施记录");
} // namespace Tags

// Field name -> remembered text.
using TKVRememberedFields = QMap<QString, QString>;

// The organisational measures (组织措施), over the measure title row of type 1. The formula
// values of the template's items are remembered by item type and written back into the new
// items of the same type.
class TKVZZCSNode : public TKVEbiddingDataNode
{
public:
    TKVZZCSNode(const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);
    ~TKVZZCSNode() override;

    void read() override;
    void addChildNodes() override;
    // The table of the section's own row; never one inherited from the unit.
    NUXTable table() override;

    void saveZZCSTemplateData();
    void restoreZZCSTemplateData();

protected:
    // A top-level item, made by the unit.
    ITKVEbiddingDataNode* createItemNode(const MRWXMLNode& element);
    // What the section writes on its title row: its OwnerGUID (组措ID).
    virtual void writeSectionFields(const NUXRecord& row);
    // Steps of the restore for each new item: before its remembered values are looked up, and
    // once they are in its formula row; nothing here.
    virtual void beforeRestoringItem(const NUXRecord& item);
    virtual void afterRestoringItem(const NUXRecord& item, const NUXRecord& formula);
    // The organisational items of the previous import (under the type-1 title row).
    NUXRecordList currentItems() const;

private:
    QMap<QString, TKVRememberedFields> m_templateValues;
};

// One organisational measure item: a child of 组织措施, or a 组措记录 nested in an item.
class TKVZZCSItemNode : public TKVEbiddingDataNode
{
public:
    TKVZZCSItemNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    void addChildNodes() override;
    NUXTable table() override;

    // The MeasureItemTypeID of a 组措类型 code.
    virtual int measureItemTypeFromCode(int code) const;

protected:
    virtual ITKVEbiddingDataNode* createDetailNode(const MRWXMLNode& element, const NUXRecord& row);
    // The item's fields from the element: name, code, unit, style, remark and type.
    virtual void writeTenderFields(const NUXRecord& row);
    // The OwnerGUID of the appended row (组措ID).
    virtual QString itemOwnerGuid() const;
    // Whether the element is a title item (组措标题, EstiStyle 5).
    virtual bool isMeasureTitle() const;
    // What the item writes before its row is appended, after its type and title: here the lower
    // limit of the safe and civilised construction fee.
    virtual void writeItemFields(const NUXRecord& row);
    // What the item writes once its row is appended, after its OwnerGUID: here its quantity.
    virtual void writeAppendedFields(const NUXRecord& row);
    // The id of the organisational title row the section works on.
    int titleRowId() const;
    // One nested item per 组措记录 child of the item, in document order, made by the unit.
    void addNestedItems();
    // One warning per child element of that tag (every child element when the tag is empty) that
    // the item does not read.
    void reportChildrenNotRead(const QString& tag) const;
};

// The safe and civilised construction details of the item of type 11, over the first
// AWHLDetail row. The unit, rate and quantity of the template's detail rows are remembered by
// their OwnerGUID and written back.
class TKVAWHLDetailNode : public TKVEbiddingDataNode
{
public:
    TKVAWHLDetailNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);
    ~TKVAWHLDetailNode() override;

    void read() override;
    void addChildNodes() override;
    NUXTable table() override;

    void saveAWHLDetailData();
    void restoreAWHLDetailData();

protected:
    virtual ITKVEbiddingDataNode* createDetailItemNode(const MRWXMLNode& element);

private:
    QMap<QString, TKVRememberedFields> m_savedDetails;
};

// One detail row; detail rows nest.
class TKVAWHLDetailItemNode : public TKVEbiddingDataNode
{
public:
    TKVAWHLDetailItemNode(
        const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent);

    void read() override;
    void addChildNodes() override;
    NUXTable table() override;

protected:
    virtual ITKVEbiddingDataNode* createDetailItemNode(const MRWXMLNode& element);
};

} // namespace HangZhou
