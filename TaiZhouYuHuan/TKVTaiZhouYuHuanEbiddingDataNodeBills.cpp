/*
 * Turns the title and item elements of a unit's two lists into rows of the job model. The job node
 * builds the nodes beforehand and gives each item a title node or a title row; the rows are made
 * only when the nodes are read. A title must be read before its sub-titles and items, because they
 * take the id of its row as their parent key. Both item classes let startItemRow fill the common
 * fields, then add their own, append the row and only then sync it and set its quantity text.
 */
#include "TKVTaiZhouYuHuanEbiddingDataNodeBills.h"

#include "Source/TKVEbiddingUtils.h"
#include "Source/TKVLogName.h"
#include "Source/TKVModelReports.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

namespace TaiZhouYuHuan {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

TKVTitleNode::TKVTitleNode(const MRWXMLNode& element, const NUXRecord& record,
    ITKVEbiddingDataNode* parent, const NUXRecord& parentRecord, bool isBillTitle)
    : TKVEbiddingDataNode(element, record, parent)
    , m_isBillTitle(isBillTitle)
    , m_parentRecord(parentRecord)
{
    m_nodeKind = 16;
}

TKVTitleNode::~TKVTitleNode() = default;

NUXTable TKVTitleNode::table()
{
    return jobTable(m_isBillTitle ? T::FBFXBQItemTitle : T::CSXMMeasureItemTitle);
}

// A title that gets no row stops here, so its sub-titles are not read either, and items pointing
// at those nodes find no title row and are dropped.
void TKVTitleNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    row.setAsString(F::Order, attribute(Attributes::SerialNo));
    row.setAsString(F::Code, attribute(Attributes::ItemCode));
    row.setAsString(F::Description, attribute(Attributes::ItemName));
    row.setAsString(F::Remark, attribute(Attributes::Remark));
    // A level-1 title was given the list's root row; a deeper one asks its parent node, whose row
    // exists by now because a title reads its children last.
    const NUXRecord parentRow = m_parentRecord.isNull() ? m_parentNode->record() : m_parentRecord;
    row.setAsInteger(F::PID, parentRow.id());
    row.setAsBoolean(F::IsOwnerNode, true);
    appendRecord(row, false);
    row.setAsString(F::OwnerGUID, attribute(Attributes::RowKey));
    // Must follow the append: the sub-titles read here hang under this row's id.
    readChildNodes();
}

void TKVListItemNode::setTitleNode(ITKVEbiddingDataNode* titleNode) { m_titleNode = titleNode; }

void TKVListItemNode::setTitleRecord(const NUXRecord& titleRecord) { m_titleRecord = titleRecord; }

void TKVListItemNode::setPlaceOfOrphan(const QString& place) { m_placeOfOrphan = place; }

// The node wins over the fixed row, and its record is fetched on each call, so a row the title got
// after setTitleNode is seen.
NUXRecord TKVListItemNode::titleRecord() const
{
    return m_titleNode ? m_titleNode->record() : m_titleRecord;
}

// Tests the title before creating anything, so a dropped item leaves no row behind. The row
// returned is not yet appended; the caller sets its title key and appends it.
NUXRecord TKVListItemNode::startItemRow()
{
    if (titleRecord().isNull()) {
        // The item names a title that is not in the unit, or was not imported.
        TKV_LOG_AS(2,
            QStringLiteral("清单【%1】所属的标题没有导入，跳过该清单")
                .arg(attribute(Attributes::ItemCode)),
            "read");
        return NUXRecord();
    }
    // Logged only once a title row is certain, so an item is not reported both as moved and as
    // skipped.
    if (!m_placeOfOrphan.isEmpty())
        TKV_LOG_AS(2,
            QStringLiteral("清单【%1】所属的标题没有导入，归入%2")
                .arg(attribute(Attributes::ItemCode), m_placeOfOrphan),
            "read");
    const NUXRecord row = createRecord();
    if (row.isNull())
        return row;
    row.setAsString(F::Code, attribute(Attributes::ItemCode));
    row.setAsString(F::Description, attribute(Attributes::ItemName));
    row.setAsString(F::Spec, attribute(Attributes::Features));
    row.setAsString(F::Unit, attribute(Attributes::UnitOfMeasure));
    row.setAsString(F::Remark, attribute(Attributes::Remark));
    // Just the exact text "-1" marks the item; otherwise the field is not written.
    // lockProvisionalItems later picks its rows by this field.
    if (attribute(Attributes::Mark) == QLatin1String("-1"))
        row.setAsBoolean(F::IsProvisional, true);
    return row;
}

