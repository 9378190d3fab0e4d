/*
 * Reads the organisational measures of a unit and the safe construction details below one of their
 * items. Both levels work the same way: remember chosen values of the rows already there, remove
 * those rows, append rows from the tender, then write the remembered values into the new rows that
 * match. Formula values are matched by item type, detail values by OwnerGUID. Items are made
 * through the unit when there is one above, and both items and details recurse into their child
 * elements. The save must come before the children are read, because it deletes the rows it finds.
 */
#include "TKVEbiddingDataNodeMeasures.h"

#include "TKVEbiddingDataNodeJob.h"

#include "Source/TKVLogName.h"
#include "Source/TKVModelReports.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"
#include "NUXWidgets.h"

namespace HangZhou {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

const QString OrganisationalSectionName = QStringLiteral("组织措施");
const QString MeasureTypeAttribute = QStringLiteral("组措类型");

// The leaf rows of a table's data-source view (rows without rows below them), in view order.
template<class Visit>
void forEachLeafRow(const NUXTable& table, Visit visit)
{
    // The view lives only as long as this call. The visitors read or set fields and remove no
    // rows, as the gathered nodes still refer to the view; a caller that deletes rows does so
    // after the walk.
    NUXDataSource source;
    source.viewNodes().add(NUXView(table));
    source.setActive(true);
    QList<NUXCustomRowNode*> nodes;
    source.rootRowNode()->allRowNodes(nodes);
    for (const NUXCustomRowNode* node : qAsConst(nodes)) {
        if (!node || node->hasChildren())
            continue;
        const NUXRecord row = node->record();
        if (!row.isNull())
            visit(row);
    }
}

// Turns the type code of a detail into its CostType. The codes 11 to 13 run against the types, 11
// giving 3 and 13 giving 1, so the table cannot be replaced by a subtraction. A code not listed
// gives 0.
int costTypeFromCode(int code)
{
    switch (code) {
    case 11:
        return 3;
    case 12:
        return 2;
    case 13:
        return 1;
    case 14:
        return 4;
    default:
        return 0;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Section

TKVZZCSNode::TKVZZCSNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{ }

TKVZZCSNode::~TKVZZCSNode() { m_templateValues.clear(); }

NUXTable TKVZZCSNode::table() { return m_record.isNull() ? NUXTable() : m_record.table(); }

// Replaces the section's items by those of the tender. The saving deletes the old items and so has
// to come before the new ones are read; the restoring needs the new rows and comes last.
void TKVZZCSNode::read()
{
    prepareRead();
    // Leaving here keeps the existing items, since nothing has been removed yet.
    if (m_xmlNode.isNull() || !hasTemplateRow(OrganisationalSectionName))
        return;
    NUXRecord row = createRecord();
    addRecord(row);
    writeSectionFields(row);
    saveZZCSTemplateData();
    addChildNodes();
    readChildNodes();
    restoreZZCSTemplateData();
}

void TKVZZCSNode::addChildNodes()
{
    for (const MRWXMLNode& child : childElements(m_xmlNode))
        createItemNode(child);
}

void TKVZZCSNode::writeSectionFields(const NUXRecord& row)
{
    row.setAsString(F::OwnerGUID, attribute(QStringLiteral("组措ID")));
}

void TKVZZCSNode::beforeRestoringItem(const NUXRecord&) { }

void TKVZZCSNode::afterRestoringItem(const NUXRecord&, const NUXRecord&) { }

// Without a unit above, the plain item class is used, and the null parent key is set here just as
// the unit's factory sets it for a top-level item.
ITKVEbiddingDataNode* TKVZZCSNode::createItemNode(const MRWXMLNode& element)
{
    if (TKVJobNode* unit = unitNode())
        return unit->createZZCSItemNode(element, this, false);
    TKVZZCSItemNode* item = makeChild<TKVZZCSItemNode>(element);
    item->setNullParentKey(true);
    return item;
}

// Finds nested items as well as top-level ones, because each item carries the id of the title row.
// The result depends on the moment of the call: the old items while saving, the new ones while
// restoring.
NUXRecordList TKVZZCSNode::currentItems() const
{
    const NUXTable items = jobTable(T::CSXMMeasureItem);
    return items.isNull() ? NUXRecordList()
                          : rowsWithKey(items, F::MeasureItemTitleID, m_record.id());
}

// Remembers the formula values of the present items and then removes these items. An item without
// a formula row is removed too, but leaves nothing to restore.
void TKVZZCSNode::saveZZCSTemplateData()
{
    const NUXTable formulas = jobTable(T::CSXMFormulaEstiItem);
    const NUXRecordList items = currentItems();
    if (items.isNull())
        return;
    for (int i = 0; i < items.count(); ++i) {
        const NUXRecord item = items.at(i);
        const NUXRecord formula = locateRow(formulas, F::MeasureItemID, item.id());
        if (formula.isNull())
            continue;
        TKVRememberedFields values;
        // The expression is kept and not its result, so that the restored row goes on calculating.
        values.insert(F::BaseAmount, formula.expression(F::BaseAmount));
        for (const QString& field : {F::CostRatio, F::BaseAmountRemark}) {
            if (formula.findField(field).isValid())
                values.insert(field, formula.asString(field));
        }
        // There is one entry per item type. When two items share a type, the later one replaces
        // the earlier, and its values go to each new item of that type.
        m_templateValues.insert(item.asString(F::MeasureItemTypeID), values);
    }
    // Done after the loop, which still reads the items and looks up formulas by their ids.
    jobModel().batchRemoveRecord(items);
}

void TKVZZCSNode::restoreZZCSTemplateData()
{
    const NUXTable formulas = jobTable(T::CSXMFormulaEstiItem);
    const NUXRecordList items = currentItems();
    if (formulas.isNull() || items.isNull())
        return;
    for (int i = 0; i < items.count(); ++i) {
        const NUXRecord item = items.at(i);
        // Runs before the lookup, so an override that changes the type of the item also changes
        // which remembered values it gets.
        beforeRestoringItem(item);
        const auto remembered = m_templateValues.constFind(item.asString(F::MeasureItemTypeID));
        if (remembered == m_templateValues.constEnd())
            continue;
        // The formula row is looked up by the id of the new item. If there is none, the item is
        // passed over and afterRestoringItem is not called for it.
        const NUXRecord formula = formulas.locate(F::MeasureItemID, item.id());
        if (formula.isNull())
            continue;
        for (auto value = remembered->constBegin(); value != remembered->constEnd(); ++value) {
            if (value.key() == F::BaseAmount) {
                // An expression the model refuses is logged, and the remaining fields of the item
                // are still restored.
                try {
                    formula.setExpression(F::BaseAmount, value.value());
                } catch (const MRWException& e) {
                    TKV_LOG_HERE(3, e.message());
                }
            } else if (formula.findField(value.key()).isValid()) {
                formula.setAsString(value.key(), value.value());
            }
        }
        afterRestoringItem(item, formula);
    }
}

// ---------------------------------------------------------------------------------------------
// Items

TKVZZCSItemNode::TKVZZCSItemNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    // The parent's class decides: an item inside another item gets 14, one directly under the
    // section 0.
    m_nodeKind = dynamic_cast<TKVZZCSItemNode*>(parent) ? 14 : 0;
}

NUXTable TKVZZCSItemNode::table() { return jobTable(T::CSXMMeasureItem); }

// Codes without a case of their own, 0 included, become type 4. Type 1, from code 11, is the one
// writeItemFields looks for.
int TKVZZCSItemNode::measureItemTypeFromCode(int code) const
{
    switch (code) {
    case 11:
        return 1;
    case 16:
        return 9;
    case 18:
        return 7;
    case 111:
        return 2;
    case 112:
        return 8;
    case 113:
        return 6;
    default:
        return 4;
    }
}

// Climbs over the items this one is nested in and takes the row of the first node that is not an
// item. For an item inside an item of the section, that is two steps up. Without such a row the id
// is 0.
int TKVZZCSItemNode::titleRowId() const
{
    const ITKVEbiddingDataNode* node = m_parentNode;
    while (node && dynamic_cast<const TKVZZCSItemNode*>(node))
        node = node->parentNode();
    const NUXRecord title = node ? node->record() : NUXRecord();
    return title.isNull() ? 0 : title.id();
}

// The tender fields come before writeItemFields, which tests the type they set. The children are
// read last, when the row of their parent is already in the table.
void TKVZZCSItemNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    writeTenderFields(row);
    // Every item, nested or not, belongs to the section's title row.
    row.setAsInteger(F::MeasureItemTitleID, titleRowId());
    writeItemFields(row);
    addRecord(row);
    row.setAsString(F::OwnerGUID, itemOwnerGuid());
    writeAppendedFields(row);
    addChildNodes();
    readChildNodes();
}

void TKVZZCSItemNode::writeTenderFields(const NUXRecord& row)
{
    row.setAsString(F::Description, attribute(Attributes::Name));
    row.setAsString(F::Code, attribute(Attributes::Code));
    row.setAsString(F::Unit, attribute(Attributes::UnitOfMeasure));
    // A title item has style 5, an ordinary one 1.
    row.setAsInteger(F::EstiStyle, isMeasureTitle() ? 5 : 1);
    row.setAsString(F::Remark, attribute(Attributes::Remark));
    // Without the attribute the row keeps the type it was prepared with. An attribute that cannot
    // be read counts as code 0 and so gives type 4.
    if (m_xmlNode.hasAttribute(MeasureTypeAttribute))
        row.setAsInteger(F::MeasureItemTypeID,
            measureItemTypeFromCode(
                tkvReadInt(attributeView(MeasureTypeAttribute), 0, row, F::MeasureItemTypeID)));
}

QString TKVZZCSItemNode::itemOwnerGuid() const { return attribute(QStringLiteral("组措ID")); }

bool TKVZZCSItemNode::isMeasureTitle() const { return m_xmlNode.tagName() == Tags::MeasureTitle; }

// Passes the lower limit on to the limit row of the unit. An item of another type, or an empty
// attribute, leaves that row alone.
void TKVZZCSItemNode::writeItemFields(const NUXRecord& row)
{
    const QStringView lowerLimit = attributeView(QStringLiteral("费率下限"));
    if (row.asInteger(F::MeasureItemTypeID) == 1 && !lowerLimit.isEmpty())
        setAWHLLowerCostRatio(tkvReadFloat(
            lowerLimit, 0, T::AWHLLimit, F::LowerCostRatio, attribute(Attributes::Code)));
}

void TKVZZCSItemNode::writeAppendedFields(const NUXRecord& row)
{
    row.setExpression(F::QuantityExpr, attribute(Attributes::Quantity));
}

void TKVZZCSItemNode::addChildNodes()
{
    if (m_xmlNode.isNull())
        return;
    // Tests the code in the element and not the type in the row, so a class that maps the codes to
    // other types still takes this branch for code 11.
    if (strToIntDef(attributeView(MeasureTypeAttribute), 0) == 11) {
        const MRWXMLNode details = m_xmlNode.firstChildElement(Tags::SafetyMeasures);
        // Only the table is checked here. If it is there but empty, the detail node is made over a
        // null row and logs an error when it is read.
        if (!details.isNull() && !jobTable(T::AWHLDetail).isNull())
            createDetailNode(details, firstJobRow(T::AWHLDetail));
        else if (!details.isNull())
            TKV_LOG_HERE(
                2, QStringLiteral("【%1】 没有对应的模板记录，跳过导入").arg(Tags::SafetyMeasures));
        // An item of this code never gets nested items, whether or not it has details, so each one
        // found is reported.
        reportChildrenNotRead(Tags::MeasureRecord);
        return;
    }
    addNestedItems();
}

void TKVZZCSItemNode::reportChildrenNotRead(const QString& tag) const
{
    for (const MRWXMLNode& child : childElements(m_xmlNode, tag))
        TKV_LOG_AS(2,
            QStringLiteral("组织措施项【%1】的子项【%2】未导入")
                .arg(tenderLabel(m_xmlNode), tenderLabel(child)),
            "addChildNodes");
}

void TKVZZCSItemNode::addNestedItems()
{
    TKVJobNode* unit = unitNode();
    for (const MRWXMLNode& child : childElements(m_xmlNode, Tags::MeasureRecord)) {
        // The true marks the item as nested, which keeps its parent key; only top-level items have
        // that key set to null.
        if (unit)
            unit->createZZCSItemNode(child, this, true);
        else
            makeChild<TKVZZCSItemNode>(child);
    }
}

ITKVEbiddingDataNode* TKVZZCSItemNode::createDetailNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVAWHLDetailNode>(element, row);
}

