#include "TKVQuZhouXEEbiddingDataNodeJob.h"

#include <QDebug>

namespace QuZhouXE {

ITKVEbiddingDataNode* TKVJobNode::createZZCSNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVZZCSNode>(element, row);
}

ITKVEbiddingDataNode* TKVJobNode::createOtherNode(const MRWXMLNode& element, const NUXRecord& row)
{
    return makeChild<TKVOtherNode>(element, row);
}

// ---------------------------------------------------------------------------------------------
// Organisational measures

ITKVEbiddingDataNode* TKVZZCSNode::createItemNode(const MRWXMLNode& element)
{
    return makeTopLevelItem<TKVZZCSItemNode>(element);
}

ITKVEbiddingDataNode* TKVZZCSItemNode::createItemNode(const MRWXMLNode& element)
{
    return makeChild<TKVZZCSItemNode>(element);
}

int TKVZZCSItemNode::measureItemTypeFromCode(int code)
{
    return code == 120 ? 1 : TaiZhou::TKVZZCSItemNode::measureItemTypeFromCode(code);
}

int TKVZZCSItemNode::itemTypeFromCode(int code) const { return measureItemTypeFromCode(code); }

// ---------------------------------------------------------------------------------------------
// Other items

void TKVOtherNode::prepareRead()
{
    const MRWXMLNode title = firstChildElement(m_xmlNode, QStringLiteral("其他项目标题"));
    if (!title.isNull())
        qDebug().noquote() << title.attribute(QStringLiteral("名称"), QString());
    TaiZhou::TKVOtherNode::prepareRead();
}

} // namespace QuZhouXE
