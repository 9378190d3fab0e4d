#include "NUXFileWriter.h"

#include "NUXFileFormat.h"
#include "NUXModelPrivate.h"

#include <QSet>
#include <QStringList>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

// A model file is a SQLite 3 database, and it is written here page by page in SQLite's file
// format, the rows of each table straight into the leaves of its b-tree, instead of through
// SQLite's own statements: those parse every table's schema, run a program per row and keep the
// database in memory only to copy it out. The file holds what SQLite would have made of the same
// inserts: the same schema, the same rows with the same rowids, every value in the storage class
// the column's affinity gives it; SQLite reads it as any file of its own.
//
// The models of one template share their table schemas, so their files share everything but
// their rows and next ids. A layout is that part, made once: the schema table, the metadata
// tables (but the one with the next ids) and their indexes, with the root page of every other
// table reserved. Each file starts as a copy of it; the rows' trees are then added at its end.

namespace NUXPrivate {

namespace {

constexpr int pageSize = 4096; // SQLite's default page size; no bytes are reserved on a page
constexpr int fileHeaderSize = 100; // page 1 holds it before its b-tree page header
constexpr int maxColumns = 2000; // SQLite's default limit: it opens no table with more columns

// How much of a payload a cell holds before the rest goes to overflow pages (SQLite's rule).
constexpr size_t tableLeafMaxLocal = pageSize - 35;
constexpr size_t indexMaxLocal = (pageSize - 12) * 64 / 255 - 23;
constexpr size_t minLocal = (pageSize - 12) * 32 / 255 - 23;
constexpr size_t overflowContent = pageSize - 4;

// Page types.
constexpr char interiorIndexPage = 0x02;
constexpr char interiorTablePage = 0x05;
constexpr char leafIndexPage = 0x0A;
constexpr char leafTablePage = 0x0D;

// The fixed root pages: the schema table's on page 1, then the metadata tables' and their
// indexes', then one per model table in the model's order.
constexpr quint32 metaRoot = 2;
constexpr quint32 metaIndexRoot = 3;
constexpr quint32 databasesRoot = 4;
constexpr quint32 tablesRoot = 5;
constexpr quint32 fieldsRoot = 6;
constexpr quint32 fieldsIndexRoot = 7;
constexpr quint32 firstTableRoot = 8;

[[noreturn]] void fail(const QString& what)
{
    throw MRWException(QStringLiteral("NUX file: %1").arg(what));
}

// ---- Bytes

void put16(char* p, quint32 value)
{
    p[0] = char(value >> 8);
    p[1] = char(value);
}

void put32(char* p, quint32 value)
{
    p[0] = char(value >> 24);
    p[1] = char(value >> 16);
    p[2] = char(value >> 8);
    p[3] = char(value);
}

// SQLite's variable-length integers: big-endian groups of 7 bits, a ninth byte of 8.
int varintLength(quint64 value)
{
    if (value >> 56)
        return 9;
    int length = 1;
    while (value >>= 7)
        ++length;
    return length;
}

int putVarint(char* p, quint64 value)
{
    if (value >> 56) {
        p[8] = char(value);
        value >>= 8;
        for (int i = 7; i >= 0; --i) {
            p[i] = char((value & 0x7F) | 0x80);
            value >>= 7;
        }
        return 9;
    }
    const int length = varintLength(value);
    for (int i = length - 1; i >= 0; --i) {
        p[i] = char((value & 0x7F) | (i == length - 1 ? 0 : 0x80));
        value >>= 7;
    }
    return length;
}

// A growing run of bytes whose new bytes are not cleared.
class Bytes
{
public:
    char* data() { return m_data.get(); }
    const char* data() const { return m_data.get(); }
    size_t size() const { return m_size; }
    void clear() { m_size = 0; }
    // Room for `count` more bytes at the end; they count once `commit` says how many were used.
    char* reserve(size_t count)
    {
        if (m_size + count > m_capacity) {
            const size_t capacity = std::max(m_size + count, 2 * m_capacity + 64);
            std::unique_ptr<char[]> grown(new char[capacity]);
            if (m_size)
                std::memcpy(grown.get(), m_data.get(), m_size);
            m_data = std::move(grown);
            m_capacity = capacity;
        }
        return m_data.get() + m_size;
    }
    void commit(size_t count) { m_size += count; }
    char* append(size_t count)
    {
        char* out = reserve(count);
        m_size += count;
        return out;
    }
    void append(const char* bytes, size_t count)
    {
        if (count)
            std::memcpy(append(count), bytes, count);
    }

private:
    std::unique_ptr<char[]> m_data;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// ---- Texts

// The UTF-8 form of UTF-16 text as QString::toUtf8 makes it (a lone surrogate becomes "?"), into
// `out`, which has room for three bytes a code unit; answers its size.
size_t toUtf8(const char16_t* in, size_t size, char* out)
{
    char* o = out;
    size_t i = 0;
    while (i < size) {
        // Four ASCII characters at a time: most codes, numbers and GUIDs.
        if (i + 4 <= size) {
            quint64 four;
            std::memcpy(&four, in + i, sizeof four);
            if ((four & Q_UINT64_C(0xFF80FF80FF80FF80)) == 0) {
                o[0] = char(in[i]);
                o[1] = char(in[i + 1]);
                o[2] = char(in[i + 2]);
                o[3] = char(in[i + 3]);
                o += 4;
                i += 4;
                continue;
            }
        }
        const char16_t c = in[i++];
        if (c < 0x80) {
            *o++ = char(c);
        } else if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
        } else if (!QChar::isSurrogate(c)) {
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && i < size && QChar::isLowSurrogate(in[i])) {
            const char32_t u = QChar::surrogateToUcs4(c, in[i++]);
            *o++ = char(0xF0 | (u >> 18));
            *o++ = char(0x80 | ((u >> 12) & 0x3F));
            *o++ = char(0x80 | ((u >> 6) & 0x3F));
            *o++ = char(0x80 | (u & 0x3F));
        } else {
            *o++ = '?';
        }
    }
    return size_t(o - out);
}

// ---- Records

// One row as SQLite's record format has it: a header of serial types, then the values.
class Record
{
public:
    void clear()
    {
        m_types.clear();
        m_body.clear();
    }