// ---------------------------------------------------------------------------------------------
// Safe and civilised construction details

TKVAWHLDetailNode::TKVAWHLDetailNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 20;
}

TKVAWHLDetailNode::~TKVAWHLDetailNode() { m_savedDetails.clear(); }

NUXTable TKVAWHLDetailNode::table() { return jobTable(T::AWHLDetail); }

// Both checks come before the saving, which removes rows, so a tender without this element leaves
// the existing details in place.
void TKVAWHLDetailNode::read()
{
    prepareRead();
    if (m_xmlNode.isNull())
        return;
    if (m_record.isNull()) {
        TKV_LOG_HERE(3, QStringLiteral("安全文明施工记录不存在"));
        return;
    }
    saveAWHLDetailData();
    addChildNodes();
    readChildNodes();
    restoreAWHLDetailData();
}

void TKVAWHLDetailNode::addChildNodes()
{
    for (const MRWXMLNode& child : childElements(m_xmlNode))
        createDetailItemNode(child);
}

ITKVEbiddingDataNode* TKVAWHLDetailNode::createDetailItemNode(const MRWXMLNode& element)
{
    return makeChild<TKVAWHLDetailItemNode>(element);
}

// Remembers unit, rate and quantity of the detail rows without children. A row without an
// OwnerGUID is skipped, as nothing could match it later, and of two rows with the same one the
// later counts.
void TKVAWHLDetailNode::saveAWHLDetailData()
{
    const NUXTable details = table();
    forEachLeafRow(details, [this](const NUXRecord& row) {
        const QString key = row.asString(F::OwnerGUID);
        if (key.isEmpty())
            return;
        TKVRememberedFields values;
        for (const QString& field : {F::Unit, F::Rate, F::Quantity})
            values.insert(field, row.asString(field));
        m_savedDetails.insert(key, values);
    });
    // Placed after the walk, so that no view is open over the rows being removed.
    removeDetailRows(details.fullName(), F::PID);
}

