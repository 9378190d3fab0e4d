#include "TKVTenderEncoding.h"

#include <QRegularExpression>
#include <QTextCodec>

#include <memory>

namespace {

// Read as GB18030, as the XML library reads them: files declared GB2312 hold GBK characters.
bool isGbFamily(const QString& name)
{
    for (const char* member : {"GB2312", "GBK", "CP936", "GB18030"}) {
        if (name.compare(QLatin1String(member), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool decodes(QTextCodec* codec, const char* data, int size)
{
    const std::unique_ptr<QTextDecoder> decoder(codec->makeDecoder());
    decoder->toUnicode(data, size);
    return !decoder->hasFailure();
}

int characterCount(const QString& text)
{
    int count = 0;
    for (const QChar c : text)
        count += c.isLowSurrogate() ? 0 : 1;
    return count;
}

struct Position
{
    int line = 0;
    int column = 0;
};

// The first character that does not decode. Lines are split at line feeds, which no character of
// an ASCII-based encoding holds inside it; within the line, the shortest prefix that fails gives
// the place (a prefix that ends inside a character is not a failure yet).
Position firstFailure(QTextCodec* codec, const QByteArray& bytes)
{
    int start = 0;
    for (int line = 1; start < bytes.size(); ++line) {
        const int feed = bytes.indexOf('\n', start);
        const int end = feed < 0 ? bytes.size() : feed + 1;
        const char* data = bytes.constData() + start;
        if (!decodes(codec, data, end - start)) {
            int good = 0; // a prefix that decodes
            int bad = end - start; // a prefix that fails
            while (bad - good > 1) {
                const int middle = good + (bad - good) / 2;
                (decodes(codec, data, middle) ? good : bad) = middle;
            }
            // The characters before the failing byte, less one that the byte may have cut short.
            const std::unique_ptr<QTextDecoder> decoder(codec->makeDecoder());
            const int complete = characterCount(decoder->toUnicode(data, good));
            return {line, complete + 1};
        }
        start = end;
    }
    return {};
}

} // namespace

QString tenderEncodingMismatch(const QByteArray& bytes)
{
    QString declared;
    QString declaration; // how the file says it
    QByteArray body = bytes;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        declared = QStringLiteral("UTF-8");
        declaration = QStringLiteral("the tender's byte-order mark says UTF-8");
        body = bytes.mid(3);
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")
        || bytes.startsWith(QByteArray("\0<", 2)) || bytes.startsWith(QByteArray("<\0", 2))) {
        return QString();
    }
    if (declared.isEmpty()) {
        static const QRegularExpression encoding(
            QStringLiteral("^<\\?xml[^>]*?\\sencoding\\s*=\\s*([\"'])([^\"']*)\\1"));
        const QRegularExpressionMatch match
            = encoding.match(QString::fromLatin1(bytes.left(bytes.indexOf('>') + 1)));
        declared = match.hasMatch() ? match.captured(2) : QStringLiteral("UTF-8");
        declaration = match.hasMatch()
            ? QStringLiteral("the tender declares the encoding \"%1\"").arg(declared)
            : QStringLiteral("the tender declares no encoding, which makes it UTF-8");
    }
    QTextCodec* codec = isGbFamily(declared) ? QTextCodec::codecForName("GB18030")
                                             : QTextCodec::codecForName(declared.toLatin1());
    // UTF-16 and UTF-32 without a mark are not split at line feeds here.
    if (!codec || codec->mibEnum() == 1013 || codec->mibEnum() == 1014 || codec->mibEnum() == 1015
        || (codec->mibEnum() >= 1017 && codec->mibEnum() <= 1019))
        return QString();
    if (decodes(codec, body.constData(), body.size()))
        return QString();

    const Position at = firstFailure(codec, body);
    QString suggestion;
    for (const char* candidate : {"UTF-8", "GB18030"}) {
        QTextCodec* other = QTextCodec::codecForName(candidate);
        if (other != codec && decodes(other, body.constData(), body.size())) {
            suggestion = QLatin1String(candidate);
            break;
        }
    }
    const QString text = QStringLiteral("%1, but its bytes are not %2: line %3, column %4 is the "
                                        "first place that does not read as %2")
                             .arg(declaration, declared)
                             .arg(at.line)
                             .arg(at.column);
    if (suggestion.isEmpty())
        return text
            + QStringLiteral("; correct the declaration to the file's own encoding and "
                             "import it again");
    return text
        + QStringLiteral("; the file reads as %1: declare it in its first line "
                         "(<?xml version=\"1.0\" encoding=\"%1\"?>) and import it again")
              .arg(suggestion);
}
