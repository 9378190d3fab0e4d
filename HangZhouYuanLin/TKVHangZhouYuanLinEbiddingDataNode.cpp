/*
 * Keeps the region's node classes in a tree that inherited code builds: the project node makes the
 * buildings and a building makes the units, each through an overridden creator. A unit then fills
 * its own tree row, and a material to be priced is traced before TaiZhou's code takes its row.
 */
#include "TKVHangZhouYuanLinEbiddingDataNode.h"

#include "Source/TKVEbiddingUtils.h"
#include "Vocabulary/TKVVocabulary.h"

#include <QDebug>

namespace HangZhouYuanLin {

namespace F = TKVFieldNames;

// ---------------------------------------------------------------------------------------------
// Bid structure

ITKVEbiddingDataNode* TKVBidNode::createBuildingNode(const MRWXMLNode& element)
{
    return makeChild<TKVBuildingNode>(element);
}

ITKVEbiddingDataNode* TKVBuildingNode::createUnitNode(const MRWXMLNode& element)
{
    return makeChild<TKVBidNodeJobNode>(element);
}

void TKVBidNodeJobNode::writeUnitFields(const NUXRecord& row)
{
    row.setAsString(F::NodeName, attribute(Attributes::Name));
    row.setAsString(F::SequenceNo, attribute(Attributes::Code));
    row.setAsInteger(F::NodeType, 2);
    row.setAsInteger(F::Trade, tradeFromSpecialty());
    row.setAsBoolean(F::IsOwnerNode, true);
    // The GUID is made here and not read from the element, so it cannot be used to recognise the
    // unit in a later import.
    row.setAsString(F::GUID, TKVEbiddingUtils::newGuidText());
}

// ---------------------------------------------------------------------------------------------
// Tender materials

ITKVEbiddingDataNode* TKVZBMaterialNode::createProvideRateMaterialNode(const MRWXMLNode& element)
{
    return makeChild<TKVProvideRateMaterialNode>(element);
}

void TKVProvideRateMaterialNode::addRecord(NUXRecord record)
{
    qDebug().noquote() << record.asString(F::Code);
    // The qualified name is needed: without it the method would call itself without end.
    TaiZhou::TKVProvideRateMaterialNode::addRecord(record);
}

} // namespace HangZhouYuanLin
