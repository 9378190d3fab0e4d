#include "MRWXML.h"
#include "MRWXMLTree.h"

#include <QIODevice>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <vector>

using namespace MRWXMLStorage;

namespace {

// The input goes to the reader in pieces of this size: large enough to keep the per-piece cost
// out of sight, small enough that a 100 MB file is never held whole beside its tree.
constexpr qint64 pieceSize = 1 << 20;

// Declared encodings that stand for the GB family: files declared GB2312 hold GBK characters,
// and GB18030 reads all of them.
bool isGbFamily(const QString& name)
{
    for (const char* member : {"GB2312", "GBK", "CP936", "GB18030"}) {
        if (name.compare(QLatin1String(member), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// What the head of the input says about its encoding, and how its declaration must change so
// that the reader decodes it the way this library promises: the byte-order mark wins over the
// declaration, and the GB family reads as GB18030.
class HeadFixer
{
public:
    // Rewrites the head in place.
    void fix(QByteArray& head)
    {
        QTextCodec* base = nullptr; // the codec the declaration itself is written in
        int markSize = 0;
        QString forced; // the encoding the mark imposes
        if (head.startsWith("\xEF\xBB\xBF")) {
            base = QTextCodec::codecForMib(106);
            markSize = 3;
            forced = QStringLiteral("UTF-8");
        } else if (head.startsWith("\xFF\xFE")) {
            base = QTextCodec::codecForName("UTF-16LE");
            markSize = 2;
            forced = QStringLiteral("UTF-16");
        } else if (head.startsWith("\xFE\xFF")) {
            base = QTextCodec::codecForName("UTF-16BE");
            markSize = 2;
            forced = QStringLiteral("UTF-16");
        } else if (head.startsWith(QByteArray("\0<\0?", 4))) {
            // The reader only guesses little-endian UTF-16 without a mark: give it the mark.
            head.prepend("\xFE\xFF");
            base = QTextCodec::codecForName("UTF-16BE");
            markSize = 2;
            forced = QStringLiteral("UTF-16");
        } else if (head.startsWith(QByteArray("<\0?\0", 4))) {
            base = QTextCodec::codecForName("UTF-16LE");
            forced = QStringLiteral("UTF-16");
        } else {
            base = QTextCodec::codecForName("ISO-8859-1");
        }

        const int unit = base->mibEnum() == 4 || base->mibEnum() == 106 ? 1 : 2;
        const QByteArray body = head.mid(markSize, 1024 * unit);
        const QString text = base->toUnicode(body);
        if (!text.startsWith(QLatin1String("<?xml")))
            return;
        const int end = text.indexOf(QLatin1String("?>"));
        if (end < 0)
            return;
        const QString declaration = text.left(end);
        int at = declaration.indexOf(QLatin1String("encoding"));
        if (at < 0)
            return;
        at += 8;
        while (at < end && declaration.at(at).isSpace())
            ++at;
        if (at >= end || declaration.at(at) != QLatin1Char('='))
            return;
        ++at;
        while (at < end && declaration.at(at).isSpace())
            ++at;
        if (at >= end
            || (declaration.at(at) != QLatin1Char('"') && declaration.at(at) != QLatin1Char('\'')))
            return;
        const int valueStart = at + 1;
        const int valueEnd = declaration.indexOf(declaration.at(at), valueStart);
        if (valueEnd < 0)
            return;
        const QString declared = declaration.mid(valueStart, valueEnd - valueStart);

        QString wanted = forced;
        if (wanted.isEmpty() && isGbFamily(declared))
            wanted = QStringLiteral("GB18030");
        if (wanted.isEmpty() || wanted.compare(declared, Qt::CaseInsensitive) == 0
            || (forced == QLatin1String("UTF-16")
                && declared.startsWith(QLatin1String("UTF-16"), Qt::CaseInsensitive)))
            return;
        // A UTF-16 encoder would add a mark of its own: encode without one.
        const auto encode = [base](const QString& s) {
            QTextEncoder encoder(base, QTextCodec::IgnoreHeader);
            return encoder.fromUnicode(s);
        };
        const QByteArray replaced = encode(text.left(valueStart) + wanted);
        const QByteArray original = encode(text.left(valueEnd));
        head.replace(markSize, original.size(), replaced);
        m_valueEndColumn = valueEnd;
        m_columnShift = wanted.size() - declared.size();
    }

    // A column of the rewritten first line, as it stands in the file.
    qint64 fileColumn(qint64 line, qint64 column) const
    {
        if (line == 1 && column > m_valueEndColumn + m_columnShift)
            return column - m_columnShift;
        return column;
    }

private:
    qint64 m_valueEndColumn = 0;
    qint64 m_columnShift = 0;
};

// Decodes one level of character and entity references; the result is never longer than the
// input. References it does not know stay as they are.
quint32 decodeReferences(const QChar* in, quint32 size, char16_t* out)
{
    quint32 written = 0;
    for (quint32 i = 0; i < size;) {
        const char16_t c = in[i].unicode();
        if (c != u'&') {
            out[written++] = c;
            ++i;
            continue;
        }
        quint32 semicolon = i + 1;
        while (semicolon < size && semicolon - i <= 12 && in[semicolon] != QLatin1Char(';'))
            ++semicolon;
        bool decoded = false;
        if (semicolon < size && in[semicolon] == QLatin1Char(';')) {
            const QString name(in + i + 1, static_cast<int>(semicolon - i - 1));
            char32_t code = 0;
            if (name == QLatin1String("amp"))
                code = u'&';
            else if (name == QLatin1String("lt"))
                code = u'<';
            else if (name == QLatin1String("gt"))
                code = u'>';
            else if (name == QLatin1String("quot"))
                code = u'"';
            else if (name == QLatin1String("apos"))
                code = u'\'';
            else if (name.startsWith(QLatin1Char('#')) && name.size() > 1) {
                bool ok = false;
                const bool hex = name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X');
                const QStringRef digits = name.midRef(hex ? 2 : 1);
                const uint value = digits.isEmpty() || digits.at(0) == QLatin1Char('+')
                        || digits.at(0) == QLatin1Char('-')
                    ? 0
                    : digits.toUInt(&ok, hex ? 16 : 10);
                if (ok && value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF))
                    code = value;
            }
            if (code != 0) {
                if (code > 0xFFFF) {
                    out[written++] = QChar::highSurrogate(code);
                    out[written++] = QChar::lowSurrogate(code);
                } else {
                    out[written++] = static_cast<char16_t>(code);
                }
                i = semicolon + 1;
                decoded = true;
            }
        }
        if (!decoded) {
            out[written++] = c;
            ++i;
        }
    }
    return written;
}

class Parser
{
public:
    Parser(QIODevice& input, const QString& sourceName, quint8 options, MRWXMLTree& tree)
        : m_input(input)
        , m_sourceName(sourceName)
        , m_decode(options & MRWXMLDecodeOption)
        , m_tree(tree)
    {
        m_reader.setNamespaceProcessing(false);
    }

    void run()
    {
        QByteArray head = readPiece();
        m_head.fix(head);
        m_reader.addData(head);
        bool more = !head.isEmpty();
        for (;;) {
            switch (m_reader.readNext()) {
            case QXmlStreamReader::StartElement:
                startElement();
                break;
            case QXmlStreamReader::EndElement:
                endElement();
                break;
            case QXmlStreamReader::Characters:
                if (!m_reader.isWhitespace() || m_reader.isCDATA())
                    characters();
                break;
            case QXmlStreamReader::DTD:
                checkDtd();
                break;
            case QXmlStreamReader::EntityReference:
                fail(QStringLiteral("Entity '%1' not declared.").arg(m_reader.name().toString()));
            case QXmlStreamReader::EndDocument:
                return;
            case QXmlStreamReader::Invalid:
                if (m_reader.error() == QXmlStreamReader::PrematureEndOfDocumentError && more) {
                    const QByteArray piece = readPiece();
                    more = !piece.isEmpty();
                    m_reader.addData(piece);
                    break;
                }
                fail(m_reader.errorString());
            default:
                break;
            }
        }
    }

private:
    struct Open
    {
        quint32 element;
        quint32 lastChild;
        bool hasText;
        QString text;
    };

    QByteArray readPiece()
    {
        QByteArray piece = m_input.read(pieceSize);
        if (piece.isEmpty() && !m_input.atEnd())
            fail(QStringLiteral("Read error: %1").arg(m_input.errorString()));
        return piece;
    }

    [[noreturn]] void fail(const QString& reason) const
    {
        const qint64 line = m_reader.lineNumber();
        const qint64 column = m_head.fileColumn(line, m_reader.columnNumber());
        throw MRWException(QStringLiteral("XML file [%1], line %2, column %3: %4")
                               .arg(m_sourceName)
                               .arg(line)
                               .arg(column)
                               .arg(reason));
    }

    template<typename T, int Shift>
    quint32 append(ChunkedArray<T, Shift>& array, const T& item) const
    {
        const quint32 index = array.append(item);
        if (index == noIndex)
            fail(QStringLiteral("The document is too large."));
        return index;
    }

    Text store(const QChar* data, int size)
    {
        const quint32 length = static_cast<quint32>(size);
        if (!m_decode
            || !std::char_traits<char16_t>::find(
                reinterpret_cast<const char16_t*>(data), length, u'&'))
            return m_tree.arena.store(data, length);
        char16_t* start = m_tree.arena.reserve(length);
        const quint32 used = decodeReferences(data, length, start);
        m_tree.arena.commit(start, used);
        return {start, used};
    }

    void startElement()
    {
        if (m_depth == MRWXMLMaxDepth)
            fail(QStringLiteral("Elements are nested deeper than %1 levels.").arg(MRWXMLMaxDepth));
        Element element;
        element.tag = m_tree.names.intern(m_reader.qualifiedName());
        element.parent = m_depth ? m_open[m_depth - 1].element : noIndex;
        element.firstChild = noIndex;
        element.nextSibling = noIndex;
        element.firstAttribute = m_tree.attributes.size();
        element.text = noIndex;
        const QXmlStreamAttributes attributes = m_reader.attributes();
        element.attributeCount = static_cast<quint32>(attributes.size());
        for (const QXmlStreamAttribute& attribute : attributes) {
            const QStringRef value = attribute.value();
            const Text text = store(value.unicode(), value.size());
            append(m_tree.attributes,
                Attribute {m_tree.names.intern(attribute.qualifiedName()), text.size, text.data});
        }
        const quint32 index = append(m_tree.elements, element);
        if (m_depth) {
            Open& parent = m_open[m_depth - 1];
            if (parent.lastChild == noIndex)
                m_tree.elements[parent.element].firstChild = index;
            else
                m_tree.elements[parent.lastChild].nextSibling = index;
            parent.lastChild = index;
        }
        if (m_open.size() == static_cast<std::size_t>(m_depth))
            m_open.emplace_back();
        Open& open = m_open[m_depth++];
        open.element = index;
        open.lastChild = noIndex;
        open.hasText = false;
        // Keep the buffer for the next element at this depth, unless a huge text grew it.
        if (open.text.capacity() > (1 << 16))
            open.text = QString();
        else
            open.text.resize(0);
    }

    void endElement()
    {
        Open& open = m_open[--m_depth];
        if (open.hasText) {
            const Text text = store(open.text.unicode(), open.text.size());
            m_tree.elements[open.element].text = append(m_tree.texts, text);
        }
    }

    void characters()
    {
        if (m_depth == 0)
            return;
        Open& open = m_open[m_depth - 1];
        open.text += m_reader.text();
        open.hasText = true;
    }

    void checkDtd()
    {
        // The reader leaves references it cannot resolve in attribute values as literal text
        // when an external subset might declare them, so such a document is refused whole.
        if (!m_reader.dtdSystemId().isEmpty() || !m_reader.dtdPublicId().isEmpty())
            fail(QStringLiteral("External DTD '%1' is not supported.")
                     .arg(m_reader.dtdSystemId().isEmpty() ? m_reader.dtdPublicId().toString()
                                                           : m_reader.dtdSystemId().toString()));
        for (const QXmlStreamEntityDeclaration& entity : m_reader.entityDeclarations()) {
            if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty())
                fail(QStringLiteral("External entity '%1' is not supported.")
                         .arg(entity.name().toString()));
        }
    }

    QIODevice& m_input;
    const QString m_sourceName;
    const bool m_decode;
    MRWXMLTree& m_tree;
    QXmlStreamReader m_reader;
    HeadFixer m_head;
    std::vector<Open> m_open;
    int m_depth = 0;
};

} // namespace

void parseMRWXML(QIODevice& input, const QString& sourceName, quint8 options, MRWXMLTree& tree)
{
    Parser(input, sourceName, options, tree).run();
}
