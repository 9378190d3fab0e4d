/*
 * Fills existing cost summary rows from the fee elements of the tender. The category of an element
 * is mapped by the region to a GrossRateTypeID, the row with that id is located, and an item node
 * is created on it to write the remark and the rate.
 */
#include "TKVTaiZhouLinHaiEbiddingDataNodeFeeSummary.h"

#include "Vocabulary/TKVVocabulary.h"

#include "GCommon.h"

namespace TaiZhouLinHai {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

TKVFeeSummaryNode::TKVFeeSummaryNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{ }

void TKVFeeSummaryNode::read() { readContainer(); }

NUXTable TKVFeeSummaryNode::table() { return jobTable(T::Summary); }

NUXRecord TKVFeeSummaryNode::findSummaryRecord(const MRWXMLNode& element)
{
    const int category = strToIntDef(element.attribute(QStringLiteral("费用类别")), 0);
    // A missing or unreadable category arrives here as 0 and still goes through the region's
    // mapping.
    return locateRow(table(), F::GrossRateTypeID, grossRateTypeOfCategory(category));
}

void TKVFeeSummaryNode::addChildNodes()
{
    for (const MRWXMLNode& element : childElements(m_xmlNode)) {
        const NUXRecord row = findSummaryRecord(element);
        // An element without a row is passed over silently; two elements of one category get two
        // nodes on the same row.
        if (!row.isNull())
            createItemNode(element, row);
    }
}

// ---------------------------------------------------------------------------------------------

TKVFeeSummaryItemNode::TKVFeeSummaryItemNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{ }

NUXTable TKVFeeSummaryItemNode::table() { return jobTable(T::Summary); }

void TKVFeeSummaryItemNode::read()
{
    const NUXRecord row = prepareRecord();
    if (row.isNull())
        return;
    writeSummaryFields(row);
    addRecord(row, true);
    // Comes after addRecord(), so an override finds the remark and the rate already written.
    finishSummaryRow(row);
}

void TKVFeeSummaryItemNode::writeSummaryFields(const NUXRecord& row)
{
    writeRemark(row);
    writeCostRatio(row);
}

void TKVFeeSummaryItemNode::writeRemark(const NUXRecord& row)
{
    const QString remark = attribute(Attrs::Remark);
    // Skipping these values keeps the remark that the row already has; the test is on the whole
    // text, so "00" would be written.
    if (!remark.isEmpty() && remark != QLatin1String("0"))
        row.setAsString(F::Remark, remark);
}

void TKVFeeSummaryItemNode::finishSummaryRow(const NUXRecord&) { }

} // namespace TaiZhouLinHai