    void null() { type(0); }

    // The smallest serial type that holds the value, as SQLite picks it.
    void integer(qint64 value)
    {
        const quint64 magnitude = value < 0 ? ~quint64(value) : quint64(value);
        int bytes;
        if (magnitude <= 127) {
            if (value == 0 || value == 1) {
                type(8 + quint64(value));
                return;
            }
            type(1);
            bytes = 1;
        } else if (magnitude <= 32767) {
            type(2);
            bytes = 2;
        } else if (magnitude <= 8388607) {
            type(3);
            bytes = 3;
        } else if (magnitude <= 2147483647) {
            type(4);
            bytes = 4;
        } else if (magnitude <= Q_UINT64_C(140737488355327)) {
            type(5);
            bytes = 6;
        } else {
            type(6);
            bytes = 8;
        }
        char* out = m_body.append(size_t(bytes));
        for (int i = bytes - 1; i >= 0; --i) {
            out[i] = char(value);
            value >>= 8;
        }
    }

    // A float in a column without affinity; SQLite keeps no NaN, it stores NULL for one.
    void real(double value)
    {
        if (std::isnan(value)) {
            null();
            return;
        }
        type(7);
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        char* out = m_body.append(8);
        for (int i = 7; i >= 0; --i) {
            out[i] = char(bits);
            bits >>= 8;
        }
    }

    // A float in a column of REAL affinity: one without a fraction that a 6-byte integer holds
    // is kept as that integer (SQLite reads it back as the float), as SQLite itself stores it.
    void realOfRealColumn(double value)
    {
        const double smallest = double(std::numeric_limits<qint64>::min());
        const double largest = double(std::numeric_limits<qint64>::max());
        if (!std::isnan(value) && value > smallest && value < largest) {
            const auto whole = qint64(value);
            const quint64 magnitude = whole < 0 ? ~quint64(whole) : quint64(whole);
            if (double(whole) == value && magnitude <= Q_UINT64_C(140737488355327)) {
                integer(whole);
                return;
            }
        }
        real(value);
    }

    void text(const char* utf8, size_t size)
    {
        type(13 + 2 * quint64(size));
        m_body.append(utf8, size);
    }

    // Room for a text of at most `maxSize` bytes, made in place; `endText` gives its size.
    char* beginText(size_t maxSize) { return m_body.reserve(maxSize); }
    void endText(size_t size)
    {
        type(13 + 2 * quint64(size));
        m_body.commit(size);
    }

    void blob(const char* data, size_t size)
    {
        type(12 + 2 * quint64(size));
        m_body.append(data, size);
    }

    // The record: its header's size, the serial types, the values.
    const Bytes& finish()
    {
        size_t headerSize = m_types.size() + 1;
        if (headerSize > 127) {
            const int length = varintLength(headerSize);
            headerSize = m_types.size() + size_t(length);
            if (length < varintLength(headerSize))
                ++headerSize;
        }
        m_payload.clear();
        char* out = m_payload.append(headerSize + m_body.size());
        out += putVarint(out, headerSize);
        std::memcpy(out, m_types.data(), m_types.size());
        out += m_types.size();
        if (m_body.size())
            std::memcpy(out, m_body.data(), m_body.size());
        return m_payload;
    }

private:
    void type(quint64 serialType)
    {
        m_types.commit(size_t(putVarint(m_types.reserve(9), serialType)));
    }

    Bytes m_types;
    Bytes m_body;
    Bytes m_payload;
};

// ---- Pages

// The file being made: whole pages, numbered from 1, every new page cleared.
class PageFile
{
public:
    explicit PageFile(QByteArray bytes)
        : m_bytes(std::move(bytes))
    { }

