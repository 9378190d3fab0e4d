/*
 * Turns the bill section and the technical measures of a unit into rows of the job: a section row,
 * title rows below it and item rows below those. Control runs top down: read() at section and
 * title level settles its own row, then creates the child nodes and reads them, so a parent row is
 * in place before its children are read. Titles and items are requested from the enclosing job
 * node when there is one, which lets a job class put its own node types in; without one the plain
 * types here are used. Item fields come in two rounds, one before and one after the row is
 * appended.
 */
#include "TKVTaiZhouLinHaiEbiddingDataNodeBills.h"

#include "TKVTaiZhouLinHaiEbiddingDataNodeJob.h"

#include "Source/TKVEbiddingUtils.h"
#include "Source/TKVLogName.h"
#include "Source/TKVRunContext.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

namespace TaiZhouLinHai {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

namespace {

// The host function that lets provisional bill items carry their provisional state.
constexpr int ProvisionalItemsFunction = 266;

// This one attribute feeds both LimitingRate and LockedBQRate, through provisionalRateAttribute();
// an override there changes the source of both.
const QString ProvisionalRate = QStringLiteral("暂定综合单价");

} // namespace

TKVFBFXNode::TKVFBFXNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 13;
}

void TKVFBFXNode::read()
{
    prepareRead();
    // With no element the read ends before addChildNodes(), so the removal of old title rows there
    // does not run. TKVJSCSNode differs: it removes them in prepareRead(), ahead of this test.
    if (m_xmlNode.isNull()) {
        TKV_LOG_HERE(2, QStringLiteral("分部分项 节点为空"));
        return;
    }
    // The id of this row is the PID by which old titles are found and removed, so without it the
    // section cannot be filled.
    if (m_record.isNull()) {
        TKV_LOG_HERE(2, QStringLiteral("分部分项 模板中没有清单标题行，跳过"));
        return;
    }
    writeRootFields(m_record);
    addChildNodes();
    readChildNodes();
}

void TKVFBFXNode::writeRootFields(const NUXRecord&) { }

void TKVFBFXNode::addChildNodes()
{
    // Old titles go before the new nodes are made; their rows are written later, in
    // readChildNodes(), so the removal cannot hit them and a second import does not double the
    // titles.
    removeRowsWithKey(m_record.table(), F::PID, m_record.id());
    for (const MRWXMLNode& title : childElements(m_xmlNode, Tags::BillTitle))
        createTitleNode(title);
}

TKVTitleNode* TKVFBFXNode::createTitleNode(const MRWXMLNode& element)
{
    // The section stays the parent of the new title; the job only decides which class it gets.
    if (TKVJobNode* job = enclosingJobNode())
        return job->createTitleNode(element, this);
    // The null record says that the title has no row yet; TKVTitleNode::read() obtains one from
    // prepareRecord().
    return new TKVTitleNode(element, NUXRecord(), this);
}

// ---------------------------------------------------------------------------------------------

TKVJSCSNode::TKVJSCSNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 15;
}

void TKVJSCSNode::prepareRead()
{
    TKVEbiddingDataNode::prepareRead();
    // The titles of a previous import go, also when the unit has no technical measures now.
    if (!m_record.isNull())
        removeRowsWithKey(m_record.table(), F::PID, m_record.id());
}

void TKVJSCSNode::read()
{
    prepareRead();
    if (m_xmlNode.isNull()) {
        TKV_LOG_HERE(2, QStringLiteral("技术措施 节点为空"));
        return;
    }
    if (m_record.isNull()) {
        TKV_LOG_HERE(2, QStringLiteral("技术措施 模板中没有技术措施标题行，跳过"));
        return;
    }
    const NUXRecord row = createRecord();
    // A null row ends the section here, after prepareRead() has already removed the old titles.
    if (row.isNull())
        return;
    writeRootFields(row);
    // The section row is added before the title nodes are created and read, because they belong
    // below it.
    addRecord(row, true);
    addChildNodes();
    readChildNodes();
}

void TKVJSCSNode::writeRootFields(const NUXRecord& row) { row.setAsBoolean(F::IsOwnerNode, true); }

void TKVJSCSNode::addChildNodes()
{
    for (const MRWXMLNode& title : childElements(m_xmlNode, Tags::TechTitle))
        createTitleNode(title);
}

TKVTitleNode* TKVJSCSNode::createTitleNode(const MRWXMLNode& element)
{
    if (TKVJobNode* job = enclosingJobNode())
        return job->createTitleNode(element, this);
    return new TKVTitleNode(element, NUXRecord(), this);
}

// ---------------------------------------------------------------------------------------------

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
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    writeTitleFields(row);
    addRecord(row, true);
    addChildNodes();
    readChildNodes();
}

void TKVTitleNode::writeTitleFields(const NUXRecord& row)
{
    row.setAsString(F::Description, attribute(Attrs::Name));
    row.setAsString(F::Remark, attribute(Attrs::Remark));
    row.setAsBoolean(F::IsOwnerNode, true);
}

