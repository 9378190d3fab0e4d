/*
 * Stores a loaded document's characters and names. Values pass through `storeValue`, which
 * reserves room in the arena, copies or decodes into it and commits the part used. Names get a
 * number from `intern`, the index shared by `m_names` and `m_hashes`, and `find` searches the same
 * slots behind a cache keyed by address. That cache also remembers absent names, so the tree's
 * names must be interned before `find` is asked for them.
 */
#include "MRWXMLTree.h"

#include "MRWXML.h"

#include "GKeyedHash.h"

#include <cstring>
#include <string>

namespace MRWXMLStorage {

// Does not move the free end: a second call before `commit` may return the same place.
char16_t* CharArena::reserve(quint32 size)
{
    // The limit is 262144 / 16 = 16384 characters.
    if (size > ownChunkChars) {
        m_chunks.emplace_back(new char16_t[size]);
        return m_chunks.back().get();
    }
    // What is left of the old chunk is given up, fewer than 16384 characters, while slices already
    // in it stay valid.
    if (size > m_left) {
        m_chunks.emplace_back(new char16_t[chunkChars]);
        m_free = m_chunks.back().get();
        m_left = chunkChars;
    }
    return m_free;
}

void CharArena::commit(char16_t* start, quint32 used)
{
    // Only a slice of the shared chunk moves its free end; an own chunk is simply kept.
    if (start == m_free) {
        m_free += used;
        m_left -= used;
    }
}

Text CharArena::store(const QChar* data, quint32 size)
{
    if (size == 0)
        return {nullptr, 0};
    char16_t* start = reserve(size);
    std::memcpy(start, data, size * sizeof(char16_t));
    commit(start, size);
    return {start, size};
}

// Linear probing from the hash's slot. It ends at a free slot, which always exists because
// `internNew` keeps the table at most half full.
template<typename Name>
quint32 NameTable::lookup(const Name& name, uint hash) const
{
    if (m_slots.empty())
        return noIndex;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const quint32 id = m_slots[slot];
        if (id == noIndex)
            return noIndex;
        if (m_hashes[id] == hash && m_names[id] == name)
            return id;
    }
}

quint32 NameTable::intern(const QStringRef& name)
{
    const int size = name.size();
    const QChar* chars = name.unicode();
    // For "ab" this is (2 * 31 + 97 * 7 + 98) % 128 = 71. An empty name has no first or last
    // character to read, hence slot 0.
    const std::size_t recentSlot = size == 0
        ? 0
        : (std::size_t(size) * 31 + chars[0].unicode() * 7u + chars[size - 1].unicode())
            % m_recent.size();
    const quint32 recent = m_recent[recentSlot];
    if (recent != noIndex && m_names[recent].size() == size
        && std::memcmp(m_names[recent].constData(), chars, std::size_t(size) * sizeof(QChar)) == 0)
        return recent;
    const quint32 id = internNew(name);
    // When the table is full this stores noIndex, which the next call takes for an empty slot.
    m_recent[recentSlot] = id;
    return id;
}

quint32 NameTable::internNew(const QStringRef& name)
{
    const uint hash = GKeyedHash::of(name.unicode(), name.size());
    const quint32 found = lookup(name, hash);
    if (found != noIndex)
        return found;
    // Tested after the lookup, so names already held still get their number when the table is
    // full.
    if (m_names.size() >= std::size_t(MRWXMLMaxNames))
        return noIndex;
    // With 64 slots, the 33rd name doubles the table (66 > 64). The first name creates it.
    if ((m_names.size() + 1) * 2 > m_slots.size())
        grow();
    const quint32 id = static_cast<quint32>(m_names.size());
    m_names.push_back(name.toString());
    m_hashes.push_back(hash);
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = hash & mask;
    while (m_slots[slot] != noIndex)
        slot = (slot + 1) & mask;
    m_slots[slot] = id;
    return id;
}

namespace {

// A slot of NameTable::m_known: the address shifted by three (user-space addresses take 47 bits
// and static texts are aligned to 8), then the number plus one (0: an empty slot; all ones: no
// element or attribute has the name).
constexpr int numberBits = 20;
constexpr quint64 numberMask = (quint64(1) << numberBits) - 1;
constexpr quint64 absentNumber = numberMask;

} // namespace

