#include "MRWXML.h"

// Temporary: the parser lands in the next commit.
class MRWXMLTree
{ };

struct MRWXMLDocument::Private
{
    quint8 options = 0;
};

MRWXMLNode::MRWXMLNode()
    : m_index(0)
{ }

MRWXMLNode::MRWXMLNode(std::shared_ptr<MRWXMLTree> tree, quint32 index)
    : m_tree(std::move(tree))
    , m_index(index)
{ }

void MRWXMLNode::checkNotNull(const char* operation) const
{
    if (isNull())
        throw MRWException(
            QStringLiteral("MRWXMLNode::%1 on a null node").arg(QLatin1String(operation)));
}

bool MRWXMLNode::isNull() const { return !m_tree; }
QString MRWXMLNode::tagName() const
{
    checkNotNull("tagName");
    return {};
}
QString MRWXMLNode::attribute(const QString&, const QString& d) const
{
    checkNotNull("attribute");
    return d;
}
bool MRWXMLNode::hasAttribute(const QString&) const
{
    checkNotNull("hasAttribute");
    return false;
}
QString MRWXMLNode::text() const
{
    checkNotNull("text");
    return {};
}
MRWXMLNode MRWXMLNode::parentNode() const
{
    checkNotNull("parentNode");
    return {};
}
MRWXMLNode MRWXMLNode::firstChildElement(const QString&) const
{
    checkNotNull("firstChildElement");
    return {};
}
MRWXMLNode MRWXMLNode::nextSiblingElement(const QString&) const
{
    checkNotNull("nextSiblingElement");
    return {};
}
bool MRWXMLNode::hasChildNodes() const
{
    checkNotNull("hasChildNodes");
    return false;
}
MRWXMLNodeList MRWXMLNode::childNodes() const
{
    checkNotNull("childNodes");
    return {};
}
MRWXMLNode MRWXMLNode::removeChild(const MRWXMLNode&)
{
    checkNotNull("removeChild");
    return {};
}
bool MRWXMLNode::operator==(const MRWXMLNode& o) const
{
    return m_tree == o.m_tree && (isNull() || m_index == o.m_index);
}
bool MRWXMLNode::operator!=(const MRWXMLNode& o) const { return !(*this == o); }

MRWXMLNodeList::MRWXMLNodeList() = default;
MRWXMLNodeList::MRWXMLNodeList(std::shared_ptr<MRWXMLTree> tree, QVector<quint32> items)
    : m_tree(std::move(tree))
    , m_items(std::move(items))
{ }
int MRWXMLNodeList::count() const { return m_items.size(); }
MRWXMLNode MRWXMLNodeList::item(int index) const
{
    if (index < 0 || index >= m_items.size())
        return {};
    return MRWXMLNode(m_tree, m_items.at(index));
}

MRWXMLDocument::MRWXMLDocument() = default;
MRWXMLDocument::MRWXMLDocument(std::shared_ptr<Private> data)
    : d(std::move(data))
{ }
void MRWXMLDocument::checkNotNull(const char* operation) const
{
    if (!d)
        throw MRWException(
            QStringLiteral("MRWXMLDocument::%1 on a null document").arg(QLatin1String(operation)));
}
bool MRWXMLDocument::isNull() const { return !d; }
void MRWXMLDocument::setOptions(quint8 options)
{
    checkNotNull("setOptions");
    d->options = options;
}
quint8 MRWXMLDocument::options() const
{
    checkNotNull("options");
    return d->options;
}
void MRWXMLDocument::loadFromFile(const QString&)
{
    checkNotNull("loadFromFile");
    throw MRWException(QStringLiteral("not built yet"));
}
void MRWXMLDocument::loadFromData(const QByteArray&, const QString&)
{
    checkNotNull("loadFromData");
    throw MRWException(QStringLiteral("not built yet"));
}
MRWXMLNode MRWXMLDocument::documentElement() const
{
    checkNotNull("documentElement");
    return {};
}

MRWXMLDocument createMRWXMLDocument(bool, bool)
{
    return MRWXMLDocument(std::make_shared<MRWXMLDocument::Private>());
}