    quint32 pageCount() const { return quint32(m_bytes.size() / pageSize); }
    // Valid until the next page is added.
    char* page(quint32 number) { return m_bytes.data() + qsizetype(number - 1) * pageSize; }
    quint32 append()
    {
        const qsizetype size = m_bytes.size();
        if (size > std::numeric_limits<int>::max() - pageSize)
            fail(QStringLiteral("the model's file would be larger than 2 GB"));
        m_bytes.resize(int(size) + pageSize);
        std::memset(m_bytes.data() + size, 0, pageSize);
        return pageCount();
    }
    // The rest of the payload in a chain of overflow pages; answers the first page.
    quint32 writeOverflow(const char* rest, size_t size)
    {
        quint32 first = 0;
        quint32 previous = 0;
        while (size > 0) {
            const quint32 number = append();
            if (previous)
                put32(page(previous), number);
            else
                first = number;
            const size_t part = std::min(size, overflowContent);
            std::memcpy(page(number) + 4, rest, part);
            rest += part;
            size -= part;
            previous = number;
        }
        return first;
    }
    // The file, its page count in its header.
    QByteArray take()
    {
        char count[4];
        put32(count, pageCount());
        m_bytes.replace(28, 4, count, 4);
        return std::move(m_bytes);
    }

private:
    QByteArray m_bytes;
};

// How much of a payload stays in its cell.
size_t localSize(size_t payload, size_t maxLocal)
{
    if (payload <= maxLocal)
        return payload;
    const size_t surplus = minLocal + (payload - minLocal) % overflowContent;
    return surplus <= maxLocal ? surplus : minLocal;
}

// Cells made in an arena before their page takes them.
struct CellRef
{
    size_t offset;
    size_t size;
};

int pageHeaderSize(char type) { return type == leafIndexPage || type == leafTablePage ? 8 : 12; }

// The header, the cell pointers after it, and the cells from the end of the page down; no free
// blocks, no fragments.
void layOutPage(char* page, int offset, char type, const Bytes& arena,
    const std::vector<CellRef>& cells, quint32 rightChild)
{
    char* header = page + offset;
    const int headerSize = pageHeaderSize(type);
    header[0] = type;
    put16(header + 1, 0);
    put16(header + 3, quint32(cells.size()));
    header[7] = 0;
    char* pointers = header + headerSize;
    size_t content = pageSize;
    for (size_t i = 0; i < cells.size(); ++i) {
        content -= cells[i].size;
        std::memcpy(page + content, arena.data() + cells[i].offset, cells[i].size);
        put16(pointers + 2 * i, quint32(content));
    }
    put16(header + 5, quint32(content));
    if (headerSize == 12)
        put32(header + 8, rightChild);
}

int rootOffset(quint32 root) { return root == 1 ? fileHeaderSize : 0; }

// A table's b-tree, written as its rows come in rowid order: the leaves as they fill, then the
// interior pages above them, the top one on the tree's root page.
class TableTree
{
public:
    TableTree(PageFile& file, quint32 root)
        : m_file(file)
        , m_root(root)
    { }

    void add(qint64 rowid, const Bytes& payload) { add(rowid, payload.data(), payload.size()); }

    void add(qint64 rowid, const char* payload, const size_t size)
    {
        const size_t local = localSize(size, tableLeafMaxLocal);
        const bool spills = local < size;
        const size_t cellSize
            = size_t(varintLength(size) + varintLength(quint64(rowid))) + local + (spills ? 4 : 0);
        // The first leaf keeps to the root's room, so that a table of one leaf fits its root.
        const int offset = m_children.empty() ? rootOffset(m_root) : 0;
        if (!m_cells.empty() && size_t(offset + 8) + m_used + cellSize + 2 > pageSize)
            flushLeaf();
        else if (m_cells.empty() && size_t(offset + 8) + cellSize + 2 > pageSize)
            fail(QStringLiteral("a row of a table whose root is page 1 does not fit its page"));
        char* out = m_arena.append(cellSize);
        out += putVarint(out, size);
        out += putVarint(out, quint64(rowid));
        std::memcpy(out, payload, local);
        if (spills)
            put32(out + local, m_file.writeOverflow(payload + local, size - local));
        m_cells.push_back({m_arena.size() - cellSize, cellSize});
        m_used += cellSize + 2;
        m_lastKey = rowid;
    }

    void finish()
    {
        if (m_children.empty()) {
            layOutPage(m_file.page(m_root), rootOffset(m_root), leafTablePage, m_arena, m_cells, 0);
            return;
        }
        flushLeaf();
        writeInteriorLevels();
    }

private:
    struct Child
    {
        quint32 page;
        qint64 maxKey; // the largest rowid under it
    };

    void flushLeaf()
    {
        const quint32 number = m_file.append();
        layOutPage(m_file.page(number), 0, leafTablePage, m_arena, m_cells, 0);
        m_children.push_back({number, m_lastKey});
        m_cells.clear();
        m_arena.clear();
        m_used = 0;
    }