// Only static strings are cached by address; the memory of another string may be freed and reused
// for a different name.
quint32 NameTable::find(const QString& name) const
{
    const QStringData* data = const_cast<QString&>(name).data_ptr();
    if (!data->ref.isStatic())
        return lookup(name, GKeyedHash::of(name));
    const quint64 address = quint64(quintptr(data)) >> 3;
    // The entry leaves 44 bits for the address; a larger one would lose its top bits, so it goes
    // uncached.
    if (address >> (64 - numberBits))
        return lookup(name, GKeyedHash::of(name));
    // The top 8 bits of the product pick one of the 256 slots. Two addresses sharing a slot just
    // overwrite each other's entry.
    std::atomic<quint64>& slot = m_known[(address * Q_UINT64_C(0x9E3779B97F4A7C15)) >> 56];
    const quint64 entry = slot.load(std::memory_order_relaxed);
    if (entry && (entry >> numberBits) == address) {
        const quint64 number = entry & numberMask;
        return number == absentNumber ? noIndex : quint32(number - 1);
    }
    const quint32 id = lookup(name, GKeyedHash::of(name));
    // A number that would reach the absent mark is returned but not cached.
    if (id == noIndex || id + 1 < absentNumber)
        slot.store((address << numberBits) | (id == noIndex ? absentNumber : id + 1),
            std::memory_order_relaxed);
    return id;
}

// Numbers stay the same; only slots are refilled, from the stored hashes. Names are unique, so
// none need comparing.
void NameTable::grow()
{
    std::vector<quint32> slots(m_slots.empty() ? 64 : m_slots.size() * 2, noIndex);
    const std::size_t mask = slots.size() - 1;
    for (quint32 id = 0; id < m_names.size(); ++id) {
        std::size_t slot = m_hashes[id] & mask;
        while (slots[slot] != noIndex)
            slot = (slot + 1) & mask;
        slots[slot] = id;
    }
    m_slots.swap(slots);
}

namespace {

// Decodes one level of character and entity references; the result is never longer than the
// input. References it does not know stay as they are.
quint32 decodeReferenceLevel(const QChar* in, quint32 size, char16_t* out)
{
    // Output is not scanned again, so "&amp;lt;" becomes "&lt;" and not "<".
    quint32 written = 0;
    for (quint32 i = 0; i < size;) {
        const char16_t c = in[i].unicode();
        if (c != u'&') {
            out[written++] = c;
            ++i;
            continue;
        }
        quint32 semicolon = i + 1;
        // Stops 13 characters past the ampersand at the latest, so a name has at most 12 and a
        // stray ampersand costs little.
        while (semicolon < size && semicolon - i <= 12 && in[semicolon] != QLatin1Char(';'))
            ++semicolon;
        bool decoded = false;
        if (semicolon < size && in[semicolon] == QLatin1Char(';')) {
            const QString name(in + i + 1, static_cast<int>(semicolon - i - 1));
            char32_t code = 0;
            if (name == QLatin1String("amp"))
                code = u'&';
            else if (name == QLatin1String("lt"))
                code = u'<';
            else if (name == QLatin1String("gt"))
                code = u'>';
            else if (name == QLatin1String("quot"))
                code = u'"';
            else if (name == QLatin1String("apos"))
                code = u'\'';
            else if (name.startsWith(QLatin1Char('#')) && name.size() > 1) {
                bool ok = false;
                const bool hex = name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X');
                const QStringRef digits = name.midRef(hex ? 2 : 1);
                // toUInt would accept a leading plus sign, so signs are ruled out first; `ok` then
                // stays false.
                const uint value = digits.isEmpty() || digits.at(0) == QLatin1Char('+')
                        || digits.at(0) == QLatin1Char('-')
                    ? 0
                    : digits.toUInt(&ok, hex ? 16 : 10);
                // Zero, surrogates and values past 0x10FFFF leave `code` at 0, and the reference
                // is kept as text.
                if (ok && value > 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF))
                    code = value;
            }
            if (code != 0) {
                // "&#x1F600;" takes 9 characters and yields two, D83D DE00, so the output still
                // fits.
                if (code > 0xFFFF) {
                    out[written++] = QChar::highSurrogate(code);
                    out[written++] = QChar::lowSurrogate(code);
                } else {
                    out[written++] = static_cast<char16_t>(code);
                }
                i = semicolon + 1;
                decoded = true;
            }
        }
        // Only the ampersand is copied, so a reference further on is still found: "&x&lt;" gives
        // "&x<".
        if (!decoded) {
            out[written++] = c;
            ++i;
        }
    }
    return written;
}

} // namespace

Text storeValue(MRWXMLTree& tree, const char16_t* data, quint32 size, bool decodeReferences)
{
    if (!decodeReferences || !std::char_traits<char16_t>::find(data, size, u'&'))
        return tree.arena.store(reinterpret_cast<const QChar*>(data), size);
    // The input's size is enough room. "a &lt; b" reserves 8 characters and commits 5; in a shared
    // chunk the other 3 remain free.
    char16_t* start = tree.arena.reserve(size);
    const quint32 used = decodeReferenceLevel(reinterpret_cast<const QChar*>(data), size, start);
    tree.arena.commit(start, used);
    return {start, used};
}

} // namespace MRWXMLStorage
