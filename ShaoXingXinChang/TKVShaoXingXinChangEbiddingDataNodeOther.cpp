/*
 * Carries the other-item, provisional-sum, estimate, day-work and service-fee elements of a tender
 * into job-model tables. Other items are read through three levels of nodes, a node building its
 * children before it reads them, and they write into rows found by number, name or type. In the
 * remaining sections a node's writeFields fills the row it is given from one element. Provisional
 * sums and service fees then need a second pass: OtherItemTypeID first marks what a row is, and
 * the linking step uses that mark to choose heads and move sub-rows, clearing it on the rows it
 * moves.
 */
#include "TKVShaoXingXinChangEbiddingDataNodeOther.h"

#include "Source/TKVLogName.h"
#include "Vocabulary/TKVVocabulary.h"

#include <functional>

namespace ShaoXingXinChang {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;
namespace Attrs = TaiZhouLinHai::Attrs;

namespace {

// The first row, in table order, of that 序号 that the test accepts. Tender texts are compared
// with the row's values as they stand, never put into a filter.
NUXRecord firstOtherItem(const NUXTable& table, const QString& sequenceNo,
    const std::function<bool(const NUXRecord&)>& accepts)
{
    // The null test sits in the loop condition, so a missing table gives a null record just as an
    // unmatched number does.
    for (int i = 0; !table.isNull() && i < table.recordCount(); ++i) {
        const NUXRecord row = table[i];
        // Numbers are compared as text: "1" does not find a row numbered "01".
        if (row.asString(F::SequenceNo) == sequenceNo && accepts(row))
            return row;
    }
    return NUXRecord();
}

// The first row of the element's 序号 whose Description is the element's 名称.
NUXRecord otherItemNamedAs(const NUXTable& table, const MRWXMLNode& element)
{
    const QString name = element.attribute(Attrs::Name);
    // Capturing the name by reference is sound because the test runs before this function returns.
    return firstOtherItem(table, element.attribute(Attrs::SequenceNo),
        [&name](const NUXRecord& r) { return r.asString(F::Description) == name; });
}

// The rows of the type, in table order; NULL is no type.
NUXRecordList rowsOfType(const NUXTable& table, int type)
{
    return TKVDataNodeBase::rowsWithKey(table, F::OtherItemTypeID, type);
}

} // namespace

TKVOtherNode::TKVOtherNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 22;
}

void TKVOtherNode::read()
{
    prepareRead();
    if (m_xmlNode.isNull())
        return;
    // The record serves only as a gate. Titles and items look up their own rows, so without this
    // return they would still change OtherItem.
    if (m_record.isNull()) {
        TKV_LOG_HERE(2, QStringLiteral("%1 模板中没有记录，跳过").arg(m_xmlNode.tagName()));
        return;
    }
    addChildNodes();
    readChildNodes();
}

void TKVOtherNode::addChildNodes()
{
    for (const MRWXMLNode& element : childElements(m_xmlNode)) {
        auto* node = new TKVOtherTitleNode(element, NUXRecord(), this);
        // The job model must be handed down before readChildNodes, since the child fetches
        // OtherItem from it.
        node->setJobModel(jobModel());
    }
}

TKVOtherTitleNode::TKVOtherTitleNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 22;
}

NUXTable TKVOtherTitleNode::table()
{
    // The table is kept after the first successful fetch; a null result is asked for again on the
    // next call.
    if (m_table.isNull())
        m_table = jobTable(T::OtherItem);
    return m_table;
}

void TKVOtherTitleNode::read()
{
    prepareRead();
    if (m_xmlNode.isNull())
        return;
    // The title is matched before its items are read, because items rewrite Description, one of
    // the two fields this match compares.
    if (!clearOtherTitleUnit())
        TKV_LOG_HERE(2,
            QStringLiteral("其他项目标题【%1】在模板中没有对应的记录，未导入")
                .arg(elementLabel(m_xmlNode, Attrs::SequenceNo)));
    // Items are read even when the title found no row, since they do not depend on the title's
    // result.
    addChildNodes();
    readChildNodes();
}

void TKVOtherTitleNode::addChildNodes()
{
    for (const MRWXMLNode& element : childElements(m_xmlNode)) {
        auto* node = new TKVOtherItemNode(element, NUXRecord(), this);
        node->setJobModel(jobModel());
    }
}

