/*
 * Supplies the nodes for bid units and tender materials where this format departs from
 * TaiZhouLinHai's. The bid node makes unit nodes under their building; a unit logs its trade
 * before the base reads it, and translates two specialty codes itself. A material record is
 * offered to the base first and judged here only when the base makes nothing of it.
 */
#include "TKVNingBoXiangShanEbiddingDataNode.h"

#include "Source/TKVLogName.h"

#include "GCommon.h"

namespace NingBoXiangShan {

TaiZhouLinHai::TKVBidNodeJobNode* TKVBidNode::createUnitNode(
    const MRWXMLNode& element, TaiZhouLinHai::TKVBuildingNode* building)
{
    return new TKVBidNodeJobNode(element, NUXRecord(), building);
}

// ---------------------------------------------------------------------------------------------

void TKVBidNodeJobNode::read()
{
    // A unit without an element has no specialty to log, but the base read still runs for it.
    if (!m_xmlNode.isNull())
        TKV_LOG_HERE(1, QStringLiteral("单位节点类型 ： ") + intToStr(tradeFromSpecialty()));
    TaiZhouLinHai::TKVBidNodeJobNode::read();
}

int TKVBidNodeJobNode::tradeOfSpecialty(int specialty) const
{
    switch (specialty) {
    case 0:
        return 8;
    case 8:
        return 13;
    default:
        return TaiZhouLinHai::TKVBidNodeJobNode::tradeOfSpecialty(specialty);
    }
}

// ---------------------------------------------------------------------------------------------

TaiZhouLinHai::TKVEbiddingDataNode* TKVZBMaterialNode::createMaterialNode(
    const MRWXMLNode& material)
{
    // One return per record keeps it to one row: a main material that the base already takes by
    // status never reaches the test below.
    if (TaiZhouLinHai::TKVEbiddingDataNode* byStatus
        = TaiZhouLinHai::TKVZBMaterialNode::createMaterialNode(material))
        return byStatus;
    // A main material of any other status is one whose price the bidder quotes.
    if (material.attribute(QStringLiteral("主要材料"))
            .compare(QLatin1String("true"), Qt::CaseInsensitive)
        == 0)
        return new TaiZhouLinHai::TKVProvideRateMaterialNode(material, NUXRecord(), this);
    return nullptr;
}

} // namespace NingBoXiangShan
