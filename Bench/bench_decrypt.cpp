// Decrypting a large in-memory data file against a plain copy of the same bytes. The decryption
// moves the whole body towards the start, so it should cost about one copy, and at worst two.

#include "GBlockMemoryStream.h"
#include "TKVFileEnDecryptor.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <random>

namespace {

constexpr int kContentSize = 50 * 1000 * 1000;
constexpr int kRuns = 5;
constexpr qint64 kPieceSize = 4096;

// Counts what reaches the bytes, to show the pieces the body moves in.
class CountingStream : public GBlockMemoryStream
{
public:
    qint64 writes = 0;
    qint64 largestWrite = 0;

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        ++writes;
        largestWrite = std::max(largestWrite, size);
        return GBlockMemoryStream::writeData(data, size);
    }
};

void fill(GBlockMemoryStream& stream, const QByteArray& bytes)
{
    stream.open(QIODevice::ReadWrite);
    stream.write(bytes);
    stream.seek(0);
}

template<typename Function>
double seconds(Function function)
{
    const auto start = std::chrono::steady_clock::now();
    function();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    std::mt19937 generator(1);
    QByteArray plain(kContentSize, Qt::Uninitialized);
    std::generate(plain.begin(), plain.end(), [&] { return char(generator()); });

    QByteArray stored;
    double encryptTime = 0;
    {
        GBlockMemoryStream device;
        fill(device, plain);
        encryptTime = seconds([&] { TKVFileEnDecryptorVer1().process(&device, true); });
        stored = device.buffer();
    }

    double decryptTime = 1e9;
    double copyTime = 1e9;
    double memcpyTime = 1e9;
    qint64 writes = 0;
    qint64 largestWrite = 0;
    QByteArray copy(stored.size(), '\0');
    for (int run = 0; run < kRuns; ++run) {
        CountingStream device;
        fill(device, stored);
        device.writes = 0;
        device.largestWrite = 0;
        bool decrypted = false;
        decryptTime = std::min(decryptTime, seconds([&] { decrypted = decryptDevice(&device); }));
        if (!decrypted || device.buffer() != plain) {
            std::printf("decryption failed\n");
            return 1;
        }
        writes = device.writes;
        largestWrite = device.largestWrite;

        // The plain copy: the same bytes from one in-memory device into another, piece by piece.
        GBlockMemoryStream source;
        fill(source, stored);
        // Targets are allocated and touched beforehand, as the decrypted device is.
        GBlockMemoryStream target;
        target.open(QIODevice::ReadWrite);
        target.setSize(stored.size());
        target.seek(0);
        copyTime = std::min(copyTime, seconds([&] {
            std::array<char, kPieceSize> piece;
            for (qint64 count; (count = source.read(piece.data(), kPieceSize)) > 0;)
                target.write(piece.data(), count);
        }));
        if (target.buffer() != stored) {
            std::printf("copy failed\n");
            return 1;
        }

        memcpyTime = std::min(
            memcpyTime, seconds([&] { std::copy(stored.cbegin(), stored.cend(), copy.begin()); }));
    }

    const double ratio = copyTime / decryptTime;
    std::printf("content %d bytes, best of %d runs\n", kContentSize, kRuns);
    std::printf("encrypt (one run)   %8.2f ms\n", encryptTime * 1e3);
    std::printf("decrypt             %8.2f ms  (%lld writes, largest %lld bytes)\n",
        decryptTime * 1e3, static_cast<long long>(writes), static_cast<long long>(largestWrite));
    std::printf("plain device copy   %8.2f ms  (4096-byte pieces)\n", copyTime * 1e3);
    std::printf("plain memory copy   %8.2f ms  (one copy of the buffer)\n", memcpyTime * 1e3);
    std::printf("decrypt speed / device copy speed: %.2f (goal: at least 0.50)\n", ratio);
    std::printf("decrypt speed / memory copy speed: %.2f\n", memcpyTime / decryptTime);
    return ratio >= 0.5 && largestWrite <= kPieceSize ? 0 : 1;
}
