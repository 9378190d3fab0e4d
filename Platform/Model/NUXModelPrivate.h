#pragma once

// Inner working of the data model; not part of its interface.

#include "NUXModel.h"

#include <QHash>
#include <QVariant>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

namespace NUXPrivate {

struct TableData;
struct DatabaseData;
struct ModelData;
struct BoundFilter;

// The derived field rule "quantityPerUnit": value(expression) / f rounded to `precision` digits,
// f being ExtractNumeric(unit) or 1 when that is 0.
struct DerivedRule
{
    QString rule;
    QString expression;
    QString unit;
    QString precision;
    int expressionField = -1;
    int unitField = -1;
    int precisionField = -1;
};

// A value in its stored form, outside a row (what the undo log keeps and what a write carries):
// NULL or one of the stored types, with the data-null state. `toVariant` and `fromStored` map it
// to and from the QVariant stored forms below.
struct FieldValue
{
    enum Type : quint8
    {
        Null = 0,
        Integer, // qlonglong
        Float, // double
        Boolean,
        Text, // QString
        Bytes // QByteArray
    };
    Type type = Null;
    bool dataNull = false;
    union {
        qint64 integer;
        double number;
        bool boolean;
    };
    QString text; // Text
    QByteArray bytes; // Bytes
    // Text, from `borrowingText`: the caller's text, read by the write it is made for.
    const QString* borrowed = nullptr;

    FieldValue()
        : integer(0)
    { }
    static FieldValue ofText(const QString& value);
    // As ofText, for one write only: the row copies the text without counting a share of it.
    static FieldValue borrowingText(const QString& value);
    static FieldValue ofFloat(double value);
    static FieldValue ofInteger(qint64 value);
    static FieldValue ofBoolean(bool value);
    static FieldValue fromStored(const QVariant& stored, bool dataNull = false);
    bool isNull() const { return type == Null; }
    QVariant toVariant() const;
    // Same type and value (not the data-null state).
    bool sameAs(const FieldValue& other) const;
};

// How a row keeps a field's value: by its kind and type.
enum class Storage : quint8
{
    Text, // text fields and expressions: a QString
    Float, // float and currency: a double
    Integer, // integer fields, keys among them: 32 bits (conversions keep them in that range)
    Boolean, // one byte
    Variant // 8 bytes whose meaning the value's type says
};

struct FieldSchemaData
{
    QString name;
    NUXFieldKind kind = nfkData;
    NUXBaseDataType type = nbtText;
    bool unicode = true;
    bool nullable = true;
    QVariant defaultValue; // already in the field's stored form
    bool indexed = false;
    QString masterTable; // full name of the master table; empty unless a foreign key
    bool cascade = false;
    DerivedRule derived; // empty rule unless derived
    std::weak_ptr<const TableSchemaData> master;
    // Filled by TableSchemaData::finish: where a row keeps the value.
    Storage storage = Storage::Text;
    quint32 offset = 0;

    bool isForeignKey() const { return !masterTable.isEmpty(); }
    bool isDerived() const { return !derived.rule.isEmpty(); }
    bool operator==(const FieldSchemaData& other) const;
};

struct TableSchemaData
{
    QString name;
    QString nameSpace;
    QString fullName;
    QString primaryKey = QStringLiteral("ID");
    int keyIndex = -1;
    int tableKind = 0;
    int mode = 2;
    bool alone = false;
    std::vector<FieldSchemaData> fields;
    std::vector<std::vector<int>> dependents; // field -> derived fields that follow it
    // Name to field, without regard to case: open addressing over the folded hash of each name
    // (folded character by character, so a lookup allocates nothing).
    struct NameSlot
    {
        uint hash = 0;
        int field = -1; // -1 empty
    };
    std::vector<NameSlot> names;
    // The row layout: the cells (8-byte ones first, then the integers, then the booleans), then
    // one type byte per field. Fields whose cells need a destructor, and those with a default.
    quint32 cellBytes = 0;
    quint32 typeOffset = 0;
    std::vector<int> ownedFields;
    std::vector<std::pair<int, FieldValue>> defaults;
    // The folded hashes of the full and the plain name, made by finish: every database the schema
    // is part of files the table under them.
    uint fullNameHash = 0;
    uint nameHash = 0;

