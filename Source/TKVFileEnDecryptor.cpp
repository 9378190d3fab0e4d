/*
 * Turns plain content into the version-1 protected format and back, in place on a QIODevice.
 * Writing draws one or five byte ranges, builds a checksummed header with an enciphered range
 * block on a separate stream, scrambles those ranges in the content and shifts the content to put
 * the header in front. Reading goes the other way: verifyHeader loads the header, decipherRanges
 * opens its range block, and restoreBody unscrambles, closes the gap and shortens the device. The
 * reading steps share m_mode and the header buffers, so their order matters.
 */
#include "TKVFileEnDecryptor.h"

#include "GBlockMemoryStream.h"
#include "MRWException.h"
#include "TKVCipher.h"
#include "TKVFileFormatSettings.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

namespace {

// Build settings: see TENDERINTAKE_SCRAMBLE_KEY and TENDERINTAKE_KEY_SEED.
constexpr quint8 kScrambleKey[] = {TENDERINTAKE_SCRAMBLE_KEY_BYTES};
constexpr quint8 kKeySeed[] = {TENDERINTAKE_KEY_SEED_BYTES};
static_assert(sizeof(kScrambleKey) == 20, "the scrambling key has 20 characters");
static_assert(sizeof(kKeySeed) == 24, "the key seed has 24 bytes");

constexpr int kKeyPeriod = int(sizeof(kScrambleKey));
// Signature and version take two bytes each and the mode four, so the ranges start at 8. With the
// check at the end, one range gives 8 + 8 + 4 = 20 bytes and five give 8 + 40 + 4 = 52.
constexpr int kRangeBlockOffset = 8;
constexpr int kCheckLength = 4;
constexpr int kMaxRangeLength = 1000;
// The body moves in pieces of this size, never as one copy of the whole device.
constexpr qint64 kPieceSize = 4096;
// A multiple of the key's period, so that every piece of a range starts at key index 0.
constexpr int kScramblePieceSize = 200 * kKeyPeriod;

int headerLengthOfMode(int mode)
{
    switch (mode) {
    case TKVFileEnDecryptorVer1::OneRangeMode:
        return TKVFileEnDecryptorVer1::OneRangeHeaderLength;
    case TKVFileEnDecryptorVer1::FiveRangeMode:
        return TKVFileEnDecryptorVer1::FiveRangeHeaderLength;
    default:
        return 0;
    }
}

// Enciphers or deciphers, in place, the range block of a header of the given length.
void cipherRangeBlock(char* header, int headerLength, bool encrypt)
{
    // The block is 8 or 40 bytes, whole 8-byte DES blocks, so the result can replace the input
    // without changing the header's length.
    const QByteArray key
        = md5Digest(reinterpret_cast<const char*>(kKeySeed), int(sizeof(kKeySeed)));
    const int blockLength = headerLength - kRangeBlockOffset - kCheckLength;
    const QByteArray block = tripleDesEcb(header + kRangeBlockOffset, blockLength, key, encrypt);
    std::copy(block.cbegin(), block.cend(), header + kRangeBlockOffset);
}

quint32 storedCheck(const char* header, int headerLength)
{
    return qFromLittleEndian<quint32>(header + headerLength - kCheckLength);
}

// The checksum covers the range block as enciphered and leaves out its own four bytes, so a header
// can be checked before anything is deciphered.
quint32 computedCheck(const char* header, int headerLength)
{
    return crc32Checksum(header, headerLength - kCheckLength);
}

bool readAt(QIODevice* device, qint64 offset, char* bytes, qint64 length)
{
    return device->seek(offset) && device->read(bytes, length) == length;
}

// Every failed access is thrown, so that a device is never silently left half-processed.
void requireReadAt(QIODevice* device, qint64 offset, char* bytes, qint64 length)
{
    if (!readAt(device, offset, bytes, length))
        throw MRWException(QStringLiteral("Cannot read %1 bytes at offset %2 of the data file")
                               .arg(length)
                               .arg(offset));
}

void requireWriteAt(QIODevice* device, qint64 offset, const char* bytes, qint64 length)
{
    if (!device->seek(offset) || device->write(bytes, length) != length)
        throw MRWException(QStringLiteral("Cannot write %1 bytes at offset %2 of the data file")
                               .arg(length)
                               .arg(offset));
}

// Scrambles or unscrambles a span, since the XOR is its own inverse. Each piece restarts the key
// at index 0, which matches one unbroken pass only because a full piece is 4000 bytes, or 200 key
// periods.
void scrambleAt(QIODevice* device, qint64 offset, qint64 length)
{
    QByteArray piece(int(qMin<qint64>(length, kScramblePieceSize)), Qt::Uninitialized);
    for (qint64 done = 0; done < length;) {
        const int count = int(qMin<qint64>(length - done, kScramblePieceSize));
        requireReadAt(device, offset + done, piece.data(), count);
        TKVFileEnDecryptorVer1::scrambleRange(piece.data(), count);
        requireWriteAt(device, offset + done, piece.constData(), count);
        done += count;
    }
}

// Moves length bytes within the device, piece by piece, in the direction in which no piece
// overwrites bytes that have not moved yet.
void moveBytes(QIODevice* device, qint64 from, qint64 to, qint64 length)
{
    std::array<char, kPieceSize> piece;
    // With 10000 bytes, a move towards the start copies the pieces at 0, 4096 and 8192; a move
    // towards the end copies those at 5904, 1808 and 0. The shift is only a header's length, so
    // neighbouring pieces overlap and the wrong order would destroy bytes still to be read.
    const bool towardsStart = to < from;
    for (qint64 moved = 0; moved < length;) {
        const qint64 count = qMin(kPieceSize, length - moved);
        const qint64 offset = towardsStart ? moved : length - moved - count;
        requireReadAt(device, from + offset, piece.data(), count);
        requireWriteAt(device, to + offset, piece.data(), count);
        moved += count;
    }
}

// QIODevice has no way to shorten a device; these are the in-memory devices that have one.
bool canTruncate(QIODevice* device)
{
    return dynamic_cast<GBlockMemoryStream*>(device) || dynamic_cast<QBuffer*>(device);
}

void truncate(QIODevice* device, qint64 size)
{
    if (auto* stream = dynamic_cast<GBlockMemoryStream*>(device)) {
        stream->setSize(size);
    } else if (auto* buffer = dynamic_cast<QBuffer*>(device)) {
        // The array is resized without the QBuffer moving its own position, so a position past the
        // new end is pulled back to it.
        const qint64 position = qMin(buffer->pos(), size);
        buffer->buffer().resize(int(size));
        buffer->seek(position);
    }
}

// Accepts non-empty, ascending ranges inside the plain content; previousEnd starts at 0, so a
// negative start fails too. Ranges 0 to 5 and 5 to 9 may touch because the end is exclusive, but
// overlapping ones would have their shared bytes XORed twice.
bool rangesFit(const TKVByteRanges& ranges, qint64 plainSize)
{
    qint64 previousEnd = 0;
    for (const TKVByteRange& range : ranges) {
        if (range.start < previousEnd || range.start >= range.end || range.end > plainSize)
            return false;
        previousEnd = range.end;
    }
    return true;
}

bool hasVersion1Signature(QIODevice* device)
{
    std::array<char, 4> bytes {}; // bytes past the end read as 0
    if (!device->seek(0))
        return false;
    device->read(bytes.data(), qint64(bytes.size()));
    return qFromLittleEndian<quint16>(bytes.data()) == TKVFileEnDecryptorVer1::Signature
        && qFromLittleEndian<quint16>(bytes.data() + 2) == TKVFileEnDecryptorVer1::Version;
}

} // namespace

