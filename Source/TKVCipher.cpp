/*
 * Implements MD5, single DES, two-key Triple DES and CRC-32 over plain byte ranges. The public
 * functions at the end drive the helpers in the unnamed namespace. Both DES entry points check the
 * key length, expand the key once into sixteen subkeys, then let processBlocks run a per-block
 * lambda over a copy of the input. MD5 folds 64-byte blocks into a four-word state that carries
 * over from block to block, so blocks must go in order. The functions share nothing but constant
 * tables, and byte order matters throughout: MD5 is little-endian, DES big-endian.
 */
#include "TKVCipher.h"

#include "MRWException.h"

#include <QtEndian>
#include <algorithm>
#include <array>

namespace {

// MD5 ----------------------------------------------------------------------------------------

constexpr std::array<quint32, 64> kMd5Constants = {0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee,
    0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be,
    0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa,
    0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c,
    0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05,
    0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039,
    0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1, 0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1,
    0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Four rotation counts for each round of sixteen steps, used in turn. Step 17 is in round 1 with i
// % 4 = 1, so it reads entry 5 and rotates by 9.
constexpr std::array<int, 16> kMd5Shifts
    = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

using Md5State = std::array<quint32, 4>;

// The count must lie between 1 and 31, because shifting a 32-bit value by 32 is undefined. The
// shift table stays within 4 to 23.
quint32 rotateLeft(quint32 value, int count) { return (value << count) | (value >> (32 - count)); }

// Folds exactly 64 readable bytes into the state. A shorter last piece must be padded by the
// caller first, as md5Digest does.
void md5Block(Md5State& state, const uchar* block)
{
    std::array<quint32, 16> words {};
    for (int i = 0; i < 16; ++i)
        words[i] = qFromLittleEndian<quint32>(block + 4 * i);

    // The steps work on copies, because the old state is still needed for the additions after the
    // loop.
    quint32 a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        quint32 f = 0;
        int index = 0;
        // Each round has its own mixing function and its own order of reading the sixteen words.
        // The second round starts at word 1 (5 * 16 + 1 = 81), the third at word 5 (3 * 32 + 5 =
        // 101) and the fourth at word 0 (7 * 48 = 336), all modulo 16.
        switch (i / 16) {
        case 0:
            f = (b & c) | (~b & d);
            index = i;
            break;
        case 1:
            f = (d & b) | (~d & c);
            index = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            index = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            index = (7 * i) % 16;
            break;
        }
        // This sum needs the old a, so it comes before the registers move along. The old b is
        // saved in c before b itself changes.
        f += a + kMd5Constants[i] + words[index];
        a = d;
        d = c;
        c = b;
        b += rotateLeft(f, kMd5Shifts[(i / 16) * 4 + i % 4]);
    }
    // Adding the previous state makes the block function one-way; without it the steps could be
    // run backwards.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

// DES ----------------------------------------------------------------------------------------

// Bit numbers count from 1 at the most significant bit, as the standard lists them.
constexpr std::array<quint8, 64> kInitialPermutation
    = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4, 62, 54, 46, 38, 30, 22, 14, 6,
        64, 56, 48, 40, 32, 24, 16, 8, 57, 49, 41, 33, 25, 17, 9, 1, 59, 51, 43, 35, 27, 19, 11, 3,
        61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

// The inverse of the initial permutation: that table sends input bit 58 to place 1, and entry 58
// here is 1, which sends it back.
constexpr std::array<quint8, 64> kFinalPermutation
    = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31, 38, 6, 46, 14, 54, 22, 62, 30,
        37, 5, 45, 13, 53, 21, 61, 29, 36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
        34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9, 49, 17, 57, 25};

// Widens 32 bits to 48 by using the edge bits of every group of four twice, so neighbouring
// S-boxes share input bits.
constexpr std::array<quint8, 48> kExpansion
    = {32, 1, 2, 3, 4, 5, 4, 5, 6, 7, 8, 9, 8, 9, 10, 11, 12, 13, 12, 13, 14, 15, 16, 17, 16, 17,
        18, 19, 20, 21, 20, 21, 22, 23, 24, 25, 24, 25, 26, 27, 28, 29, 28, 29, 30, 31, 32, 1};

// Spreads the four output bits of each S-box over different boxes of the next round.
constexpr std::array<quint8, 32> kRoundPermutation = {16, 7, 20, 21, 29, 12, 28, 17, 1, 15, 23, 26,
    5, 18, 31, 10, 2, 8, 24, 14, 32, 27, 3, 9, 19, 13, 30, 6, 22, 11, 4, 25};

// Picks 56 of the 64 key bits and leaves out bits 8, 16 and so on up to 64, the parity bits. The
// first 28 entries form half c, the last 28 half d.
constexpr std::array<quint8, 56> kKeyChoice1 = {57, 49, 41, 33, 25, 17, 9, 1, 58, 50, 42, 34, 26,
    18, 10, 2, 59, 51, 43, 35, 27, 19, 11, 3, 60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7, 62, 54,
    46, 38, 30, 22, 14, 6, 61, 53, 45, 37, 29, 21, 13, 5, 28, 20, 12, 4};

// Picks the 48 subkey bits out of the 56 bits of c followed by d.
constexpr std::array<quint8, 48> kKeyChoice2
    = {14, 17, 11, 24, 1, 5, 3, 28, 15, 6, 21, 10, 23, 19, 12, 4, 26, 8, 16, 7, 27, 20, 13, 2, 41,
        52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// The shifts add up to 28, a full turn of a 28-bit half, so c and d end where they started.
constexpr std::array<int, 16> kKeyShifts = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

// Each box: four rows of sixteen columns.
constexpr quint8 kSBoxes[8][64] = {
    {14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7, 0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11,
        9, 5, 3, 8, 4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0, 15, 12, 8, 2, 4, 9, 1, 7,
        5, 11, 3, 14, 10, 0, 6, 13},
    {15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10, 3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10,
        6, 9, 11, 5, 0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15, 13, 8, 10, 1, 3, 15, 4,
        2, 11, 6, 7, 12, 0, 5, 14, 9},
    {10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8, 13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14,
        12, 11, 15, 1, 13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7, 1, 10, 13, 0, 6, 9, 8,
        7, 4, 15, 14, 3, 11, 5, 2, 12},
    {7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15, 13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12,
        1, 10, 14, 9, 10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4, 3, 15, 0, 6, 10, 1, 13,
        8, 9, 4, 5, 11, 12, 7, 2, 14},
    {2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9, 14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10,
        3, 9, 8, 6, 4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14, 11, 8, 12, 7, 1, 14, 2,
        13, 6, 15, 0, 9, 10, 4, 5, 3},
    {12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11, 10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14,
        0, 11, 3, 8, 9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6, 4, 3, 2, 12, 9, 5, 15,
        10, 11, 14, 1, 7, 6, 0, 8, 13},
    {4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1, 13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12,
        2, 15, 8, 6, 1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2, 6, 11, 13, 8, 1, 4, 10,
        7, 9, 5, 0, 15, 14, 2, 3, 12},
    {13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7, 1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11,
        0, 14, 9, 2, 7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8, 2, 1, 14, 7, 4, 10, 8,
        13, 15, 12, 9, 0, 3, 5, 6, 11},
};

// Builds the output from its top bit down, one bit for each table entry, and leaves it
// right-aligned in N bits. inputBits must be the width the table counts in: bit 1 of a 64-bit
// input is reached by a shift of 63, bit 1 of a 32-bit input by 31.
template<std::size_t N>
quint64 permute(quint64 input, int inputBits, const std::array<quint8, N>& table)
{
    quint64 output = 0;
    for (const quint8 bit : table)
        output = (output << 1) | ((input >> (inputBits - bit)) & 1);
    return output;
}

using DesSubkeys = std::array<quint64, 16>;

// Reads exactly eight bytes from key8 without a check of its own; callers run requireKeyLength
// first.
DesSubkeys desSubkeys(const char* key8)
{
    const quint64 key = qFromBigEndian<quint64>(key8);
    const quint64 halves = permute(key, 64, kKeyChoice1);
    quint32 c = quint32(halves >> 28) & 0x0FFFFFFF;
    quint32 d = quint32(halves) & 0x0FFFFFFF;
    DesSubkeys subkeys {};
    for (int round = 0; round < 16; ++round) {
        // Rotates within 28 bits, one place at a time: the shift by 27 brings the top bit round to
        // the bottom, and the mask drops what spills into bit 28.
        for (int shift = 0; shift < kKeyShifts[round]; ++shift) {
            c = ((c << 1) | (c >> 27)) & 0x0FFFFFFF;
            d = ((d << 1) | (d >> 27)) & 0x0FFFFFFF;
        }
        subkeys[round] = permute((quint64(c) << 28) | d, 56, kKeyChoice2);
    }
    return subkeys;
}

// The round function: expand the half, mix in the subkey, replace each six bits by four through
// the boxes, then permute. It need not be invertible, since desBlock only ever XORs its result.
quint32 feistel(quint32 half, quint64 subkey)
{
    const quint64 mixed = permute(half, 32, kExpansion) ^ subkey;
    quint32 substituted = 0;
    for (int box = 0; box < 8; ++box) {
        // Box 0 takes the top six bits. The outer two bits give the row and the middle four the
        // column: 101101 is row 3, column 6, so box 0 reads entry 54, which is 1.
        const int six = int(mixed >> (42 - 6 * box)) & 0x3F;
        const int row = ((six & 0x20) >> 4) | (six & 1);
        const int column = (six >> 1) & 0x0F;
        substituted = (substituted << 4) | kSBoxes[box][row * 16 + column];
    }
    return quint32(permute(substituted, 32, kRoundPermutation));
}

// Encryption and decryption are the same sixteen rounds; only the order of the subkeys is
// reversed.
quint64 desBlock(quint64 block, const DesSubkeys& subkeys, bool encrypt)
{
    const quint64 permuted = permute(block, 64, kInitialPermutation);
    quint32 left = quint32(permuted >> 32);
    quint32 right = quint32(permuted);
    for (int round = 0; round < 16; ++round) {
        const quint32 next = left ^ feistel(right, subkeys[encrypt ? round : 15 - round]);
        left = right;
        right = next;
    }
    // The halves are joined in swapped order, which undoes the exchange of the last round. Without
    // this, running the subkeys backwards would not restore the block.
    return permute((quint64(right) << 32) | left, 64, kFinalPermutation);
}

// Applies the transform to each whole block of eight bytes and returns a result as long as the
// input. With 20 bytes, two blocks are transformed and bytes 16 to 19 stay as they were.
template<typename BlockFunction>
QByteArray processBlocks(const char* bytes, int length, BlockFunction transform)
{
    // The copy keeps the caller's bytes untouched. A negative length is raised to 0, since
    // QByteArray would take it as a request to measure a zero-terminated string.
    QByteArray result(bytes, qMax(length, 0));
    char* data = result.data();
    for (int offset = 0; offset + 8 <= result.size(); offset += 8)
        qToBigEndian(transform(qFromBigEndian<quint64>(data + offset)), data + offset);
    return result;
}

// Must run before desSubkeys, which reads raw key bytes and would run past the end of a shorter
// key.
void requireKeyLength(const QByteArray& key, int length)
{
    if (key.size() != length)
        throw MRWException(
            QStringLiteral("DES key of %1 bytes, expected %2").arg(key.size()).arg(length));
}

// CRC-32 -------------------------------------------------------------------------------------

constexpr std::array<quint32, 256> makeCrcTable()
{
    // Entry i is the CRC of the single byte i, worked out bit by bit with the lowest bit first.
    // For i = 128 seven plain shifts leave 1, and the eighth step gives 0xEDB88320.
    std::array<quint32, 256> table {};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? 0xEDB88320u ^ (value >> 1) : value >> 1;
        table[i] = value;
    }
    return table;
}

// Built at compile time, so there is no set-up call and no start-up order to respect.
constexpr std::array<quint32, 256> kCrcTable = makeCrcTable();

} // namespace

