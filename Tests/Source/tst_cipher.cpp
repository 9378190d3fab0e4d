/*
 * Checks the digest, the two DES ciphers and the checksum against fixed known answers, so that a
 * changed bit fails against a constant and not merely against the code's own inverse. Test vectors
 * are written as hex text and become bytes through the local helpers. Both cipher functions take
 * the data, its length, the key and a flag, where true enciphers and false deciphers. The tests
 * share no state and can run in any order.
 */
#include "TKVCipher.h"

#include "MRWException.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char* digits) { return QByteArray::fromHex(digits); }

QByteArray md5Hex(const QByteArray& message)
{
    return md5Digest(message.constData(), message.size()).toHex();
}

TEST(Md5Digest, MatchesTheTestSuiteOfRfc1321)
{
    const struct
    {
        const char* message;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
            "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
            "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // The message becomes a QByteArray that ends at its first zero byte, so a vector in this table
    // cannot contain one.
    for (const auto& c : cases)
        EXPECT_EQ(md5Hex(c.message), c.digest) << c.message;
}

TEST(Md5Digest, PadsLengthsAroundTheBlockBoundary)
{
    // 55 bytes fit the length in one final block, 56 and 64 need a second one.
    EXPECT_EQ(md5Hex(QByteArray(55, 'a')), "ef1772b6dff9a122358552954ad0df65");
    // 56 bytes, one marker byte and eight length bytes make 65, one more than a block holds.
    EXPECT_EQ(md5Hex(QByteArray(56, 'a')), "3b0c8ac703f828b04c6c197006d17218");
    // The message fills its block exactly, so the second block is padding alone.
    EXPECT_EQ(md5Hex(QByteArray(64, 'a')), "014842d480b571495a4a0363793f7367");
}

TEST(DesEcb, MatchesPublishedVectorsBothWays)
{
    const struct
    {
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        {"0123456789ABCDEF", "0123456789ABCDE7", "C95744256A5ED31D"},
        {"0101010101010101", "95F8A5E5DD31D900", "8000000000000000"},
    };
    for (const auto& c : cases) {
        const QByteArray plain = hex(c.plain);
        const QByteArray cipher = hex(c.cipher);
        // Each direction starts from the published bytes, not from the other's output, so two
        // errors that cancel out still show.
        EXPECT_EQ(desEcb(plain.constData(), 8, hex(c.key), true), cipher) << c.key;
        EXPECT_EQ(desEcb(cipher.constData(), 8, hex(c.key), false), plain) << c.key;
    }
}

TEST(TripleDesEcb, MatchesThePublishedTwoKeyVector)
{
    const QByteArray key = hex("0123456789ABCDEFFEDCBA9876543210");
    const QByteArray plain = hex("0123456789ABCDE7");
    const QByteArray cipher = hex("7F1D0A77826B8AFF");
    EXPECT_EQ(tripleDesEcb(plain.constData(), 8, key, true), cipher);
    EXPECT_EQ(tripleDesEcb(cipher.constData(), 8, key, false), plain);
}

TEST(TripleDesEcb, ProcessesEachWholeBlockOnItsOwnAndCopiesTheTail)
{
    const QByteArray key = hex("0123456789ABCDEFFEDCBA9876543210");
    const QByteArray plain = hex("0123456789ABCDE7") + hex("0123456789ABCDE7") + "xyz";
    const QByteArray result = tripleDesEcb(plain.constData(), plain.size(), key, true);
    // Equal plain blocks give equal cipher blocks, so nothing is chained; the three bytes left
    // over pass through unchanged and the length stays 19.
    EXPECT_EQ(result, hex("7F1D0A77826B8AFF7F1D0A77826B8AFF") + "xyz");
}

TEST(TripleDesEcb, WithEqualHalvesIsSingleDes)
{
    // With equal halves, the encrypt-decrypt-encrypt sequence collapses to one encryption, so the
    // first single DES vector above must come out.
    const QByteArray plain = hex("0123456789ABCDEF");
    EXPECT_EQ(tripleDesEcb(plain.constData(), 8, hex("133457799BBCDFF1133457799BBCDFF1"), true),
        hex("85E813540F0AB405"));
}

TEST(TripleDesEcb, RefusesAKeyOfTheWrongLength)
{
    const QByteArray plain(8, '\0');
    // Eight bytes are a valid key for desEcb but half of what is needed here. The data is one
    // whole block, so the key is the sole cause.
    EXPECT_THROW(tripleDesEcb(plain.constData(), 8, hex("0123456789ABCDEF"), true), MRWException);
    EXPECT_THROW(desEcb(plain.constData(), 8, QByteArray(), true), MRWException);
}

TEST(Crc32Checksum, MatchesTheCheckValue)
{
    EXPECT_EQ(crc32Checksum("123456789", 9), 0xCBF43926u);
    // For empty input the start value and the final inversion cancel out.
    EXPECT_EQ(crc32Checksum("", 0), 0u);
    EXPECT_EQ(crc32Checksum("The quick brown fox jumps over the lazy dog", 43), 0x414FA339u);
}

} // namespace
