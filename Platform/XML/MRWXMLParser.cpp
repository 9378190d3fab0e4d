#include "MRWXML.h"
#include "MRWXMLTagScanner.h"
#include "MRWXMLTree.h"

#include <QIODevice>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace MRWXMLStorage;
using MRWXMLParsing::TagScanner;

namespace {

// The part of the input the encoding is told from.
constexpr qint64 headSize = 1 << 16;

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

// The value of the encoding in an XML declaration's text (up to, without, its "?>"): its start
// and end there, or false when it names none.
bool findEncodingValue(const QString& declaration, int& valueStart, int& valueEnd)
{
    const int end = declaration.size();
    int at = declaration.indexOf(QLatin1String("encoding"));
    if (at < 0)
        return false;
    at += 8;
    while (at < end && declaration.at(at).isSpace())
        ++at;
    if (at >= end || declaration.at(at) != QLatin1Char('='))
        return false;
    ++at;
    while (at < end && declaration.at(at).isSpace())
        ++at;
    if (at >= end
        || (declaration.at(at) != QLatin1Char('"') && declaration.at(at) != QLatin1Char('\'')))
        return false;
    valueStart = at + 1;
    valueEnd = declaration.indexOf(declaration.at(at), valueStart);
    return valueEnd >= 0;
}

// The codec the reader reads the input in, chosen as it chooses one: from the first bytes, then
// from the declaration's encoding.
struct ReaderEncoding
{
    QTextCodec* codec = nullptr; // null when the reader will refuse the declared one
    QString declared;
    bool asciiDeclaration = false; // the declaration is read as UTF-8
    qint64 declarationSize = 0; // its bytes, up to its "?>"
};

ReaderEncoding readerEncoding(const QByteArray& head)
{
    int mib = 106; // UTF-8
    if (head.size() >= 4) {
        const auto b = [&head](int i) { return uchar(head.at(i)); };
        if ((b(0) == 0 && b(1) == 0 && b(2) == 0xfe && b(3) == 0xff)
            || (b(0) == 0xff && b(1) == 0xfe && b(2) == 0 && b(3) == 0))
            mib = 1017; // UTF-32 with a mark
        else if (b(0) == 0x3c && b(1) == 0 && b(2) == 0 && b(3) == 0)
            mib = 1019; // UTF-32LE
        else if (b(0) == 0 && b(1) == 0 && b(2) == 0 && b(3) == 0x3c)
            mib = 1018; // UTF-32BE
        else if ((b(0) == 0xfe && b(1) == 0xff) || (b(0) == 0xff && b(1) == 0xfe))
            mib = 1015; // UTF-16 with a mark
        else if (b(0) == 0x3c && b(1) == 0)
            mib = 1014; // UTF-16LE
        else if (b(0) == 0 && b(1) == 0x3c)
            mib = 1013; // UTF-16BE
    }
    ReaderEncoding result;
    result.codec = QTextCodec::codecForMib(mib);
    result.asciiDeclaration = mib == 106;
    QTextDecoder decoder(result.codec);
    const QString text = decoder.toUnicode(head.left(4096));
    const int end = text.indexOf(QLatin1String("?>"));
    if (!text.startsWith(QLatin1String("<?xml")) || end < 0)
        return result;
    int valueStart = 0;
    int valueEnd = 0;
    if (!findEncodingValue(text.left(end), valueStart, valueEnd))
        return result;
    result.declared = text.mid(valueStart, valueEnd - valueStart);
    result.codec = QTextCodec::codecForName(result.declared.toLatin1());
    if (result.asciiDeclaration)
        result.declarationSize = head.indexOf("?>") + 2;
    return result;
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
        QString& forced = m_marked; // the encoding the mark imposes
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
        int valueStart = 0;
        int valueEnd = 0;
        if (!findEncodingValue(declaration, valueStart, valueEnd))
            return;
        const QString declared = declaration.mid(valueStart, valueEnd - valueStart);
        m_declared = declared;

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

    // The encoding as the file's declaration writes it; empty without one.
    const QString& declared() const { return m_declared; }
    // The encoding the byte-order mark stands for; empty without one.
    const QString& marked() const { return m_marked; }
    // Why the file is read in the encoding it is read in.
    QString reason() const
    {
        if (!m_marked.isEmpty())
            return QStringLiteral("its byte-order mark stands for %1").arg(m_marked);
        if (m_declared.isEmpty())
            return QStringLiteral("it declares no encoding, which makes it UTF-8");
        return QStringLiteral("its declaration names \"%1\"").arg(m_declared);
    }

private:
    QString m_declared;
    QString m_marked;
    qint64 m_valueEndColumn = 0;
    qint64 m_columnShift = 0;
};

// The input as the reader reads it: the head as fixed, then the rest of the device, each block
// shown to the scanner first. The reader reads from a device rather than from pieces added to it:
// it takes time that grows with the square of a comment, CDATA section or instruction that
// spans many added pieces.
class ScannedInput : public QIODevice
{
public:
    ScannedInput(QIODevice& source, const QByteArray& head, TagScanner& scanner)
        : m_source(source)
        , m_head(head)
        , m_scanner(scanner)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    bool refused() const { return m_refused; }
    // Shows the scanner's check what the reader has not read, up to the end.
    void checkRest()
    {
        m_scanner.checkRest(m_head.constData() + m_headRead, m_head.size() - m_headRead);
        m_headRead = m_head.size();
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        for (qint64 size; (size = m_source.read(buffer.data(), buffer.size())) > 0;)
            m_scanner.checkRest(buffer.constData(), size);
    }
    // The source's reason when it could not be read, else empty.
    QString readError() const { return m_readError; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_refused || !m_readError.isEmpty())
            return -1;
        qint64 size = 0;
        if (m_headRead < m_head.size()) {
            size = std::min<qint64>(maxSize, m_head.size() - m_headRead);
            std::memcpy(data, m_head.constData() + m_headRead, std::size_t(size));
            m_headRead += size;
        } else {
            size = m_source.read(data, maxSize);
            if (size < 0) {
                m_readError = m_source.errorString();
                return -1;
            }
        }
        if (!m_scanner.scan(data, size)) {
            m_refused = true;
            return -1;
        }
        return size;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& m_source;
    const QByteArray m_head;
    qint64 m_headRead = 0;
    TagScanner& m_scanner;
    bool m_refused = false;
    QString m_readError;
};

class Parser
{
public:
    Parser(QIODevice& input, const QString& sourceName, quint8 options, MRWXMLTree& tree)
        : m_input(input)
        , m_sourceName(sourceName)
        , m_decode(options & MRWXMLDecodeOption)
        , m_tree(tree)
    { }

