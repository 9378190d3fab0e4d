#pragma once

#include <QString>
#include <QVector>
#include <array>
#include <random>

class QIODevice;

// A scrambled span of the plain content: bytes start to end - 1.
struct TKVByteRange
{
    qint32 start;
    qint32 end;
};
using TKVByteRanges = QVector<TKVByteRange>;

// Reader and writer of one version of the protected data-file format.
class ITKVFileEnDecryptor
{
public:
    virtual ~ITKVFileEnDecryptor() = default;

    virtual bool verifyHeader(QIODevice* device) = 0;
    virtual void process(QIODevice* device, bool encrypt) = 0;
};

// Version 1: a header of 20 bytes (one range) or 52 bytes (five ranges) before the plain bytes,
// whose ranges are scrambled. Reading needs verifyHeader and then process(device, false) on the
// same object. Failures of process are thrown as MRWException.
class TKVFileEnDecryptorVer1 : public ITKVFileEnDecryptor
{
public:
    static constexpr quint16 Signature = 1910;
    static constexpr quint16 Version = 1;
    static constexpr int OneRangeMode = 2;
    static constexpr int FiveRangeMode = 10;
    static constexpr int OneRangeHeaderLength = 20;
    static constexpr int FiveRangeHeaderLength = 52;
    // Content below this size is written with the one-range header.
    static constexpr qint64 FiveRangeMinimumSize = 244;

    TKVFileEnDecryptorVer1();

    bool verifyHeader(QIODevice* device) override;
    void process(QIODevice* device, bool encrypt) override;

    // Makes the writer's ranges repeatable; by default they are drawn from a clock-seeded
    // generator.
    void setRandomSeed(quint32 seed);

    // The header length of the mode last read, or 0 for a mode this version does not know.
    int headerLength() const;
    // The ranges as they stand in the header last read: enciphered until decipherRanges ran.
    TKVByteRanges ranges() const;

    void decipherRanges();
    void restoreBody(QIODevice* device);

    TKVByteRanges chooseRanges(qint64 size);
    void writeHeader(QIODevice* headerDevice, const TKVByteRanges& ranges);
    void insertHeader(QIODevice* device, QIODevice* headerDevice, const TKVByteRanges& ranges);

    static void scrambleRange(char* bytes, int length);

private:
    char* header();
    const char* header() const;

    std::array<char, FiveRangeHeaderLength> m_fiveRangeHeader {};
    std::array<char, OneRangeHeaderLength> m_oneRangeHeader {};
    int m_mode = 0;
    std::mt19937 m_random;
};

// Whether the file starts with a valid version-1 header. A file that cannot be read is not.
bool isEncryptedFile(const QString& path);

// Restores in place the plain bytes of a seekable, writable in-memory device holding a version-1
// file. False for a device without the version-1 signature or one that cannot be decrypted; a
// device whose header check fails is left as it is and answers true.
bool decryptDevice(QIODevice* device);