    // An interior page's cells: each child but the last with its largest key; the last child is
    // the page's right child.
    void writeInterior(quint32 number, int offset, const Child* children, size_t count)
    {
        Bytes arena;
        std::vector<CellRef> cells;
        for (size_t i = 0; i + 1 < count; ++i) {
            char* out = arena.append(4 + 9);
            put32(out, children[i].page);
            const size_t size = 4 + size_t(putVarint(out + 4, quint64(children[i].maxKey)));
            cells.push_back({arena.size() - (4 + 9), size});
        }
        layOutPage(
            m_file.page(number), offset, interiorTablePage, arena, cells, children[count - 1].page);
    }

    // Levels of interior pages, the children spread evenly over each level's pages, until one
    // page, the root, holds them all.
    void writeInteriorLevels()
    {
        std::vector<Child> level = std::move(m_children);
        while (true) {
            // Keys grow with the rowids: the last is the longest.
            const size_t cellRoom = 4 + size_t(varintLength(quint64(level.back().maxKey))) + 2;
            const size_t rootCells = (pageSize - size_t(rootOffset(m_root)) - 12) / cellRoom;
            if (level.size() - 1 <= rootCells) {
                writeInterior(m_root, rootOffset(m_root), level.data(), level.size());
                return;
            }
            const size_t perPage = (pageSize - 12) / cellRoom + 1;
            const size_t pages = (level.size() + perPage - 1) / perPage;
            std::vector<Child> next;
            size_t first = 0;
            for (size_t p = 0; p < pages; ++p) {
                const size_t count = level.size() / pages + (p < level.size() % pages ? 1 : 0);
                const quint32 number = m_file.append();
                writeInterior(number, 0, level.data() + first, count);
                next.push_back({number, level[first + count - 1].maxKey});
                first += count;
            }
            level = std::move(next);
        }
    }

    PageFile& m_file;
    quint32 m_root;
    Bytes m_arena; // the cells of the leaf being filled
    std::vector<CellRef> m_cells;
    size_t m_used = 0; // their bytes and their pointers'
    qint64 m_lastKey = 0;
    std::vector<Child> m_children; // the leaves written so far
};

// An index's b-tree from its entries (records), given in the index's order. In an index tree the
// interior pages hold entries of their own, each between the children it separates.
class IndexTree
{
public:
    IndexTree(PageFile& file, quint32 root, const std::vector<QByteArray>& entries)
        : m_file(file)
        , m_root(root)
        , m_entries(entries)
    { }

    void write()
    {
        std::vector<std::vector<size_t>> leaves(1);
        std::vector<size_t> separators;
        size_t used = 0;
        for (size_t e = 0; e < m_entries.size(); ++e) {
            const size_t room = leafCellSize(e) + 2;
            const int offset = separators.empty() ? rootOffset(m_root) : 0;
            if (leaves.back().empty() || size_t(offset + 8) + used + room <= pageSize) {
                leaves.back().push_back(e);
                used += room;
                continue;
            }
            // The entry that does not fit separates this leaf from the next.
            separators.push_back(e);
            leaves.emplace_back();
            used = 0;
        }
        if (leaves.size() > 1 && leaves.back().empty()) {
            // The last entry separated nothing: it takes the last leaf, and the leaf before gives
            // its last entry as the separator.
            leaves.back().push_back(separators.back());
            separators.pop_back();
            separators.push_back(leaves[leaves.size() - 2].back());
            leaves[leaves.size() - 2].pop_back();
        }
        if (leaves.size() == 1) {
            writePage(m_root, leafIndexPage, leaves[0], {}, 0);
            return;
        }
        std::vector<quint32> children;
        for (const std::vector<size_t>& leaf : leaves)
            children.push_back(writePage(0, leafIndexPage, leaf, {}, 0));
        writeInteriorLevels(std::move(children), std::move(separators));
    }

private:
    size_t payloadSize(size_t entry) const { return size_t(m_entries[entry].size()); }
    size_t leafCellSize(size_t entry) const
    {
        const size_t size = payloadSize(entry);
        const size_t local = localSize(size, indexMaxLocal);
        return size_t(varintLength(size)) + local + (local < size ? 4 : 0);
    }
    size_t interiorCellSize(size_t entry) const { return 4 + leafCellSize(entry); }

    // Writes the page (a new one when `number` is 0) and answers its number. Interior pages
    // take `children` (one more than the entries) as the left children of their entries and
    // their right child.
    quint32 writePage(quint32 number, char type, const std::vector<size_t>& entries,
        const std::vector<quint32>& children, quint32 rightChild)
    {
        // The cells first: their overflow pages come before the page is taken.
        Bytes arena;
        std::vector<CellRef> cells;
        for (size_t i = 0; i < entries.size(); ++i) {
            const size_t e = entries[i];
            const bool interior = type == interiorIndexPage;
            const size_t cellSize = interior ? interiorCellSize(e) : leafCellSize(e);
            char* out = arena.append(cellSize);
            if (interior) {
                put32(out, children[i]);
                out += 4;
            }
            const size_t size = payloadSize(e);
            const size_t local = localSize(size, indexMaxLocal);
            out += putVarint(out, size);
            std::memcpy(out, m_entries[e].constData(), local);
            cells.push_back({arena.size() - cellSize, cellSize});
            if (local < size) {
                const quint32 overflow
                    = m_file.writeOverflow(m_entries[e].constData() + local, size - local);
                put32(arena.data() + arena.size() - 4, overflow);
            }
        }
        if (number == 0)
            number = m_file.append();
        layOutPage(m_file.page(number), rootOffset(number), type, arena, cells, rightChild);
        return number;
    }

