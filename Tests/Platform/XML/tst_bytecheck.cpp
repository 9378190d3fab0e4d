// Bytes that are no character of the file's encoding: what the check counts as a character, and
// what a load of such bytes gives.

#include "MRWXML.h"
#include "MRWXMLByteCheck.h"

#include <QTextCodec>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Encoding = MRWXMLByteCheck::Encoding;

const QByteArray genuineReplacement[] = {"\xEF\xBF\xBD", "\x84\x31\xA4\x37"};

// Qt's reading of a character's bytes, followed by "A" so that nothing stays pending: one
// character, none of it a U+FFFD the bytes do not encode, and the "A" after it.
bool qtReadsOneCharacter(Encoding encoding, const QByteArray& bytes)
{
    QTextCodec* codec = QTextCodec::codecForName(encoding == Encoding::Utf8 ? "UTF-8" : "GB18030");
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader); // a mark is a character too
    const QByteArray input = bytes + "A";
    const QVector<uint> text = codec->toUnicode(input.constData(), input.size(), &state).toUcs4();
    const bool genuine = bytes == genuineReplacement[int(encoding)];
    return text.size() == 2 && (text.at(0) != 0xFFFD || genuine) && text.at(1) == 'A';
}

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int value : values)
        bytes.append(char(value));
    return bytes;
}

bool checkReads(Encoding encoding, const QByteArray& bytes)
{
    return !MRWXMLByteCheck::of(bytes + "A", encoding).failure().isValid();
}

// Every sequence the check is asked about, against Qt's decoder: it counts as a character exactly
// when Qt reads it as one that is no stand-in for bad bytes.
TEST(MRWXMLByteCheck, CountsAsACharacterWhatTheBytesEncode)
{
    std::vector<QByteArray> sequences;
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int second = 0; second <= 0xFF; ++second) {
            sequences.push_back(bytesOf({lead, second}));
            for (int third = 0x80; lead >= 0xE0 && third <= 0xBF; ++third)
                sequences.push_back(bytesOf({lead, second, third}));
        }
    }
    for (const int lead : {0xF0, 0xF4, 0xF5}) {
        for (int second = 0x80; second <= 0xBF; ++second) {
            for (int third = 0x80; third <= 0xBF; ++third) {
                for (const int fourth : {0x7F, 0x80, 0xBF, 0xC0})
                    sequences.push_back(bytesOf({lead, second, third, fourth}));
            }
        }
    }
    int mismatches = 0;
    for (const QByteArray& bytes : sequences) {
        if (checkReads(Encoding::Utf8, bytes) != qtReadsOneCharacter(Encoding::Utf8, bytes)
            && ++mismatches < 10)
            ADD_FAILURE() << "UTF-8 " << bytes.toHex(' ').constData();
    }

    // Every two-byte and four-byte form of GB18030 (the BMP, the gap after it, the planes above
    // and the codes past them), and four-byte forms cut short.
    sequences.clear();
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int second = 0; second <= 0xFF; ++second)
            sequences.push_back(bytesOf({lead, second}));
        for (int second = 0x30; second <= 0x39; ++second) {
            for (int third = 0x80; third <= 0xFF; ++third) {
                for (int fourth = 0x2F; fourth <= 0x3A; ++fourth)
                    sequences.push_back(bytesOf({lead, second, third, fourth}));
            }
            sequences.push_back(bytesOf({lead, second, '<'}));
        }
    }
    for (const QByteArray& bytes : sequences) {
        // A two-byte prefix of a four-byte form counts as one character to neither.
        if (bytes.size() == 2 && bytes.at(1) >= '0' && bytes.at(1) <= '9')
            continue;
        if (checkReads(Encoding::Gb18030, bytes) != qtReadsOneCharacter(Encoding::Gb18030, bytes)
            && ++mismatches < 10)
            ADD_FAILURE() << "GB18030 " << bytes.toHex(' ').constData();
    }
    EXPECT_EQ(mismatches, 0);
}

struct Reading
{
    qint64 offset;
    qint64 line;
    qint64 column;
    qint64 utf8Line;
    qint64 utf8Column;
    bool utf8;
    bool mostlyUtf8;
    bool unlikeUtf8;

    bool operator==(const Reading& o) const
    {
        return offset == o.offset && line == o.line && column == o.column && utf8Line == o.utf8Line
            && utf8Column == o.utf8Column && utf8 == o.utf8 && mostlyUtf8 == o.mostlyUtf8
            && unlikeUtf8 == o.unlikeUtf8;
    }
};

std::ostream& operator<<(std::ostream& out, const Reading& r)
{
    return out << "failure at " << r.offset << " (" << r.line << ":" << r.column << "), UTF-8 "
               << r.utf8Line << ":" << r.utf8Column << (r.utf8 ? " utf8" : "")
               << (r.mostlyUtf8 ? " mostly" : "") << (r.unlikeUtf8 ? " unlike" : "");
}