bool TKVOtherTitleNode::clearOtherTitleUnit()
{
    const NUXRecord row = otherItemNamedAs(table(), m_xmlNode);
    if (row.isNull())
        return false;
    row.setAsString(F::Unit, QStringLiteral(""));
    return true;
}

TKVOtherItemNode::TKVOtherItemNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 22;
}

NUXTable TKVOtherItemNode::table()
{
    if (m_table.isNull())
        m_table = jobTable(T::OtherItem);
    return m_table;
}

void TKVOtherItemNode::read()
{
    // The description goes first because the unit is looked up by it. Say item "1" is named A and
    // its template row of the right type is named B: the first step renames the row to A, and the
    // second can then find it by that name.
    prepareRead();
    if (m_xmlNode.isNull())
        return;
    // The two look for the row apart; an item that found none wrote nothing.
    const bool described = updateOtherItemDescription();
    // The unit update stands on the left of the && so that it runs in both cases; with the
    // operands swapped, a successful description would skip it.
    if (!updateOtherItemUnit() && !described)
        TKV_LOG_HERE(2,
            QStringLiteral("其他项目【%1】在模板中没有对应的记录，未导入")
                .arg(elementLabel(m_xmlNode, Attrs::SequenceNo)));
    readChildNodes();
}

bool TKVOtherItemNode::updateOtherItemDescription()
{
    const int type
        = TaiZhouLinHai::TKVOtherItemNode::otherItemTypeFromCode(attribute(Attrs::Category));
    const NUXRecord row
        = firstOtherItem(table(), attribute(Attrs::SequenceNo), [type](const NUXRecord& r) {
              // NULL is ruled out before the number is read, so an untyped row cannot match
              // through whatever number NULL would yield.
              return !r.isNull(F::OtherItemTypeID) && r.asInteger(F::OtherItemTypeID) == type;
          });
    if (row.isNull())
        return false;
    // A missing attribute leaves the template's text, while one that is present but empty
    // overwrites it. Either way the row counts as found.
    if (m_xmlNode.hasAttribute(Attrs::Name))
        row.setAsString(F::Description, attribute(Attrs::Name));
    return true;
}

bool TKVOtherItemNode::updateOtherItemUnit()
{
    const NUXRecord row = otherItemNamedAs(table(), m_xmlNode);
    if (row.isNull())
        return false;
    if (m_xmlNode.hasAttribute(Attrs::Unit))
        row.setAsString(F::Unit, attribute(Attrs::Unit));
    return true;
}

// ---------------------------------------------------------------------------------------------

void TKVProvisionalAmountDetailRootNode::addChildNodes()
{
    for (const MRWXMLNode& element : childElements(m_xmlNode))
        new TKVProvisionalAmountDetailNode(element, NUXRecord(), this);
}

void TKVProvisionalAmountDetailRootNode::afterImport() { linkProvisionalAmountRows(); }

void TKVProvisionalAmountDetailRootNode::linkProvisionalAmountRows()
{
    const NUXTable sums = jobTable(T::ProvisionalAmountDetail);
    // With several rows of type 14, the first gathers the sub-items of them all. With none, the
    // sub-items keep type 0 and their place.
    const NUXRecord head = locateRow(sums, F::OtherItemTypeID, 14);
    if (head.isNull())
        return;
    // The list is taken before the loop starts clearing the type by which its rows were chosen.
    const NUXRecordList subItems = rowsOfType(sums, 0);
    for (int i = 0; i < subItems.count(); ++i) {
        const NUXRecord row = subItems[i];
        // The section's own row stays where it is.
        if (row == m_record)
            continue;
        row.setAsInteger(F::PID, head.id());
        // Type 0 was a mark for this step. For example, a "3.1" row with a head of id 40 ends with
        // PID 40 and a NULL type, so a second run would not select it.
        row.setIsNull(F::OtherItemTypeID, true);
    }
}

void TKVProvisionalAmountDetailNode::addChildNodes()
{
    // Naming this class keeps deeper levels on this format's writeFields and category rules.
    addNestedRows<TKVProvisionalAmountDetailNode>();
}

