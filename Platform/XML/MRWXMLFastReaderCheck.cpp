/*
 * Runs the fast reader and the Qt reader over the same bytes and puts the first difference between
 * their trees into words. The fast reader goes first; only when it accepts does the Qt reader read
 * the bytes again, and the two trees are then compared element by element and table by table. An
 * empty answer means that the trees agree or that the fast reader declined.
 */
#include "MRWXMLFastReaderCheck.h"

#include "MRWXML.h"
#include "MRWXMLFastReader.h"
#include "MRWXMLTree.h"

#include <QBuffer>
#include <QFile>

using namespace MRWXMLStorage;

namespace {

// Copies the text; a null and an empty QString compare equal, so that distinction is no difference
// here.
QString textOf(const char16_t* data, quint32 size)
{
    return QString(reinterpret_cast<const QChar*>(data), int(size));
}

// The index must lie within both trees, which the caller ensures by comparing the element counts
// first.
QString elementDifference(const MRWXMLTree& fast, const MRWXMLTree& qt, quint32 index)
{
    const Element& a = fast.elements[index];
    const Element& b = qt.elements[index];
    const QString where = QStringLiteral("element %1 <%2>: ").arg(index).arg(qt.names.name(b.tag));
    // An id is a place in its own tree's name table, so equal ids prove nothing alone: id 3 could
    // be two different names. Both number and name must agree.
    if (a.tag != b.tag || fast.names.name(a.tag) != qt.names.name(b.tag))
        return where + QStringLiteral("the fast reader's tag is <%1>").arg(fast.names.name(a.tag));
    if (a.parent != b.parent || a.firstChild != b.firstChild || a.nextSibling != b.nextSibling)
        return where
            + QStringLiteral("links differ (parent %1/%2, first child %3/%4, next %5/%6)")
                  .arg(a.parent)
                  .arg(b.parent)
                  .arg(a.firstChild)
                  .arg(b.firstChild)
                  .arg(a.nextSibling)
                  .arg(b.nextSibling);
    // Must come before the loop below, which takes its bound from one tree and indexes both.
    if (a.attributeCount != b.attributeCount || a.firstAttribute != b.firstAttribute)
        return where
            + QStringLiteral("%1 attributes from %2, the Qt reader's %3 from %4")
                  .arg(a.attributeCount)
                  .arg(a.firstAttribute)
                  .arg(b.attributeCount)
                  .arg(b.firstAttribute);
    for (quint32 i = 0; i < a.attributeCount; ++i) {
        const Attribute& x = fast.attributes[a.firstAttribute + i];
        const Attribute& y = qt.attributes[b.firstAttribute + i];
        const QString value = textOf(y.value, y.size);
        if (x.name != y.name || fast.names.name(x.name) != qt.names.name(y.name))
            return where
                + QStringLiteral("attribute %1 is named %2, the Qt reader's %3")
                      .arg(i)
                      .arg(fast.names.name(x.name), qt.names.name(y.name));
        if (textOf(x.value, x.size) != value)
            return where
                + QStringLiteral("attribute %1 is \"%2\", the Qt reader's \"%3\"")
                      .arg(qt.names.name(y.name), textOf(x.value, x.size), value);
    }
    // Once this has passed, checking one side for noIndex is enough before both text tables are
    // indexed.
    if ((a.text == noIndex) != (b.text == noIndex))
        return where + QStringLiteral("only one reader gives it a text");
    if (a.text != noIndex) {
        const QString x = textOf(fast.texts[a.text].data, fast.texts[a.text].size);
        const QString y = textOf(qt.texts[b.text].data, qt.texts[b.text].size);
        // The same words at another index, say 4 against 5, still count as a difference.
        if (a.text != b.text || x != y)
            return where + QStringLiteral("the text is \"%1\", the Qt reader's \"%2\"").arg(x, y);
    }
    return QString();
}

} // namespace

bool mrwxmlFastReaderAccepts(const QByteArray& bytes, quint8 options)
{
    MRWXMLTree tree;
    return readMRWXMLFast(bytes.constData(), bytes.size(), options, tree);
}

namespace {

// The Qt reader's reading of the device, from its start, against the fast reader's tree.
QString qtDifference(const MRWXMLTree& fast, QIODevice& device, quint8 options)
{
    MRWXMLTree qt;
    // The fast reader may have left a file at its end.
    device.seek(0);
    try {
        parseMRWXML(device, QStringLiteral("check.xml"), options, qt);
    } catch (const MRWException& e) {
        return QStringLiteral("the fast reader accepts what the Qt reader refuses: ") + e.message();
    }
    // The loop below runs to the Qt tree's count and indexes both trees.
    if (fast.elements.size() != qt.elements.size())
        return QStringLiteral("%1 elements, the Qt reader's %2")
            .arg(fast.elements.size())
            .arg(qt.elements.size());
    for (quint32 i = 0; i < qt.elements.size(); ++i) {
        const QString difference = elementDifference(fast, qt, i);
        if (!difference.isEmpty())
            return difference;
    }
    // Finds entries that no element refers to, and keeps the name loop within both tables.
    if (fast.names.size() != qt.names.size() || fast.attributes.size() != qt.attributes.size()
        || fast.texts.size() != qt.texts.size())
        return QStringLiteral("the name, attribute or text tables differ in size");
    for (quint32 id = 0; id < qt.names.size(); ++id) {
        if (fast.names.name(id) != qt.names.name(id))
            return QStringLiteral("name %1 is %2, the Qt reader's %3")
                .arg(id)
                .arg(fast.names.name(id), qt.names.name(id));
    }
    return QString();
}

} // namespace

QString mrwxmlFastReaderDifference(const QByteArray& bytes, quint8 options)
{
    MRWXMLTree fast;
    if (!readMRWXMLFast(bytes.constData(), bytes.size(), options, fast))
        return QString();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return qtDifference(fast, buffer, options);
}

QString mrwxmlFastReaderFileDifference(const QString& path, quint8 options, bool& accepted)
{
    // With a text in the answer, false means the file could not be opened; with an empty answer,
    // it means the fast reader declined.
    accepted = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot open ") + path;
    MRWXMLTree fast;
    {
        // The block ends the life of these bytes before the Qt reader uses the file, since a
        // reading thread may hold the device until then.
        MRWXMLFileBytes bytes(file);
        accepted = readMRWXMLFast(bytes, options, fast);
    }
    return accepted ? qtDifference(fast, file, options) : QString();
}
