/*
 * Turns the 分部分项 and 技术措施 elements of a unit into rows of the job model: a section root, its
 * titles nested to any depth, and the bill items of the innermost titles. In read(), a node
 * settles its own row first, then makes its children with addChildNodes and hands over to
 * readChildNodes, so the tree grows one level at a time and a child always finds its parent's row
 * in place. Title and item nodes serve both sections and choose tables and key fields through
 * nameForSection. Where a unit is found, it makes the titles and items, which lets it supply other
 * classes for them.
 */
#include "TKVEbiddingDataNodeBills.h"

#include "TKVEbiddingDataNodeJob.h"

#include "Source/TKVEbiddingUtils.h"
#include "Source/TKVLogName.h"
#include "Source/TKVModelReports.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

#include <cmath>
#include <limits>

namespace HangZhou {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {
const QString BillSectionName = QStringLiteral("分部分项");
const QString TechnicalSectionName = QStringLiteral("技术措施");
// The rate limits of an item without an option of its own, in percent.
constexpr double DefaultRateLimit = 15;
} // namespace

void TKVBillSectionRootNode::addChildNodes()
{
    // The removal must come before readChildNodes: the new title rows hang on the same section
    // row, so a later removal would take them as well.
    removeOldTitles();
    addTitleNodes();
}

void TKVBillSectionRootNode::removeOldTitles()
{
    removeRowsWithKey(m_record.table(), F::PID, m_record.id());
}

void TKVBillSectionRootNode::addTitleNodes()
{
    for (const MRWXMLNode& child : childElements(m_xmlNode, titleTag()))
        createTitleNode(child);
    for (const MRWXMLNode& item : childElements(m_xmlNode, itemTag()))
        TKV_LOG_AS(2, QStringLiteral("清单【%1】不在任何分部之下，未导入").arg(tenderLabel(item)),
            "addChildNodes");
}

QString TKVBillSectionRootNode::titleTag() const { return Tags::Title; }

QString TKVBillSectionRootNode::itemTag() const { return Tags::BillItem; }

NUXTable TKVBillSectionRootNode::table()
{
    // A null table tells that the section has no row of its own; looking no further keeps the
    // section from writing into a table of the bid structure.
    return m_record.isNull() ? NUXTable() : m_record.table();
}

ITKVEbiddingDataNode* TKVBillSectionRootNode::createTitleNode(const MRWXMLNode& element)
{
    // A section read on its own has no unit and falls back to the HangZhou title class. The
    // callers ignore the returned pointer, since the new node is reached through its parent when
    // readChildNodes runs.
    TKVJobNode* unit = unitNode();
    return unit ? unit->createTitleNode(element, this) : makeChild<TKVTitleNode>(element);
}

bool TKVBillSectionRootNode::canRead(const QString& section)
{
    // The preparation runs even when the section is then skipped. A false result must end read()
    // at once, before old titles are removed, so a missing element or template row leaves the
    // earlier import as it was.
    prepareRead();
    if (m_xmlNode.isNull()) {
        TKV_LOG_AS(2, section + QStringLiteral(" 节点为空"), "read");
        return false;
    }
    return hasTemplateRow(section);
}

TKVFBFXNode::TKVFBFXNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVBillSectionRootNode(element, record, parent)
{
    m_nodeKind = 13;
}

void TKVFBFXNode::read()
{
    if (!canRead(BillSectionName))
        return;
    addChildNodes();
    readChildNodes();
}

TKVJSCSNode::TKVJSCSNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVBillSectionRootNode(element, record, parent)
{
    m_nodeKind = 15;
}

void TKVJSCSNode::read()
{
    if (!canRead(TechnicalSectionName))
        return;
    NUXRecord row = createRecord();
    // When the row is the section's own, addRecord appends nothing and the fields below go into
    // the existing row.
    addRecord(row);
    writeSectionFields(row);
    addChildNodes();
    readChildNodes();
}

void TKVJSCSNode::writeSectionFields(const NUXRecord& row)
{
    row.setAsString(F::OwnerGUID, attribute(QStringLiteral("技措ID")));
}

TKVTitleNode::TKVTitleNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 16;
}

NUXTable TKVTitleNode::table()
{
    return jobTable(nameForSection(T::FBFXBQItemTitle, T::CSXMMeasureItemTitle));
}

void TKVTitleNode::read()
{
    // Without a row the whole branch is left out, because the children are made only further down.
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    writeTitleFields(row);
    row.setAsBoolean(F::IsOwnerNode, true);
    // The append has to precede the children: each of them writes this row's id into its parent
    // key when it is appended.
    addRecord(row);
    addChildNodes();
    readChildNodes();
}

void TKVTitleNode::writeTitleFields(const NUXRecord& row)
{
    row.setAsString(F::OwnerGUID, attribute(QStringLiteral("分部ID")));
    writeCode(row);
    row.setAsString(F::Description, attribute(Attributes::Name));
    row.setAsString(F::Remark, attribute(Attributes::Remark));
}

void TKVTitleNode::writeCode(const NUXRecord&) { }

void TKVTitleNode::addChildNodes()
{
    if (m_xmlNode.isNull())
        return;
    // A title holds either titles or items; items beside nested titles are not read.
    if (!m_xmlNode.firstChildElement(Tags::Title).isNull()) {
        // One nested title is enough to choose this branch: with two 分部 and three 清单, two title
        // nodes are made and three warnings logged.
        for (const MRWXMLNode& child : childElements(m_xmlNode, Tags::Title))
            createTitleNode(child);
        for (const MRWXMLNode& item : childElements(m_xmlNode, Tags::BillItem))
            reportChildNotRead(item, QStringLiteral("清单"), QStringLiteral("与子分部并列"));
    } else {
        forEachChildElement(
            m_xmlNode, Tags::BillItem, [this](const MRWXMLNode& child) { createBQNode(child); });
    }
}