    // Children c0 .. ck with the separators s1 .. sk between them: pages of cells (c(i), s(i+1))
    // with a right child each; a separator that finds no room goes up a level.
    void writeInteriorLevels(std::vector<quint32> children, std::vector<size_t> separators)
    {
        while (true) {
            size_t all = 0;
            for (size_t s : separators)
                all += interiorCellSize(s) + 2;
            if (size_t(rootOffset(m_root) + 12) + all <= pageSize) {
                std::vector<quint32> left(children.begin(), children.end() - 1);
                writePage(m_root, interiorIndexPage, separators, left, children.back());
                return;
            }
            struct Page
            {
                std::vector<size_t> entries;
                std::vector<quint32> left;
                quint32 right = 0;
            };
            std::vector<Page> pages(1);
            std::vector<size_t> promoted;
            size_t used = 0;
            for (size_t i = 0; i < separators.size(); ++i) {
                const size_t room = interiorCellSize(separators[i]) + 2;
                if (pages.back().entries.empty() || 12 + used + room <= pageSize) {
                    pages.back().entries.push_back(separators[i]);
                    pages.back().left.push_back(children[i]);
                    used += room;
                    continue;
                }
                pages.back().right = children[i];
                promoted.push_back(separators[i]);
                pages.emplace_back();
                used = 0;
            }
            pages.back().right = children.back();
            if (pages.size() > 1 && pages.back().entries.empty()) {
                // A last page of one child: the page before gives it its last cell.
                Page& before = pages[pages.size() - 2];
                Page& last = pages.back();
                last.entries.push_back(promoted.back());
                last.left.push_back(before.right);
                promoted.back() = before.entries.back();
                before.right = before.left.back();
                before.entries.pop_back();
                before.left.pop_back();
            }
            std::vector<quint32> next;
            for (const Page& page : pages)
                next.push_back(
                    writePage(0, interiorIndexPage, page.entries, page.left, page.right));
            children = std::move(next);
            separators = std::move(promoted);
        }
    }

    PageFile& m_file;
    quint32 m_root;
    const std::vector<QByteArray>& m_entries;
};

// ---- The layout of a set of table schemas

// Empty for a column that takes any type.
const char* columnType(const FieldSchemaData& field)
{
    switch (field.storage) {
    case Storage::Text:
        return "TEXT";
    case Storage::Integer:
    case Storage::Boolean:
        return "INTEGER";
    case Storage::Float:
        return "REAL";
    case Storage::Variant:
        break;
    }
    return "";
}

// A UTF-8 name as an SQL identifier.
void appendQuoted(QByteArray& sql, const QByteArray& name)
{
    sql += '"';
    for (const char c : name) {
        sql += c;
        if (c == '"')
            sql += '"';
    }
    sql += '"';
}

// SQLite compares names without regard to ASCII case.
QByteArray asciiFolded(const QByteArray& name)
{
    QByteArray folded = name;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
    }
    return folded;
}

QByteArray recordBytes(Record& record)
{
    const Bytes& payload = record.finish();
    return QByteArray(payload.data(), int(payload.size()));
}

// A value in its stored form, as the schema's defaults are kept.
void addStored(Record& record, const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::UnknownType:
        record.null();
        break;
    case QMetaType::LongLong:
    case QMetaType::Int:
        record.integer(value.toLongLong());
        break;
    case QMetaType::Bool:
        record.integer(value.toBool() ? 1 : 0);
        break;
    case QMetaType::Double:
        record.real(value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        record.blob(bytes.constData(), size_t(bytes.size()));
        break;
    }
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        record.text(utf8.constData(), size_t(utf8.size()));
        break;
    }
    }
}

void addText(Record& record, const QByteArray& utf8)
{
    record.text(utf8.constData(), size_t(utf8.size()));
}

void addTextOrNull(Record& record, const QString& text)
{
    if (text.isEmpty())
        record.null();
    else
        addText(record, text.toUtf8());
}

void addLatin1(Record& record, const char* text) { record.text(text, std::strlen(text)); }

struct TableLayout
{
    std::shared_ptr<const TableSchemaData> schema;
    int database = 0;
    quint32 root = 0;
    QByteArray name, nameSpace, sqlName, primaryKey; // UTF-8, for the table's metadata row
};

