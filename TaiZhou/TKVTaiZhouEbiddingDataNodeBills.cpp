#include "TKVTaiZhouEbiddingDataNodeBills.h"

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
    const QString order = attribute(QStringLiteral("序号"));
    if (!order.isEmpty())
        row.setAsString(F::Order, order);
    row.setAsString(F::WorkScope, attribute(QStringLiteral("工作内容")));
}

void TKVBQNode::writeProvisionalOrLimits(const NUXRecord& row) { writeProvisional(row); }

} // namespace TaiZhou
