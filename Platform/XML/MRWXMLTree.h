#pragma once

// Storage of a loaded document, private to the XML library.
//
// One load may build millions of elements and attributes, so nothing here is allocated per node:
// elements, attributes and texts live in chunked arrays addressed by index, names are interned
// once, and every attribute value and text is a slice of one append-only character arena. Chunks
// never move, so a slice stays valid for the life of the tree, and growth never copies.

#include <QString>
#include <QStringRef>

class QIODevice;

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace MRWXMLStorage {

constexpr quint32 noIndex = 0xFFFFFFFFu;

// An append-only array of trivially constructible items in fixed chunks of 2^Shift items.
template<typename T, int Shift>
class ChunkedArray
{
public:
    static constexpr quint32 chunkSize = 1u << Shift;

    quint32 size() const { return m_size; }
    T& operator[](quint32 index) { return m_chunks[index >> Shift][index & (chunkSize - 1)]; }
    const T& operator[](quint32 index) const
    {
        return m_chunks[index >> Shift][index & (chunkSize - 1)];
    }
    // The index of the new item; noIndex when the array is full.
    quint32 append(const T& item)
    {
        if (m_size == noIndex)
            return noIndex;
        if ((m_size >> Shift) == m_chunks.size())
            m_chunks.emplace_back(new T[chunkSize]); // left uninitialised: filled as appended
        (*this)[m_size] = item;
        return m_size++;
    }

private:
    std::vector<std::unique_ptr<T[]>> m_chunks;
    quint32 m_size = 0;
};

// A slice of the arena.
struct Text
{
    const char16_t* data;
    quint32 size;
};

// Append-only UTF-16 storage for attribute values and texts.
class CharArena
{
public:
    // Room for up to `size` characters; commit() then says how many were used.
    char16_t* reserve(quint32 size);
    void commit(char16_t* start, quint32 used);
    Text store(const QChar* data, quint32 size);

private:
    static constexpr quint32 chunkChars = 1u << 18;
    // A value larger than this gets a chunk of its own, so that the free end of a shared chunk
    // never wastes more than this much.
    static constexpr quint32 ownChunkChars = chunkChars / 16;

    std::vector<std::unique_ptr<char16_t[]>> m_chunks;
    char16_t* m_free = nullptr;
    quint32 m_left = 0;
};

// Tag and attribute names, each held once and known by its number. The names come from the file:
// they are hashed with GKeyedHash.
class NameTable
{
public:
    // The number of the name; noIndex when the table already holds MRWXMLMaxNames names.
    quint32 intern(const QStringRef& name);
    // The number of the name, noIndex when no element or attribute of the tree has it.
    quint32 find(const QString& name) const;
    const QString& name(quint32 id) const { return m_names[id]; }
    quint32 size() const { return quint32(m_names.size()); }

private:
    template<typename Name>
    quint32 lookup(const Name& name, uint hash) const;
    quint32 internNew(const QStringRef& name);
    void grow();

    std::vector<QString> m_names;
    std::vector<uint> m_hashes;
    std::vector<quint32> m_slots; // open addressing, a power of two in size; noIndex is free
    // The name last interned in each slot, picked by the length and two characters: sibling
    // elements bring the same names again, and comparing one costs less than hashing it.
    std::array<quint32, 128> m_recent = filledWithNoIndex();
    static std::array<quint32, 128> filledWithNoIndex()
    {
        std::array<quint32, 128> slots;
        slots.fill(noIndex);
        return slots;
    }
    // Names passed as static texts, by the address of their data, which never moves nor changes:
    // the readers ask for the same few attribute names again and again. Each slot packs the
    // address and the number into one word, so that readers on several threads see a whole entry
    // or none.
    mutable std::array<std::atomic<quint64>, 256> m_known {};
};

struct Element
{
    quint32 tag;
    quint32 parent;
    quint32 firstChild;
    quint32 nextSibling;
    quint32 firstAttribute;
    quint32 attributeCount;
    quint32 text; // index into texts, noIndex when the element has none
};

struct Attribute
{
    quint32 name;
    quint32 size;
    const char16_t* value;
};

} // namespace MRWXMLStorage

class MRWXMLTree
{
public:
    MRWXMLStorage::NameTable names;
    MRWXMLStorage::ChunkedArray<MRWXMLStorage::Element, 14> elements;
    MRWXMLStorage::ChunkedArray<MRWXMLStorage::Attribute, 14> attributes;
    MRWXMLStorage::ChunkedArray<MRWXMLStorage::Text, 10> texts;
    MRWXMLStorage::CharArena arena;

    // Never a null text: an empty value is the empty text, as a missing one reads.
    static QString toString(const char16_t* data, quint32 size)
    {
        if (size == 0)
            return emptyText();
        return QString(reinterpret_cast<const QChar*>(data), static_cast<int>(size));
    }
    static QString emptyText() { return QStringLiteral(""); }
};

namespace MRWXMLStorage {

// An attribute value or text into the arena, with one further level of references decoded when
// `decodeReferences` (the option) says so. Every reader stores through here.
Text storeValue(MRWXMLTree& tree, const char16_t* data, quint32 size, bool decodeReferences);

} // namespace MRWXMLStorage

// Parses the device into an empty tree. Throws MRWException naming sourceName, line and column.
void parseMRWXML(QIODevice& input, const QString& sourceName, quint8 options, MRWXMLTree& tree);
