/*
 * Loads XML into a tree of flat arrays and reads it through light handles. A load tries the fast
 * reader first and falls back to the Qt one; the resulting tree links its elements, attributes,
 * texts and names by index, with noIndex for none. A node is a shared pointer to the tree plus an
 * element index, so moving around means following indexes, and removing a child only relinks them.
 * Loading needs a document from createMRWXMLDocument, as a default one has no state to load into.
 */
#include "MRWXML.h"
#include "MRWXMLFastReader.h"
#include "MRWXMLTree.h"

#include "GCommon.h"

#include <QBuffer>
#include <QFile>

using namespace MRWXMLStorage;

// Copies of a document share this state, so options set or a file loaded through one copy show in
// the others.
struct MRWXMLDocument::Private
{
    quint8 options = 0;
    std::shared_ptr<MRWXMLTree> tree;
};

// --- MRWXMLNode

MRWXMLNode::MRWXMLNode()
    : m_index(noIndex)
{ }

// Accepting noIndex lets callers pass a link straight from the tree: a missing parent, child or
// sibling becomes a null node here. The tree pointer is dropped too, as isNull looks at nothing
// else.
MRWXMLNode::MRWXMLNode(std::shared_ptr<MRWXMLTree> tree, quint32 index)
    : m_tree(index == noIndex ? nullptr : std::move(tree))
    , m_index(index)
{ }

// Has to run before m_tree is used, since a null node has no tree to read.
void MRWXMLNode::checkNotNull(const char* operation) const
{
    if (isNull())
        throw MRWException(
            QStringLiteral("MRWXMLNode::%1 called on a null node").arg(QLatin1String(operation)));
}

bool MRWXMLNode::isNull() const { return !m_tree; }

namespace {

QString missingAttribute(const QString& defaultValue)
{
    // Only a null default is swapped; an empty but non-null one is returned as given.
    return defaultValue.isNull() ? MRWXMLTree::emptyText() : defaultValue;
}

} // namespace

QString MRWXMLNode::tagName() const
{
    checkNotNull("tagName");
    return m_tree->names.name(m_tree->elements[m_index].tag);
}

namespace {

// The element's attribute of that name; null when it has none. Inline: every reading of a
// tender's value comes here.
Q_ALWAYS_INLINE const Attribute* findAttribute(
    const MRWXMLTree& tree, quint32 index, const QString& name)
{
    // Names are compared as numbers: the text is looked up once, and a name the document does not
    // use ends the search at once. Tags share the same table, so a known name may still match no
    // attribute.
    const quint32 id = tree.names.find(name);
    if (id == noIndex)
        return nullptr;
    const Element& element = tree.elements[index];
    for (quint32 i = 0; i < element.attributeCount; ++i) {
        // An element's attributes lie side by side: with firstAttribute 10 and attributeCount 3,
        // slots 10 to 12 are checked.
        const Attribute& attribute = tree.attributes[element.firstAttribute + i];
        if (attribute.name == id)
            return &attribute;
    }
    return nullptr;
}

} // namespace

QString MRWXMLNode::attribute(const QString& name, const QString& defaultValue) const
{
    checkNotNull("attribute");
    const Attribute* attribute = findAttribute(*m_tree, m_index, name);
    return attribute ? MRWXMLTree::toString(attribute->value, attribute->size)
                     : missingAttribute(defaultValue);
}

QStringView MRWXMLNode::attributeView(const QString& name) const
{
    checkNotNull("attributeView");
    const Attribute* attribute = findAttribute(*m_tree, m_index, name);
    // A missing attribute and one with an empty value both give an empty view; hasAttribute tells
    // them apart.
    return attribute ? QStringView(attribute->value, static_cast<qsizetype>(attribute->size))
                     : QStringView();
}

bool MRWXMLNode::hasAttribute(const QString& name) const
{
    checkNotNull("hasAttribute");
    return findAttribute(*m_tree, m_index, name) != nullptr;
}

QString MRWXMLNode::text() const
{
    checkNotNull("text");
    const quint32 text = m_tree->elements[m_index].text;
    if (text == noIndex)
        return MRWXMLTree::emptyText();
    return MRWXMLTree::toString(m_tree->texts[text].data, m_tree->texts[text].size);
}