void TKVTitleNode::reportChildNotRead(
    const MRWXMLNode& child, const QString& what, const QString& reason) const
{
    TKV_LOG_AS(2,
        QStringLiteral("分部【%1】下的%2【%3】%4，未导入")
            .arg(tenderLabel(m_xmlNode), what, tenderLabel(child), reason),
        "addChildNodes");
}

ITKVEbiddingDataNode* TKVTitleNode::createTitleNode(const MRWXMLNode& element)
{
    TKVJobNode* unit = unitNode();
    return unit ? unit->createTitleNode(element, this) : makeChild<TKVTitleNode>(element);
}

ITKVEbiddingDataNode* TKVTitleNode::createBQNode(const MRWXMLNode& element)
{
    TKVJobNode* unit = unitNode();
    return unit ? unit->createBQNode(element, this) : makeChild<TKVBQNode>(element);
}

TKVBQNode::TKVBQNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 17;
}

NUXTable TKVBQNode::table()
{
    // The table is looked up once and kept, while a missing one is looked up again on each call.
    if (m_table.isNull())
        m_table = jobTable(nameForSection(T::FBFXBQItem, T::CSXMMeasureItem));
    return m_table;
}

QString TKVBQNode::parentKeyField() const
{
    // This is the field in which addRecord stores the id of the title row, so it must match the
    // table chosen in table().
    return nameForSection(F::BQItemTitleID, F::MeasureItemTitleID);
}

void TKVBQNode::setFloatOrNull(
    const QString& attributeName, const QString& field, const NUXRecord& row) const
{
    // The text 12.5 is stored as 12.5, while 0, an empty text and blanks alone give NULL, so a
    // zero price counts as no price. A text such as abc is passed on as a string for the model to
    // reject.
    const QStringView text = attributeView(attributeName);
    // Read once: NaN is never the value of a number text.
    const double value = strToFloatDef(text, std::numeric_limits<double>::quiet_NaN());
    // The data model leaves the field NULL and says so.
    if (std::isnan(value) && !text.trimmed().isEmpty())
        row.setAsString(field, text.toString());
    else if (std::isnan(value) || text.isEmpty() || sameValue(value, 0, 1e-12))
        row.setIsNull(field, true);
    else
        row.setAsFloat(field, value);
}

void TKVBQNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    writeItemFields(row);
    row.setAsBoolean(F::IsOwnerNode, true);
    if (isUnderMeasures()) {
        row.setAsBoolean(F::IsQuantifiableBill, true);
        row.setAsInteger(F::EstiStyle, 2);
    }
    // This comes after the common fields and the measure flags, so a region can still override
    // them before the row is appended.
    writeRegionFields(row);
    addRecord(row);
    row.setAsString(F::OwnerGUID, itemOwnerGuid());
    TKVEbiddingUtils::syncBQDBInfo(bidNodeId(), row);
    TKVEbiddingUtils::setBQQuantityText(row, attribute(quantityAttribute()));
    writeProvisionalOrLimits(row);
    addChildNodes();
    readChildNodes();
}

void TKVBQNode::writeItemFields(const NUXRecord& row)
{
    row.setAsString(F::Code, attribute(Attributes::Code));
    row.setAsString(F::Description, attribute(Attributes::Name));
    row.setAsString(F::Spec, attribute(QStringLiteral("项目特征")));
    row.setAsString(F::Unit, attribute(Attributes::UnitOfMeasure));
    row.setAsString(F::Remark, attribute(Attributes::Remark));
    row.setAsBoolean(F::PrimaryBQItem,
        tkvReadFlag(attributeView(QStringLiteral("重点清单")), row, F::PrimaryBQItem));
    // An absent or zero price clears its field instead of leaving an older value there.
    setFloatOrNull(QStringLiteral("预算价"), F::LimitingRate, row);
    setFloatOrNull(QStringLiteral("投标单价上限"), F::UpperRate, row);
    setFloatOrNull(QStringLiteral("投标单价下限"), F::LowerRate, row);
}

void TKVBQNode::writeRegionFields(const NUXRecord&) { }

QString TKVBQNode::itemOwnerGuid() const { return attribute(QStringLiteral("清单ID")); }

QString TKVBQNode::quantityAttribute() const { return QStringLiteral("工程量"); }

void TKVBQNode::writeProvisionalOrLimits(const NUXRecord& row)
{
    // Rate limits are applied to normal items only; a provisional item has its rate locked
    // instead. The default of 15 percent is passed for both limits.
    if (!writeProvisional(row))
        TKVEbiddingUtils::applyBQRateLimits(m_hostModel, row, DefaultRateLimit, DefaultRateLimit);
}

bool TKVBQNode::writeProvisional(const NUXRecord& row) const
{
    const QStringView provisional = attributeView(QStringLiteral("暂定价"));
    // A price of 1200 marks the item provisional, locks its rate at 1200 and returns true. An
    // empty or zero price clears the mark, leaves LockedBQRate untouched and returns false, which
    // sends the caller on to the rate limits.
    const double price = tkvReadFloat(provisional, 0, row, F::LockedBQRate);
    if (!provisional.isEmpty() && !sameValue(price, 0, 1e-12)) {
        row.setAsBoolean(F::IsProvisional, true);
        row.setAsFloat(F::LockedBQRate, price);
        return true;
    }
    row.setAsBoolean(F::IsProvisional, false);
    return false;
}

} // namespace HangZhou