    int findField(const QString& name) const; // -1 when there is no such field
    bool finished = false; // finish ran; a schema shared by the models of a template is not
                           // changed again
    // Fills keyIndex, the name maps, the dependents and the row layout; throws on a faulty
    // declaration.
    void finish();
    void layOut();
};

QString folded(const QString& name);
// folded(a) == folded(b), without the copies for ASCII names.
bool sameFolded(const QString& a, const QString& b);
QString makeFullName(const QString& nameSpace, const QString& name);

// The hash of a name as compared without case: each code point simply case-folded, as
// QString::compare(..., Qt::CaseInsensitive) compares them.
uint foldedHash(const QString& name);

// What names were found to be, by the address of their text. Callers pass the vocabulary's
// constants again and again. A static text's data never moves nor changes, so its address stands
// for the name; any other text is kept, so that its data lives, and changes nowhere (a write to a
// shared text copies it), as long as the cache does. Kept as they come, a name that finds nothing
// too. Belongs to one model, as its caches.
template<class T>
class NameCache
{
public:
    // Whether the name's address can stand for it: not a text over data of someone else's
    // (QString::fromRawData), nor one that cannot be shared.
    static bool isCacheable(const QString& name)
    {
        const QStringData* data = const_cast<QString&>(name).data_ptr();
        return data->ref.isStatic() || (data->ref.isSharable() && data->alloc != 0);
    }
    // Null for a name not seen yet; the name must be cacheable.
    const T* find(const QString& name) const
    {
        if (m_slots.empty())
            return nullptr;
        const void* key = const_cast<QString&>(name).data_ptr();
        const size_t mask = m_slots.size() - 1;
        for (size_t i = slotOf(key, mask);; i = (i + 1) & mask) {
            if (m_slots[i].key == key)
                return &m_slots[i].value;
            if (!m_slots[i].key)
                return nullptr;
        }
    }
    void insert(const QString& name, T value) const
    {
        if (m_count >= maxCount) // names are few; this only bounds texts made afresh each time
            return;
        if (size_t(m_count + 1) * 2 > m_slots.size()) {
            std::vector<Slot> grown(std::max<size_t>(16, m_slots.size() * 2));
            for (Slot& slot : m_slots) {
                if (!slot.key)
                    continue;
                size_t i = slotOf(slot.key, grown.size() - 1);
                while (grown[i].key)
                    i = (i + 1) & (grown.size() - 1);
                grown[i] = std::move(slot);
            }
            m_slots.swap(grown);
        }
        const void* key = const_cast<QString&>(name).data_ptr();
        size_t i = slotOf(key, m_slots.size() - 1);
        while (m_slots[i].key)
            i = (i + 1) & (m_slots.size() - 1);
        m_slots[i] = Slot {key, value, name};
        ++m_count;
    }

private:
    struct Slot
    {
        const void* key = nullptr;
        T value {};
        QString name; // holds the text whose address is the key
    };
    static constexpr int maxCount = 512;
    static size_t slotOf(const void* key, size_t mask) { return (quintptr(key) >> 4) & mask; }
    mutable std::vector<Slot> m_slots;
    mutable int m_count = 0;
};

// The memory of one table's rows: each row with its shared count and its cells is one block, all
// of one size, cut from slabs that grow with the table; a block let go is used again. A unit's
// rows thus cost no allocation of their own, and letting them go frees a few slabs. Without a
// lock: like the model, a table's rows are made and let go on one thread at a time.
class RowPool
{
public:
    RowPool() = default;
    RowPool(const RowPool&) = delete;
    RowPool& operator=(const RowPool&) = delete;
    ~RowPool();
    // A block of `bytes` (the same for every block of the pool), 8-aligned.
    void* take(size_t bytes);
    void give(void* block);

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };
    FreeBlock* m_free = nullptr;
    char* m_next = nullptr;
    char* m_end = nullptr;
    size_t m_slabBlocks = 4;
    std::vector<std::unique_ptr<quint64[]>> m_slabs;
};

// The characters of a table's texts, in blocks of the table's own. Each text sits under a header
// that marks it, to Qt, as never to be freed: copies share it without a count, and letting the
// rows go touches none of them. Such a text must not outlive the table, so what leaves the model
// is a copy of it (RowData::text, RowData::get). Overwritten texts stay until the table goes;
// once they would outweigh the texts in use, new texts are kept as they come instead.
class TextArena
{
public:
    TextArena() = default;
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;
    // A copy of `text` made here; null when the text is better left as it is (empty, a
    // literal, too long, or the arena full of overwritten texts).
    QStringData* keep(const QString& text);
    // A text of the arena no longer held by a cell, and one held again.
    void release(const QString& text) { m_live -= bytesFor(text.size()); }
    void holdAgain(const QString& text) { m_live += bytesFor(text.size()); }
    // Whether the text is one of some arena's.
    static bool holds(const QString& text)
    {
        const QStringData* data = const_cast<QString&>(text).data_ptr();
        return data->ref.isStatic() && data->capacityReserved;
    }
    // The text as it can leave the model: one of an arena's copied out of it.
    static QString copyOut(const QString& text)
    {
        return holds(text) ? QString(text.constData(), text.size()) : text;
    }

private:
    static size_t bytesFor(int size)
    {
        return (sizeof(QStringData) + (size_t(size) + 1) * sizeof(ushort) + 7) / 8 * 8;
    }
    std::vector<std::unique_ptr<quint64[]>> m_blocks;
    char* m_next = nullptr;
    char* m_end = nullptr;
    size_t m_blockBytes = 1024;
    size_t m_kept = 0; // bytes of all texts made here
    size_t m_live = 0; // bytes of those a cell holds
};