MRWXMLNode MRWXMLNode::parentNode() const
{
    checkNotNull("parentNode");
    return MRWXMLNode(m_tree, m_tree->elements[m_index].parent);
}

namespace {

// The first element from `index` on along the sibling chain whose tag is `tag` (any tag when
// `anyTag`).
quint32 findSibling(const MRWXMLTree& tree, quint32 index, const QString& tag)
{
    // With no tag to match, the start index is the answer, even when it is noIndex.
    if (tag.isEmpty())
        return index;
    const quint32 id = tree.names.find(tag);
    if (id == noIndex)
        return noIndex;
    // The noIndex test must come first, because noIndex is not a position in the elements array.
    while (index != noIndex && tree.elements[index].tag != id)
        index = tree.elements[index].nextSibling;
    return index;
}

} // namespace

MRWXMLNode MRWXMLNode::firstChildElement(const QString& tagName) const
{
    checkNotNull("firstChildElement");
    return MRWXMLNode(m_tree, findSibling(*m_tree, m_tree->elements[m_index].firstChild, tagName));
}

MRWXMLNode MRWXMLNode::nextSiblingElement(const QString& tagName) const
{
    checkNotNull("nextSiblingElement");
    // The search starts at the next sibling, so the current element is not found again and a loop
    // over equal tags moves on.
    return MRWXMLNode(m_tree, findSibling(*m_tree, m_tree->elements[m_index].nextSibling, tagName));
}

bool MRWXMLNode::hasChildNodes() const
{
    checkNotNull("hasChildNodes");
    return m_tree->elements[m_index].firstChild != noIndex;
}

MRWXMLNodeList MRWXMLNode::childNodes() const
{
    checkNotNull("childNodes");
    // Collects indexes, which stay usable after removeChild because that call unlinks an element
    // without erasing it from the array.
    QVector<quint32> items;
    for (quint32 child = m_tree->elements[m_index].firstChild; child != noIndex;
         child = m_tree->elements[child].nextSibling)
        items.append(child);
    return MRWXMLNodeList(m_tree, std::move(items));
}

MRWXMLNode MRWXMLNode::removeChild(const MRWXMLNode& child)
{
    checkNotNull("removeChild");
    if (child.isNull())
        throw MRWException(QStringLiteral("MRWXMLNode::removeChild called with a null child"));
    // The trees are compared first, since an index has meaning only within its own tree. An
    // element removed earlier has noIndex as its parent, so removing it again gives a null node.
    if (child.m_tree != m_tree || m_tree->elements[child.m_index].parent != m_index)
        return MRWXMLNode();
    Element& parent = m_tree->elements[m_index];
    Element& removed = m_tree->elements[child.m_index];
    if (parent.firstChild == child.m_index) {
        parent.firstChild = removed.nextSibling;
    } else {
        // Siblings are linked forwards only, so the one before has to be searched for. The parent
        // check above ensures that the child is on this chain and the walk ends. With children 4,
        // 7, 9, removing 7 makes 4 point to 9.
        quint32 previous = parent.firstChild;
        while (m_tree->elements[previous].nextSibling != child.m_index)
            previous = m_tree->elements[previous].nextSibling;
        m_tree->elements[previous].nextSibling = removed.nextSibling;
    }
    // Cleared only after the chain has been closed over the element, as nextSibling was needed for
    // that. Left set, it would lead from the removed element back to its former siblings.
    removed.parent = noIndex;
    removed.nextSibling = noIndex;
    return child;
}

bool MRWXMLNode::operator==(const MRWXMLNode& other) const
{
    // Trees are compared by pointer, so nodes from two loads of the same file are not equal.
    return m_tree == other.m_tree && (isNull() || m_index == other.m_index);
}

bool MRWXMLNode::operator!=(const MRWXMLNode& other) const { return !(*this == other); }

// --- MRWXMLNodeList

MRWXMLNodeList::MRWXMLNodeList() = default;

