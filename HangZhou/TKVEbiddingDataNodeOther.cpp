/*
 * Imports the other items of a tender unit: each child element becomes an OtherItem row, and items
 * of type 2, 4 or 5 pass their own lines to a detail root that fills a separate table. Control
 * runs top down, with a node writing its own row first and then making and reading the nodes below
 * it. The section node wraps this in a replacement: it remembers the old base amounts, deletes the
 * old items, reads the new ones, and then cleans up and refills by item type. The type stored in
 * OtherItemTypeID therefore decides both which detail table is used and which remembered amount
 * applies.
 */
#include "TKVEbiddingDataNodeOther.h"

#include "Source/TKVLogName.h"
#include "Source/TKVModelReports.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

#include <QSet>

namespace HangZhou {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

const QString ItemGuid = QStringLiteral("其他项目ID");
const QString ItemType = QStringLiteral("其他项目类型");
const QString ItemTotal = QStringLiteral("合价");
const QString ItemPrice = QStringLiteral("单价");

// The fields every other-item and detail row takes alike, in the order written.
void writeCommonFields(const NUXRecord& row, const MRWXMLNode& element)
{
    row.setAsString(F::OwnerGUID, element.attribute(ItemGuid, QString()));
    row.setAsString(F::SequenceNo, element.attribute(Attributes::Code, QString()));
    row.setAsString(F::Description, element.attribute(Attributes::Name, QString()));
    row.setAsString(F::Unit, element.attribute(Attributes::UnitOfMeasure, QString()));
}

// The common fields and the quantity as the tender writes it.
void writeDetailFields(const NUXRecord& row, const MRWXMLNode& element)
{
    // Quantity is stored as text here and may be read back as a number from the same row, as the
    // service fee does for its ratio, so this call has to come before such a step.
    writeCommonFields(row, element);
    row.setAsString(F::Quantity, element.attribute(Attributes::Quantity, QString()));
}

// Maps the tender's day-work type code to a CostTypeID: 11, 12 and 13 become 1, 2 and 3. Any other
// code gives 13, and so does 0, the fallback the caller passes for the attribute. An input of 13
// thus yields 3, while an output of 13 means that no case matched.
int dayWorkCostType(int code)
{
    switch (code) {
    case 11:
        return 1;
    case 12:
        return 2;
    case 13:
        return 3;
    default:
        return 13;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Section and items

TKVOtherNode::TKVOtherNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 22;
}

TKVOtherNode::~TKVOtherNode() { m_savedAmounts.clear(); }

NUXTable TKVOtherNode::table() { return jobTable(T::OtherItem); }

void TKVOtherNode::read()
{
    prepareRead();
    // Leaving here keeps the existing items, since nothing has been remembered or deleted yet.
    if (m_xmlNode.isNull() || !hasTemplateRow(Tags::OtherItems))
        return;
    // The order matters. The amounts are taken before removeChildRows deletes the rows that hold
    // them. The clean-up of absent kinds looks at the item rows just imported, so it follows
    // readChildNodes. The refill comes last because it only fills a BaseAmount that the import
    // left null.
    saveOtherItemAmounts();
    removeChildRows();
    addChildNodes();
    readChildNodes();
    removeDetailsOfAbsentKinds();
    restoreOtherItemAmounts();
}

void TKVOtherNode::addChildNodes()
{
    for (const MRWXMLNode& child : childElements(m_xmlNode))
        createItemNode(child);
}

ITKVEbiddingDataNode* TKVOtherNode::createItemNode(const MRWXMLNode& element)
{
    return makeChild<TKVOtherItemNode>(element);
}

// Remembers each item's BaseAmount as its expression, not as a computed value, so a formula
// survives the replacement. The key is the item type alone: if two old rows of type 5 hold 100 and
// 200, the later insert wins and 200 is kept for type 5.
void TKVOtherNode::saveOtherItemAmounts()
{
    const NUXTable items = table();
    if (items.isNull())
        return;
    for (int i = 0; i < items.recordCount(); ++i) {
        const NUXRecord item = items.record(i);
        m_savedAmounts[item.asInteger(F::OtherItemTypeID)].insert(
            F::BaseAmount, item.expression(F::BaseAmount));
    }
}

void TKVOtherNode::removeChildRows()
{
    const NUXTable items = table();
    // The key is OtherItemTitleID, the field the item nodes name as their parent key, and not PID
    // as in the detail tables.
    if (!items.isNull())
        removeDetailRows(items.fullName(), F::OtherItemTitleID);
}

// Works from the item rows now below the section's record, not from the XML, so it sees the types
// as they were stored. If the import brought types 2 and 8, the service fees (4) and day work (5)
// lose their earlier tender rows, while the provisional sums are left to their own detail root,
// which replaces its rows itself.
void TKVOtherNode::removeDetailsOfAbsentKinds()
{
    const NUXTable items = table();
    if (items.isNull())
        return;
    QSet<int> carried;
    const NUXRecordList imported
        = m_record.detailRecords(items, QStringLiteral("~") + F::OtherItemTitleID, false);
    for (int i = 0; i < imported.count(); ++i)
        carried.insert(imported[i].asInteger(F::OtherItemTypeID));
    // Each kind's rows hang under the first row of its table, as its detail root finds them; a
    // template's own rows there stay.
    const struct
    {
        int otherItemType;
        // These pairs must agree with the cases of createDetailRootNode: a type that gains a
        // detail root there needs an entry here, or its old rows stay when a later tender drops
        // the kind.
        const QString& table;
    } kinds[]
        = {{2, T::ProvisionalAmountDetail}, {4, T::OverallServiceCost}, {5, T::DayWorkItemTitle}};
    for (const auto& kind : kinds) {
        const NUXRecord root = firstJobRow(kind.table);
        // Only rows directly keyed to the root by PID and accepted by isTenderRow are removed. A
        // table without a first row has no root to search below and is passed over.
        if (!carried.contains(kind.otherItemType) && !root.isNull())
            removeRows(jobModel(),
                rowsWhere(rowsWithKey(jobTable(kind.table), F::PID, root.id()), isTenderRow));
    }
}

// Matches new items to remembered amounts by type, since the old rows are gone. With 5000
// remembered for type 2, a new item of type 2 with a null BaseAmount gets 5000, while one that
// came with 6000 keeps it. Several new items of one type can each receive the same amount, and a
// type the old items did not have is skipped.
void TKVOtherNode::restoreOtherItemAmounts()
{
    const NUXTable items = table();
    if (items.isNull())
        return;
    for (int i = 0; i < items.recordCount(); ++i) {
        const NUXRecord item = items.record(i);
        const auto remembered = m_savedAmounts.constFind(item.asInteger(F::OtherItemTypeID));
        if (remembered == m_savedAmounts.constEnd())
            continue;
        for (auto value = remembered->constBegin(); value != remembered->constEnd(); ++value) {
            // A remembered amount never replaces one the tender supplied.
            if (value.key() == F::BaseAmount) {
                if (item.isNull(F::BaseAmount))
                    item.setExpression(F::BaseAmount, value.value());
            } else {
                item.setAsString(value.key(), value.value());
            }
        }
    }
}

TKVOtherItemNode::TKVOtherItemNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 22;
}

QString TKVOtherItemNode::parentKeyField() const { return F::OtherItemTitleID; }

// Translates the tender's item code into the OtherItemTypeID that the rest of the import works
// with. The two number ranges overlap without agreeing: code 4 becomes type 12, while type 4 comes
// from code 7. Only codes 1, 2 and 7 lead to a type with detail rows (5, 2 and 4). An unknown code
// gives 0, which has no detail root.
int TKVOtherItemNode::otherItemTypeFromCode(int code)
{
    switch (code) {
    case 1:
        return 5;
    case 2:
        return 2;
    case 3:
        return 8;
    case 4:
        return 12;
    case 7:
        return 4;
    case 9:
        return 11;
    case 10:
        return 13;
    case 31:
        return 3;
    case 32:
        return 9;
    case 33:
        return 10;
    default:
        return 0;
    }
}

void TKVOtherItemNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    writeCommonFields(row, m_xmlNode);
    // An item row is always given quantity 1; the tender's own quantity is read for the detail
    // rows only.
    row.setAsFloat(F::Quantity, 1);
    if (m_xmlNode.hasAttribute(ItemPrice))
        row.setExpression(F::BaseAmount, attribute(ItemTotal));
    // The type has to be on the row before addChildNodes runs, because that method chooses the
    // detail root by the type it reads from m_record.
    row.setAsInteger(F::OtherItemTypeID,
        otherItemTypeFromCode(tkvReadInt(attributeView(ItemType), 0, row, F::OtherItemTypeID)));
    row.setAsString(F::Remark, attribute(Attributes::Remark));
    row.setAsBoolean(F::IsOwnerNode, true);
    addRecord(row);
    addChildNodes();
    readChildNodes();
}