class FileLayout
{
public:
    explicit FileLayout(const ModelData& model);
    // Whether the model's tables are those of this layout, in the same order.
    bool fits(const ModelData& model) const;
    QByteArray write(const ModelData& model) const;

private:
    void writeRows(
        PageFile& file, Record& record, const TableLayout& layout, const TableData& table) const;

    std::vector<QString> m_databases;
    std::vector<TableLayout> m_tables;
    QByteArray m_image; // the layout's pages: the fixed trees, the other roots still empty
};

FileLayout::FileLayout(const ModelData& model)
{
    struct SchemaEntry
    {
        const char* type;
        QByteArray name, table;
        quint32 root;
        QByteArray sql; // null for an index SQLite makes for a primary key
    };
    std::vector<SchemaEntry> schema {
        {"table", "__nux_meta", "__nux_meta", metaRoot,
            "CREATE TABLE __nux_meta(key TEXT PRIMARY KEY, value TEXT)"},
        {"index", "sqlite_autoindex___nux_meta_1", "__nux_meta", metaIndexRoot, QByteArray()},
        {"table", "__nux_databases", "__nux_databases", databasesRoot,
            "CREATE TABLE __nux_databases(db INTEGER PRIMARY KEY, name TEXT NOT NULL)"},
        {"table", "__nux_tables", "__nux_tables", tablesRoot,
            "CREATE TABLE __nux_tables(tbl INTEGER PRIMARY KEY, db INTEGER NOT NULL, name TEXT NOT "
            "NULL, namespace TEXT NOT NULL, sql_table TEXT NOT NULL, primary_key TEXT NOT NULL, "
            "table_kind INTEGER NOT NULL, mode INTEGER NOT NULL, alone INTEGER NOT NULL, next_id "
            "INTEGER NOT NULL)"},
        {"table", "__nux_fields", "__nux_fields", fieldsRoot,
            "CREATE TABLE __nux_fields(tbl INTEGER NOT NULL, pos INTEGER NOT NULL, name TEXT NOT "
            "NULL, kind INTEGER NOT NULL, base_type INTEGER NOT NULL, unicode INTEGER NOT NULL, "
            "nullable INTEGER NOT NULL, default_value, indexed INTEGER NOT NULL, master_table "
            "TEXT, cascade INTEGER NOT NULL, derived_rule TEXT, derived_expression TEXT, "
            "derived_unit TEXT, derived_precision TEXT, PRIMARY KEY(tbl, pos))"},
        {"index", "sqlite_autoindex___nux_fields_1", "__nux_fields", fieldsIndexRoot, QByteArray()},
    };
    // What SQLite would refuse to make: two tables of one name, a name it cannot read, too many
    // columns.
    QSet<QByteArray> sqlNames;
    for (const SchemaEntry& entry : schema)
        sqlNames.insert(asciiFolded(entry.name));
    const auto checkName = [](const QByteArray& name, const QString& what) {
        if (name.contains('\0'))
            fail(QStringLiteral("the %1 [%2] holds a NUL character")
                     .arg(what, QString::fromUtf8(name)));
    };

    Record record;
    // The fields' metadata rows, one after the other, and where each lies.
    QByteArray fieldRows;
    std::vector<std::pair<int, int>> fieldRowSpans;
    quint32 root = firstTableRoot;
    for (size_t d = 0; d < model.databases.size(); ++d) {
        const DatabaseData& database = *model.databases[d];
        m_databases.push_back(database.name);
        checkName(database.name.toUtf8(), QStringLiteral("database name"));
        for (const auto& table : database.tables) {
            const TableSchemaData& tableSchema = *table->schema;
            TableLayout layout;
            layout.schema = table->schema;
            layout.database = int(d);
            layout.root = root++;
            const QString sqlName = sqlTableName(d, database, tableSchema);
            layout.name = tableSchema.name.toUtf8();
            layout.nameSpace = tableSchema.nameSpace.toUtf8();
            layout.sqlName = sqlName.toUtf8();
            layout.primaryKey = tableSchema.primaryKey.toUtf8();
            checkName(layout.sqlName, QStringLiteral("table"));
            if (sqlNames.contains(asciiFolded(layout.sqlName)))
                fail(QStringLiteral("cannot make the table [%1]: there is one of that name")
                         .arg(sqlName));
            sqlNames.insert(asciiFolded(layout.sqlName));
            if (tableSchema.fields.size() + 2 > size_t(maxColumns))
                fail(QStringLiteral("the table [%1] has %2 fields; a file takes at most %3")
                         .arg(sqlName)
                         .arg(tableSchema.fields.size())
                         .arg(maxColumns - 2));
            QByteArray sql("CREATE TABLE ");
            sql.reserve(int(64 + 32 * tableSchema.fields.size()));
            appendQuoted(sql, layout.sqlName);
            sql += "(\"__seq\" INTEGER NOT NULL, \"__datanull\" TEXT";
            for (size_t f = 0; f < tableSchema.fields.size(); ++f) {
                const FieldSchemaData& field = tableSchema.fields[f];
                const QByteArray name = field.name.toUtf8();
                checkName(name, QStringLiteral("field"));
                sql += ", ";
                appendQuoted(sql, name);
                if (const char* type = columnType(field); *type) {
                    sql += ' ';
                    sql += type;
                }
                record.clear();
                record.integer(qint64(m_tables.size()));
                record.integer(qint64(f));
                addText(record, name);
                record.integer(field.kind);
                record.integer(field.type);
                record.integer(field.unicode);
                record.integer(field.nullable);
                addStored(record, field.defaultValue);
                record.integer(field.indexed);
                addTextOrNull(record, field.masterTable);
                record.integer(field.cascade);
                addTextOrNull(record, field.derived.rule);
                addTextOrNull(record, field.derived.expression);
                addTextOrNull(record, field.derived.unit);
                addTextOrNull(record, field.derived.precision);
                const Bytes& row = record.finish();
                fieldRowSpans.emplace_back(fieldRows.size(), int(row.size()));
                fieldRows.append(row.data(), int(row.size()));
            }
            sql += ')';
            schema.push_back({"table", layout.sqlName, layout.sqlName, layout.root, sql});
            m_tables.push_back(std::move(layout));
        }
    }

    // Room for the schema's pages too, so that the image grows without copies.
    qsizetype schemaBytes = 0;
    for (const SchemaEntry& entry : schema)
        schemaBytes += entry.sql.size() + 2 * entry.name.size() + 16;
    schemaBytes += fieldRows.size() + 16 * qsizetype(fieldRowSpans.size());
    QByteArray image(int(root - 1) * pageSize, '\0');
    image.reserve(int(std::min<qsizetype>(
        image.size() + 2 * schemaBytes + 16 * pageSize, std::numeric_limits<int>::max() / 2)));
    PageFile file(std::move(image));
    {
        TableTree tree(file, 1);
        for (size_t i = 0; i < schema.size(); ++i) {
            const SchemaEntry& entry = schema[i];
            record.clear();
            addLatin1(record, entry.type);
            addText(record, entry.name);
            addText(record, entry.table);
            record.integer(entry.root);
            if (entry.sql.isNull())
                record.null();
            else
                addText(record, entry.sql);
            tree.add(qint64(i + 1), record.finish());
        }
        tree.finish();
    }
    {
        // The metadata, with its index: the keys with their rowids, in the keys' order.
        TableTree tree(file, metaRoot);
        const char* const meta[][2] = {{"format", formatName}, {"version", formatVersion}};
        std::vector<QByteArray> keys;
        for (size_t i = 0; i < 2; ++i) {
            record.clear();
            addLatin1(record, meta[i][0]);
            addLatin1(record, meta[i][1]);
            tree.add(qint64(i + 1), record.finish());
            record.clear();
            addLatin1(record, meta[i][0]);
            record.integer(qint64(i + 1));
            keys.push_back(recordBytes(record));
        }
        tree.finish();
        IndexTree(file, metaIndexRoot, keys).write(); // "format" < "version"
    }
    {
        TableTree tree(file, databasesRoot);
        for (size_t d = 0; d < m_databases.size(); ++d) {
            record.clear();
            record.null(); // the rowid is the column's value
            addText(record, m_databases[d].toUtf8());
            tree.add(qint64(d), record.finish());
        }
        tree.finish();
    }
    {
        // The fields in table and position order, which is the index's order too.
        TableTree tree(file, fieldsRoot);
        std::vector<QByteArray> keys;
        qint64 rowid = 0;
        for (size_t t = 0; t < m_tables.size(); ++t) {
            for (size_t f = 0; f < m_tables[t].schema->fields.size(); ++f) {
                const auto [offset, size] = fieldRowSpans[size_t(rowid)];
                tree.add(++rowid, fieldRows.constData() + offset, size_t(size));
                record.clear();
                record.integer(qint64(t));
                record.integer(qint64(f));
                record.integer(rowid);
                keys.push_back(recordBytes(record));
            }
        }
        tree.finish();
        IndexTree(file, fieldsIndexRoot, keys).write();
    }

    char header[fileHeaderSize] = {};
    std::memcpy(header, "SQLite format 3", 16);
    put16(header + 16, pageSize);
    header[18] = 1; // file format write version: rollback journal
    header[19] = 1; // read version
    header[20] = 0; // reserved bytes per page
    header[21] = 64; // maximum embedded payload fraction
    header[22] = 32; // minimum embedded payload fraction
    header[23] = 32; // leaf payload fraction
    put32(header + 40, 1); // schema cookie
    put32(header + 44, 4); // schema format
    put32(header + 56, 1); // text encoding: UTF-8
    // Change counter, version-valid-for and SQLite version stay 0, as in a database SQLite
    // serializes from memory; the page count is written with each file.
    m_image = file.take();
    m_image.replace(0, fileHeaderSize, header, fileHeaderSize);
}

