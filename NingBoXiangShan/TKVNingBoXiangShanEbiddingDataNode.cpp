#include "TKVNingBoXiangShanEbiddingDataNode.h"

#include "Source/TKVLogName.h"

#include "GCommon.h"

namespace NingBoXiangShan {

TaiZhouLinHai::TKVBuildingNode* TKVBidNode::createBuildingNode(const MRWXMLNode& element)
{
    return new TKVBuildingNode(element, NUXRecord(), this);
}

TaiZhouLinHai::TKVBidNodeJobNode* TKVBuildingNode::createUnitNode(const MRWXMLNode& element)
{
    return new TKVBidNodeJobNode(element, NUXRecord(), this);
}

// ---------------------------------------------------------------------------------------------

void TKVBidNodeJobNode::read()
{
    if (!m_xmlNode.isNull())
        TKV_LOG_HERE(1, QStringLiteral("单位节点类型 ： ") + intToStr(tradeFromSpecialty()));
    TaiZhouLinHai::TKVBidNodeJobNode::read();
}

int TKVBidNodeJobNode::tradeFromSpecialty() const
{
    if (!m_xmlNode.hasAttribute(TaiZhouLinHai::Attrs::Specialty))
        return 1;
    switch (strToIntDef(m_xmlNode.attribute(TaiZhouLinHai::Attrs::Specialty), -1)) {
    case 0:
        return 8;
    case 2:
        return 3;
    case 3:
        return 4;
    case 4:
        return 5;
    case 5:
        return 2;
    case 8:
        return 13;
    default:
        return 1;
    }
}

// ---------------------------------------------------------------------------------------------

TaiZhouLinHai::TKVEbiddingDataNode* TKVZBMaterialNode::createMaterialNode(
    const MRWXMLNode& material)
{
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