// Writes the remembered values over those of the tender where a new leaf row has the same
// OwnerGUID. If the old row had a rate of 1.5 and the new one was read with 0, it ends with 1.5;
// its unit and quantity are replaced too. Rows without a match keep what the tender gave.
void TKVAWHLDetailNode::restoreAWHLDetailData()
{
    forEachLeafRow(table(), [this](const NUXRecord& row) {
        const auto remembered = m_savedDetails.constFind(row.asString(F::OwnerGUID));
        if (row.asString(F::OwnerGUID).isEmpty() || remembered == m_savedDetails.constEnd())
            return;
        for (const QString& field : {F::Unit, F::Rate, F::Quantity})
            row.setAsString(field, remembered->value(field));
    });
}

TKVAWHLDetailItemNode::TKVAWHLDetailItemNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 20;
}

NUXTable TKVAWHLDetailItemNode::table() { return jobTable(T::AWHLDetail); }

void TKVAWHLDetailItemNode::read()
{
    static const QString typeAttribute = QStringLiteral("安文类型");
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    row.setAsString(F::SequenceNo, attribute(Attributes::Code));
    row.setAsString(F::Description, attribute(Attributes::Name));
    row.setAsString(F::Unit, attribute(Attributes::UnitOfMeasure));
    row.setAsString(F::Quantity, attribute(Attributes::Quantity));
    row.setAsString(F::Remark, attribute(Attributes::Remark));
    // An unreadable code falls back to 13 and so gives CostType 1, while a missing attribute
    // leaves the field as prepared.
    if (m_xmlNode.hasAttribute(typeAttribute))
        row.setAsInteger(F::CostType,
            costTypeFromCode(tkvReadInt(attributeView(typeAttribute), 13, row, F::CostType)));
    // A record starts with rate 0, and restoreAWHLDetailData may replace it afterwards. An element
    // with another tag keeps the rate its row was prepared with.
    if (m_xmlNode.tagName() == Tags::SafetyMeasureRecord)
        row.setAsFloat(F::Rate, 0);
    addRecord(row);
    // This is the key by which restoreAWHLDetailData finds the remembered values, so it has to be
    // set before the detail node finishes reading.
    row.setAsString(F::OwnerGUID, attribute(QStringLiteral("安文ID")));
    addChildNodes();
    readChildNodes();
}

// Each child element becomes a detail row whatever its tag, so the rows nest as deep as the
// elements do.
void TKVAWHLDetailItemNode::addChildNodes()
{
    for (const MRWXMLNode& child : childElements(m_xmlNode))
        createDetailItemNode(child);
}

// Nested details are made here and not by the unit, so a class derived from this one has to
// override this method to keep its own class on the deeper levels.
ITKVEbiddingDataNode* TKVAWHLDetailItemNode::createDetailItemNode(const MRWXMLNode& element)
{
    return makeChild<TKVAWHLDetailItemNode>(element);
}

} // namespace HangZhou
