#include "GBlockMemoryStream.h"
#include "GIStreamImpl.h"
#include "MRWException.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(GBlockMemoryStream, GrowsSeeksAndTruncates)
{
    GBlockMemoryStream stream;
    ASSERT_TRUE(stream.open(QIODevice::ReadWrite));
    EXPECT_EQ(stream.write("hello world"), 11);
    EXPECT_EQ(stream.size(), 11);

    ASSERT_TRUE(stream.seek(6));
    EXPECT_EQ(stream.read(5), QByteArray("world"));
    EXPECT_TRUE(stream.atEnd());

    // A write past the end leaves zeros in the gap.
    ASSERT_TRUE(stream.seek(13));
    stream.write("!");
    EXPECT_EQ(stream.buffer(), QByteArray("hello world\0\0!", 14));

    // Truncating below the position moves it to the new end; reads see the new content at once.
    stream.setSize(5);
    EXPECT_EQ(stream.pos(), 5);
    ASSERT_TRUE(stream.seek(0));
    EXPECT_EQ(stream.readAll(), QByteArray("hello"));
    stream.setSize(7);
    EXPECT_EQ(stream.buffer(), QByteArray("hello\0\0", 7));
    EXPECT_FALSE(stream.seek(-1));
}

TEST(GBlockMemoryStream, LoadsAWholeFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data.nux"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("content");
    file.close();

    GBlockMemoryStream stream;
    stream.loadFromFile(QString(path).replace(QLatin1Char('/'), QLatin1Char('\\')));
    EXPECT_TRUE(stream.isOpen());
    EXPECT_TRUE(stream.isWritable());
    EXPECT_EQ(stream.pos(), 0);
    EXPECT_EQ(stream.readAll(), QByteArray("content"));

    const QString missing = folder.filePath(QStringLiteral("missing.nux"));
    try {
        stream.loadFromFile(missing);
        FAIL() << "no exception";
    } catch (const MRWException& e) {
        EXPECT_TRUE(e.message().contains(missing)) << qPrintable(e.message());
    }
    EXPECT_EQ(stream.buffer(), QByteArray("content")); // a failed load changes nothing
}

TEST(GIStreamImpl, ReadsSeeksAndStatsTheDevice)
{
    GBlockMemoryStream device;
    device.open(QIODevice::ReadWrite);
    device.write("0123456789");
    device.seek(0);
    GStreamRef stream = createIStream(&device);

    char buffer[16] = {};
    quint32 read = 0;
    EXPECT_EQ(stream->Read(buffer, 4, &read), G_S_OK);
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(QByteArray(buffer, 4), QByteArray("0123"));

    quint64 position = 0;
    EXPECT_EQ(stream->Seek(2, G_STREAM_SEEK_CUR, &position), G_S_OK);
    EXPECT_EQ(position, 6u);
    EXPECT_EQ(stream->Read(buffer, 16, &read), G_S_FALSE); // fewer than asked: the end
    EXPECT_EQ(QByteArray(buffer, static_cast<int>(read)), QByteArray("6789"));

    EXPECT_EQ(stream->Seek(-3, G_STREAM_SEEK_END, &position), G_S_OK);
    EXPECT_EQ(position, 7u);
    EXPECT_EQ(stream->Seek(-1, G_STREAM_SEEK_SET, &position), G_E_FAIL);
    EXPECT_EQ(device.pos(), 7); // a refused seek moves nothing
    EXPECT_EQ(stream->Seek(0, G_STREAM_SEEK_SET, nullptr), G_S_OK);
    EXPECT_EQ(stream->Read(nullptr, 1, &read), G_E_FAIL);

    GStreamStat stat;
    EXPECT_EQ(stream->Stat(&stat), G_S_OK);
    EXPECT_EQ(stat.size, 10u);
}

TEST(GIStreamImpl, CountsReferences)
{
    GBlockMemoryStream device;
    IStream* stream = new GIStreamImpl(&device);
    EXPECT_EQ(stream->AddRef(), 2u);
    {
        GStreamRef held(stream); // takes over one of the two
        GStreamRef copy = held;
        EXPECT_EQ(stream->AddRef(), 4u);
        EXPECT_EQ(stream->Release(), 3u);
    }
    // The holders gave their two back; the last Release deletes the stream (checked by the
    // sanitizer build).
    EXPECT_EQ(stream->Release(), 0u);
}

} // namespace