bool FileLayout::fits(const ModelData& model) const
{
    if (model.databases.size() != m_databases.size())
        return false;
    size_t t = 0;
    for (size_t d = 0; d < model.databases.size(); ++d) {
        const DatabaseData& database = *model.databases[d];
        if (database.name != m_databases[d])
            return false;
        for (const auto& table : database.tables) {
            if (t == m_tables.size() || m_tables[t].schema != table->schema
                || m_tables[t].database != int(d))
                return false;
            ++t;
        }
    }
    return t == m_tables.size();
}

QByteArray FileLayout::write(const ModelData& model) const
{
    PageFile file(m_image);
    Record record;
    {
        TableTree tree(file, tablesRoot);
        size_t t = 0;
        for (const auto& database : model.databases) {
            for (const auto& table : database->tables) {
                const TableLayout& layout = m_tables[t];
                record.clear();
                record.null(); // the rowid is the column's value
                record.integer(layout.database);
                addText(record, layout.name);
                addText(record, layout.nameSpace);
                addText(record, layout.sqlName);
                addText(record, layout.primaryKey);
                record.integer(layout.schema->tableKind);
                record.integer(layout.schema->mode);
                record.integer(layout.schema->alone);
                record.integer(table->nextId);
                tree.add(qint64(t), record.finish());
                ++t;
            }
        }
        tree.finish();
    }
    size_t t = 0;
    for (const auto& database : model.databases) {
        for (const auto& table : database->tables)
            writeRows(file, record, m_tables[t++], *table);
    }
    return file.take();
}