// Lets rows reach their table while it exists; the table clears it when it goes. It belongs to
// one table of one model, so it also holds the lookups that model makes by name, and the memory
// of its rows: every row holds it.
struct TableAnchor
{
    TableData* table = nullptr;
    std::shared_ptr<const TableSchemaData> schema;
    NameCache<int> knownNames;
    RowPool rows;
    TextArena texts;
    quint64* lastCells = nullptr; // the cells of the block the pool gave last

    // The field of a name, as TableSchemaData::findField finds it.
    int findField(const QString& name) const;
};

// A row keeps its values in one block laid out by its schema: no QVariant per field.
struct RowData : std::enable_shared_from_this<RowData>
{
    const TableSchemaData* schema = nullptr; // kept alive by the anchor
    TableAnchor* anchor = nullptr; // kept alive by the row's block (see newRow)
    quint64* cells = nullptr; // in the row's block, after the shared count and the row
    qint64 seq = 0; // order in the table; rows of a table are kept sorted by it
    int id = 0; // mirrors the key field; 0 when it is NULL
    bool attached = false;
    bool marked = false; // scratch flag of a batch removal
    size_t insertEntry = size_t(-1); // the undo entry of its last append inside a bracket

    RowData() = default;
    RowData(const RowData&) = delete;
    RowData& operator=(const RowData&) = delete;
    ~RowData();

    TableData* table() const { return anchor ? anchor->table : nullptr; }
    int fieldCount() const { return int(schema->fields.size()); }
    FieldValue::Type type(int field) const { return FieldValue::Type(typeByte(field) & typeMask); }
    bool isNull(int field) const { return type(field) == FieldValue::Null; }
    bool dataNull(int field) const { return typeByte(field) & dataNullBit; }
    // The value as stored, fit to leave the model; the accessors of one type need the field to
    // hold that type.
    FieldValue get(int field) const;
    // The value as stored, its text shared with the row: for use inside the model while the row's
    // table lives (indexes, the undo log, comparisons).
    FieldValue stored(int field) const;
    QVariant value(int field) const { return get(field).toVariant(); }
    QString text(int field) const;
    double number(int field) const { return *cell<double>(field); }
    qint64 integer(int field) const;
    bool boolean(int field) const { return *cell<bool>(field); }
    void set(int field, FieldValue value);
    // As set, the text shared with the value instead of kept in the table's texts (the schema's
    // defaults, one text for every row).
    void setShared(int field, FieldValue value);
    // As set, with a value this row held before (the undo log's): it takes no memory, so a
    // cancel cannot run out of it.
    void restore(int field, FieldValue value);
    ModelData* model() const;
    // A text field's text, read without a copy; not to be kept past the row's table.
    const QString& textCell(int field) const { return *cell<QString>(field); }
    const QByteArray& bytesCell(int field) const { return *cell<QByteArray>(field); }

private:
    // The type byte: the FieldValue type and the data-null state.
    static constexpr quint8 typeMask = 7;
    static constexpr quint8 dataNullBit = 8;
    static constexpr quint8 arenaBit = 16; // the text is one of the table's texts
    char* bytes() const { return reinterpret_cast<char*>(cells); }
    quint8 typeByte(int field) const
    {
        return quint8(bytes()[schema->typeOffset + quint32(field)]);
    }
    template<class T>
    T* cell(int field) const
    {
        return std::launder(reinterpret_cast<T*>(bytes() + schema->fields[size_t(field)].offset));
    }
    void clearCell(int field);
    enum class TextPlace
    {
        Arena, // copied into the table's texts
        Shared, // shared with the value
        AsHeld // one of the table's texts stays one, any other is shared
    };
    void place(int field, FieldValue value, TextPlace textPlace);
};
using RowPtr = std::shared_ptr<RowData>;

struct RecordListData
{
    std::vector<RowPtr> rows;
};

