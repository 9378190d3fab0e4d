/*
 * Adapts the TaiZhou nodes to this format. The bid node makes this namespace's building node,
 * which in turn makes its unit node, so both factories are needed to reach the unit's overrides.
 */
#include "TKVQuZhouXEEbiddingDataNode.h"

#include "Source/TKVLogName.h"
#include "Vocabulary/TKVVocabulary.h"

namespace QuZhouXE {

namespace F = TKVFieldNames;

ITKVEbiddingDataNode* TKVBidNode::createBuildingNode(const MRWXMLNode& element)
{
    return makeChild<TKVBuildingNode>(element);
}

ITKVEbiddingDataNode* TKVBuildingNode::createUnitNode(const MRWXMLNode& element)
{
    return makeChild<TKVBidNodeJobNode>(element);
}

// Left empty on purpose: the unit is logged in `writeAppendedFields` instead.
void TKVBidNodeJobNode::logUnitBeforeAppend(const QString&) { }

void TKVBidNodeJobNode::writeAppendedFields(const NUXRecord& row)
{
    TaiZhou::TKVBidNodeJobNode::writeAppendedFields(row);
    TKV_LOG_AS(1, QStringLiteral("创建完成单位节点 ： ") + row.asString(F::NodeName), "read");
}

QList<TKVProjectInfoNode::ProjectInfoEntry> TKVProjectInfoNode::projectInfoEntries() const
{
    QList<ProjectInfoEntry> entries = TaiZhou::TKVProjectInfoNode::projectInfoEntries();
    for (ProjectInfoEntry& entry : entries) {
        // The entry stays in the list; only its attribute name is emptied.
        if (entry.code == TKVProjectInfoCodes::BidCode)
            entry.attribute.clear();
    }
    return entries;
}

void TKVProjectInfoNode::writePreface() { }

} // namespace QuZhouXE
