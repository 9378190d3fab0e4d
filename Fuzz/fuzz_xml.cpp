// Bytes to a document of the XML library: a load either gives a tree that every walk agrees
// on, or throws MRWException naming the source and leaves the document empty. Whatever the fast
// reader accepts, the Qt reader accepts too and builds into the same tree.

#include "TKVFuzzEnvironment.h"

#include "MRWXML.h"
#include "MRWXMLFastReaderCheck.h"

#include <QByteArray>

#include <cstdint>

namespace {

const QString sourceName = QStringLiteral("fuzz-input.xml");

void walk(const MRWXMLNode& element, int depth)
{
    fuzzCheck(depth <= MRWXMLMaxDepth, QStringLiteral("an element deeper than the limit"));
    const QString tag = element.tagName();
    fuzzCheck(!tag.isEmpty(), QStringLiteral("an element without a tag name"));
    // Attributes can only be asked for by name; these exercise the lookup on every element.
    fuzzCheck(!element.attribute(tag).isNull() && !element.text().isNull(),
        QStringLiteral("a null text (an empty or missing one reads as the empty text)"));
    fuzzCheck(element.attribute(QString(), QStringLiteral("-")) == QLatin1String("-"),
        QStringLiteral("an attribute without a name"));

    const MRWXMLNodeList children = element.childNodes();
    fuzzCheck(element.hasChildNodes() == (children.count() > 0),
        QStringLiteral("hasChildNodes disagrees with childNodes"));
    fuzzCheck(children.item(children.count()).isNull(),
        QStringLiteral("a child past the end of the list"));
    MRWXMLNode sibling = element.firstChildElement();
    for (int i = 0; i < children.count(); ++i) {
        const MRWXMLNode child = children.item(i);
        fuzzCheck(child == sibling, QStringLiteral("the sibling walk disagrees with childNodes"));
        fuzzCheck(child.parentNode() == element, QStringLiteral("a child with another parent"));
        fuzzCheck(element.firstChildElement(child.tagName()).tagName() == child.tagName(),
            QStringLiteral("firstChildElement misses a child's tag"));
        walk(child, depth + 1);
        sibling = sibling.nextSiblingElement();
    }
    fuzzCheck(sibling.isNull(), QStringLiteral("the sibling walk goes past childNodes"));
}

void load(const QByteArray& bytes, quint8 options)
{
    MRWXMLDocument document = createMRWXMLDocument(true, true);
    document.setOptions(options);
    try {
        document.loadFromData(bytes, sourceName);
    } catch (const MRWException& e) {
        fuzzCheck(document.documentElement().isNull(),
            QStringLiteral("a failed load left a document: ") + e.message());
        fuzzCheck(e.message().contains(sourceName),
            QStringLiteral("an error that does not name the file: ") + e.message());
        return;
    }
    MRWXMLNode root = document.documentElement();
    fuzzCheck(!root.isNull(), QStringLiteral("a load without an error and without a root"));
    fuzzCheck(root.parentNode().isNull(), QStringLiteral("the root has a parent"));
    walk(root, 1);
    // A removed child stays usable on its own, and its former parent no longer lists it.
    const MRWXMLNode first = root.firstChildElement();
    if (!first.isNull()) {
        const int count = root.childNodes().count();
        const MRWXMLNode removed = root.removeChild(first);
        fuzzCheck(removed == first && removed.parentNode().isNull()
                && root.childNodes().count() == count - 1,
            QStringLiteral("removeChild left the tree inconsistent"));
        walk(removed, 2);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
    for (const quint8 options : {quint8(0), MRWXMLDecodeOption}) {
        load(bytes, options);
        const QString difference = mrwxmlFastReaderDifference(bytes, options);
        fuzzCheck(difference.isEmpty(),
            QStringLiteral("the fast reader disagrees with the Qt reader: ") + difference);
    }
    return 0;
}