// Key of a hash index: the stored value of an indexed field, never NULL.
struct IndexKey
{
    int type = 0; // 1 number, 2 text, 3 bool
    double number = 0;
    QString text;
    bool operator==(const IndexKey& other) const
    {
        return type == other.type && number == other.number && text == other.text;
    }
};
struct IndexKeyHash
{
    size_t operator()(const IndexKey& key) const;
};

// The rows of one index key, sorted by seq. One row, the common case, needs no allocation.
class RowSet
{
public:
    bool empty() const { return !m_one && m_many.empty(); }
    size_t size() const { return m_one ? 1 : m_many.size(); }
    RowData* const* begin() const { return m_one ? &m_one : m_many.data(); }
    RowData* const* end() const { return m_one ? &m_one + 1 : m_many.data() + m_many.size(); }
    RowData* front() const { return *begin(); }
    void insertSorted(RowData* row);
    void eraseSorted(RowData* row);
    void removeMarked();

private:
    RowData* m_one = nullptr; // set only while it is the one row
    std::vector<RowData*> m_many;
};

// An open-addressing hash from key to the rows that hold it (sorted by seq). Flat storage keeps a
// lookup to a few cache misses.
class RowIndex
{
public:
    const RowSet* find(const IndexKey& key) const;
    RowSet* find(const IndexKey& key);
    RowSet& findOrAdd(const IndexKey& key);
    void erase(const IndexKey& key);

private:
    struct Slot
    {
        quint32 hash = 0;
        qint32 posting = -1; // -1 empty, -2 erased
    };
    struct Posting
    {
        IndexKey key;
        RowSet rows;
    };
    int slotOf(const IndexKey& key, quint32 hash) const;
    void grow();

    std::vector<Slot> m_slots;
    std::vector<Posting> m_postings;
    std::vector<int> m_free;
    size_t m_used = 0; // slots that are not empty, erased ones included
};

struct FieldIndex
{
    int field = -1;
    bool visible = false; // declared in the schema; foreign keys get a hidden one for the cascade
    RowIndex map;
};

struct CascadeLink
{
    TableData* table; // the detail table
    int field; // its foreign key field
    bool cascade;
};

struct TableData : std::enable_shared_from_this<TableData>
{
    std::shared_ptr<const TableSchemaData> schema;
    std::shared_ptr<TableAnchor> anchor;
    DatabaseData* database = nullptr;
    std::vector<RowPtr> rows;
    // Ids: dense ones in a vector indexed by id, far ones in a hash.
    std::vector<RowData*> denseIds;
    std::unordered_map<int, RowData*> sparseIds;
    std::vector<FieldIndex> indexes;
    std::vector<int> indexOfField; // field -> slot in indexes, or -1
    std::vector<CascadeLink> details; // foreign keys of this model that point at this table
    // Wider than an id: past the largest one once a row holds it, and then no id is left.
    qint64 nextId = 1;
    qint64 nextSeq = 1;
    QHash<QString, std::shared_ptr<const BoundFilter>> filters;

    explicit TableData(std::shared_ptr<const TableSchemaData> tableSchema);
    ~TableData();
    ModelData* model() const;
    QString fullName() const { return schema->fullName; }

    // Throws unless the table still belongs to a model.
    ModelData& owner(const char* operation) const;
    RowData* findById(int id) const;
    void addId(RowData* row);
    void removeId(int id);
    int positionOf(const RowData* row) const; // -1 when not in the table
    void indexInsert(RowData* row);
    void indexRemove(RowData* row);
    void indexInsertField(RowData* row, int field);
    void indexRemoveField(RowData* row, int field);
    const RowSet* indexed(int field, const FieldValue& storedValue) const;
    std::shared_ptr<const BoundFilter> filter(const QString& text);
};

struct DatabaseData : std::enable_shared_from_this<DatabaseData>
{
    QString name;
    ModelData* model = nullptr;
    std::vector<std::shared_ptr<TableData>> tables;
    // Tables by full and by plain name, without regard to case: open addressing over the
    // folded hash of the name.
    struct NameSlot
    {
        uint hash = 0;
        TableData* table = nullptr;
    };
    std::vector<NameSlot> fullNames;
    std::vector<NameSlot> plainNames;
    NameCache<TableData*> knownNames;

    ~DatabaseData();
    TableData* findTable(const QString& name) const;
    TableData* findByFullName(const QString& name) const;
    // With the name's folded hash already known.
    TableData* findByFullName(const QString& name, uint hash) const;
    void addName(TableData* table); // before any lookup, and before the table joins `tables`
};

