/*
 * Supplies the nodes below a unit's other items: an item picks a detail root by its type, and the
 * root's rows are then made by the region's classes.
 */
#include "TKVHangZhouYuanLinEbiddingDataNodeOther.h"

#include "Vocabulary/TKVVocabulary.h"

namespace HangZhouYuanLin {

namespace F = TKVFieldNames;
namespace T = TKVTableNames;

ITKVEbiddingDataNode* TKVOtherNode::createItemNode(const MRWXMLNode& element)
{
    return makeChild<TKVOtherItemNode>(element);
}

ITKVEbiddingDataNode* TKVOtherItemNode::createDetailRootNode(int otherItemType)
{
    // Types 4 and 5 get a root that reads the item's own element, with the row firstJobRow gives
    // for the detail table. Any other type, 3 for example, is left to HangZhou's choice.
    switch (otherItemType) {
    case 4:
        return makeChild<TKVOverallServiceCostRootNode>(
            m_xmlNode, firstJobRow(T::OverallServiceCost));
    case 5:
        return makeChild<TKVJRGTitleRootNode>(m_xmlNode, firstJobRow(T::DayWorkItemTitle));
    default:
        return HangZhou::TKVOtherItemNode::createDetailRootNode(otherItemType);
    }
}

void TKVOverallServiceCostRootNode::replaceOldRows()
{
    // The nodes are made before the old rows go, because m_childNodes is what tells whether the
    // item has lines.
    addChildNodes();
    if (!m_childNodes.isEmpty())
        removeChildRows();
}

ITKVEbiddingDataNode* TKVJRGTitleRootNode::createRowNode(const MRWXMLNode& element)
{
    return makeChild<TKVJRGTitleNode>(element);
}

ITKVEbiddingDataNode* TKVJRGTitleNode::createDayWorkNode(const MRWXMLNode& element)
{
    return makeChild<TKVJRGNode>(element);
}

void TKVJRGNode::writeRate(const NUXRecord& row)
{
    row.setAsString(F::Rate, attribute(QStringLiteral("单价")));
}

} // namespace HangZhouYuanLin
