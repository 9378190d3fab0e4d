#include "GTextCodecs.h"

#include "GCommon.h"

#include <QTextCodec>

QTextCodec* localCodec() { return QTextCodec::codecForLocale(); }

QTextCodec* gb18030Codec()
{
    static QTextCodec* const codec = QTextCodec::codecForName("GB18030");
    return codec;
}

QString decodeGb18030(const QByteArray& bytes) { return gb18030Codec()->toUnicode(bytes); }

QString base64DecodeText(const QString& text)
{
    // Base64 is ASCII: a character outside Latin-1 makes the text invalid, as it should.
    return decodeGb18030(base64Decode(text.toLatin1()));
}