// Each row as its insert would have stored it: "__seq", "__datanull" (the positions of the
// fields whose data-null state is set), then the fields, with rowids from 1 in the table's order.
void FileLayout::writeRows(
    PageFile& file, Record& record, const TableLayout& layout, const TableData& table) const
{
    TableTree tree(file, layout.root);
    const std::vector<FieldSchemaData>& fields = layout.schema->fields;
    Bytes dataNull;
    qint64 rowid = 0;
    for (const RowPtr& rowPointer : table.rows) {
        const RowData& row = *rowPointer;
        record.clear();
        record.integer(row.seq);
        dataNull.clear();
        for (int f = 0; f < row.fieldCount(); ++f) {
            if (!row.dataNull(f))
                continue;
            char* out = dataNull.reserve(16);
            char* end = out;
            if (dataNull.size())
                *end++ = ',';
            end = std::to_chars(end, out + 16, f).ptr;
            dataNull.commit(size_t(end - out));
        }
        if (dataNull.size())
            record.text(dataNull.data(), dataNull.size());
        else
            record.null();
        for (int f = 0; f < row.fieldCount(); ++f) {
            switch (row.type(f)) {
            case FieldValue::Null:
                record.null();
                break;
            case FieldValue::Integer:
                record.integer(row.integer(f));
                break;
            case FieldValue::Float:
                if (fields[size_t(f)].storage == Storage::Float)
                    record.realOfRealColumn(row.number(f));
                else
                    record.real(row.number(f));
                break;
            case FieldValue::Boolean:
                record.integer(row.boolean(f) ? 1 : 0);
                break;
            case FieldValue::Text: {
                // constData, not utf16: that would end a text over someone else's characters
                // with a copy, a write to the model from the writing thread.
                const QString& text = row.textCell(f);
                const size_t size = size_t(text.size());
                record.endText(toUtf8(reinterpret_cast<const char16_t*>(text.constData()), size,
                    record.beginText(3 * size)));
                break;
            }
            case FieldValue::Bytes: {
                const QByteArray& bytes = row.bytesCell(f);
                record.blob(bytes.constData(), size_t(bytes.size()));
                break;
            }
            }
        }
        tree.add(++rowid, record.finish());
    }
    tree.finish();
}

// The layouts made so far, the most recently used last. A layout does not change once made, so
// the writers of several threads share them.
class LayoutCache
{
public:
    std::shared_ptr<const FileLayout> find(const ModelData& model)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            for (auto it = m_layouts.rbegin(); it != m_layouts.rend(); ++it) {
                if ((*it)->fits(model)) {
                    std::shared_ptr<const FileLayout> layout = *it;
                    m_layouts.erase(std::next(it).base());
                    m_layouts.push_back(layout);
                    return layout;
                }
            }
        }
        auto layout = std::make_shared<const FileLayout>(model);
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_layouts.push_back(layout);
        if (m_layouts.size() > maxLayouts)
            m_layouts.erase(m_layouts.begin());
        return layout;
    }

private:
    // A process writes the models of a few templates: its project and job templates.
    static constexpr size_t maxLayouts = 8;
    std::mutex m_mutex; // the standard one, which thread checkers see
    std::vector<std::shared_ptr<const FileLayout>> m_layouts;
};

LayoutCache& layoutCache()
{
    static LayoutCache cache;
    return cache;
}

} // namespace

QByteArray serializeModel(const ModelData& model)
{
    return layoutCache().find(model)->write(model);
}

void prepareModelFiles(const ModelData& model) { layoutCache().find(model); }

} // namespace NUXPrivate
