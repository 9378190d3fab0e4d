/*
 * Imports the fee items of a unit onto Summary rows that the template already holds. The container
 * turns each element's category code into a GrossRateTypeID, looks up the row with that value and
 * hands both to an item node. The item writes owner, name and rate, and then copies the rate into
 * the matching ZJCostRatios row, so that both tables show the same figure. A fee without a Summary
 * row writes nothing and is only logged.
 */
#include "TKVEbiddingDataNodeSummary.h"

#include "Source/TKVLogName.h"
#include "Source/TKVModelReports.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

namespace HangZhou {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

TKVSummaryNode::TKVSummaryNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 26;
}

NUXTable TKVSummaryNode::table() { return jobTable(T::Summary); }

void TKVSummaryNode::read() { readContainer(); }

void TKVSummaryNode::addChildNodes()
{
    for (const MRWXMLNode& child : childElements(m_xmlNode)) {
        const NUXRecord row = findSummaryRecord(child);
        // The hook is asked only when no row was found. With the default answer the item node is
        // made with a null record, and its read then logs the fee and stops.
        if (row.isNull() && !makesNodeWithoutSummaryRow(child))
            continue;
        createItemNode(child, row);
    }
}

bool TKVSummaryNode::makesNodeWithoutSummaryRow(const MRWXMLNode&) const { return true; }

ITKVEbiddingDataNode* TKVSummaryNode::createItemNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVSummaryItemNode>(element, row);
}

// Category 0 returns a null row without a search, so a Summary row whose GrossRateTypeID happens
// to be 0 is not picked up by mistake.
NUXRecord TKVSummaryNode::findSummaryRecord(const MRWXMLNode& element) const
{
    const int grossRateType = grossRateTypeOf(element);
    if (grossRateType == 0)
        return NUXRecord();
    return locateRow(jobTable(T::Summary), F::GrossRateTypeID, grossRateType);
}

// Code 4 gives 800 and code 5 gives 900. A missing or non-numeric 费用类型 falls back to 0 and, like
// any other code, means no category. An override must keep 0 for that meaning, as
// findSummaryRecord relies on it.
int TKVSummaryNode::grossRateTypeOf(const MRWXMLNode& element) const
{
    switch (strToIntDef(element.attributeView(QStringLiteral("费用类型")), 0)) {
    case 4:
        return 800;
    case 5:
        return 900;
    default:
        return 0;
    }
}

TKVSummaryItemNode::TKVSummaryItemNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 26;
}

NUXTable TKVSummaryItemNode::table() { return jobTable(T::Summary); }

void TKVSummaryItemNode::read()
{
    prepareRead();
    if (m_xmlNode.isNull())
        return;
    // A fee item of a category the template has no Summary row for would land as a row no
    // total refers to: it is left out.
    if (m_record.isNull()) {
        reportMissingSummaryRow();
        return;
    }
    NUXRecord row = createRecord();
    if (row.isNull())
        return;
    row.setAsString(F::OwnerGUID, feeOwnerGuid());
    writeFeeName(row);
    row.setAsBoolean(F::IsOwnerNode, true);
    writeFeeRate(row);
    addRecord(row);
    // Runs after writeFeeRate because it reads CostRatio back from the row instead of taking the
    // attribute again.
    syncCostRatio(row);
}

QString TKVSummaryItemNode::feeOwnerGuid() const { return attribute(QStringLiteral("费用ID")); }

void TKVSummaryItemNode::writeFeeRate(const NUXRecord& row)
{
    row.setAsFloat(
        F::CostRatio, tkvReadFloat(attributeView(QStringLiteral("费率")), 0, row, F::CostRatio));
}

void TKVSummaryItemNode::reportMissingSummaryRow()
{
    TKV_LOG_AS(2,
        QStringLiteral("费用【%1】没有对应的汇总记录，跳过导入").arg(attribute(Attributes::Name)),
        "read");
}

void TKVSummaryItemNode::writeFeeName(const NUXRecord& row)
{
    row.setAsString(F::Description, attribute(Attributes::Name));
}

// GrossRateTypeID is not written by any step of read here, so it must already be on the row. For a
// row with type 800 and rate 3.5, the ZJCostRatios row whose CostID is 800 gets 3.5.
void TKVSummaryItemNode::syncCostRatio(const NUXRecord& row)
{
    writeCostRatio(row, F::GrossRateTypeID, row.asFloat(F::CostRatio));
}

// The node base's step, written here beside the fee items whose rates it writes.
void TKVEbiddingDataNode::writeCostRatio(
    const NUXRecord& row, const QString& costIdField, double rate)
{
    const NUXRecord ratio
        = locateRow(jobTable(T::ZJCostRatios), F::CostID, row.asString(costIdField));
    // A missing ratio row is logged and does not undo the fee: the Summary row was already added
    // with its rate.
    if (ratio.isNull()) {
        TKV_LOG_AS(3, QStringLiteral("反刷费率[%1]失败！").arg(row.asString(F::Description)),
            "syncCostRatio");
        return;
    }
    // Both fields take the new rate, so afterwards Value and OldValue do not differ.
    ratio.setAsFloat(F::Value, rate);
    ratio.setAsFloat(F::OldValue, rate);
}

} // namespace HangZhou
