#pragma once

#include <QString>

#include <cstddef>

// Hashes for tables that a file fills (tag names, table and field names of a model file), under
// a key drawn once per process: with a fixed hash a file can bring thousands of names that all
// land in one slot. Qt's seeded hash does not help, since its CRC and polynomial forms give the
// same collisions whatever the seed. SipHash-1-3, the keyed hash such tables use.
class GKeyedHash
{
public:
    GKeyedHash();
    void add(char16_t unit)
    {
        m_block |= quint64(unit) << (16 * (m_count & 3));
        if ((++m_count & 3) == 0) {
            compress(m_block);
            m_block = 0;
        }
    }
    uint result() const;

    static uint of(const QChar* data, int size);
    static uint of(const QString& text) { return of(text.constData(), text.size()); }

private:
    void compress(quint64 block);

    quint64 m_v0, m_v1, m_v2, m_v3;
    quint64 m_block = 0;
    quint64 m_count = 0;
};

// For std::unordered_map and the like.
struct GKeyedHasher
{
    std::size_t operator()(const QString& text) const { return GKeyedHash::of(text); }
};
