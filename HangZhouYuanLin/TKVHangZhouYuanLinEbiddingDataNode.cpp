#include "TKVHangZhouYuanLinEbiddingDataNode.h"

#include "Vocabulary/TKVVocabulary.h"

#include <QDebug>

namespace HangZhouYuanLin {

namespace F = TKVFieldNames;

// ---------------------------------------------------------------------------------------------
// Bid structure

ITKVEbiddingDataNode* TKVBidNode::createUnitNode(
    const MRWXMLNode& element, HangZhou::TKVBuildingNode* building)
{
    return makeChildOf<TKVBidNodeJobNode>(building, element);
}

void TKVBidNodeJobNode::writeUnitNumber(const NUXRecord& row)
{
    row.setAsString(F::SequenceNo, attribute(Attributes::Code));
}

bool TKVBidNodeJobNode::isUnitRowLocked() const { return false; }

// ---------------------------------------------------------------------------------------------
// Tender materials

ITKVEbiddingDataNode* TKVZBMaterialNode::createProvideRateMaterialNode(const MRWXMLNode& element)
{
    return makeChild<TKVProvideRateMaterialNode>(element);
}

void TKVProvideRateMaterialNode::addRecord(NUXRecord record)
{
    qDebug().noquote() << record.asString(F::Code);
    TaiZhou::TKVProvideRateMaterialNode::addRecord(record);
}

} // namespace HangZhouYuanLin