// Whole blocks are hashed straight from the input; only the remainder is copied, into a padded
// tail. A negative length counts as empty input.
QByteArray md5Digest(const char* bytes, int length)
{
    length = qMax(length, 0);
    Md5State state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    const auto* data = reinterpret_cast<const uchar*>(bytes);
    int offset = 0;
    for (; offset + 64 <= length; offset += 64)
        md5Block(state, data + offset);

    // The tail, the 0x80 marker and the bit length fill one or two last blocks.
    std::array<uchar, 128> tail {};
    // Between 0 and 63, so the marker always fits into the tail array.
    const int rest = length - offset;
    std::copy(data + offset, data + length, tail.begin());
    tail[rest] = 0x80;
    // The marker and the length need nine bytes after the rest. With 55 bytes left, 55 + 1 + 8
    // fills one block exactly; with 56, a second block is needed.
    const int tailLength = rest < 56 ? 64 : 128;
    // The length is counted in bits and covers the message without its padding. It is widened
    // before the multiplication so that the product cannot overflow an int.
    qToLittleEndian<quint64>(quint64(length) * 8, tail.data() + tailLength - 8);
    for (int block = 0; block < tailLength; block += 64)
        md5Block(state, tail.data() + block);

    QByteArray digest(16, Qt::Uninitialized);
    for (int i = 0; i < 4; ++i)
        qToLittleEndian(state[i], digest.data() + 4 * i);
    return digest;
}

