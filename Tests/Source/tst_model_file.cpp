/*
 * Saves a small model, writes its bytes plain, encrypted or damaged into a temporary folder, and
 * checks what loading them gives. The fixture builds the reference model and its saved bytes once
 * per test, and the tests derive their files from those bytes. A load that succeeds must match the
 * reference and leave the file on disk unchanged. A load that fails must throw MRWException, and
 * for a missing or undecryptable file the message holds the path exactly as it was passed.
 */
#include "Support/TestModels.h"
#include "TKVFileEnDecryptor.h"
#include "TKVModelFile.h"

#include "GBlockMemoryStream.h"
#include "MRWException.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using TestModels::addRow;

class ModelFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        content = TestModels::utilsModel(QStringLiteral("index-dictionary.json"));
        // Row 7, for example, gets the code 010101007 and the factor 0.875; eighths are exact in
        // binary, so the factors carry no rounding error of their own.
        for (int i = 0; i < 40; ++i)
            addRow(content, QStringLiteral("BQIndexMap_TJ"),
                {{QStringLiteral("Code"),
                     QStringLiteral("0101010%1").arg(i, 2, 10, QLatin1Char('0'))},
                    {QStringLiteral("BQIndexDictID"), i}, {QStringLiteral("Factor"), i / 8.0}});
        // One row with a non-ASCII code and a null factor, so the comparison also covers text
        // encoding and empty values.
        addRow(content, QStringLiteral("BQIndexMap_AZ"),
            {{QStringLiteral("Code"), QStringLiteral("安装")},
                {QStringLiteral("Factor"), QVariant()}});
        plainBytes = NUXModelPersistent(content).saveToBytes();
    }

    // The file is closed when the function returns, so the bytes are on disk before a test loads
    // them. Opening for writing truncates, which lets a loop reuse one name. EXPECT is used
    // because ASSERT cannot stand in a function that returns a value.
    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QByteArray encrypted(const QByteArray& plain)
    {
        GBlockMemoryStream device;
        device.open(QIODevice::ReadWrite);
        device.write(plain);
        // Writing leaves the position at the end, so the device is rewound before it is processed
        // in place.
        device.seek(0);
        TKVFileEnDecryptorVer1().process(&device, true);
        return device.buffer();
    }
    // A file that cannot be opened reads as empty, which fails the comparison with the non-empty
    // bytes the tests expect.
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QString backslashed(QString path)
    {
        return path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    }

    QTemporaryDir folder;
    NUXModel content;
    QByteArray plainBytes;
};

TEST_F(ModelFileTest, PlainAndEncryptedFilesGiveTheSameModelWithEitherSeparator)
{
    const QString plain = write(QStringLiteral("plain.NUX"), plainBytes);
    const QByteArray stored = encrypted(plainBytes);
    // If encryption changed nothing, the protected half of the test would merely repeat the plain
    // half.
    ASSERT_NE(stored, plainBytes);
    const QString protectedFile = write(QStringLiteral("protected.NUX"), stored);
    ASSERT_TRUE(isEncryptedFile(protectedFile));

    for (const QString& path :
        {plain, backslashed(plain), protectedFile, backslashed(protectedFile)}) {
        const NUXModel loaded = loadModelFile(path, false);
        QString difference;
        EXPECT_TRUE(nuxModelsEqual(loaded, content, &difference))
            << path.toStdString() << ": " << difference.toStdString();
        // Equal in content but not the same model: loading hands out a model of its own.
        EXPECT_NE(loaded, content);
    }
    EXPECT_EQ(read(protectedFile), stored);
    EXPECT_EQ(read(plain), plainBytes);
}

TEST_F(ModelFileTest, AMissingFileIsNamedInTheMessage)
{
    const QString missing = folder.filePath(QStringLiteral("missing.NUX"));
    // The path is quoted as given, backslashes included; an empty path leaves the brackets empty,
    // and an existing folder does not count as a file.
    const struct
    {
        QString path;
        QString message;
    } cases[] = {
        {missing, QStringLiteral("文件[%1]不存在").arg(missing)},
        {backslashed(missing), QStringLiteral("文件[%1]不存在").arg(backslashed(missing))},
        {QString(), QStringLiteral("文件[]不存在")},
        {folder.path(), QStringLiteral("文件[%1]不存在").arg(folder.path())},
    };
    for (const auto& c : cases) {
        try {
            loadModelFile(c.path, false);
            // Records the failure without leaving the test, so the remaining paths are still
            // tried.
            ADD_FAILURE() << "loaded " << c.path.toStdString();
        } catch (const MRWException& e) {
            EXPECT_EQ(e.message(), c.message);
            EXPECT_EQ(e.code(), -1);
        }
    }
}

TEST_F(ModelFileTest, AProtectedFileThatCannotBeDecryptedFailsWithItsPath)
{
    // A valid header whose range lies beyond the body.
    GBlockMemoryStream header;
    header.open(QIODevice::ReadWrite);
    TKVFileEnDecryptorVer1().writeHeader(&header, {{10, int(plainBytes.size()) + 1}});
    const QString path = write(QStringLiteral("damaged.NUX"), header.buffer() + plainBytes);
    // The header alone makes the file count as encrypted, so the load gets as far as decrypting
    // and fails there.
    ASSERT_TRUE(isEncryptedFile(path));
    try {
        loadModelFile(path, false);
        FAIL() << "loaded";
    } catch (const MRWException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("文件[%1]无法解密").arg(path));
        // The catch also takes derived exceptions; this accepts only MRWException itself.
        EXPECT_EQ(typeid(e), typeid(MRWException));
    }
}

TEST_F(ModelFileTest, FilesThatAreNotProtectedGoToTheLibraryAsTheyAre)
{
    QByteArray badHeader = encrypted(plainBytes);
    // One flipped bit in the header is enough for the file no longer to be recognised as
    // encrypted.
    badHeader[12] = char(badHeader[12] ^ 0x01);
    const QByteArray cases[] = {badHeader, QByteArray("\x76"), QByteArray("plain text")};
    for (const QByteArray& bytes : cases) {
        const QString path = write(QStringLiteral("other.NUX"), bytes);
        ASSERT_FALSE(isEncryptedFile(path));
        EXPECT_THROW(loadModelFile(path, false), MRWException) << bytes.size();
        EXPECT_EQ(read(path), bytes);
    }
}

} // namespace