void TKVProvisionalAmountDetailNode::writeFields(const NUXRecord& row)
{
    row.setAsString(F::SequenceNo, attribute(Attrs::SequenceNo));
    row.setAsString(F::Description, attribute(Attrs::Name));
    row.setAsString(F::Unit, attribute(QStringLiteral("计量单位")));
    row.setAsString(F::Quantity, attribute(Attrs::Quantity));
    row.setExpression(F::BaseAmount, attribute(Attrs::Amount));
    // Must follow the BaseAmount line: category "3" sets that field to NULL, and writing the
    // amount afterwards would bring it back.
    setProvisionalAmountType(row);
    row.setAsString(F::Remark, attribute(Attrs::Remark));
}

void TKVProvisionalAmountDetailNode::setProvisionalAmountType(const NUXRecord& row)
{
    const QString category = attribute(Attrs::Category);
    // For a nested element this is the row of the element around it, for a first-level one the
    // section's own row.
    const NUXRecord parentRow = m_parentNode ? m_parentNode->record() : NUXRecord();
    const auto underParent = [&] {
        if (!parentRow.isNull())
            row.setAsInteger(F::PID, parentRow.id());
    };
    if (category == QLatin1String("1")) {
        row.setAsInteger(F::OtherItemTypeID, 11);
        underParent();
    } else if (category == QLatin1String("2")) {
        row.setAsInteger(F::OtherItemTypeID, 12);
        underParent();
    } else if (category == QLatin1String("3")) {
        row.setAsInteger(F::OtherItemTypeID, 14);
        underParent();
        row.setIsNull(F::BaseAmount, true);
    } else if (category == QLatin1String("3.1")) {
        // No PID is set here, because linkProvisionalAmountRows moves the row once a head of type
        // 14 can be looked up.
        row.setAsInteger(F::OtherItemTypeID, 0);
    } else {
        // The row stays with its other fields filled; its type and PID are left as they were.
        TKV_LOG_HERE(2,
            QStringLiteral("暂列金额【%1】的类别【%2】不是 1、2、3 或 3.1，未设置类型")
                .arg(elementLabel(m_xmlNode, Attrs::SequenceNo), category));
    }
}

// ---------------------------------------------------------------------------------------------

TaiZhouLinHai::TKVEbiddingDataNode* TKVProjectProvisionalResDetailRootNode::createSpecialtyNode(
    const MRWXMLNode& element)
{
    return new TKVProjectProvisionalResDetailNode(element, NUXRecord(), this);
}

TaiZhouLinHai::TKVEbiddingDataNode* TKVProjectProvisionalResDetailRootNode::createTechnicalNode(
    const MRWXMLNode& element, const NUXRecord& technicalRoot)
{
    return new TKVSpecialTechnicalMeasuresDetailNode(element, NUXRecord(), this, technicalRoot);
}

TKVProjectProvisionalResDetailNode::TKVProjectProvisionalResDetailNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVDetailRowNode(element, record, parent, T::ProjectProvisionalResDetail)
{ }

// Both estimate nodes write through the same TaiZhouLinHai function, so a change there reaches
// specialty work and technical measures alike.
void TKVProjectProvisionalResDetailNode::writeFields(const NUXRecord& row)
{
    TaiZhouLinHai::writeEstimateFields(m_xmlNode, row);
}

void TKVSpecialTechnicalMeasuresDetailNode::writeFields(const NUXRecord& row)
{
    TaiZhouLinHai::writeEstimateFields(m_xmlNode, row);
}

// ---------------------------------------------------------------------------------------------

TaiZhouLinHai::TKVEbiddingDataNode* TKVJRGTitleRootNode::createTitleNode(const MRWXMLNode& element)
{
    return new TKVJRGTitleNode(element, NUXRecord(), this);
}

// The first hit wins, so the order of the tests matters: a name holding both 人工 and 机械 gives 1,
// not 3. An empty name falls through to 4.
int TKVJRGTitleNode::dayWorkCostType() const
{
    const QString name = attribute(Attrs::Name);
    if (name.contains(QStringLiteral("人工")))
        return 1;
    if (name.contains(QStringLiteral("材料")))
        return 2;
    if (name.contains(QStringLiteral("机械")))
        return 3;
    return 4;
}

void TKVJRGTitleNode::writeFields(const NUXRecord& row)
{
    row.setAsString(F::SequenceNo, attribute(Attrs::SequenceNo));
    row.setAsString(F::Description, attribute(Attrs::Name));
    row.setAsInteger(F::CostTypeID, dayWorkCostType());
}