Reading readingInPieces(const QByteArray& bytes, Encoding encoding, int piece)
{
    MRWXMLByteCheck check(encoding);
    for (int at = 0; at < bytes.size(); at += piece)
        check.feed(bytes.constData() + at, std::min(piece, bytes.size() - at));
    check.finish();
    const MRWXMLByteCheck::Place failure = check.failure();
    const MRWXMLByteCheck::Place utf8 = check.firstUtf8Fault();
    return {failure.offset, failure.line, failure.column, utf8.line, utf8.column,
        check.readsAsUtf8(), check.readsMostlyAsUtf8(), check.readsUnlikeUtf8()};
}

QByteArray gb(const QString& text)
{
    return QTextCodec::codecForName("GB18030")->fromUnicode(text);
}

// The first bad place, its line and its column in characters, and how the bytes read as UTF-8,
// whatever pieces the bytes come in.
TEST(MRWXMLByteCheck, FindsTheFirstBadPlaceInAnyPieces)
{
    const QByteArray utf8Text = QStringLiteral("<a>\n  <b 名称=\"土建 𠀀\"/>\n").toUtf8();
    const QByteArray gbText = gb(QStringLiteral("<a>\n  <b 名称=\"土建 𠀀\"/>\n"));
    const struct
    {
        const char* label;
        QByteArray bytes;
        Encoding encoding;
        Reading expected;
    } cases[] = {
        {"clean UTF-8", utf8Text + "</a>", Encoding::Utf8, {-1, 0, 0, 0, 0, true, false, false}},
        {"clean GB18030, no UTF-8 in it", gbText + "</a>", Encoding::Gb18030,
            {-1, 0, 0, 2, 6, false, false, true}},
        // The bad byte after a four-byte character on the third line: its column counts it once.
        {"UTF-8 cut short", utf8Text + "<c 名=\"𠀀\xE5\xBB\"/>", Encoding::Utf8,
            {utf8Text.size() + 12, 3, 8, 3, 8, false, true, false}},
        {"GB18030 lead byte before a quote", gbText + gb(QStringLiteral("<c 名=\"𠀀")) + "\x81\"/>",
            Encoding::Gb18030, {gbText.size() + 11, 3, 8, 2, 6, false, false, true}},
        {"GB18030 four bytes that encode nothing", gbText + "\x84\x31\xA5\x30", Encoding::Gb18030,
            {gbText.size(), 3, 1, 2, 6, false, false, true}},
        {"a lead byte at the end", "<a/>\n\xE5", Encoding::Utf8,
            {5, 2, 1, 2, 1, false, false, true}},
        {"a byte-order mark is no column", "\xEF\xBB\xBF<a x=\"\xFF\"/>", Encoding::Utf8,
            {9, 1, 7, 1, 7, false, false, true}},
        // UTF-8 read as GB18030: whole, and with one bad byte among many UTF-8 characters.
        {"UTF-8 read as GB18030", utf8Text + "</a>", Encoding::Gb18030,
            {utf8Text.size() - 6, 2, 16, 0, 0, true, false, false}},
        {"UTF-8 with a stray byte read as GB18030",
            utf8Text.repeated(3) + "\xC3" + utf8Text.repeated(3), Encoding::Gb18030,
            {utf8Text.size() - 6, 2, 16, 7, 1, false, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (int piece : {1, 2, 3, 5, 7, 4096})
            EXPECT_EQ(readingInPieces(c.bytes, c.encoding, piece), c.expected) << piece;
    }
}

// The message of the MRWException that loading throws; empty when it loads.
QString loadError(const QByteArray& data)
{
    try {
        MRWXMLDocument document = createMRWXMLDocument(true, true);
        document.loadFromData(data, QStringLiteral("tender.xml"));
    } catch (const MRWException& e) {
        return e.message();
    }
    return QString();
}

QByteArray declared(const char* encoding)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\n";
}

// A file of many lines before the one that holds `last`, so that it lies beyond the first pieces
// the reader reads.
QByteArray manyLines(const QByteArray& head, const QByteArray& line, const QByteArray& last)
{
    return head + "<r>\n" + line.repeated(3000) + last + "\n</r>\n";
}

// Bytes that are no character fail the load at their place, in every piece of the file; a file
// declared GBK whose text is UTF-8 is refused, with the declaration it needs.
TEST(MRWXMLEncoding, BadBytesFailAtTheirPlace)
{
    const QByteArray gbLine = gb(QStringLiteral("  <清单 名称=\"平整场地\"/>\n"));
    const QByteArray utf8Line = QStringLiteral("  <清单 名称=\"平整场地\"/>\n").toUtf8();
    const QByteArray gbName = gb(QStringLiteral("<清单 名称=\""));
    const QString gbBad = QStringLiteral("These bytes are no GB18030 character, and the file is "
                                         "read as GB18030: its declaration names \"%1\".");
    const QString utf8Bad = QStringLiteral("These bytes are no UTF-8 character, and the file is "
                                           "read as UTF-8: %1.");
    const QString isUtf8 = QStringLiteral(
        "XML file [tender.xml], line 1: The declaration names the encoding \"%1\", but the text "
        "is UTF-8 (every byte outside ASCII is part of a UTF-8 character): declare it as <?xml "
        "version=\"1.0\" encoding=\"UTF-8\"?>.");
    const struct
    {
        const char* label;
        QByteArray bytes;
        QString message; // empty: it loads
    } cases[] = {
        {"clean GB18030", manyLines(declared("GBK"), gbLine, gbLine), QString()},
        {"GB18030, a damaged character late in the file",
            manyLines(declared("GBK"), gbLine, gbName + "\xC6\x3F\"/>"),
            QStringLiteral("line 3003, column 9: ") + gbBad.arg(QStringLiteral("GBK"))},
        {"GB18030, on the first line after the declaration",
            declared("gb2312").trimmed() + "<r a=\"\x80\"/>",
            QStringLiteral("line 1, column 46: ") + gbBad.arg(QStringLiteral("gb2312"))},
        {"GB18030, at the end of a line over many pieces",
            declared("GBK") + "<r a=\"" + gb(QStringLiteral("土")).repeated(20000) + "\x81\x30\"/>",
            QStringLiteral("line 2, column 20007: ") + gbBad.arg(QStringLiteral("GBK"))},
        {"GB18030, in a comment", declared("GB18030") + "<r/><!-- \xFF -->",
            QStringLiteral("line 2, column 10: ") + gbBad.arg(QStringLiteral("GB18030"))},
        {"GB18030, a lead byte at the end", declared("GB18030") + "<r/>\n\x81",
            QStringLiteral("line 3, column 1: ") + gbBad.arg(QStringLiteral("GB18030"))},
        {"U+FFFD written as its bytes", declared("GB18030") + "<r a=\"\x84\x31\xA4\x37\"/>",
            QString()},
        {"UTF-8, a damaged character late in the file",
            manyLines(declared("UTF-8"), utf8Line, "  <清单 名称=\"\xE5\x3F\"/>"),
            QStringLiteral("line 3003, column 11: ")
                + utf8Bad.arg(QStringLiteral("its declaration names \"UTF-8\""))},
        {"UTF-8 without a declaration", manyLines(QByteArray(), utf8Line, "<c a=\"\xC0\xAF\"/>"),
            QStringLiteral("line 3002, column 7: ")
                + utf8Bad.arg(QStringLiteral("it declares no encoding, which makes it UTF-8"))},
        {"UTF-8 with a mark, a character cut short at the end", "\xEF\xBB\xBF<r/>\xE5\xBB",
            QStringLiteral("line 1, column 5: ")
                + utf8Bad.arg(QStringLiteral("its byte-order mark stands for UTF-8"))},
        {"UTF-8 declared GBK", manyLines(declared("GBK"), utf8Line, utf8Line),
            isUtf8.arg(QStringLiteral("GBK"))},
        // Tags in ASCII: GB18030 would read it whole, every text garbled.
        {"UTF-8 declared GB2312, tags in ASCII",
            declared("GB2312") + QStringLiteral("<r a=\"示例综合楼工程\"/>").toUtf8(),
            isUtf8.arg(QStringLiteral("GB2312"))},
        {"UTF-8 declared GBK, with a stray byte",
            manyLines(declared("GBK"), utf8Line, "<c a=\"\xFE\"/>"),
            QStringLiteral("line 3003, column 7: The declaration names the encoding \"GBK\", but "
                           "the text is UTF-8, and these bytes are no UTF-8 character: the file "
                           "is damaged here.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString message = loadError(c.bytes);
        if (c.message.isEmpty())
            EXPECT_EQ(message, QString());
        else if (c.message.startsWith(QLatin1String("XML file")))
            EXPECT_EQ(message, c.message);
        else
            EXPECT_EQ(message, QStringLiteral("XML file [tender.xml], ") + c.message);
    }
}

// Wherever the reader's pieces of the file begin and end, the place is the same.
TEST(MRWXMLEncoding, TheBadPlaceIsFoundAcrossPieces)
{
    const QByteArray head = declared("GB18030") + "<r>\n";
    for (const int boundary : {8192, 16384, 65536, 65536 + 8192}) {
        for (int shift = -4; shift <= 1; ++shift) {
            // Filler lines, then a line whose bad character begins `shift` bytes after the
            // boundary.
            const int lines = (boundary - int(head.size())) / 20 - 1;
            QByteArray bytes = head + QByteArray(19, 'x').append('\n').repeated(lines);
            const QByteArray prefix = gb(QStringLiteral("<c 名=\""));
            const int pad = boundary + shift - int(bytes.size()) - int(prefix.size());
            bytes += prefix + gb(QStringLiteral("土")).repeated(pad / 2) + QByteArray(pad % 2, 'y');
            const int column = 7 + pad / 2 + pad % 2;
            bytes += "\x84\x31\xA5\x30\"/>\n</r>";
            EXPECT_TRUE(loadError(bytes).startsWith(
                QStringLiteral("XML file [tender.xml], line %1, column %2: These bytes are no "
                               "GB18030 character")
                    .arg(lines + 3)
                    .arg(column)))
                << boundary << " " << shift << ": " << loadError(bytes).toStdString();
        }
    }
}

} // namespace