TKVFileEnDecryptorVer1::TKVFileEnDecryptorVer1()
    : m_random(quint32(std::chrono::system_clock::now().time_since_epoch().count()))
{ }

void TKVFileEnDecryptorVer1::setRandomSeed(quint32 seed) { m_random.seed(seed); }

char* TKVFileEnDecryptorVer1::header() { return const_cast<char*>(std::as_const(*this).header()); }

const char* TKVFileEnDecryptorVer1::header() const
{
    switch (m_mode) {
    case OneRangeMode:
        return m_oneRangeHeader.data();
    case FiveRangeMode:
        return m_fiveRangeHeader.data();
    default:
        return nullptr;
    }
}

int TKVFileEnDecryptorVer1::headerLength() const { return headerLengthOfMode(m_mode); }

// Replaces whatever header an earlier call left in the object. m_mode and the buffer keep the new
// values even when the check fails, so the result, not headerLength, tells whether process may
// follow.
bool TKVFileEnDecryptorVer1::verifyHeader(QIODevice* device)
{
    if (!device)
        return false;
    std::array<char, 4> mode {};
    m_mode = readAt(device, 4, mode.data(), qint64(mode.size()))
        ? qFromLittleEndian<qint32>(mode.data())
        : 0;
    const int length = headerLength();
    if (length == 0)
        return false;
    char* bytes = header();
    std::fill(bytes, bytes + length, '\0');
    return readAt(device, 0, bytes, length)
        && computedCheck(bytes, length) == storedCheck(bytes, length);
}