void TKVOtherItemNode::addChildNodes()
{
    // The condition also does the work: createDetailRootNode makes the root as a child of this
    // item, and a non-null result means readChildNodes will find it. With a null record the call
    // is not reached and no root is made.
    if (m_record.isNull() || createDetailRootNode(m_record.asInteger(F::OtherItemTypeID)))
        return;
    // A kind without a detail table of its own has no place for the item's lines.
    for (const MRWXMLNode& line : childElements(m_xmlNode))
        reportLineWithoutTable(m_xmlNode, line, "addChildNodes");
}

// The root receives the item's own element, whose children are the detail lines, together with the
// first row of the kind's table, below which the new rows go. Any other type, 8 for example,
// returns null, and the caller then reports the lines.
ITKVEbiddingDataNode* TKVOtherItemNode::createDetailRootNode(int otherItemType)
{
    switch (otherItemType) {
    case 2:
        return makeChild<TKVProvisionalAmountDetailRootNode>(
            m_xmlNode, firstJobRow(T::ProvisionalAmountDetail));
    case 4:
        return makeChild<TKVOverallServiceCostRootNode>(
            m_xmlNode, firstJobRow(T::OverallServiceCost));
    case 5:
        return makeChild<TKVJRGTitleRootNode>(m_xmlNode, firstJobRow(T::DayWorkItemTitle));
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Detail roots

void TKVOtherDetailRootNode::read()
{
    prepareRead();
    // Without its template row the root stops before removeChildRows, so the table stays as it
    // was.
    if (m_xmlNode.isNull() || !hasTemplateRow(detailTable()))
        return;
    // This call also creates the row nodes, which is why no addChildNodes call follows. An
    // override has to create them too, or readChildNodes has nothing to read.
    replaceOldRows();
    readChildNodes();
}

void TKVOtherDetailRootNode::replaceOldRows()
{
    removeChildRows();
    addChildNodes();
}

void TKVOtherDetailRootNode::addChildNodes()
{
    for (const MRWXMLNode& child : childElements(m_xmlNode))
        createRowNode(child);
}

QString TKVProvisionalAmountDetailRootNode::detailTable() const
{
    return T::ProvisionalAmountDetail;
}

void TKVProvisionalAmountDetailRootNode::removeChildRows()
{
    removeDetailRows(detailTable(), F::PID);
}

ITKVEbiddingDataNode* TKVProvisionalAmountDetailRootNode::createRowNode(const MRWXMLNode& element)
{
    return makeChild<TKVProvisionalAmountDetailNode>(element);
}

NUXTable TKVOverallServiceCostRootNode::table() { return jobTable(detailTable()); }

QString TKVOverallServiceCostRootNode::detailTable() const { return T::OverallServiceCost; }

void TKVOverallServiceCostRootNode::removeChildRows() { removeDetailRows(detailTable(), F::PID); }

ITKVEbiddingDataNode* TKVOverallServiceCostRootNode::createRowNode(const MRWXMLNode& element)
{
    return makeChild<TKVOverallServiceCostNode>(element);
}

NUXTable TKVJRGTitleRootNode::table() { return jobTable(detailTable()); }

QString TKVJRGTitleRootNode::detailTable() const { return T::DayWorkItemTitle; }

// Deletes by the id of the root's own record, so only titles whose PID names that row go.
void TKVJRGTitleRootNode::removeChildRows() { removeRowsWithKey(table(), F::PID, m_record.id()); }

ITKVEbiddingDataNode* TKVJRGTitleRootNode::createRowNode(const MRWXMLNode& element)
{
    return makeChild<TKVJRGTitleNode>(element);
}

// ---------------------------------------------------------------------------------------------
// Detail rows

NUXTable TKVProvisionalAmountDetailNode::table() { return jobTable(T::ProvisionalAmountDetail); }

void TKVProvisionalAmountDetailNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    writeDetailFields(row, m_xmlNode);
    row.setExpression(F::BaseAmount, attribute(ItemTotal));
    row.setAsString(F::Remark, attribute(Attributes::Remark));
    row.setAsBoolean(F::IsOwnerNode, true);
    addRecord(row);
    // The row is added before its nested sums are made and read. Each nested element gets a node
    // of this same class, so the depth follows the XML and ends at an element without children.
    addChildNodes();
    readChildNodes();
}

void TKVProvisionalAmountDetailNode::addChildNodes()
{
    for (const MRWXMLNode& child : childElements(m_xmlNode))
        createRowNode(child);
}

ITKVEbiddingDataNode* TKVProvisionalAmountDetailNode::createRowNode(const MRWXMLNode& element)
{
    return makeChild<TKVProvisionalAmountDetailNode>(element);
}

NUXTable TKVOverallServiceCostNode::table() { return jobTable(T::OverallServiceCost); }

void TKVOverallServiceCostNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    writeDetailFields(row, m_xmlNode);
    row.setAsString(F::Content, attribute(QStringLiteral("工作服务内容")));
    // The quantity written just above is taken as a fraction and stored as a percentage: a
    // quantity of 0.03 gives a CostRatio of 3.
    row.setAsFloat(F::CostRatio, row.asFloat(F::Quantity) * 100);
    row.setAsString(F::Remark, attribute(Attributes::Remark));
    row.setAsBoolean(F::IsOwnerNode, true);
    // A service fee takes its base amount from the unit price (单价), whereas a provisional sum
    // takes it from the total (合价).
    row.setExpression(F::BaseAmount, attribute(ItemPrice));
    addRecord(row);
}

