/*
 * Reads bill and technical-measure titles and items by replacing single steps of the HangZhou
 * nodes. Each material reference below an item becomes a link row of its own, and the job node
 * completes those rows once the unit's sections are read.
 */
#include "TKVTaiZhouEbiddingDataNodeBills.h"

#include "TKVTaiZhouEbiddingDataNodeMaterials.h"

#include "Vocabulary/TKVVocabulary.h"

namespace TaiZhou {

namespace F = TKVFieldNames;

void TKVJSCSNode::prepareRead()
{
    HangZhou::TKVJSCSNode::prepareRead();
    // Without its template row the section writes nothing at all.
    if (!m_record.isNull())
        removeOldTitles();
}

void TKVJSCSNode::addChildNodes() { addTitleNodes(); }

void TKVTitleNode::writeCode(const NUXRecord& row)
{
    row.setAsString(F::Code, attribute(nameForSection(Attributes::Code, QStringLiteral("编码"))));
}

void TKVBQNode::writeRegionFields(const NUXRecord& row)
{
    writeOrder(row);
    row.setAsString(F::WorkScope, attribute(QStringLiteral("工作内容")));
}

void TKVBQNode::writeOrder(const NUXRecord& row)
{
    const QString order = attribute(QStringLiteral("序号"));
    if (!order.isEmpty())
        row.setAsString(F::Order, order);
}

void TKVBQNode::writeProvisionalOrLimits(const NUXRecord& row) { writeProvisional(row); }

void TKVBQNode::addChildNodes()
{
    // The item's place decides the link table. Under neither the bill nor the measures the child
    // elements are not looked at, so no link row is made without a table that suits its item.
    const bool bill = isUnderBillItems();
    if (!bill && !isUnderMeasures())
        return;
    forEachChildElement(m_xmlNode, QStringLiteral("招标关联材料"), [&](const MRWXMLNode& link) {
        if (bill)
            createBillLinkNode(link);
        else
            createMeasureLinkNode(link);
    });
}

ITKVEbiddingDataNode* TKVBQNode::createBillLinkNode(const MRWXMLNode& element)
{
    return makeChild<TKVZBBQMaterialNode>(element);
}

ITKVEbiddingDataNode* TKVBQNode::createMeasureLinkNode(const MRWXMLNode& element)
{
    return makeChild<TKVMeasureZBMaterialNode>(element);
}

} // namespace TaiZhou