// Decrypting relies on the state verifyHeader left, and because the range block is deciphered in
// place, each decryption needs a new verifyHeader first. With an unknown mode it does nothing.
// Encrypting uses neither m_mode nor the header buffers.
void TKVFileEnDecryptorVer1::process(QIODevice* device, bool encrypt)
{
    if (!encrypt) {
        decipherRanges();
        restoreBody(device);
        return;
    }
    if (!device)
        throw MRWException(QStringLiteral("No device to encrypt"));
    // The ranges and the header are finished before the device is changed, so content of an
    // unsuitable size is refused untouched.
    const TKVByteRanges chosen = chooseRanges(device->size());
    GBlockMemoryStream headerDevice;
    headerDevice.open(QIODevice::ReadWrite);
    writeHeader(&headerDevice, chosen);
    insertHeader(device, &headerDevice, chosen);
}

TKVByteRanges TKVFileEnDecryptorVer1::ranges() const
{
    TKVByteRanges result;
    const int length = headerLength();
    // A 20-byte header yields the offset 8, a 52-byte one 8, 16, 24, 32 and 40. For an unknown
    // mode the length is 0, so the loop does not run and the null header is not read.
    for (int offset = kRangeBlockOffset; offset < length - kCheckLength; offset += 8) {
        const char* pair = header() + offset;
        result.append({qFromLittleEndian<qint32>(pair), qFromLittleEndian<qint32>(pair + 4)});
    }
    return result;
}

void TKVFileEnDecryptorVer1::decipherRanges()
{
    if (const int length = headerLength())
        cipherRangeBlock(header(), length, false);
}

void TKVFileEnDecryptorVer1::restoreBody(QIODevice* device)
{
    const int length = headerLength();
    if (length == 0)
        return;
    if (!device)
        throw MRWException(QStringLiteral("No device to decrypt"));
    // Nothing is touched until the whole header is known to fit the device.
    const qint64 plainSize = device->size() - length;
    const TKVByteRanges scrambled = ranges();
    if (plainSize < 0 || !rangesFit(scrambled, plainSize))
        throw MRWException(
            QStringLiteral("The encrypted data file names byte ranges outside its content"));
    if (!canTruncate(device))
        throw MRWException(
            QStringLiteral("The encrypted data file is not on a device that can be shortened"));

    // Ranges count from the start of the plain content, which still lies behind the header, hence
    // the added length. In a 120-byte device, 100 plain bytes then move from 20 to 0, and the cut
    // drops the stale last 20.
    for (const TKVByteRange& range : scrambled)
        scrambleAt(device, length + range.start, range.end - range.start);
    moveBytes(device, length, 0, plainSize);
    truncate(device, plainSize);
}

