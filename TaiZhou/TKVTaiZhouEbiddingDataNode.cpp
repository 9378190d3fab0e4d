#include "TKVTaiZhouEbiddingDataNode.h"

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

ITKVEbiddingDataNode* TKVBidNode::createUnitNode(
    const MRWXMLNode& element, HangZhou::TKVBuildingNode* building)
{
    return makeChildOf<TKVBidNodeJobNode>(building, element);
}

void TKVBidNode::fillBidEditorRow(const NUXRecord& editorRow, const QString& projectName)
{
    HangZhou::TKVBidNode::fillBidEditorRow(editorRow, projectName);
    editorRow.setAsBoolean(F::BQLocked, true);
}

void TKVBuildingNode::fillBuildingEditorRow(const NUXRecord& editorRow)
{
    editorRow.setAsInteger(F::Trade, 1);
    editorRow.setAsInteger(F::TradeTypeID, 1);
}

int TKVBidNodeJobNode::tradeFromCode(int specialty) const
{
    // HangZhou's table without its trades of their own for 11 to 13.
    if (specialty >= 11 && specialty <= 13)
        return 1;
    return HangZhou::TKVBidNodeJobNode::tradeFromCode(specialty);
}

void TKVBidNodeJobNode::writeUnitNumber(const NUXRecord& row)
{
    HangZhou::TKVBidNodeJobNode::writeUnitNumber(row);
    row.setAsString(F::SequenceNo, attribute(Attributes::Code));
}

void TKVBidNodeJobNode::logUnitBeforeAppend(const QString& name)
{
    TKV_LOG_AS(1, QStringLiteral("创建单位节点 ： ") + name, "read");
}

bool TKVBidNodeJobNode::isUnitRowLocked() const { return false; }

// ---------------------------------------------------------------------------------------------
// Editor units

TKVBidEditorNode::TKVBidEditorNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVEbiddingDataNode(element, record, parent)
{
    m_nodeKind = 8;
}

void TKVBidEditorNode::read() { readContainer(); }

TKVBuildingEditorNode::TKVBuildingEditorNode(
    const MRWXMLNode& element, const NUXRecord& record, ITKVEbiddingDataNode* parent)
    : TKVBidEditorNode(element, record, parent)
{
    m_nodeKind = 10;
}

} // namespace TaiZhou