NUXTable TKVJRGTitleNode::table() { return jobTable(T::DayWorkItemTitle); }

void TKVJRGTitleNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    writeDetailFields(row, m_xmlNode);
    // A type code outside 11 to 13 still gives a valid row, with CostTypeID 13.
    row.setAsInteger(
        F::CostTypeID, dayWorkCostType(tkvReadInt(attributeView(ItemType), 0, row, F::CostTypeID)));
    row.setAsString(F::Remark, attribute(Attributes::Remark));
    row.setAsBoolean(F::IsOwnerNode, true);
    addRecord(row);
    addChildNodes();
    readChildNodes();
}

void TKVJRGTitleNode::addChildNodes()
{
    for (const MRWXMLNode& child : childElements(m_xmlNode))
        createDayWorkNode(child);
}

ITKVEbiddingDataNode* TKVJRGTitleNode::createDayWorkNode(const MRWXMLNode& element)
{
    return makeChild<TKVJRGNode>(element);
}

NUXTable TKVJRGNode::table() { return jobTable(T::DayWorkItem); }

// Day-work rows sit in a table of their own and point to their title through this field, unlike
// the other detail rows here, which do not override the parent key.
QString TKVJRGNode::parentKeyField() const { return F::DayWorkItemTitleID; }

void TKVJRGNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    writeDetailFields(row, m_xmlNode);
    // An override finds the common fields and the quantity already on the row, and the row not yet
    // added.
    writeRate(row);
    row.setAsString(F::Remark, attribute(Attributes::Remark));
    row.setAsBoolean(F::IsOwnerNode, true);
    addRecord(row);
}

void TKVJRGNode::writeRate(const NUXRecord&) { }

} // namespace HangZhou
