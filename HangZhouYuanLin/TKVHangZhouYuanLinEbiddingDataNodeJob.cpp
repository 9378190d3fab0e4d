#include "TKVHangZhouYuanLinEbiddingDataNodeJob.h"

#include "TKVHangZhouYuanLinEbiddingDataNodeMeasures.h"
#include "TKVHangZhouYuanLinEbiddingDataNodeOther.h"

#include "Vocabulary/TKVVocabulary.h"

namespace HangZhouYuanLin {

namespace F = TKVFieldNames;

// ---------------------------------------------------------------------------------------------
// Unit and editor units

void TKVJobNode::addChildNodes()
{
    logAddChildNodes();
    TaiZhou::TKVJobNode::addChildNodes();
}

void TKVJobNode::prepareSections() { HangZhou::TKVJobNode::prepareSections(); }

void TKVJobNode::afterImportUpdate() { linkTenderMaterials(); }

ITKVEbiddingDataNode* TKVJobNode::createTitleNode(
    const MRWXMLNode& element, TKVEbiddingDataNode* parent)
{
    return makeChildOf<TKVTitleNode>(parent, element);
}

ITKVEbiddingDataNode* TKVJobNode::createBQNode(
    const MRWXMLNode& element, TKVEbiddingDataNode* title)
{
    return makeChildOf<TKVBQNode>(title, element);
}

ITKVEbiddingDataNode* TKVJobNode::createJSCSNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVJSCSNode>(element, row);
}

ITKVEbiddingDataNode* TKVJobNode::createZZCSItemNode(
    const MRWXMLNode& element, TKVEbiddingDataNode* parent, bool nested)
{
    return makeZZCSItem<TKVZZCSItemNode>(element, parent, nested);
}

ITKVEbiddingDataNode* TKVJobNode::createOtherNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVOtherNode>(element, row);
}

ITKVEbiddingDataNode* TKVJobNode::createSummaryNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVSummaryNode>(element, row);
}

TKVBidEditorNode::TKVBidEditorNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVJobNode(element, record, parent)
{
    m_nodeKind = 8;
}

void TKVBidEditorNode::addChildNodes() { }

void TKVBidEditorNode::prepareSections() { }

TKVBuildingEditorNode::TKVBuildingEditorNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVBidEditorNode(element, record, parent)
{
    m_nodeKind = 10;
}

// ---------------------------------------------------------------------------------------------
// Bill and technical-measure sections

void TKVTitleNode::writeCode(const NUXRecord& row)
{
    row.setAsString(F::Code, attribute(Attributes::Code));
}

void TKVBQNode::writeOrder(const NUXRecord&) { }

} // namespace HangZhouYuanLin
