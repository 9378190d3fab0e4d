#include "TKVTaiZhouEbiddingDataNodeBills.h"

#include "TKVTaiZhouEbiddingDataNodeMaterials.h"

#include "Vocabulary/TKVVocabulary.h"

namespace TaiZhou {

namespace F = TKVFieldNames;

ITKVEbiddingDataNode* TKVFBFXNode::createTitleNode(const MRWXMLNode& element)
{
    return makeChild<TKVTitleNode>(element);
}

void TKVJSCSNode::prepareRead()
{
    HangZhou::TKVJSCSNode::prepareRead();
    // Without its template row the section writes nothing at all.
    if (!m_record.isNull())
        removeOldTitles();
}

void TKVJSCSNode::addChildNodes() { addTitleNodes(); }

ITKVEbiddingDataNode* TKVJSCSNode::createTitleNode(const MRWXMLNode& element)
{
    return makeChild<TKVTitleNode>(element);
}

ITKVEbiddingDataNode* TKVTitleNode::createTitleNode(const MRWXMLNode& element)
{
    return makeChild<TKVTitleNode>(element);
}

ITKVEbiddingDataNode* TKVTitleNode::createBQNode(const MRWXMLNode& element)
{
    return makeChild<TKVBQNode>(element);
}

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
    const bool bill = isUnderBillItems();
    if (!bill && !isUnderMeasures())
        return;
    for (const MRWXMLNode& link : childElements(m_xmlNode, QStringLiteral("招标关联材料"))) {
        if (bill)
            createBillLinkNode(link);
        else
            createMeasureLinkNode(link);
    }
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