    void run()
    {
        QByteArray head = m_input.read(headSize);
        if (head.isEmpty() && !m_input.atEnd())
            fail(QStringLiteral("Read error: %1").arg(m_input.errorString()));
        m_head.fix(head);
        m_encoding = readerEncoding(head);
        m_scanner = std::make_unique<TagScanner>(m_encoding.codec, m_encoding.asciiDeclaration,
            m_encoding.declarationSize, MRWXMLMaxAttributes);
        m_scannedInput = std::make_unique<ScannedInput>(m_input, head, *m_scanner);
        m_reader.setDevice(m_scannedInput.get());
        m_reader.setNamespaceProcessing(false); // after setDevice, which resets it
        for (;;) {
            switch (m_reader.readNext()) {
            case QXmlStreamReader::StartDocument:
                checkEncoding();
                break;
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
                m_scannedInput->checkRest();
                if (!m_scanner->finish())
                    refuse();
                if (m_scanner->endsInsideUtf8Character())
                    refuseBadUtf8(true);
                refuseUtf8();
                return;
            case QXmlStreamReader::Invalid:
                if (m_scannedInput->refused())
                    refuse();
                if (!m_scannedInput->readError().isEmpty())
                    fail(QStringLiteral("Read error: %1").arg(m_scannedInput->readError()));
                refuseUtf8();
                refuseBadUtf8(false);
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

    // A file read as GB18030 whose text is UTF-8 (the declaration says GBK, the editor wrote
    // UTF-8): it would load with every Chinese text garbled, or fail on a name the garbling made.
    void refuseUtf8() const
    {
        const MRWXMLByteCheck* check = m_scanner->byteCheck();
        if (!check || check->encoding() != MRWXMLByteCheck::Encoding::Gb18030)
            return;
        // The rest of the file decides; a GB18030 file shows itself long before.
        if (!check->mayReadAsUtf8())
            return;
        m_scannedInput->checkRest();
        m_scanner->finish();
        const QString declaration = QStringLiteral("The declaration names the encoding \"%1\", but "
                                                   "the text is UTF-8")
                                        .arg(m_head.declared());
        if (check->readsAsUtf8())
            throw MRWException(
                QStringLiteral("XML file [%1], line 1: %2 (every byte outside ASCII is part of a "
                               "UTF-8 character): declare it as <?xml version=\"1.0\" "
                               "encoding=\"UTF-8\"?>.")
                    .arg(m_sourceName, declaration));
        if (check->readsMostlyAsUtf8())
            throwAt(check->firstUtf8Fault(),
                declaration
                    + QStringLiteral(", and these bytes are no UTF-8 character: the file "
                                     "is damaged here."));
    }

    // A place of the check of what the reader reads, as it stands in the file.
    [[noreturn]] void throwAt(const MRWXMLByteCheck::Place& place, const QString& reason) const
    {
        throwAtFilePlace(place.line, m_head.fileColumn(place.line, place.column), reason);
    }

    [[noreturn]] void throwAtFilePlace(qint64 line, qint64 column, const QString& reason) const
    {
        throw MRWException(QStringLiteral("XML file [%1], line %2, column %3: %4")
                               .arg(m_sourceName)
                               .arg(line)
                               .arg(column)
                               .arg(reason));
    }

    static QString badCharacter(const char* encoding, const QString& why)
    {
        return QStringLiteral("These bytes are no %1 character, and the file is read as %1: %2.")
            .arg(QLatin1String(encoding), why);
    }

    [[noreturn]] void refuseBadCharacter() const
    {
        refuseUtf8();
        throwAt(m_scanner->byteCheck()->failure(), badCharacter("GB18030", m_head.reason()));
    }

    // Qt's UTF-8 decoder finds the bytes that are no character, but the reader reports them where
    // it happens to be, or as some other error, and takes a character cut short at the end for
    // nothing. The file read again from its start says where the first one is; a cut at the end
    // counts only in a document that is whole (else the reader's error says more).
    void refuseBadUtf8(bool atEnd) const
    {
        if (!m_scanner->readsUtf8() || m_input.isSequential() || !m_input.seek(0))
            return;
        MRWXMLByteCheck check(MRWXMLByteCheck::Encoding::Utf8);
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        for (qint64 size;
             !check.failure().isValid() && (size = m_input.read(buffer.data(), buffer.size())) > 0;)
            check.feed(buffer.constData(), size);
        if (atEnd)
            check.finish();
        const MRWXMLByteCheck::Place place = check.failure();
        if (place.isValid())
            throwAtFilePlace(place.line, place.column, badCharacter("UTF-8", m_head.reason()));
    }

    // What the scanner found, where it found it: the reader has not got there.
    [[noreturn]] void refuse() const
    {
        QString reason;
        switch (m_scanner->refusal()) {
        case TagScanner::Refusal::BadCharacter:
            refuseBadCharacter();
        case TagScanner::Refusal::TooManyAttributes:
            reason = QStringLiteral("An element has more than %1 attributes.")
                         .arg(MRWXMLMaxAttributes);
            break;
        case TagScanner::Refusal::EntityDeclaration:
            reason = entityRefusal();
            break;
        case TagScanner::Refusal::AttributeListDeclaration:
        case TagScanner::Refusal::None:
            reason = attributeListRefusal();
            break;
        }
        throw MRWException(QStringLiteral("XML file [%1], line %2: %3")
                               .arg(m_sourceName)
                               .arg(m_scanner->line())
                               .arg(reason));
    }

    static QString entityRefusal()
    {
        return QStringLiteral("The DTD declares an entity: a document that declares entities is "
                              "not read, as their expansion has no bound.");
    }
    static QString attributeListRefusal()
    {
        return QStringLiteral("The DTD declares an attribute list: a document that declares "
                              "attribute defaults is not read, as what they add to each element "
                              "has no bound.");
    }

    // The scanner read the input in the codec it expected the reader to choose.
    void checkEncoding() const
    {
        if (m_reader.documentEncoding() != m_encoding.declared)
            fail(QStringLiteral("The encoding of the XML declaration cannot be told."));
    }

    quint32 intern(const QStringRef& name) const
    {
        const quint32 id = m_tree.names.intern(name);
        if (id == noIndex)
            fail(QStringLiteral("The document uses more than %1 distinct tag and attribute "
                                "names.")
                     .arg(MRWXMLMaxNames));
        return id;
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
        return storeValue(
            m_tree, reinterpret_cast<const char16_t*>(data), static_cast<quint32>(size), m_decode);
    }

    void startElement()
    {
        if (m_depth == MRWXMLMaxDepth)
            fail(QStringLiteral("Elements are nested deeper than %1 levels.").arg(MRWXMLMaxDepth));
        Element element;
        element.tag = intern(m_reader.qualifiedName());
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
                Attribute {intern(attribute.qualifiedName()), text.size, text.data});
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
        // The scanner refuses these declarations before the reader parses them; this holds
        // should it ever miss one.
        if (!m_reader.entityDeclarations().isEmpty())
            fail(entityRefusal());
        if (m_reader.text().contains(QLatin1String("<!ATTLIST")))
            fail(attributeListRefusal());
    }

    QIODevice& m_input;
    const QString m_sourceName;
    const bool m_decode;
    MRWXMLTree& m_tree;
    HeadFixer m_head;
    ReaderEncoding m_encoding;
    std::unique_ptr<TagScanner> m_scanner;
    std::unique_ptr<ScannedInput> m_scannedInput; // outlives the reader that reads it
    QXmlStreamReader m_reader;
    std::vector<Open> m_open;
    int m_depth = 0;
};

} // namespace

void parseMRWXML(QIODevice& input, const QString& sourceName, quint8 options, MRWXMLTree& tree)
{
    Parser(input, sourceName, options, tree).run();
}
