#pragma once

#include <QByteArray>

// Digest of RFC 1321: 16 bytes.
QByteArray md5Digest(const char* bytes, int length);

// DES in ECB mode over the length / 8 whole blocks; key8 holds the 8 key bytes (their low bits,
// the parity bits, are ignored). Bytes after the last whole block are copied unchanged.
QByteArray desEcb(const char* bytes, int length, const QByteArray& key8, bool encrypt);

// Two-key Triple DES (encrypt K1, decrypt K2, encrypt K1) in ECB mode; key16 holds K1 then K2.
// Decryption runs the inverse chain. Bytes after the last whole block are copied unchanged.
QByteArray tripleDesEcb(const char* bytes, int length, const QByteArray& key16, bool encrypt);

// CRC-32/ISO-HDLC, the checksum of zlib and IEEE 802.3.
quint32 crc32Checksum(const char* bytes, int length);