struct UndoEntry
{
    enum Type
    {
        Write,
        Insert,
        Remove
    };
    Type type;
    RowPtr row; // Write, Insert
    int field = -1; // Write
    FieldValue old; // Write: the value before; Insert: the key before the append
    int oldId = 0; // Insert
    TableData* table = nullptr; // Remove
    std::vector<RowPtr> removed; // Remove: sorted by seq
};

struct ModelData : std::enable_shared_from_this<ModelData>
{
    std::vector<std::shared_ptr<DatabaseData>> databases;
    HWOEngine engine;
    std::vector<UndoEntry> undo;
    std::vector<size_t> brackets; // undo size at each open beginUpdate
    int pauseLevel = 0;
    NUXChangeHook hook;

    ~ModelData();
    bool logging() const { return !brackets.empty(); }
    // Whether a write to the row must be undone by a cancel.
    bool mustLogWrite(const RowData& row) const;
    void notify(NUXChange::Kind kind, const RowPtr& row, int field);
    void detachContent();
    // Removes the rows and their cascade; rows not in a table of this model are skipped. Answers
    // the rows left behind whose BaseAmount the removal rewrote (a deleted CostCode shown as "?").
    std::vector<RowPtr> removeRows(const std::vector<RowPtr>& rows);
    void insertRows(const std::vector<RowPtr>& rows);
    void undoTo(size_t mark);
};

// Values: conversion into a field's stored form and reading it back. Stored forms: integer
// fields qlonglong, float and currency double, text QString, boolean bool, variant one of
// qlonglong, double, QString, QByteArray; expression fields QString; NULL an invalid QVariant.
// A value the field cannot take throws, except with `notANumber` given: a text that a nullable
// number field does not take as a number (none at all, not finite, not whole or out of range for
// an integer field), a number that is not finite, or a text that a nullable boolean field does
// not take as a yes or no, then gives NULL and sets *notANumber.
QVariant toStored(
    const TableSchemaData& schema, int field, const QVariant& value, bool* notANumber = nullptr);
QString storedToString(const FieldValue& value);
double storedToFloat(const TableSchemaData& schema, int field, const FieldValue& value);
IndexKey indexKeyOf(const FieldValue& storedValue);
// A trimmed decimal number in the C locale (the common library's reading), or false.
bool parseNumber(const QString& text, double* value);
double extractNumeric(const QString& text);
QString fieldPlace(const TableSchemaData& schema, int field);

// Tells the installed handler, if any, that the text left the field NULL.
void reportNotANumber(const RowPtr& row, int field, const QString& text);

// Rows: `storeValue` is the one write path (index, key, undo, derived fields, events).
RowPtr newRow(TableData& table);
// A row not yet in the table, with the cells of `source`, a row of a table of the same schema
// (its defaults are not applied: the cells are the source's).
RowPtr copyRow(TableData& table, const RowData& source);
// The value of a field as the expression engine and the filters see it: expression fields give
// their computed value (a double, or NULL without one). A text is shared with the row, as by
// RowData::stored; `effectiveVariant` gives the value fit to leave the model.
FieldValue effectiveValue(const RowData& row, int field, int depth = 0);
QVariant effectiveVariant(const RowData& row, int field);
void appendRow(TableData& table, const RowPtr& row);
enum class WriteMode
{
    User,
    Derived,
    Undo
};
void storeValue(const RowPtr& row, int field, FieldValue value, WriteMode mode);

// The expression engine on a row (which may be null: no fields then).
HWOData evaluateOn(const RowData* row, const QString& text, int depth);

// Builds the tables of a database from their schemas; foreign keys are resolved here and a fault
// throws. The database belongs to no model yet.
std::shared_ptr<DatabaseData> buildDatabase(
    const QString& name, const std::vector<std::shared_ptr<TableSchemaData>>& schemas);
std::shared_ptr<ModelData> newModelData(const HWOEngine& engine);
void replaceContent(ModelData& model, std::vector<std::shared_ptr<DatabaseData>> databases);

// Access for the other parts of the library.
struct Access
{
    static std::shared_ptr<ModelData> model(const NUXModel& handle);
    static NUXModel model(std::shared_ptr<ModelData> data);
    static NUXRecord record(RowPtr row);
    static RowPtr row(const NUXRecord& handle);
    static std::shared_ptr<TableData> table(const NUXTable& handle);
    static NUXTable table(std::shared_ptr<TableData> data);
    static NUXRecordList makeList(std::vector<RowPtr> rows);
    static std::shared_ptr<RecordListData> listData(const NUXRecordList& handle);
};

} // namespace NUXPrivate