MRWXMLNodeList::MRWXMLNodeList(std::shared_ptr<MRWXMLTree> tree, QVector<quint32> items)
    : m_tree(std::move(tree))
    , m_items(std::move(items))
{ }

int MRWXMLNodeList::count() const { return m_items.size(); }

MRWXMLNode MRWXMLNodeList::item(int index) const
{
    // Also covers a default list, which has no tree and no items.
    if (index < 0 || index >= m_items.size())
        return MRWXMLNode();
    return MRWXMLNode(m_tree, m_items.at(index));
}

// --- MRWXMLDocument

MRWXMLDocument::MRWXMLDocument() = default;

MRWXMLDocument::MRWXMLDocument(std::shared_ptr<Private> data)
    : d(std::move(data))
{ }

void MRWXMLDocument::checkNotNull(const char* operation) const
{
    if (!d)
        throw MRWException(QStringLiteral("MRWXMLDocument::%1 called on a null document")
                               .arg(QLatin1String(operation)));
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

namespace {

// The fast reader's tree of the bytes the device holds; null when it declines them or cannot see
// them whole.
std::shared_ptr<MRWXMLTree> readFast(QIODevice& input, quint8 options)
{
    auto tree = std::make_shared<MRWXMLTree>();
    // A buffer's bytes are read in place, whatever the device's position; a file goes through
    // MRWXMLFileBytes. Other kinds of device give null and are left to the Qt reader.
    if (auto* buffer = qobject_cast<QBuffer*>(&input)) {
        const QByteArray& data = buffer->data();
        if (readMRWXMLFast(data.constData(), data.size(), options, *tree))
            return tree;
    } else if (qobject_cast<QFile*>(&input)) {
        MRWXMLFileBytes bytes(input);
        if (readMRWXMLFast(bytes, options, *tree))
            return tree;
    }
    return nullptr;
}

std::shared_ptr<MRWXMLTree> parseDevice(QIODevice& input, const QString& sourceName, quint8 options)
{
    std::shared_ptr<MRWXMLTree> tree = readFast(input, options);
    if (!tree) {
        // Whatever the fast reader declined, the Qt reader reads and reports.
        if (!input.isSequential())
            input.seek(0);
        // A new tree, so that nothing the fast reader wrote before declining can mix with this
        // result.
        tree = std::make_shared<MRWXMLTree>();
        parseMRWXML(input, sourceName, options, *tree);
    }
    // documentElement takes element 0 without checking, so a tree without elements must not get
    // past this point.
    if (tree->elements.size() == 0)
        throw MRWException(QStringLiteral("XML file [%1] holds no element").arg(sourceName));
    return tree;
}

} // namespace

void MRWXMLDocument::loadFromFile(const QString& path)
{
    checkNotNull("loadFromFile");
    // Reset before the file is opened, so that a failed open also leaves the document empty. Nodes
    // from the earlier load hold the old tree themselves and go on working.
    d->tree.reset();
    QFile file(toPlatformPath(path));
    if (!file.open(QIODevice::ReadOnly))
        throw MRWException(
            QStringLiteral("Cannot open XML file [%1]: %2").arg(path, file.errorString()));
    d->tree = parseDevice(file, path, d->options);
}

void MRWXMLDocument::loadFromData(const QByteArray& data, const QString& sourceName)
{
    checkNotNull("loadFromData");
    d->tree.reset();
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // Stored only once parseDevice returns; if it throws, the tree stays null from the reset
    // above.
    d->tree = parseDevice(
        buffer, sourceName.isEmpty() ? QStringLiteral("<memory>") : sourceName, d->options);
}

MRWXMLNode MRWXMLDocument::documentElement() const
{
    checkNotNull("documentElement");
    // A document that has loaded nothing answers with a null node, while a null document has
    // already thrown.
    if (!d->tree)
        return MRWXMLNode();
    return MRWXMLNode(d->tree, 0);
}

MRWXMLDocument createMRWXMLDocument(bool, bool)
{
    // Starts with no option bits set and no tree, which is enough for setOptions and the load
    // calls to work.
    return MRWXMLDocument(std::make_shared<MRWXMLDocument::Private>());
}
