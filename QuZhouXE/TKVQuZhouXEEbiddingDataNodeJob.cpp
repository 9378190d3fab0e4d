/*
 * Supplies this format's organisational measure and other-item nodes through the unit node's two
 * factory methods. Everything they do not override runs as in TaiZhou.
 */
#include "TKVQuZhouXEEbiddingDataNodeJob.h"

#include <QDebug>

namespace QuZhouXE {

ITKVEbiddingDataNode* TKVJobNode::createZZCSItemNode(
    const MRWXMLNode& element, TKVEbiddingDataNode* parent, bool nested)
{
    return makeZZCSItem<TKVZZCSItemNode>(element, parent, nested);
}

ITKVEbiddingDataNode* TKVJobNode::createOtherNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVOtherNode>(element, row);
}

// ---------------------------------------------------------------------------------------------
// Organisational measures

int TKVZZCSItemNode::measureItemTypeFromCode(int code) const
{
    // Code 120 gives 1; other codes keep the base class's mapping.
    return code == 120 ? 1 : TaiZhou::TKVNestedZZCSItemNode::measureItemTypeFromCode(code);
}

// ---------------------------------------------------------------------------------------------
// Other items

namespace {
// Shared by the two methods below, so the element printed is the one left unreported.
const QString OtherItemsTitle = QStringLiteral("其他项目标题");
} // namespace

// A section without a title prints nothing; the base preparation runs either way.
void TKVOtherNode::prepareRead()
{
    const MRWXMLNode title = firstChildElement(m_xmlNode, OtherItemsTitle);
    if (!title.isNull())
        qDebug().noquote() << title.attribute(QStringLiteral("名称"), QString());
    TaiZhou::TKVOtherNode::prepareRead();
}

// False for the title alone, true for every other tag.
bool TKVOtherNode::reportsElementNotRead(const MRWXMLNode& element) const
{
    return element.tagName() != OtherItemsTitle;
}

} // namespace QuZhouXE
