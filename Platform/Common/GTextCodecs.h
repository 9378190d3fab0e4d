#pragma once

#include <QByteArray>
#include <QString>

class QTextCodec;

// "The local 8-bit code page": the codec of the machine's locale. The log file and the debug box
// use it.
QTextCodec* localCodec();
// The codec in which texts kept in encoded form inside tender files (Base64 descriptions and the
// like) are written: GB18030, whatever the machine's locale.
QTextCodec* gb18030Codec();
QString decodeGb18030(const QByteArray& bytes);
// A Base64 text holding GB18030 bytes, decoded to text; an empty text when the Base64 is broken.
QString base64DecodeText(const QString& text);
