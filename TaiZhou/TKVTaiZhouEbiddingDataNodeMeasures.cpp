#include "TKVTaiZhouEbiddingDataNodeMeasures.h"

#include "Source/TKVLogName.h"
#include "Vocabulary/TKVVocabulary.h"

namespace TaiZhou {

namespace F = TKVFieldNames;

// ---------------------------------------------------------------------------------------------
// Organisational measures

// The format's items have no children: those of a 组措标题 are not read.
void TKVZZCSItemNode::addChildNodes() { reportChildrenNotRead(QString()); }

int TKVZZCSItemNode::measureItemTypeFromCode(int code) const
{
    return code == 11 ? 5 : HangZhou::TKVZZCSItemNode::measureItemTypeFromCode(code);
}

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
