/*
 * Computes a keyed SipHash-1-3 over 16-bit units and folds it to 32 bits. The constructor mixes
 * the process key into the state, add packs four units into each block for compress, and result
 * finishes the hash. Values differ between runs, so they must not be stored.
 */
#include "GKeyedHash.h"

#include <QRandomGenerator>

namespace {

struct Key
{
    quint64 k0;
    quint64 k1;
};

const Key& processKey()
{
    // Drawn once, on first use; a new key per object would give equal texts different hashes.
    static const Key key {
        QRandomGenerator::system()->generate64(), QRandomGenerator::system()->generate64()};
    return key;
}

inline quint64 rotate(quint64 x, int bits) { return (x << bits) | (x >> (64 - bits)); }

inline void sipRound(quint64& v0, quint64& v1, quint64& v2, quint64& v3)
{
    v0 += v1;
    v1 = rotate(v1, 13) ^ v0;
    v0 = rotate(v0, 32);
    v2 += v3;
    v3 = rotate(v3, 16) ^ v2;
    v0 += v3;
    v3 = rotate(v3, 21) ^ v0;
    v2 += v1;
    v1 = rotate(v1, 17) ^ v2;
    v2 = rotate(v2, 32);
}

} // namespace

GKeyedHash::GKeyedHash()
{
    const Key& key = processKey();
    m_v0 = 0x736f6d6570736575ULL ^ key.k0;
    m_v1 = 0x646f72616e646f6dULL ^ key.k1;
    m_v2 = 0x6c7967656e657261ULL ^ key.k0;
    m_v3 = 0x7465646279746573ULL ^ key.k1;
}

void GKeyedHash::compress(quint64 block)
{
    m_v3 ^= block;
    sipRound(m_v0, m_v1, m_v2, m_v3);
    m_v0 ^= block;
}

uint GKeyedHash::result() const
{
    // Finishing on copies leaves the object unchanged, so more units can be added afterwards.
    quint64 v0 = m_v0, v1 = m_v1, v2 = m_v2, v3 = m_v3;
    // At most three units are pending, which leaves the top byte free for the byte length modulo
    // 256: 5 units put 10 there.
    const quint64 last = m_block | ((m_count * 2) << 56);
    v3 ^= last;
    sipRound(v0, v1, v2, v3);
    v0 ^= last;
    v2 ^= 0xff;
    sipRound(v0, v1, v2, v3);
    sipRound(v0, v1, v2, v3);
    sipRound(v0, v1, v2, v3);
    const quint64 hash = v0 ^ v1 ^ v2 ^ v3;
    return uint(hash ^ (hash >> 32));
}

uint GKeyedHash::of(const QChar* data, int size)
{
    GKeyedHash hash;
    for (int i = 0; i < size; ++i)
        hash.add(data[i].unicode());
    return hash.result();
}
