/*
 * Tests a format that puts a header in front of the content and scrambles just a few short ranges
 * of it. Content below 244 bytes gets a 20-byte header with one range, longer content 52 bytes
 * with five. Decryption checks the header, deciphers the ranges, restores them in place, then
 * moves the body to the front and shortens the device. Helpers run both directions on memory
 * streams, and others read the ranges of a header or write one with ranges of the test's choice.
 * Fixed seeds keep the data repeatable.
 */
#include "TKVFileEnDecryptor.h"

#include "GBlockMemoryStream.h"
#include "MRWException.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>

namespace {

using Ver1 = TKVFileEnDecryptorVer1;

// The output of mt19937 is fixed by the C++ standard, so a seed gives the same bytes on each
// platform.
QByteArray randomBytes(int size, quint32 seed)
{
    std::mt19937 generator(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(generator());
    return bytes;
}

// Opens the stream for reading and writing, holding the bytes.
void fill(GBlockMemoryStream& stream, const QByteArray& bytes)
{
    stream.open(QIODevice::ReadWrite);
    stream.write(bytes);
    // Writing leaves the position at the end, so it goes back to the first byte before the stream
    // is used.
    stream.seek(0);
}

QByteArray encrypted(const QByteArray& plain, quint32 seed = 1)
{
    GBlockMemoryStream device;
    fill(device, plain);
    Ver1 writer;
    // Set before process, since the seed decides which ranges are chosen.
    writer.setRandomSeed(seed);
    writer.process(&device, true);
    return device.buffer();
}

// The answer alone does not prove decryption: it is also true when the signature is there but the
// header check fails. The bytes have to be compared as well.
struct Decrypted
{
    bool answer;
    QByteArray bytes;
};

// The start position lets a test show that the result does not depend on where the device stands.
Decrypted decrypted(const QByteArray& stored, qint64 startPosition = 0)
{
    GBlockMemoryStream device;
    fill(device, stored);
    device.seek(startPosition);
    const bool answer = decryptDevice(&device);
    return {answer, device.buffer()};
}

// The ranges of a stored file, deciphered.
TKVByteRanges storedRanges(const QByteArray& stored)
{
    GBlockMemoryStream device;
    fill(device, stored);
    Ver1 reader;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(reader.verifyHeader(&device));
    // The header holds the ranges enciphered, so they become usable offsets after this call,
    // counted from the start of the body.
    reader.decipherRanges();
    return reader.ranges();
}

// A header written with arbitrary ranges, followed by a body.
QByteArray withHeader(const TKVByteRanges& ranges, const QByteArray& body)
{
    GBlockMemoryStream header;
    header.open(QIODevice::ReadWrite);
    // Takes the ranges as given and writes a matching check, so a test can get an intact header
    // around impossible ranges.
    Ver1().writeHeader(&header, ranges);
    return header.buffer() + body;
}

class EncryptedFileTest : public ::testing::Test
{
protected:
    bool isEncrypted(const QByteArray& bytes)
    {
        // The counter gives each call a file of its own, so no earlier content can be mistaken for
        // the new one.
        const QString path = m_folder.filePath(QStringLiteral("data%1.nux").arg(++m_fileCount));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closed first so that buffered bytes are in the file when it is opened again by its path.
        file.close();
        return isEncryptedFile(path);
    }

    QTemporaryDir m_folder;
    int m_fileCount = 0;
};

// Round trips --------------------------------------------------------------------------------

class RoundTripTest : public EncryptedFileTest, public ::testing::WithParamInterface<int>
{ };

TEST_P(RoundTripTest, RestoresThePlainBytesAndScramblesOnlyTheRanges)
{
    const int size = GetParam();
    // The four additional ranges account for the 32 bytes between the two header lengths.
    const int headerLength = size < 244 ? 20 : 52;
    int longestRange = 0;
    for (quint32 seed : {1u, 2u, 3u}) {
        const QByteArray plain = randomBytes(size, seed);
        const QByteArray stored = encrypted(plain, seed);
        ASSERT_EQ(stored.size(), size + headerLength);
        EXPECT_TRUE(isEncrypted(stored));

        const TKVByteRanges ranges = storedRanges(stored);
        ASSERT_EQ(ranges.size(), headerLength == 20 ? 1 : 5);
        // Marks the offsets that belong to a range, so the loop further down can demand that all
        // others were stored unchanged.
        QByteArray inRange(size, '\0');
        for (const TKVByteRange& range : ranges) {
            longestRange = qMax(longestRange, range.end - range.start);
            for (int j = 0; j < range.end - range.start; ++j) {
                const int offset = range.start + j;
                inRange[offset] = 1;
                // Works both ways: bytes 19, 39 and so on of a range must be equal, and all others
                // must differ. The count starts again at each range, not at the start of the file.
                EXPECT_EQ(stored[headerLength + offset] == plain[offset], (j + 1) % 20 == 0)
                    << "size " << size << ", range offset " << j;
            }
        }
        for (int offset = 0; offset < size; ++offset) {
            if (!inRange[offset]) {
                ASSERT_EQ(stored[headerLength + offset], plain[offset]) << "offset " << offset;
            }
        }

        // Starts in the middle of the device, so decryption has to find the start by itself.
        const Decrypted result = decrypted(stored, stored.size() / 2);
        EXPECT_TRUE(result.answer);
        EXPECT_EQ(result.bytes, plain) << "size " << size;
    }
    if (size >= 4096) {
        EXPECT_GT(longestRange, 40); // the plain bytes at range offsets 19 and 39 were seen
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RoundTripTest,
    ::testing::Values(3, 243, 244, 4095, 4096, 4097, 8193),
    [](const auto& info) { return "bytes" + std::to_string(info.param); });

TEST(EncryptedFormat, MovesTheBodyIn4096BytePiecesOnAQBufferToo)
{
    // Notes the length of each write, which shows the order and size of the steps that the final
    // content hides.
    struct RecordingBuffer : QBuffer
    {
        QVector<qint64> writes;
        qint64 writeData(const char* data, qint64 length) override
        {
            writes.append(length);
            return QBuffer::writeData(data, length);
        }
    };
    const QByteArray plain = randomBytes(10000, 3);
    const QByteArray stored = encrypted(plain);
    QVector<qint64> expected;
    // The ranges are restored first, with one write each, while the body still lies behind its
    // header.
    for (const TKVByteRange& range : storedRanges(stored))
        expected.append(range.end - range.start);
    // The body of 10000 bytes then moves in pieces: 4096 + 4096 + 1808.
    expected << 4096 << 4096 << 1808;

    RecordingBuffer device;
    device.setData(stored);
    device.open(QIODevice::ReadWrite);
    EXPECT_TRUE(decryptDevice(&device));
    EXPECT_EQ(device.writes, expected);
    // Also shows that the device was shortened, as otherwise the last 52 stored bytes would still
    // follow.
    EXPECT_EQ(device.data(), plain);
}

TEST(EncryptedFormat, ScramblingKeepsEveryTwentiethByteAndIsItsOwnInverse)
{
    // On zero bytes, each offset that the scrambling changes is visible as a nonzero byte.
    QByteArray bytes(60, '\0');
    Ver1::scrambleRange(bytes.data(), bytes.size());
    for (int j = 0; j < bytes.size(); ++j)
        EXPECT_EQ(bytes[j] == '\0', (j + 1) % 20 == 0) << "offset " << j;
    EXPECT_EQ(bytes.left(20), bytes.mid(20, 20)); // the index restarts with every key period
    Ver1::scrambleRange(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, QByteArray(60, '\0'));
}

// Writer -------------------------------------------------------------------------------------

TEST(EncryptedFormatWriter, ChoosesOneShortRangeInsideEachSegment)
{
    // 3 is the smallest size accepted, and 243 and 244 lie on the two sides of the step from one
    // range to five.
    for (const qint64 size : {3, 10, 243, 244, 999, 5000, 1000000}) {
        for (quint32 seed = 1; seed <= 20; ++seed) {
            Ver1 writer;
            writer.setRandomSeed(seed);
            const TKVByteRanges ranges = writer.chooseRanges(size);
            const int count = size < 244 ? 1 : 5;
            ASSERT_EQ(ranges.size(), count) << size;
            // Integer division: 244 bytes give five segments of 48, so the last four bytes never
            // belong to a range.
            const qint64 segment = size / count;
            for (int k = 0; k < count; ++k) {
                const TKVByteRange& range = ranges[k];
                EXPECT_GE(range.start, k * segment) << size << " seed " << seed;
                EXPECT_LT(range.start, range.end) << size << " seed " << seed;
                EXPECT_LE(range.end - range.start, 1000) << size << " seed " << seed;
                // Keeps a distance from the next segment, so ranges cannot touch. It also explains
                // the minimum size: with 3 bytes the end must be below 2, which leaves the range
                // from 0 to 1, and with 2 bytes no range would fit.
                EXPECT_LT(range.end, (k + 1) * segment - 1) << size << " seed " << seed;
            }
        }
    }
}

TEST(EncryptedFormatWriter, RefusesContentBelowThreeBytes)
{
    for (const int size : {0, 1, 2}) {
        GBlockMemoryStream device;
        fill(device, QByteArray(size, 'x'));
        EXPECT_THROW(Ver1().process(&device, true), MRWException) << size;
        // The refusal has to come before the first write, so the content is still as it was.
        EXPECT_EQ(device.buffer(), QByteArray(size, 'x'));
    }
}

TEST(EncryptedFormatWriter, UsesItsOwnGenerator)
{
    const QByteArray plain = randomBytes(3000, 5);
    EXPECT_EQ(encrypted(plain, 42), encrypted(plain, 42));
    EXPECT_NE(encrypted(plain, 42), encrypted(plain, 43));

    // Notes the first number after srand(7), seeds again and runs a writer without a seed of its
    // own. If that writer drew from std::rand, the next number would no longer be the first.
    std::srand(7);
    const int expected = std::rand();
    std::srand(7);
    GBlockMemoryStream device;
    fill(device, plain);
    Ver1().process(&device, true);
    EXPECT_EQ(std::rand(), expected);
}

// Header check -------------------------------------------------------------------------------

TEST_F(EncryptedFileTest, AnyChangedHeaderByteFailsTheCheck)
{
    // One size for each header length, so both forms are covered.
    for (const int size : {100, 1000}) {
        const QByteArray stored = encrypted(randomBytes(size, 9));
        const int headerLength = size < 244 ? 20 : 52;
        ASSERT_TRUE(isEncrypted(stored));
        for (int offset = 0; offset < headerLength; ++offset) {
            // Flips a single bit in a fresh copy each time: 160 variants of the short header and
            // 416 of the long one. None may pass, whichever field the bit belongs to.
            for (int bit = 0; bit < 8; ++bit) {
                QByteArray damaged = stored;
                damaged[offset] = char(damaged[offset] ^ (1 << bit));
                EXPECT_FALSE(isEncrypted(damaged)) << "size " << size << ", byte " << offset;
            }
        }
    }
}

TEST_F(EncryptedFileTest, ShortOrMissingFilesAreNotEncrypted)
{
    EXPECT_FALSE(isEncryptedFile(m_folder.filePath(QStringLiteral("missing.nux"))));
    // The path of a directory, which exists but is no file with a header.
    EXPECT_FALSE(isEncryptedFile(m_folder.path()));
    EXPECT_FALSE(isEncryptedFile(QString()));
    for (const int size : {100, 1000}) {
        const QByteArray stored = encrypted(randomBytes(size, 11));
        const int headerLength = size < 244 ? 20 : 52;
        // Stops one byte before the full header, so the longest prefix tried is the hardest one to
        // tell apart.
        for (int length = 0; length < headerLength; ++length)
            EXPECT_FALSE(isEncrypted(stored.left(length))) << length;
    }
}

// Decryption of devices ----------------------------------------------------------------------

TEST(DecryptDevice, AnswersFalseWithoutTheSignature)
{
    const QByteArray stored = encrypted(randomBytes(300, 13));
    QByteArray wrongVersion = stored;
    // The byte at offset 2 takes part in the recognition, so another value makes the file count as
    // foreign.
    wrongVersion[2] = 2;
    for (const QByteArray& bytes :
        {QByteArray(), QByteArray("\x76", 1), QByteArray("plain content"), wrongVersion}) {
        const Decrypted result = decrypted(bytes);
        EXPECT_FALSE(result.answer) << bytes.size();
        EXPECT_EQ(result.bytes, bytes);
    }
    // A null device is answered like one without the signature.
    EXPECT_FALSE(decryptDevice(nullptr));
}

// True here means that the signature was recognised, not that anything was decrypted, so a caller
// has to check the header separately to tell the two apart.
TEST(DecryptDevice, AnswersTrueAndChangesNothingWhenTheCheckFails)
{
    const QByteArray stored = encrypted(randomBytes(300, 17));
    QByteArray wrongCheck = stored;
    // 300 bytes of content have the 52-byte header, so offset 50 still lies inside it.
    wrongCheck[50] = char(wrongCheck[50] ^ 0x80);
    QByteArray unknownMode = stored;
    unknownMode[4] = 4;
    // Four bytes hold the start of the header and nothing more, and 51 bytes are one short of all
    // of it.
    for (const QByteArray& bytes : {wrongCheck, unknownMode, stored.left(4), stored.left(51)}) {
        const Decrypted result = decrypted(bytes);
        EXPECT_TRUE(result.answer) << bytes.size();
        EXPECT_EQ(result.bytes, bytes);
    }
}

TEST(DecryptDevice, FailsWithoutChangeOnRangesOutsideTheBody)
{
    const QByteArray body = randomBytes(300, 19);
    // The body has 300 bytes. The first four cases fail on a single range: an end of 301, a
    // negative start, an empty range and a reversed one. The others have five ranges, with an
    // overlap at 25, a wrong order and a fault in the last one, so all ranges must be checked
    // before the first is restored.
    const TKVByteRanges cases[] = {
        {{10, 301}},
        {{-1, 10}},
        {{10, 10}},
        {{20, 10}},
        {{0, 10}, {20, 30}, {25, 40}, {50, 60}, {70, 80}},
        {{0, 10}, {20, 30}, {40, 50}, {70, 80}, {60, 65}},
        {{0, 10}, {20, 30}, {40, 50}, {60, 70}, {80, 301}},
    };
    for (const TKVByteRanges& ranges : cases) {
        const QByteArray stored = withHeader(ranges, body);
        const Decrypted result = decrypted(stored);
        // False, unlike for a failed header check: here the check passes and the ranges themselves
        // are refused.
        EXPECT_FALSE(result.answer) << ranges.first().start << ", " << ranges.first().end;
        EXPECT_EQ(result.bytes, stored);
    }
    // The body may end right at the last range.
    EXPECT_TRUE(decrypted(withHeader({{10, 300}}, body)).answer);
}

TEST(DecryptDevice, FailsWithoutChangeOnADeviceThatCannotBeShortened)
{
    // A random-access device over a fixed array: it can be read and written, never cut.
    class FixedDevice : public QIODevice
    {
    public:
        explicit FixedDevice(const QByteArray& bytes)
            : m_bytes(bytes)
        {
            // Unbuffered, so each read and write reaches the array at once and the comparison at
            // the end sees the real state.
            open(QIODevice::ReadWrite | QIODevice::Unbuffered);
        }
        qint64 size() const override { return m_bytes.size(); }
        QByteArray m_bytes;

    protected:
        qint64 readData(char* data, qint64 length) override
        {
            // Limited to what is left of the array, so a read at the end gives 0 bytes.
            const qint64 count = qMin(length, m_bytes.size() - pos());
            std::copy_n(m_bytes.constData() + pos(), count, data);
            return count;
        }
        qint64 writeData(const char* data, qint64 length) override
        {
            // Reports an error instead of growing, which keeps the size fixed in both directions.
            if (pos() + length > m_bytes.size())
                return -1;
            std::copy_n(data, length, m_bytes.data() + pos());
            return length;
        }
    };
    const QByteArray stored = encrypted(randomBytes(500, 23));
    FixedDevice device(stored);
    EXPECT_FALSE(decryptDevice(&device));
    // The body could be restored but the surplus at the end never cut off, so the device has to be
    // refused before any byte is written.
    EXPECT_EQ(device.m_bytes, stored);
}

} // namespace