TaiZhouLinHai::TKVEbiddingDataNode* TKVJRGTitleNode::createItemNode(const MRWXMLNode& element)
{
    return new TKVJRGNode(element, NUXRecord(), this);
}

void TKVJRGNode::writeFields(const NUXRecord& row)
{
    row.setAsString(F::SequenceNo, attribute(Attrs::SequenceNo));
    row.setAsString(F::Description, attribute(Attrs::Name));
    row.setAsString(F::Unit, attribute(Attrs::Unit));
    // The 单价 attribute goes to Rate. Attrs::Rate, which service fees store in CostRatio, is not
    // read here.
    row.setAsString(F::Rate, attribute(QStringLiteral("单价")));
    row.setAsString(F::Quantity, attribute(Attrs::Quantity));
    row.setAsString(F::Remark, attribute(Attrs::Remark));
}

// ---------------------------------------------------------------------------------------------

void TKVOverallServiceCostRootNode::addChildNodes()
{
    for (const MRWXMLNode& element : childElements(m_xmlNode))
        new TKVOverallServiceCostNode(element, NUXRecord(), this);
}

void TKVOverallServiceCostRootNode::afterImport() { linkOverallServiceRows(); }

void TKVOverallServiceCostRootNode::linkOverallServiceRows()
{
    const NUXTable fees = jobTable(T::OverallServiceCost);
    // The sub-rows of each kind go under the first head row of that kind.
    for (const auto& kind : {qMakePair(15, 0), qMakePair(16, 1)}) {
        // Type 15 gathers the rows of type 0, and type 16 those of type 1. A row coded "2.1", for
        // instance, carries type 1 until it is put under the first row of type 16.
        const NUXRecord head = locateRow(fees, F::OtherItemTypeID, kind.first);
        const NUXRecordList subRows = rowsOfType(fees, kind.second);
        for (int i = 0; i < subRows.count(); ++i) {
            const NUXRecord row = subRows[i];
            // The section's own row stays where it is.
            if (row == m_record)
                continue;
            // The mark is cleared even when there is no head; such a row then keeps the PID it
            // has. Provisional sums differ: without a head they are left untouched.
            row.setIsNull(F::OtherItemTypeID, true);
            if (!head.isNull())
                row.setAsInteger(F::PID, head.id());
        }
    }
    // A row summed from its sub-rows has no amount or rate of its own.
    for (int i = 0; !fees.isNull() && i < fees.recordCount(); ++i) {
        const NUXRecord row = fees[i];
        // This has to come after the linking, as the PIDs set above decide which rows are parents.
        // The section's own row is not exempt here: with rows under it, it loses both values too.
        if (!rowsWithKey(fees, F::PID, row.id()).isEmpty()) {
            row.setIsNull(F::BaseAmount, true);
            row.setIsNull(F::CostRatio, true);
        }
    }
}

int TKVOverallServiceCostNode::serviceCostTypeFromCode(const QString& code)
{
    if (code == QLatin1String("2"))
        return 16;
    if (code == QLatin1String("1.1"))
        return 0;
    if (code == QLatin1String("2.1"))
        return 1;
    // Reached by "1" and by unlisted codes, the empty one included. Such a row counts as a head,
    // and if it is the first of type 15 it receives the "1.1" rows.
    return 15;
}

void TKVOverallServiceCostNode::writeFields(const NUXRecord& row)
{
    row.setAsString(F::SequenceNo, attribute(Attrs::SequenceNo));
    row.setAsString(F::Description, attribute(Attrs::Name));
    // Written for heads and sub-rows alike; linkOverallServiceRows later clears it, with the rate,
    // on rows that have others under them.
    row.setExpression(F::BaseAmount, attribute(QStringLiteral("项目价值")));
    row.setAsString(F::Content, attribute(QStringLiteral("服务内容")));
    row.setAsString(F::CostRatio, attribute(Attrs::Rate));
    row.setAsString(F::Remark, attribute(Attrs::Remark));
    row.setAsInteger(F::OtherItemTypeID, serviceCostTypeFromCode(attribute(Attrs::Category)));
}

} // namespace ShaoXingXinChang