TKVBQNode::TKVBQNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVListItemNode(element, record, parent, T::FBFXBQItem)
{
    m_nodeKind = 17;
}

QString TKVBQNode::parentKeyField() const { return F::BQItemTitleID; }

void TKVBQNode::read()
{
    prepareRead();
    if (m_xmlNode.isNull())
        return;
    const NUXRecord row = startItemRow();
    if (row.isNull())
        return;
    // The highest all-in price the tender allows; the lowest is 70 per cent of it.
    const double maximum
        = tkvReadFloat(attributeView(Attributes::MaximumPrice), 0, row, F::UpperRate);
    // Without a price, or with 0, neither limit is written. A price of 99.99 gives 69.993 and so a
    // lower limit of 69.99.
    if (!sameValue(maximum, 0, 1e-12)) {
        row.setAsFloat(F::UpperRate, maximum);
        row.setAsFloat(F::LowerRate, fRound(maximum * 0.7, 2, 1e-12));
    }
    // The id is taken from the title's row at this moment; startItemRow has already made sure that
    // the row is there.
    row.setAsInteger(F::BQItemTitleID, titleRecord().id());
    row.setAsBoolean(F::IsOwnerNode, true);
    appendRecord(row, false);
    row.setAsString(F::OwnerGUID, attribute(Attributes::RowKey));
    TKVEbiddingUtils::syncBQDBInfo(bidNodeId(), row);
    TKVEbiddingUtils::setBQQuantityText(row, attribute(Attributes::Quantity));
}

TKVJSCSNode::TKVJSCSNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVListItemNode(element, record, parent, T::CSXMMeasureItem)
{
    m_nodeKind = 15;
}

QString TKVJSCSNode::parentKeyField() const { return F::MeasureItemTitleID; }

// Differs from the bill item in that it logs an empty element, gives the row a GUID of its own and
// has child nodes to build and read.
void TKVJSCSNode::read()
{
    prepareRead();
    if (m_xmlNode.isNull()) {
        TKV_LOG_HERE(2, QStringLiteral("技术措施 节点为空"));
        return;
    }
    const NUXRecord row = startItemRow();
    if (row.isNull())
        return;
    row.setAsInteger(F::MeasureItemTitleID, titleRecord().id());
    row.setAsInteger(F::EstiStyle, 2);
    row.setAsBoolean(F::IsQuantifiableBill, true);
    row.setExpression(F::QuantityExpr, attribute(Attributes::Quantity));
    // A new GUID identifies the row in the model, while the key from the file is kept apart in
    // OwnerGUID.
    row.setAsString(F::GUID, TKVEbiddingUtils::newGuidText());
    row.setAsBoolean(F::IsOwnerNode, true);
    appendRecord(row, false);
    row.setAsString(F::OwnerGUID, attribute(Attributes::RowKey));
    TKVEbiddingUtils::syncBQDBInfo(bidNodeId(), row);
    TKVEbiddingUtils::setBQQuantityText(row, attribute(Attributes::Quantity));
    // These two are cleared after the sync, so nothing it may have put there remains.
    row.setDataIsNull(F::TradeSummaryID, true);
    row.setDataIsNull(F::QuantityCalcRule, true);
    // The children are built and read last, when the row they belong to is appended and filled.
    addChildNodes();
    readChildNodes();
}

} // namespace TaiZhouYuHuan
