/*
 * Fills fee-summary rows from the tender and passes their rates on to the cost-ratio table. The
 * summary node creates the item nodes, and an item writes its row first, then copies the rate from
 * that row.
 */
#include "TKVShaoXingXinChangEbiddingDataNodeSummary.h"

#include "Source/TKVCostRatios.h"
#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

namespace ShaoXingXinChang {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;
namespace Attrs = TaiZhouLinHai::Attrs;

TKVSummaryNode::TKVSummaryNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVGrossRateSummaryNode(element, record, parent)
{
    m_nodeKind = 26;
}

TaiZhouLinHai::TKVEbiddingDataNode* TKVSummaryNode::createItemNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return new TKVSummaryItemNode(element, row, this);
}

TKVSummaryItemNode::TKVSummaryItemNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVGrossRateSummaryItemNode(element, record, parent)
{
    m_nodeKind = 26;
}

void TKVSummaryItemNode::writeFields(const NUXRecord& row)
{
    TKVGrossRateSummaryItemNode::writeFields(row);
    const QString rate = attribute(Attrs::Rate);
    // Compared as a number, so "100.0" is skipped like "100". The row then keeps the CostRatio it
    // already holds.
    if (!rate.isEmpty() && !sameValue(strToFloat(rate), 100, 1e-12))
        row.setAsString(F::CostRatio, rate);
    // Reads the row, not the attribute, so a ratio kept from before is handed on as well.
    syncCostRatio(row);
}

void TKVSummaryItemNode::syncCostRatio(const NUXRecord& row)
{
    // No rate is not a rate of 0.
    if (row.isNull(F::CostRatio))
        return;
    const NUXRecord target
        = costRatioFor(jobTable(T::ZJCostRatios), T::Summary, row.asInteger(F::GrossRateTypeID));
    if (!target.isNull())
        target.setAsFloat(F::Value, row.asFloat(F::CostRatio));
}

} // namespace ShaoXingXinChang
