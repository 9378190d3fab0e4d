/*
 * Finds the encoding a tender claims, from a UTF-8 byte-order mark, else from its XML declaration,
 * else UTF-8 by default, and tests the bytes against that claim. The result is one sentence for
 * the user, or an empty text when there is nothing to report. A single byte check answers for both
 * GB18030 and UTF-8, and the order of the questions put to it decides whether the advice is to
 * change the declaration or to get another copy.
 */
#include "TKVTenderEncoding.h"

#include "MRWXMLByteCheck.h"

#include <QRegularExpression>
#include <QTextCodec>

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

QString place(const MRWXMLByteCheck::Place& at, const char* encoding)
{
    return QStringLiteral("line %1, column %2 is the first place that does not read as %3")
        .arg(at.line)
        .arg(at.column)
        .arg(QLatin1String(encoding));
}

QString declareIt(const char* encoding)
{
    return QStringLiteral("declare it in its first line (<?xml version=\"1.0\" encoding=\"%1\"?>) "
                          "and import it again")
        .arg(QLatin1String(encoding));
}

const QString damaged = QStringLiteral("import a sound copy of the tender");

} // namespace

QString tenderEncodingMismatch(const QByteArray& bytes)
{
    QString declared;
    QString declaration; // how the file says it
    // With a mark, the three mark bytes are cut off, so the places in the message count from the
    // text after it.
    QByteArray body = bytes;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        declared = QStringLiteral("UTF-8");
        declaration = QStringLiteral("the tender's byte-order mark says UTF-8");
        body = bytes.mid(3);
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")
        || bytes.startsWith(QByteArray("\0<", 2)) || bytes.startsWith(QByteArray("<\0", 2))) {
        // UTF-16, with a mark or seen from the zero byte beside the first "<". The length 2 is
        // given because a zero byte would end a plain C string.
        return QString();
    }
    if (declared.isEmpty()) {
        static const QRegularExpression encoding(
            QStringLiteral("^<\\?xml[^>]*?\\sencoding\\s*=\\s*([\"'])([^\"']*)\\1"));
        // Latin-1 turns each byte into one character, so this cannot fail on foreign bytes.
        // Without a ">" the text searched is empty and the default, UTF-8, applies.
        const QRegularExpressionMatch match
            = encoding.match(QString::fromLatin1(bytes.left(bytes.indexOf('>') + 1)));
        declared = match.hasMatch() ? match.captured(2) : QStringLiteral("UTF-8");
        declaration = match.hasMatch()
            ? QStringLiteral("the tender declares the encoding \"%1\"").arg(declared)
            : QStringLiteral("the tender declares no encoding, which makes it UTF-8");
    }
    const bool gb = isGbFamily(declared);
    // 106 is the registered number of UTF-8, so its aliases pass as well as the exact name.
    QTextCodec* codec = QTextCodec::codecForName(declared.toLatin1());
    // Other encodings are left to the XML library's message.
    if (!gb && (!codec || codec->mibEnum() != 106))
        return QString();

    // One pass reads the bytes as GB18030 and as UTF-8.
    const MRWXMLByteCheck check = MRWXMLByteCheck::of(body, MRWXMLByteCheck::Encoding::Gb18030);
    const bool gbReads = !check.failure().isValid();
    if (gb) {
        // UTF-8 is asked about before gbReads, because the bytes of Chinese UTF-8 text can often
        // also be read as GB18030, only as other characters.
        if (check.readsAsUtf8())
            return QStringLiteral(
                "%1, but its text is UTF-8 (every byte outside ASCII is part of a "
                "UTF-8 character): %2")
                .arg(declaration, declareIt("UTF-8"));
        if (check.readsMostlyAsUtf8())
            return QStringLiteral(
                "%1, but its text is UTF-8, and %2: the file is damaged there; %3")
                .arg(declaration, place(check.firstUtf8Fault(), "UTF-8"), damaged);
        if (gbReads)
            return QString();
        return QStringLiteral("%1, but its bytes are not GB18030: %2; it does not read as UTF-8 "
                              "either, so the file is damaged there; %3")
            .arg(declaration, place(check.failure(), "GB18030"), damaged);
    }

    if (!check.firstUtf8Fault().isValid())
        return QString();
    const QString text = QStringLiteral("%1, but its bytes are not UTF-8: %2")
                             .arg(declaration, place(check.firstUtf8Fault(), "UTF-8"));
    // Reading as GB18030 is not enough to advise that declaration; the text must also be unlike
    // UTF-8, else the cases below call it damaged.
    if (gbReads && check.readsUnlikeUtf8())
        return text + QStringLiteral("; the file reads as GB18030: ") + declareIt("GB18030");
    if (check.readsMostlyAsUtf8())
        return text + QStringLiteral("; the rest of it is UTF-8, so the file is damaged there; ")
            + damaged;
    if (gbReads)
        return text
            + QStringLiteral("; other parts of it are UTF-8, which GB18030 would garble: the file "
                             "mixes encodings or is damaged there; ")
            + damaged;
    return text
        + QStringLiteral("; it does not read as GB18030 either, so the file is damaged there; ")
        + damaged;
}