void TKVTitleNode::addChildNodes()
{
    // The choice has two ways: a title that is not under the bill items looks for
    // technical-measure items, so a wrong parent row would make it find no matching children.
    const QString tag = isUnderBillItems() ? Tags::BillItem : Tags::TechItem;
    forEachChildElement(m_xmlNode, tag, [this](const MRWXMLNode& item) { createItemNode(item); });
}

TKVBQNode* TKVTitleNode::createItemNode(const MRWXMLNode& element)
{
    if (TKVJobNode* job = enclosingJobNode())
        return job->createBQNode(element, this);
    return new TKVBQNode(element, NUXRecord(), this);
}

// ---------------------------------------------------------------------------------------------

TKVBQNode::TKVBQNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 17;
}

NUXTable TKVBQNode::table()
{
    // The lookup result is kept for the life of the node, as table() can be called repeatedly; a
    // null result is not kept and is looked up again on the next call.
    if (m_table.isNull())
        m_table = jobTable(nameForSection(T::FBFXBQItem, T::CSXMMeasureItem));
    return m_table;
}

QString TKVBQNode::parentKeyField() const
{
    // Bill items and measure items name their title in differently named fields, so the key has to
    // follow the same section choice as table().
    return nameForSection(F::BQItemTitleID, F::MeasureItemTitleID);
}

void TKVBQNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    // The order matters to overrides: writeItemFields() sees a row that is not yet added,
    // writeAppendedFields() one that is.
    writeItemFields(row);
    addRecord(row, true);
    writeAppendedFields(row);
}

void TKVBQNode::writeItemFields(const NUXRecord& row)
{
    row.setAsString(F::Code, attribute(QStringLiteral("项目编码")));
    row.setAsString(F::Description, attribute(QStringLiteral("项目名称")));
    row.setAsString(F::Spec, attribute(QStringLiteral("项目特征")));
    row.setAsString(F::Unit, attribute(QStringLiteral("计量单位")));
    row.setAsBoolean(F::IsOwnerNode, true);
    // Measure rows alone get these two fields; on a bill row they keep whatever the new row holds.
    if (isUnderMeasures()) {
        row.setAsBoolean(F::IsQuantifiableBill, true);
        row.setAsInteger(F::EstiStyle, 2);
    }
    // The match is on the whole text: "2" gives true, while "02", "4" or an empty value gives
    // false.
    row.setAsBoolean(F::PrimaryBQItem, attributeView(Attrs::DataType) == QLatin1String("2"));
    row.setAsString(F::Remark, attribute(Attrs::Remark));
    writeLimitPrice(row);
    writeBudget(row);
}

void TKVBQNode::writeLimitPrice(const NUXRecord& row)
{
    row.setAsString(F::UpperRate, attribute(QStringLiteral("最高限价")));
    row.setAsString(F::LowerRate, attribute(QStringLiteral("最低限价")));
}

void TKVBQNode::writeBudget(const NUXRecord&) { }

void TKVBQNode::writeAppendedFields(const NUXRecord& row)
{
    TKVEbiddingUtils::setBQQuantityText(row, attribute(QStringLiteral("工程数量")));
    TKVEbiddingUtils::syncBQDBInfo(bidNodeId(), row);
    writeLimitingRate(row);
    // With the function off, IsProvisional is left untouched rather than set to false;
    // LimitingRate has been written either way.
    if (takesProvisionalState())
        writeProvisionalState(row);
}

bool TKVBQNode::takesProvisionalState() const
{
    return TKVRunContext::instance().isFunctionEnabled(ProvisionalItemsFunction);
}

void TKVBQNode::writeProvisionalState(const NUXRecord& row)
{
    // Type "4" with a rate of "125.5" gives IsProvisional true and LockedBQRate 125.5. Type "2"
    // gives false and no locked rate, even when a rate is present.
    if (attributeView(Attrs::DataType).compare(QLatin1String("4"), Qt::CaseInsensitive) != 0) {
        row.setAsBoolean(F::IsProvisional, false);
        return;
    }
    row.setAsBoolean(F::IsProvisional, true);
    const QStringView rateText = attributeView(provisionalRateAttribute());
    const double rate = strToFloatDef(rateText, 0);
    // Text that is no number becomes 0 through the default, so an empty, unreadable or zero rate
    // leaves the item provisional but without a locked rate.
    if (!rateText.isEmpty() && !sameValue(rate, 0, 1e-12))
        row.setAsFloat(F::LockedBQRate, rate);
}

QString TKVBQNode::provisionalRateAttribute() const { return ProvisionalRate; }

void TKVBQNode::writeLimitingRate(const NUXRecord& row)
{
    // The text goes in as it stands, with no number check, and for items of any type, not just
    // provisional ones.
    row.setAsString(F::LimitingRate, attribute(provisionalRateAttribute()));
}

} // namespace TaiZhouLinHai
