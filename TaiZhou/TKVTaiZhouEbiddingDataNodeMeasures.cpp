#include "TKVTaiZhouEbiddingDataNodeMeasures.h"

#include "Source/TKVLogName.h"
#include "Vocabulary/TKVVocabulary.h"

namespace TaiZhou {

namespace F = TKVFieldNames;

// ---------------------------------------------------------------------------------------------
// Organisational measures

ITKVEbiddingDataNode* TKVZZCSNode::createItemNode(const MRWXMLNode& element)
{
    return makeTopLevelItem<TKVZZCSItemNode>(element);
}

void TKVZZCSItemNode::addChildNodes() { }

int TKVZZCSItemNode::measureItemTypeFromCode(int code)
{
    switch (code) {
    case 11:
        return 5;
    case 16:
        return 9;
    case 18:
        return 7;
    case 111:
        return 2;
    case 112:
        return 8;
    case 113:
        return 6;
    default:
        return 4;
    }
}

int TKVZZCSItemNode::itemTypeFromCode(int code) const { return measureItemTypeFromCode(code); }

bool TKVZZCSItemNode::isMeasureTitle() const
{
    return m_xmlNode.tagName().compare(Tags::MeasureTitle, Qt::CaseInsensitive) == 0;
}

void TKVZZCSItemNode::writeItemFields(const NUXRecord& row)
{
    row.setAsBoolean(F::IsOwnerNode, true);
}

void TKVZZCSItemNode::writeAppendedFields(const NUXRecord&) { }

void TKVNestedZZCSItemNode::addChildNodes() { addNestedItems(); }

ITKVEbiddingDataNode* TKVNestedZZCSItemNode::createItemNode(const MRWXMLNode& element)
{
    return makeChild<TKVNestedZZCSItemNode>(element);
}

// ---------------------------------------------------------------------------------------------
// Fee summary

ITKVEbiddingDataNode* TKVSummaryNode::createItemNode(
    const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVSummaryItemNode>(element, row);
}

int TKVSummaryNode::grossRateTypeOf(const MRWXMLNode& element) const
{
    return element.attribute(QStringLiteral("费用类型"), QString()) == QLatin1String("4") ? 800
                                                                                          : 900;
}

void TKVSummaryItemNode::reportMissingSummaryRow()
{
    // The fee item reaches no table of its own: nothing is made for it.
    TKV_LOG_AS_CLASS(3, QStringLiteral("类型为：【%1】 获取表为空").arg(m_nodeKind),
        "TKVEbiddingDataNode", "createRecord");
}

void TKVSummaryItemNode::writeFeeName(const NUXRecord&) { }

} // namespace TaiZhou
