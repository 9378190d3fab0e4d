#pragma once

#include "MRWException.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVector>
#include <memory>

// The XML library: loads a tender file into a compact, read-mostly tree of elements.
//
// Documents, nodes and node lists are handles: copies denote the same object, and a node keeps its
// document's tree alive. A failed lookup gives a null node; any operation on a null node or a
// null document throws MRWException naming the operation. Names match exactly as the file
// writes them (prefixes included; no namespace processing).

class MRWXMLTree;
class MRWXMLNodeList;

// Option bit: attribute values and element texts get one further level of character and entity
// references decoded (for files escaped twice: "&amp;quot;" in the file gives a double quote).
constexpr quint8 MRWXMLDecodeOption = 0x01;
// Deepest element nesting a document may have.
constexpr int MRWXMLMaxDepth = 256;
// Most attributes one element may have, and most distinct tag and attribute names one document
// may use: far above any tender's, low enough that no file takes much longer to load than an
// ordinary one of its size.
constexpr int MRWXMLMaxAttributes = 128;
constexpr int MRWXMLMaxNames = 16384;

class MRWXMLNode
{
public:
    MRWXMLNode();

    bool isNull() const;
    QString tagName() const;
    // The attribute's text, or defaultValue when the element has no attribute of that name. Never
    // a null text: an empty attribute, and a missing one with a null default, give the empty text.
    QString attribute(const QString& name, const QString& defaultValue = QString()) const;
    // The attribute's characters in the loaded tree, without a copy: valid while this node or any
    // other handle to the same load lives. Empty when the element has no attribute of that name.
    QStringView attributeView(const QString& name) const;
    bool hasAttribute(const QString& name) const;
    // The element's own character data (CDATA included), pieces joined in document order;
    // whitespace-only pieces are not kept. The empty text (not a null one) when there is none.
    QString text() const;
    // The parent element; null for the document element and for a removed element.
    MRWXMLNode parentNode() const;
    // The first child element of that tag name (any tag when empty); null when there is none.
    MRWXMLNode firstChildElement(const QString& tagName = QString()) const;
    // The next sibling element of that tag name (any tag when empty); null after the last.
    MRWXMLNode nextSiblingElement(const QString& tagName = QString()) const;
    // True when the element has child elements.
    bool hasChildNodes() const;
    // The child elements in document order, as they are now (a later removeChild does not change
    // the list).
    MRWXMLNodeList childNodes() const;
    // Unlinks a child element from this element and answers it (it stays usable, without a
    // parent); a null node when it is not a child of this element. Throws for a null child.
    MRWXMLNode removeChild(const MRWXMLNode& child);

    // Same element of the same tree (two null nodes are equal).
    bool operator==(const MRWXMLNode& other) const;
    bool operator!=(const MRWXMLNode& other) const;

private:
    friend class MRWXMLDocument;
    friend class MRWXMLNodeList;
    MRWXMLNode(std::shared_ptr<MRWXMLTree> tree, quint32 index);
    void checkNotNull(const char* operation) const;

    std::shared_ptr<MRWXMLTree> m_tree;
    quint32 m_index;
};

class MRWXMLNodeList
{
public:
    MRWXMLNodeList();

    int count() const;
    // The node at the index; null for an index out of range.
    MRWXMLNode item(int index) const;

private:
    friend class MRWXMLNode;
    MRWXMLNodeList(std::shared_ptr<MRWXMLTree> tree, QVector<quint32> items);

    std::shared_ptr<MRWXMLTree> m_tree;
    QVector<quint32> m_items;
};

class MRWXMLDocument
{
public:
    // A null document; createMRWXMLDocument gives a usable one.
    MRWXMLDocument();

    bool isNull() const;
    // The option bits (MRWXMLDecodeOption); they apply to the next load.
    void setOptions(quint8 options);
    quint8 options() const;
    // Parses the whole file (separators "\" or "/") and replaces the tree. Strict: any error
    // throws MRWException with the file, line, column and reason, and leaves the document empty.
    // Encoding: a byte-order mark, then the declaration; "GB2312", "GBK", "CP936" and "GB18030"
    // all read as GB18030; no declaration and no mark means UTF-8. In a UTF-8 or GB18030 file,
    // bytes that are no character are an error at their line and column (never a U+FFFD in the
    // tree), and a file read as GB18030 whose text is UTF-8 is an error that says so. Nothing
    // outside the file is ever read: an external DTD or an undeclared entity is an error. A DTD
    // that declares entities or attribute defaults is an error too: what they expand to has no
    // bound. Nesting beyond MRWXMLMaxDepth, an element with more than MRWXMLMaxAttributes
    // attributes and more than MRWXMLMaxNames distinct names are errors.
    void loadFromFile(const QString& path);
    // The same for bytes in memory; sourceName stands for the file in error messages.
    void loadFromData(const QByteArray& data, const QString& sourceName = QString());
    // The root element; null before a successful load.
    MRWXMLNode documentElement() const;

private:
    friend MRWXMLDocument createMRWXMLDocument(bool, bool);
    struct Private;
    explicit MRWXMLDocument(std::shared_ptr<Private> d);
    void checkNotNull(const char* operation) const;

    std::shared_ptr<Private> d;
};

// A new, empty document. The two flags are accepted as the host passes them and change nothing:
// the parser is always strict and never keeps whitespace-only text.
MRWXMLDocument createMRWXMLDocument(bool, bool);
