/*
 * Builds a unit's sections by overriding the creators that the inherited import calls, so that
 * sections, titles and bill items are all nodes of this namespace. A title makes further titles as
 * well as bill items, which keeps the class the same however deep the titles nest. The two editor
 * units reuse the job node but empty the steps that would prepare and add sections.
 */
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
    // Comes first so that this line stands in the log before anything the sections write.
    logAddChildNodes();
    TaiZhou::TKVJobNode::addChildNodes();
}

// Names HangZhou's version outright, which passes over TaiZhou's class, the direct base.
void TKVJobNode::prepareSections() { HangZhou::TKVJobNode::prepareSections(); }

// The base version is not called, so linking is the whole step. The editor units below do not
// override it and link the materials too.
void TKVJobNode::afterImportUpdate() { linkTenderMaterials(); }

ITKVEbiddingDataNode* TKVJobNode::createFBFXNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVFBFXNode>(element, row);
}

ITKVEbiddingDataNode* TKVJobNode::createJSCSNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVJSCSNode>(element, row);
}

ITKVEbiddingDataNode* TKVJobNode::createZZCSNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVZZCSNode>(element, row);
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
    // Set in the body, after the base constructors have run, so it replaces any kind they gave.
    m_nodeKind = 8;
}

// Must stay empty: the inherited version would log and create the sections for an editor's row.
void TKVBidEditorNode::addChildNodes() { }

void TKVBidEditorNode::prepareSections() { }

TKVBuildingEditorNode::TKVBuildingEditorNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVBidEditorNode(element, record, parent)
{
    // The TKVBidEditorNode constructor has already run, so the 8 it set becomes 10 here.
    m_nodeKind = 10;
}

// ---------------------------------------------------------------------------------------------
// Bill and technical-measure sections

ITKVEbiddingDataNode* TKVFBFXNode::createTitleNode(const MRWXMLNode& element)
{
    return makeChild<TKVTitleNode>(element);
}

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
    row.setAsString(F::Code, attribute(Attributes::Code));
}

// Writes nothing and does not call the base, so this step leaves the row as it finds it.
void TKVBQNode::writeOrder(const NUXRecord&) { }

} // namespace HangZhouYuanLin