TKVByteRanges TKVFileEnDecryptorVer1::chooseRanges(qint64 size)
{
    // Below 3 bytes a segment has no two distinct offsets to draw.
    if (size < 3)
        throw MRWException(QStringLiteral("Content of %1 bytes is too short to encrypt").arg(size));
    if (size > std::numeric_limits<qint32>::max())
        throw MRWException(QStringLiteral("Content of %1 bytes is too long to encrypt").arg(size));

    const int boundCount = size < FiveRangeMinimumSize ? OneRangeMode : FiveRangeMode;
    // For 300 bytes there are 10 bounds in 5 segments of 60; for 100 bytes, 2 bounds in one
    // segment of 100. Each segment supplies both ends of one range.
    const qint64 segment = (2 * size) / boundCount;
    QVector<qint64> bounds;
    // Draws a value from low to high - 1 that is not taken yet. One such value must be free, or
    // the loop does not end.
    const auto drawNew = [&](qint64 low, qint64 high) {
        qint64 value = 0;
        do {
            value = low + qint64(m_random() % quint64(high - low));
        } while (bounds.contains(value));
        bounds.append(value);
        return value;
    };
    for (int k = 0; k < boundCount / 2; ++k) {
        const qint64 low = k * segment;
        const qint64 high = (k + 1) * segment - 1;
        const qint64 start = drawNew(low, high);
        // The second bound may fall on either side of the first, at most 1000 away and in the same
        // segment. With 300 bytes, k = 1 and a start of 100, it comes from 60 to 118.
        drawNew(qMax(start - kMaxRangeLength, low), qMin(start + kMaxRangeLength, high));
    }
    // The segments do not overlap, so sorting puts the two bounds of each one side by side, and
    // the pairs become ascending, non-empty ranges that rangesFit accepts.
    std::sort(bounds.begin(), bounds.end());

    TKVByteRanges result;
    for (int i = 0; i < bounds.size(); i += 2)
        result.append({qint32(bounds[i]), qint32(bounds[i + 1])});
    return result;
}

void TKVFileEnDecryptorVer1::writeHeader(QIODevice* headerDevice, const TKVByteRanges& ranges)
{
    const int mode = ranges.size() * 2;
    const int length = headerLengthOfMode(mode);
    if (length == 0)
        throw MRWException(
            QStringLiteral("A header holds 1 or 5 ranges, not %1").arg(ranges.size()));

    QByteArray bytes(length, '\0');
    char* data = bytes.data();
    qToLittleEndian(Signature, data);
    qToLittleEndian(Version, data + 2);
    qToLittleEndian<qint32>(mode, data + 4);
    for (int i = 0; i < ranges.size(); ++i) {
        qToLittleEndian(ranges[i].start, data + kRangeBlockOffset + 8 * i);
        qToLittleEndian(ranges[i].end, data + kRangeBlockOffset + 8 * i + 4);
    }
    cipherRangeBlock(data, length, true);
    // The check is taken after the enciphering because verifyHeader computes it over the
    // enciphered block.
    qToLittleEndian(computedCheck(data, length), data + length - kCheckLength);
    requireWriteAt(headerDevice, 0, data, length);
}

void TKVFileEnDecryptorVer1::insertHeader(
    QIODevice* device, QIODevice* headerDevice, const TKVByteRanges& ranges)
{
    const qint64 size = device->size();
    const qint64 length = headerDevice->size();
    // Scrambling comes before the move, while the ranges' offsets still match the device.
    for (const TKVByteRange& range : ranges)
        scrambleAt(device, range.start, range.end - range.start);
    requireWriteAt(device, size, QByteArray(int(length), '\0').constData(), length);
    moveBytes(device, 0, length, size);

    QByteArray bytes(int(length), Qt::Uninitialized);
    requireReadAt(headerDevice, 0, bytes.data(), length);
    requireWriteAt(device, 0, bytes.constData(), length);
}

void TKVFileEnDecryptorVer1::scrambleRange(char* bytes, int length)
{
    // Every twentieth byte stays as it is: the key's last character is never used.
    for (int j = 0; j < length; ++j) {
        if ((j + 1) % kKeyPeriod != 0)
            bytes[j] = char(bytes[j] ^ kScrambleKey[j % kKeyPeriod]);
    }
}

bool isEncryptedFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 2)
        return false;
    return hasVersion1Signature(&file) && TKVFileEnDecryptorVer1().verifyHeader(&file);
}

bool decryptDevice(QIODevice* device)
{
    // Exceptions from process, such as the one for ranges outside the content, become the answer
    // false here.
    try {
        if (!device || device->size() < 2 || !hasVersion1Signature(device))
            return false;
        TKVFileEnDecryptorVer1 decryptor;
        if (decryptor.verifyHeader(device))
            decryptor.process(device, false);
        return true;
    } catch (...) {
        return false;
    }
}
