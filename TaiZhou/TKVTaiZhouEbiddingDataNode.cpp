/*
 * Adapts the HangZhou node classes to the TaiZhou format. The project node makes building nodes
 * and these make unit nodes, each through an overridden factory method, while the overridden fill
 * methods set the fields that differ. The two editor nodes only set their kind and leave reading
 * to readContainer.
 */
#include "TKVTaiZhouEbiddingDataNode.h"

#include "Source/TKVEbiddingUtils.h"
#include "Source/TKVLogName.h"
#include "Vocabulary/TKVVocabulary.h"

namespace TaiZhou {

namespace F = TKVFieldNames;

// ---------------------------------------------------------------------------------------------
// Bid structure

ITKVEbiddingDataNode* TKVBidNode::createBuildingNode(const MRWXMLNode& element)
{
    return makeChild<TKVBuildingNode>(element);
}

void TKVBidNode::fillBidEditorRow(const NUXRecord& editorRow, const QString& projectName)
{
    // The HangZhou version fills the row first; TaiZhou only adds the lock.
    HangZhou::TKVBidNode::fillBidEditorRow(editorRow, projectName);
    editorRow.setAsBoolean(F::BQLocked, true);
}

ITKVEbiddingDataNode* TKVBuildingNode::createUnitNode(const MRWXMLNode& element)
{
    return makeChild<TKVBidNodeJobNode>(element);
}

void TKVBuildingNode::fillBuildingEditorRow(const NUXRecord& editorRow)
{
    editorRow.setAsInteger(F::Trade, 1);
    editorRow.setAsInteger(F::TradeTypeID, 1);
}

// Maps a specialty code of the tender to the Trade value of the row: 3 gives 5 and 10 gives 2.
// Codes without a case, such as 7, fall back to 1.
int TKVBidNodeJobNode::tradeFromCode(int specialty) const
{
    switch (specialty) {
    case 2:
        return 3;
    case 3:
        return 5;
    case 4:
        return 4;
    case 8:
        return 8;
    case 10:
        return 2;
    default:
        return 1;
    }
}

void TKVBidNodeJobNode::writeUnitFields(const NUXRecord& row)
{
    const QString name = attribute(Attributes::Name);
    const QString code = attribute(Attributes::Code);
    row.setAsString(F::NodeName, name);
    row.setAsString(F::NodeCode, code);
    row.setAsInteger(F::NodeType, 2);
    row.setAsInteger(F::Trade, tradeFromSpecialty());
    row.setAsBoolean(F::IsOwnerNode, true);
    // The same code fills NodeCode and SequenceNo, so the sequence follows the tender's own
    // numbering.
    row.setAsString(F::SequenceNo, code);
    logUnitBeforeAppend(name);
    // The GUID is generated here, not read from the element.
    row.setAsString(F::GUID, TKVEbiddingUtils::newGuidText());
}

void TKVBidNodeJobNode::logUnitBeforeAppend(const QString& name)
{
    TKV_LOG_AS(1, QStringLiteral("创建单位节点 ： ") + name, "read");
}

// ---------------------------------------------------------------------------------------------
// Editor units

TKVBidEditorNode::TKVBidEditorNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    // Set in the body because a base class member cannot stand in this constructor's initializer
    // list.
    m_nodeKind = 8;
}

void TKVBidEditorNode::read() { readContainer(); }

TKVBuildingEditorNode::TKVBuildingEditorNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 10;
}

void TKVBuildingEditorNode::read() { readContainer(); }

} // namespace TaiZhou
