/*
 * Supplies the organisational measure items and the fee items of a unit. The section makes its
 * top-level items with makeTopLevelItem, while an item makes its nested ones with makeChild, so
 * one class serves both levels.
 */
#include "TKVHangZhouYuanLinEbiddingDataNodeMeasures.h"

#include "Vocabulary/TKVVocabulary.h"

namespace HangZhouYuanLin {

namespace F = TKVFieldNames;

// ---------------------------------------------------------------------------------------------
// Organisational measures

ITKVEbiddingDataNode* TKVZZCSNode::createItemNode(const MRWXMLNode& element)
{
    return makeTopLevelItem<TKVZZCSItemNode>(element);
}

// Replaces the inherited step instead of extending it: nested items are all that is added.
void TKVZZCSItemNode::addChildNodes() { addNestedItems(); }

ITKVEbiddingDataNode* TKVZZCSItemNode::createItemNode(const MRWXMLNode& element)
{
    return makeChild<TKVZZCSItemNode>(element);
}

// The base version is not called, so the two rate limits are all that this step writes.
void TKVZZCSItemNode::writeItemFields(const NUXRecord& row)
{
    // Number fields that take the tender's text: a text that is no number leaves them empty.
    row.setAsString(F::OrgCostRatioHyper, attribute(QStringLiteral("费率上限")));
    row.setAsString(F::OrgCostRatioLower, attribute(QStringLiteral("费率下限")));
}

// ---------------------------------------------------------------------------------------------
// Fee summary

ITKVEbiddingDataNode* TKVSummaryNode::createItemNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVSummaryItemNode>(element, row);
}

void TKVSummaryItemNode::writeFeeName(const NUXRecord& row)
{
    // Takes HangZhou's way of writing the name in place of that of TaiZhou's class, the direct
    // base, whose other behaviour the item keeps.
    HangZhou::TKVSummaryItemNode::writeFeeName(row);
}

} // namespace HangZhouYuanLin