// Equal input blocks give equal output blocks, as ECB does not chain them. Nothing is padded or
// stripped, so padding is the caller's affair. A key that is not 8 bytes long throws MRWException
// before any data is processed.
QByteArray desEcb(const char* bytes, int length, const QByteArray& key8, bool encrypt)
{
    requireKeyLength(key8, 8);
    const DesSubkeys subkeys = desSubkeys(key8.constData());
    return processBlocks(
        bytes, length, [&](quint64 block) { return desBlock(block, subkeys, encrypt); });
}

// Throws MRWException unless the key has 16 bytes. If both key halves are equal, the first two
// steps cancel out and the result is that of single DES.
QByteArray tripleDesEcb(const char* bytes, int length, const QByteArray& key16, bool encrypt)
{
    requireKeyLength(key16, 16);
    const DesSubkeys first = desSubkeys(key16.constData());
    const DesSubkeys second = desSubkeys(key16.constData() + 8);
    return processBlocks(bytes, length, [&](quint64 block) {
        // The innermost call runs first. Negating the flag for the middle step serves both
        // directions: encrypt, decrypt, encrypt one way and decrypt, encrypt, decrypt the other.
        return desBlock(
            desBlock(desBlock(block, first, encrypt), second, !encrypt), first, encrypt);
    });
}

// Handles one byte per table lookup. The register starts with all bits set and is inverted at the
// end; a length of 0 or less skips the loop and gives 0.
quint32 crc32Checksum(const char* bytes, int length)
{
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 0; i < length; ++i)
        crc = kCrcTable[(crc ^ uchar(bytes[i])) & 0xFF] ^ (crc >> 8);
    return ~crc;
}
