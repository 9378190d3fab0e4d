/*
 * Stores the rows of a model in packed cells and keeps the id maps, value indexes and undo log in
 * step with them. A schema is checked and laid out by finish() before a table is built on it;
 * buildDatabase() does both and then links foreign keys to their masters. Writes, appends and
 * removals check first, log an undo entry while a bracket is open, change the cells and indexes,
 * and then call the change hook. undoTo() takes the log back from its end. Row lists and index
 * lists are sorted by seq, which the binary searches and the merge on undo depend on.
 */
#include "GCommon.h"
#include "GKeyedHash.h"
#include "NUXFilter.h"
#include "NUXModelPrivate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>

#include <QSet>

namespace NUXPrivate {

namespace {

// The order in which rows joined their table. Index lists are kept in it, so a row is found in
// them by binary search.
bool bySeq(const RowData* a, const RowData* b) { return a->seq < b->seq; }

bool rowBySeq(const RowPtr& a, const RowPtr& b) { return a->seq < b->seq; }

[[noreturn]] void fail(const QString& message) { throw MRWException(message); }

// Qt's case-blind comparison, without its per-character folding while both names are ASCII.
bool equalIgnoringCase(const QString& a, const QString& b)
{
    // Names of different length are unequal at once, and the loop below can use one index for
    // both.
    const int n = a.size();
    if (n != b.size())
        return false;
    const QChar* x = a.constData();
    const QChar* y = b.constData();
    for (int i = 0; i < n; ++i) {
        const char16_t p = x[i].unicode();
        const char16_t q = y[i].unicode();
        // All characters before i are ASCII and have matched, so just the rest goes to Qt, and no
        // surrogate pair can be cut in two here.
        if (p >= 0x80 || q >= 0x80)
            return QStringView(x + i, n - i).compare(QStringView(y + i, n - i), Qt::CaseInsensitive)
                == 0;
        // Setting bit 0x20 turns "A" (0x41) into "a" (0x61), but it also turns "@" (0x40) into a
        // backquote (0x60). The range check limits the folding to letters, so those two signs stay
        // different.
        const char16_t lower = p | 0x20;
        if (p != q && (lower != (q | 0x20) || lower < 'a' || lower > 'z'))
            return false;
    }
    return true;
}

// Held in 64 bits so that sums with it and with nextId cannot overflow an int.
constexpr qint64 largestId = std::numeric_limits<int>::max();

// Before a table allocates `count` new ids from `from` on.
void checkIdsLeft(const TableData& table, qint64 from, qint64 count, const char* operation)
{
    // The last id needed is from + count - 1. From 2147483647 on, one row still fits; two would
    // need 2147483648 and fail. With a count of 0 nothing is checked.
    if (count > 0 && from + count - 1 > largestId)
        fail(QStringLiteral("%1: table [%2] has no id left for a new row (ids end at %3)")
                 .arg(QLatin1String(operation), table.fullName())
                 .arg(largestId));
}

} // namespace

// Schema -------------------------------------------------------------------------------------

uint foldedHash(const QString& name)
{
    // Model files bring their own table and field names.
    GKeyedHash hash;
    // Names that equalIgnoringCase() takes as equal must give the same hash, or a lookup would
    // start at the wrong slot and miss them. So the folding here has to follow the comparison
    // there.
    const int n = name.size();
    const QChar* c = name.constData();
    for (int i = 0; i < n; ++i) {
        uint code = c[i].unicode();
        if (code < 0x80) { // ASCII folds to lower case, without the tables
            hash.add(char16_t(code >= 'A' && code <= 'Z' ? code + 32 : code));
            continue;
        }
        // A surrogate pair is folded as one code point, since its halves have no case of their
        // own. The extra step of i skips the low half.
        if (QChar::isHighSurrogate(code) && i + 1 < n && c[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c[i].unicode(), c[i + 1].unicode());
            ++i;
        }
        code = QChar::toCaseFolded(code);
        // Back to two units for a code point outside the basic plane; a single char16_t would cut
        // it off.
        if (QChar::requiresSurrogates(code)) {
            hash.add(QChar::highSurrogate(code));
            hash.add(QChar::lowSurrogate(code));
        } else {
            hash.add(char16_t(code));
        }
    }
    return hash.result();
}

// Probes the name slots from the hash onwards until the name or an empty slot turns up. The mask
// works because the slot count is a power of two, and the loop ends because finish() leaves at
// least half of the slots empty. Gives -1 for an unknown name, and for any name before the slots
// are built.
int TableSchemaData::findField(const QString& name) const
{
    if (names.empty())
        return -1;
    const uint hash = foldedHash(name);
    const size_t mask = names.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const NameSlot& slot = names[i];
        if (slot.field < 0)
            return -1;
        if (slot.hash == hash && equalIgnoringCase(name, fields[size_t(slot.field)].name))
            return slot.field;
    }
}

// Checks the schema and derives what tables need from it: hashes, name slots, key index,
// dependents and cell layout. The steps build on each other, as findField() works only once the
// name slots are filled. The first broken rule throws, and `finished` is set last, so a schema
// that failed is not taken as ready.
void TableSchemaData::finish()
{
    fullName = makeFullName(nameSpace, name);
    fullNameHash = foldedHash(fullName);
    nameHash = foldedHash(name);
    if (name.isEmpty())
        fail(QStringLiteral("A table has no name"));
    if (name.startsWith(QLatin1String("__"))
        || name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        fail(QStringLiteral("Table [%1]: names beginning with \"__\" or \"sqlite_\" are reserved")
                 .arg(fullName));
    // A power of two with at least two slots per field: 4 fields keep the 8 slots, 5 fields need
    // 10 and get 16.
    size_t slotCount = 8;
    while (slotCount < fields.size() * 2)
        slotCount *= 2;
    names.assign(slotCount, NameSlot());
    const size_t mask = names.size() - 1;
    for (int i = 0; i < int(fields.size()); ++i) {
        const FieldSchemaData& f = fields[i];
        if (f.name.isEmpty())
            fail(QStringLiteral("Table [%1]: field %2 has no name").arg(fullName).arg(i));
        if (f.name.startsWith(QLatin1String("__")))
            fail(QStringLiteral("Table [%1], field [%2]: names beginning with \"__\" are reserved")
                     .arg(fullName, f.name));
        const uint hash = foldedHash(f.name);
        size_t slot = hash & mask;
        // A name declared earlier with the same folding has the same hash, so it lies on the very
        // run that is walked to find a free slot. That makes this loop the check for duplicates as
        // well.
        for (; names[slot].field >= 0; slot = (slot + 1) & mask) {
            if (names[slot].hash == hash
                && equalIgnoringCase(f.name, fields[size_t(names[slot].field)].name))
                fail(QStringLiteral("Table [%1]: field [%2] is declared twice")
                         .arg(fullName, f.name));
        }
        names[slot] = NameSlot {hash, i};
    }
    keyIndex = findField(primaryKey);
    if (keyIndex < 0)
        fail(QStringLiteral("Table [%1]: the primary key field [%2] is not declared")
                 .arg(fullName, primaryKey));
    const FieldSchemaData& key = fields[keyIndex];
    if (key.kind != nfkKey || key.type != nbtInteger)
        fail(QStringLiteral("Table [%1]: the primary key field [%2] must be of kind 0 (key) and "
                            "type 1 (integer)")
                 .arg(fullName, primaryKey));
    // For each field, the derived fields that must be computed again after it is written;
    // storeValue() reads this list.
    dependents.assign(fields.size(), {});
    for (int i = 0; i < int(fields.size()); ++i) {
        FieldSchemaData& f = fields[i];
        if (f.kind == nfkKey && i != keyIndex)
            fail(QStringLiteral("Table [%1], field [%2]: only the primary key may be of kind 0")
                     .arg(fullName, f.name));
        if (f.isForeignKey() && f.type != nbtInteger)
            fail(QStringLiteral("Table [%1], field [%2]: a foreign key must be of type 1 (integer)")
                     .arg(fullName, f.name));
        if (f.kind == nfkForeignKey && !f.isForeignKey())
            fail(QStringLiteral("Table [%1], field [%2]: a field of kind 1 needs its master table")
                     .arg(fullName, f.name));
        if (!f.isDerived())
            continue;
        DerivedRule& rule = f.derived;
        if (rule.rule != QLatin1String("quantityPerUnit"))
            fail(QStringLiteral("Table [%1], field [%2]: unknown derived rule [%3]")
                     .arg(fullName, f.name, rule.rule));
        if (f.type != nbtFloat && f.type != nbtCurrency)
            fail(QStringLiteral("Table [%1], field [%2]: a derived quantity must be a float field")
                     .arg(fullName, f.name));
        const QString sources[] = {rule.expression, rule.unit, rule.precision};
        // Runs parallel to `sources`: the field number found for each name goes to the target at
        // the same position.
        int* targets[] = {&rule.expressionField, &rule.unitField, &rule.precisionField};
        for (int s = 0; s < 3; ++s) {
            const int source = findField(sources[s]);
            if (source < 0)
                fail(QStringLiteral("Table [%1], field [%2]: the derived rule names the missing "
                                    "field [%3]")
                         .arg(fullName, f.name, sources[s]));
            // With chains ruled out, one pass over the dependents of a written field is enough.
            // Recomputing a derived field never has to start another recomputation.
            if (source == i || fields[source].isDerived())
                fail(QStringLiteral("Table [%1], field [%2]: a derived field cannot follow "
                                    "itself or another derived field ([%3])")
                         .arg(fullName, f.name, sources[s]));
            *targets[s] = source;
            dependents[source].push_back(i);
        }
    }
    layOut();
    finished = true;
}

// Gives each field its place in a row's cell bytes, followed by one type byte per field. One text,
// two integers and one boolean give: text at 0, integers at 8 and 12, boolean at 16, type bytes
// from 17 on, and 21 bytes in all.
void TableSchemaData::layOut()
{
    const auto storageOf = [](const FieldSchemaData& f) {
        // An expression field stores its formula, so its cell holds text whatever type is declared
        // for its result.
        if (f.kind == nfkExpression)
            return Storage::Text;
        switch (f.type) {
        case nbtInteger:
            return Storage::Integer;
        case nbtFloat:
        case nbtCurrency:
            return Storage::Float;
        case nbtBoolean:
            return Storage::Boolean;
        case nbtVariant:
            return Storage::Variant;
        case nbtText:
            break;
        }
        return Storage::Text;
    };
    const auto sizeOf = [](Storage storage) {
        switch (storage) {
        case Storage::Integer:
            return 4u;
        case Storage::Boolean:
            return 1u;
        default:
            return 8u;
        }
    };
    static_assert(sizeof(QString) <= 8 && sizeof(QByteArray) <= 8 && alignof(QString) <= 8,
        "a text cell is 8 bytes");
    for (FieldSchemaData& f : fields)
        f.storage = storageOf(f);
    // Widest first, so that every cell is aligned to its size.
    quint32 offset = 0;
    // One pass per width; within a width the fields keep their declared order.
    for (const quint32 width : {8u, 4u, 1u}) {
        for (FieldSchemaData& f : fields) {
            if (sizeOf(f.storage) != width)
                continue;
            f.offset = offset;
            offset += width;
        }
    }
    typeOffset = offset;
    cellBytes = offset + quint32(fields.size());
    ownedFields.clear();
    defaults.clear();
    for (int i = 0; i < int(fields.size()); ++i) {
        const FieldSchemaData& f = fields[size_t(i)];
        // Only these cells can hold an object with a destructor, so ~RowData() visits them and
        // skips the rest.
        if (f.storage == Storage::Text || f.storage == Storage::Variant)
            ownedFields.push_back(i);
        // The key gets no default: its cell has to agree with the row's id, which attach() hands
        // out.
        if (i != keyIndex && f.defaultValue.isValid())
            defaults.emplace_back(i, FieldValue::fromStored(f.defaultValue));
    }
}

// Remembers answers by name, a miss included as -1, so that a repeated lookup needs neither
// hashing nor folding by the schema. This stays right because the schema's names do not change
// after finish().
int TableAnchor::findField(const QString& name) const
{
    if (!NameCache<int>::isCacheable(name))
        return schema->findField(name);
    if (const int* known = knownNames.find(name))
        return *known;
    const int field = schema->findField(name);
    knownNames.insert(name, field);
    return field;
}

// Rows and tables ------------------------------------------------------------------------------

ModelData* RowData::model() const
{
    TableData* t = table();
    return t ? t->model() : nullptr;
}

RowData::~RowData()
{
    // The cells are raw bytes behind the row object, so no compiler-made destructor releases their
    // strings and byte arrays. The plain anchor pointer is still good at this point, since the
    // row's allocator holds the anchor.
    if (!cells)
        return;
    for (int field : schema->ownedFields)
        clearCell(field);
}

RowPool::~RowPool() = default;

// Hands out a block from the free list, or else from the end of the current slab. The free list
// does not look at sizes, so each call on one pool must ask for the same number of bytes, and that
// number must be a multiple of 8.
void* RowPool::take(size_t bytes)
{
    if (m_free) {
        FreeBlock* block = m_free;
        m_free = block->next;
        return block;
    }
    if (size_t(m_end - m_next) < bytes) {
        // Slabs double up to a size that stays clear of the allocator's own thresholds.
        constexpr size_t largestSlab = 32 * 1024;
        // With blocks of 200 bytes a slab grows to at most 32768 / 200 = 163 of them. The lower
        // bound of 1 gives a row larger than a whole slab a slab of its own.
        const size_t blocks = std::max<size_t>(1, std::min(m_slabBlocks, largestSlab / bytes));
        const size_t words = blocks * bytes / 8;
        m_slabs.emplace_back(new quint64[words]);
        m_next = reinterpret_cast<char*>(m_slabs.back().get());
        m_end = m_next + words * 8;
        m_slabBlocks *= 2;
    }
    void* block = m_next;
    m_next += bytes;
    return block;
}

// The link to the next free block is written into the returned block itself, so whatever lived
// there must already be destroyed. The old list head is read before m_free is replaced.
void RowPool::give(void* block) { m_free = new (block) FreeBlock {m_free}; }

// Copies a text to the end of the current block and gives back string data that a QString can use
// without counting references. A null result means the arena does not take the text and the caller
// has to store it in another way. A text is never freed singly; its bytes just stop counting as
// live.
QStringData* TextArena::keep(const QString& text)
{
    // Longer texts are rare; they would only make the blocks waste more.
    constexpr int longestText = 2048;
    constexpr size_t largestBlock = 32 * 1024;
    constexpr size_t slack = 64 * 1024;
    const int size = text.size();
    if (size == 0 || size > longestText)
        return nullptr;
    if (const_cast<QString&>(text).data_ptr()->ref.isStatic() && !holds(text))
        return nullptr; // a literal: it lives as long as the program
    // m_kept - m_live is the room taken by texts no longer in use. With 10 KB live the limit is 74
    // KB: 70 KB of dead text still lets new ones in, 80 KB does not. This bounds the waste of a
    // table whose texts are rewritten over and over.
    if (m_kept - m_live > m_live + slack)
        return nullptr;
    const size_t bytes = bytesFor(size);
    if (size_t(m_end - m_next) < bytes) {
        // A text larger than the usual block gets a block of its own size. What is left of the
        // previous block stays unused.
        const size_t blockBytes = std::max(m_blockBytes, bytes);
        m_blocks.emplace_back(new quint64[blockBytes / 8]);
        m_next = reinterpret_cast<char*>(m_blocks.back().get());
        m_end = m_next + blockBytes;
        m_blockBytes = std::min(m_blockBytes * 2, largestBlock);
    }
    auto* data = new (m_next) QStringData;
    m_next += bytes;
    data->ref.atomic.storeRelaxed(-1); // never freed, never counted
    data->size = size;
    data->alloc = 0; // never written in place
    data->capacityReserved = 1; // marks the arena's texts apart from literals
    data->offset = sizeof(QStringData);
    std::memcpy(data->data(), text.constData(), size_t(size) * sizeof(ushort));
    // QString promises a zero after its last character, and code that reads the data as a C string
    // relies on it.
    data->data()[size] = 0;
    m_kept += bytes;
    m_live += bytes;
    return data;
}

// Ends the life of whatever the cell holds and leaves a plain NULL. After that the cell is raw
// memory again, so clearing it twice does no harm and place() can construct a new object in it.
void RowData::clearCell(int field)
{
    const quint8 typeAndState = typeByte(field);
    switch (FieldValue::Type(typeAndState & typeMask)) {
    case FieldValue::Text:
        // A text in the arena has no reference count to drop; its destructor is left out and just
        // the arena's count of live bytes changes.
        if (!(typeAndState & arenaBit))
            cell<QString>(field)->~QString();
        else if (anchor->table) // a table that goes lets all its texts go at once
            anchor->texts.release(*cell<QString>(field));
        break;
    case FieldValue::Bytes:
        cell<QByteArray>(field)->~QByteArray();
        break;
    default:
        break;
    }
    bytes()[schema->typeOffset + quint32(field)] = 0;
}

// A QString over arena data would share memory that goes with the arena. The copy lets the caller
// keep the text for as long as it likes; texts outside the arena are shared by reference count as
// usual.
QString RowData::text(int field) const
{
    const QString& text = *cell<QString>(field);
    if (typeByte(field) & arenaBit)
        return QString(text.constData(), text.size());
    return text;
}

qint64 RowData::integer(int field) const
{
    // An integer field uses a 4-byte cell, but an integer inside a variant cell takes 8 bytes.
    // Reading with the wrong width would give the wrong number.
    if (schema->fields[size_t(field)].storage == Storage::Integer)
        return *cell<qint32>(field);
    return *cell<qint64>(field);
}

// Like stored(), except that a text held in the arena is copied, so the result may outlive the
// table.
FieldValue RowData::get(int field) const
{
    FieldValue v = stored(field);
    if (typeByte(field) & arenaBit)
        v.text = text(field);
    return v;
}

// Reads a cell without copying arena text. The result is meant for use while the table's anchor
// lives: for comparisons, index keys and undo entries.
FieldValue RowData::stored(int field) const
{
    FieldValue v;
    v.type = type(field);
    v.dataNull = dataNull(field);
    switch (v.type) {
    case FieldValue::Null:
        break;
    case FieldValue::Integer:
        v.integer = integer(field);
        break;
    case FieldValue::Float:
        v.number = number(field);
        break;
    case FieldValue::Boolean:
        v.boolean = boolean(field);
        break;
    case FieldValue::Text:
        v.text = *cell<QString>(field);
        break;
    case FieldValue::Bytes:
        v.bytes = *cell<QByteArray>(field);
        break;
    }
    return v;
}

// The usual write: a text goes into the table's arena if the arena takes it.
void RowData::set(int field, FieldValue value) { place(field, std::move(value), TextPlace::Arena); }

// Leaves an ordinary text outside the arena and shares its data, so many rows with the same
// default hold one copy.
void RowData::setShared(int field, FieldValue value)
{
    place(field, std::move(value), TextPlace::Shared);
}

// Puts back a value taken with stored(): its arena text is still in place and is used again
// without a copy.
void RowData::restore(int field, FieldValue value)
{
    place(field, std::move(value), TextPlace::AsHeld);
}

// The one place that constructs cell contents. Type check, clearing, construction and type byte
// follow in this order, so a value of the wrong type throws while the old content is still there.
void RowData::place(int field, FieldValue value, TextPlace textPlace)
{
    const FieldSchemaData& f = schema->fields[size_t(field)];
    const Storage storage = f.storage;
    // NULL fits everywhere and a variant cell takes any type; other cells take just their own. An
    // integer for a float field is refused here, so callers convert first.
    const bool fits = value.type == FieldValue::Null || storage == Storage::Variant
        || (storage == Storage::Text && value.type == FieldValue::Text)
        || (storage == Storage::Float && value.type == FieldValue::Float)
        || (storage == Storage::Integer && value.type == FieldValue::Integer)
        || (storage == Storage::Boolean && value.type == FieldValue::Boolean);
    if (!fits) // the conversions never let this happen
        fail(
            QStringLiteral("%1: a value of the wrong stored type").arg(fieldPlace(*schema, field)));
    clearCell(field);
    bool inArena = false;
    switch (value.type) {
    case FieldValue::Null:
        break;
    case FieldValue::Integer:
        if (storage == Storage::Integer)
            *cell<qint32>(field) = qint32(value.integer);
        else
            *cell<qint64>(field) = value.integer;
        break;
    case FieldValue::Float:
        *cell<double>(field) = value.number;
        break;
    case FieldValue::Boolean:
        *cell<bool>(field) = value.boolean;
        break;
    case FieldValue::Text: {
        // A text of an arena, this table's or another's, is always copied: only this table's
        // texts may be shared with its cells, and only the cells marked so.
        const QString& text = value.borrowed ? *value.borrowed : value.text;
        const bool ofAnArena = TextArena::holds(text);
        if (textPlace == TextPlace::AsHeld && ofAnArena) {
            // The bytes were given up when the cell was overwritten; they count as live again
            // before the cell refers to them.
            anchor->texts.holdAgain(text);
            new (bytes() + f.offset) QString(text);
            inArena = true;
            break;
        }
        // A text from an arena is offered to this arena even when sharing is asked for, because
        // its data carries no reference count that could be shared.
        QStringData* kept
            = textPlace == TextPlace::Arena || ofAnArena ? anchor->texts.keep(text) : nullptr;
        // Without a place in the arena, a text from an arena is copied to the heap, a borrowed
        // text is shared, and a text the value owns is moved.
        inArena = kept;
        if (kept)
            new (bytes() + f.offset) QString(QStringDataPtr {kept});
        else if (ofAnArena)
            new (bytes() + f.offset) QString(text.constData(), text.size());
        else if (value.borrowed)
            new (bytes() + f.offset) QString(text);
        else
            new (bytes() + f.offset) QString(std::move(value.text));
        break;
    }
    case FieldValue::Bytes:
        new (bytes() + f.offset) QByteArray(std::move(value.bytes));
        break;
    }
    // Written last: should a constructor above throw, the cell still reads as NULL and its
    // destructor will not run on a half-made object.
    bytes()[schema->typeOffset + quint32(field)]
        = char(value.type | (value.dataNull ? dataNullBit : 0) | (inArena ? arenaBit : 0));
}

// Sets up the anchor, through which rows reach their table, and an empty index for each field that
// needs one.
TableData::TableData(std::shared_ptr<const TableSchemaData> tableSchema)
    : schema(std::move(tableSchema))
    , anchor(std::make_shared<TableAnchor>())
{
    anchor->table = this;
    anchor->schema = schema;
    indexOfField.assign(schema->fields.size(), -1);
    for (int i = 0; i < int(schema->fields.size()); ++i) {
        const FieldSchemaData& f = schema->fields[i];
        // Foreign keys get an index even when none is declared, because removeRows() finds the
        // detail rows of a master through it. `visible` tells the declared ones apart.
        if (!f.indexed && !f.isForeignKey())
            continue;
        indexOfField[i] = int(indexes.size());
        FieldIndex index;
        index.field = i;
        index.visible = f.indexed;
        indexes.push_back(std::move(index));
    }
}

TableData::~TableData()
{
    // Rows can outlive their table when someone still holds them. Clearing the pointer first also
    // spares rows that die with the table the accounting for their arena texts.
    anchor->table = nullptr;
    for (const RowPtr& row : rows)
        row->attached = false;
}

ModelData* TableData::model() const { return database ? database->model : nullptr; }

// For operations that need a model: gives it, or throws with the operation's name when the table
// has been cut off from its model.
ModelData& TableData::owner(const char* operation) const
{
    ModelData* m = model();
    if (!m)
        fail(QStringLiteral("%1: table [%2] no longer belongs to a model")
                 .arg(QLatin1String(operation), fullName()));
    return *m;
}

// Looks in the array first and then in the map. An empty array slot settles nothing, since an id
// stored in the map before the array grew past it stays in the map. Null means no row has the id.
RowData* TableData::findById(int id) const
{
    if (id > 0 && size_t(id) < denseIds.size() && denseIds[size_t(id)])
        return denseIds[size_t(id)];
    if (sparseIds.empty())
        return nullptr;
    auto it = sparseIds.find(id);
    return it == sparseIds.end() ? nullptr : it->second;
}

void TableData::addId(RowData* row)
{
    const size_t id = size_t(row->id);
    if (id < denseIds.size()) {
        denseIds[id] = row;
        return;
    }
    // The array may grow as long as the id is in proportion to the row count. With 10 rows the
    // limit is 2 * (10 + 1024) = 2068: id 2067 goes into the array, id 2068 into the map. The
    // second limit stops growth at 2 to the power of 26 entries.
    if (id < 2 * (rows.size() + 1024) && id < (size_t(1) << 26)) {
        denseIds.resize(std::max(id + 1, denseIds.size() * 2), nullptr);
        denseIds[id] = row;
        return;
    }
    sparseIds[row->id] = row;
}

// Follows the search order of findById(), so it clears the entry that a lookup would have found.
// An unknown id changes nothing.
void TableData::removeId(int id)
{
    if (id > 0 && size_t(id) < denseIds.size() && denseIds[size_t(id)]) {
        denseIds[size_t(id)] = nullptr;
        return;
    }
    sparseIds.erase(id);
}

int TableData::positionOf(const RowData* row) const
{
    auto it = std::lower_bound(rows.begin(), rows.end(), row->seq,
        [](const RowPtr& r, qint64 seq) { return r->seq < seq; });
    // The search finds the first row with this seq or a later one. Only the same pointer counts as
    // a hit, so a row outside the table gives -1.
    if (it == rows.end() || it->get() != row)
        return -1;
    return int(it - rows.begin());
}

// Files the row under the value its cell holds now, so it has to run after a write. NULLs are not
// indexed.
void TableData::indexInsertField(RowData* row, int field)
{
    const int slot = indexOfField[field];
    if (slot < 0 || row->isNull(field))
        return;
    indexes[slot].map.findOrAdd(indexKeyOf(row->stored(field))).insertSorted(row);
}

// Finds the entry by the value still in the cell, so it must run before the cell or the row's seq
// changes; otherwise the old entry would stay behind.
void TableData::indexRemoveField(RowData* row, int field)
{
    const int slot = indexOfField[field];
    if (slot < 0 || row->isNull(field))
        return;
    auto& map = indexes[slot].map;
    const IndexKey key = indexKeyOf(row->stored(field));
    RowSet* rows = map.find(key);
    if (!rows)
        return;
    rows->eraseSorted(row);
    // A value without rows leaves the index, so a hit in the map stands for at least one row.
    if (rows->empty())
        map.erase(key);
}

void TableData::indexInsert(RowData* row)
{
    for (const FieldIndex& index : indexes)
        indexInsertField(row, index.field);
}

void TableData::indexRemove(RowData* row)
{
    for (const FieldIndex& index : indexes)
        indexRemoveField(row, index.field);
}

// Null can mean three things: the field has no index, the value is NULL, or no row holds it. The
// set is the index's own, so a write to the table may change or move it.
const RowSet* TableData::indexed(int field, const FieldValue& storedValue) const
{
    const int slot = indexOfField[field];
    if (slot < 0 || storedValue.isNull())
        return nullptr;
    return indexes[slot].map.find(indexKeyOf(storedValue));
}

std::shared_ptr<const BoundFilter> TableData::filter(const QString& text)
{
    auto it = filters.constFind(text);
    if (it != filters.constEnd())
        return it.value();
    auto bound = bindFilter(*this, text);
    // The whole cache is dropped at 512 entries. Callers share ownership of their filter, so one
    // in use survives this.
    if (filters.size() >= 512) // texts with values in them; keep the cache bounded
        filters.clear();
    filters.insert(text, bound);
    return bound;
}

// Row index ------------------------------------------------------------------------------------

void RowSet::insertSorted(RowData* row)
{
    // A single row is kept in m_one, which saves a vector for the many values that occur once.
    if (empty()) {
        m_one = row;
        return;
    }
    // The second row moves the set to the vector, and the set stays there even if it shrinks back
    // to one row.
    if (m_one) {
        m_many.push_back(m_one);
        m_one = nullptr;
    }
    // A newly appended row has the highest seq and goes to the end. An older row arrives here when
    // its value changes or a removal is undone, and then needs its place found.
    if (m_many.back()->seq < row->seq)
        m_many.push_back(row);
    else
        m_many.insert(std::lower_bound(m_many.begin(), m_many.end(), row, bySeq), row);
}

// Does nothing for a row that is not in the set. The search goes by seq, which must be the one the
// row was inserted with.
void RowSet::eraseSorted(RowData* row)
{
    if (m_one) {
        if (m_one == row)
            m_one = nullptr;
        return;
    }
    auto it = std::lower_bound(m_many.begin(), m_many.end(), row, bySeq);
    if (it != m_many.end() && *it == row)
        m_many.erase(it);
}

// Takes out all marked rows in one pass and keeps the order of the rest, instead of one search and
// one shift per row.
void RowSet::removeMarked()
{
    if (m_one) {
        if (m_one->marked)
            m_one = nullptr;
        return;
    }
    m_many.erase(
        std::remove_if(m_many.begin(), m_many.end(), [](const RowData* r) { return r->marked; }),
        m_many.end());
}

// Gives the slot of the key, or -1. A posting of -1 is a slot never used and ends the search; -2
// is an erased one, which the search has to step over. Never-used slots remain because findOrAdd()
// keeps the table at most half full.
int RowIndex::slotOf(const IndexKey& key, quint32 hash) const
{
    if (m_slots.empty())
        return -1;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.posting == -1)
            return -1;
        if (slot.posting >= 0 && slot.hash == hash && m_postings[size_t(slot.posting)].key == key)
            return int(i);
    }
}

// Null when the key is absent. The pointer leads into m_postings, so adding another key may make
// it invalid.
const RowSet* RowIndex::find(const IndexKey& key) const
{
    const int slot = slotOf(key, quint32(IndexKeyHash()(key)));
    return slot < 0 ? nullptr : &m_postings[size_t(m_slots[size_t(slot)].posting)].rows;
}

RowSet* RowIndex::find(const IndexKey& key)
{
    const int slot = slotOf(key, quint32(IndexKeyHash()(key)));
    return slot < 0 ? nullptr : &m_postings[size_t(m_slots[size_t(slot)].posting)].rows;
}

RowSet& RowIndex::findOrAdd(const IndexKey& key)
{
    // m_used counts erased slots too, as they lengthen the probe runs just the same. With 16 slots
    // the eighth use still fits and the ninth makes the table grow; an empty table grows on its
    // first key.
    if ((m_used + 1) * 2 > m_slots.size()) // at most half full: short probe runs
        grow();
    const quint32 hash = quint32(IndexKeyHash()(key));
    const size_t mask = m_slots.size() - 1;
    // The slot count stands for "no erased slot seen yet". The first erased slot is remembered,
    // but the search goes on, because the key may still sit further along the run.
    size_t target = m_slots.size();
    size_t i = hash & mask;
    for (;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.posting == -1)
            break;
        if (slot.posting == -2) {
            if (target == m_slots.size())
                target = i;
        } else if (slot.hash == hash && m_postings[size_t(slot.posting)].key == key) {
            return m_postings[size_t(slot.posting)].rows;
        }
    }
    // Only a slot never used before raises m_used; an erased one was still being counted.
    if (target == m_slots.size()) {
        target = i;
        ++m_used;
    }
    int posting;
    // Takes over a posting that erase() left with an empty row set. Slots refer to postings by
    // number, so growth of the vector does not disturb them.
    if (!m_free.empty()) {
        posting = m_free.back();
        m_free.pop_back();
        m_postings[size_t(posting)].key = key;
    } else {
        posting = int(m_postings.size());
        m_postings.push_back(Posting {key, {}});
    }
    m_slots[target] = Slot {hash, posting};
    return m_postings[size_t(posting)].rows;
}

void RowIndex::erase(const IndexKey& key)
{
    const int slot = slotOf(key, quint32(IndexKeyHash()(key)));
    if (slot < 0)
        return;
    const int posting = m_slots[size_t(slot)].posting;
    m_postings[size_t(posting)].rows = RowSet();
    m_postings[size_t(posting)].key = IndexKey();
    m_free.push_back(posting);
    // Marked as erased rather than unused: an unused slot would end the probe runs that pass
    // through it and hide the keys behind it. m_used stays as it is until grow() rebuilds the
    // slots.
    m_slots[size_t(slot)].posting = -2;
}

// Rebuilds the slots without the erased ones, so the size may also stay the same or shrink. 8 live
// keys ask for 36 slots and get 64; 3 live keys get 16. The stored hashes are used again, and the
// postings do not move.
void RowIndex::grow()
{
    size_t live = 0;
    for (const Slot& slot : m_slots)
        live += slot.posting >= 0 ? 1 : 0;
    size_t size = 16;
    while (size < (live + 1) * 4) // a quarter full: room to double before the next growth
        size *= 2;
    std::vector<Slot> fresh(size);
    const size_t mask = size - 1;
    for (const Slot& slot : m_slots) {
        if (slot.posting < 0)
            continue;
        size_t i = slot.hash & mask;
        while (fresh[i].posting != -1)
            i = (i + 1) & mask;
        fresh[i] = slot;
    }
    m_slots.swap(fresh);
    m_used = live;
}

DatabaseData::~DatabaseData()
{
    // Tables that others still hold lose their way to the database, and through it to the model.
    for (const auto& table : tables)
        table->database = nullptr;
}

namespace {

// Needs at least one empty slot, or the loop would not end. Equal names are not refused: several
// namespaced tables may share one plain name.
void putSlot(std::vector<DatabaseData::NameSlot>& nameSlots, uint hash, TableData* table)
{
    size_t i = hash & (nameSlots.size() - 1);
    while (nameSlots[i].table)
        i = (i + 1) & (nameSlots.size() - 1);
    nameSlots[i] = DatabaseData::NameSlot {hash, table};
}

// `used`: the names the slots will hold with this one.
void addSlot(
    std::vector<DatabaseData::NameSlot>& nameSlots, size_t used, uint hash, TableData* table)
{
    // Keeps the slots at most half full: the first name makes 16 slots, the ninth needs 18 and
    // makes 32.
    if (used * 2 > nameSlots.size()) {
        std::vector<DatabaseData::NameSlot> grown(std::max<size_t>(16, nameSlots.size() * 2));
        for (const auto& slot : nameSlots)
            if (slot.table)
                putSlot(grown, slot.hash, slot.table);
        nameSlots.swap(grown);
    }
    putSlot(nameSlots, hash, table);
}

} // namespace

void DatabaseData::addName(TableData* table)
{
    // Called once per table, before the table joins `tables`.
    const size_t used = tables.size() + 1;
    addSlot(fullNames, used, table->schema->fullNameHash, table);
    addSlot(plainNames, used, table->schema->nameHash, table);
}

TableData* DatabaseData::findByFullName(const QString& name) const
{
    return fullNames.empty() ? nullptr : findByFullName(name, foldedHash(name));
}

// For callers that have the hash already. It must be the foldedHash() of the same name, since both
// the starting slot and the comparison depend on it.
TableData* DatabaseData::findByFullName(const QString& name, uint hash) const
{
    if (fullNames.empty())
        return nullptr;
    const size_t mask = fullNames.size() - 1;
    for (size_t i = hash & mask; fullNames[i].table; i = (i + 1) & mask) {
        const NameSlot& slot = fullNames[i];
        if (slot.hash == hash && equalIgnoringCase(name, slot.table->schema->fullName))
            return slot.table;
    }
    return nullptr;
}

TableData* DatabaseData::findTable(const QString& name) const
{
    const bool cacheable = NameCache<TableData*>::isCacheable(name);
    if (cacheable) {
        // Two levels of pointer: `known` is null when the name is not cached, while a cached null
        // is a remembered miss.
        if (TableData* const* known = knownNames.find(name))
            return *known;
    }
    TableData* found = findByFullName(name);
    // A plain name finds a namespaced table when it is the only table of that name.
    if (!found && !name.contains(QLatin1Char(':')) && !plainNames.empty()) {
        const uint hash = foldedHash(name);
        const size_t mask = plainNames.size() - 1;
        // The search does not stop at the first hit, because the number of hits decides. If two
        // namespaces each have a table "Item", the plain name "Item" gives 2 matches and finds
        // neither.
        int matches = 0;
        for (size_t i = hash & mask; plainNames[i].table; i = (i + 1) & mask) {
            const NameSlot& slot = plainNames[i];
            if (slot.hash == hash && equalIgnoringCase(name, slot.table->schema->name)) {
                found = slot.table;
                ++matches;
            }
        }
        if (matches != 1)
            found = nullptr;
    }
    // Misses are remembered as well, so all tables have to be in place before the first call.
    // buildDatabase() keeps to this by searching with findByFullName(), which does not touch the
    // cache.
    if (cacheable)
        knownNames.insert(name, found);
    return found;
}

ModelData::~ModelData() { detachContent(); }

// Cuts the databases off from this model, so that a table still held elsewhere reports no model
// instead of pointing to a dead one.
void ModelData::detachContent()
{
    for (const auto& database : databases)
        database->model = nullptr;
}

bool ModelData::mustLogWrite(const RowData& row) const
{
    if (!logging())
        return false;
    // A row that was never in a table is not part of the model.
    if (!row.attached && row.seq == 0)
        return false;
    // Cancelling the innermost bracket takes out a row it appended, whatever was written to it.
    const size_t entry = row.insertEntry;
    // insertEntry can be out of date, so the entry it names must exist, be an insert and be for
    // this row. It must also lie in the innermost bracket: if that starts at entry 5, a row
    // appended at entry 6 needs no log, while one from entry 3 does, since cancelling the inner
    // bracket leaves it in the table.
    return !(row.attached && entry < undo.size() && entry >= brackets.back()
        && undo[entry].type == UndoEntry::Insert && undo[entry].row.get() == &row);
}

// Tells the hook about a change that has already been made. Without a hook, or while notification
// is paused, the change goes unreported and is not queued.
void ModelData::notify(NUXChange::Kind kind, const RowPtr& row, int field)
{
    if (!hook || pauseLevel > 0)
        return;
    NUXChange change {kind, Access::record(row), field};
    hook(change);
}

// Writes ---------------------------------------------------------------------------------------

namespace {

// A source that does not read as a number counts as 0: the derived value never makes a write fail.
double numberOf(const RowData& row, int field)
{
    try {
        return storedToFloat(*row.schema, field, effectiveValue(row, field));
    } catch (const MRWException&) {
        return 0;
    }
}

void recomputeDerived(const RowPtr& row, int field)
{
    // Divides the expression's value by the number in the unit text and rounds to the given
    // digits. A value of 250, a unit number of 100 and 2 digits give 2.5.
    const DerivedRule& rule = row->schema->fields[field].derived;
    const double v = numberOf(*row, rule.expressionField);
    double f = extractNumeric(storedToString(effectiveValue(*row, rule.unitField)));
    // A unit text without a number counts as one unit, which also keeps the division away from
    // zero.
    if (f == 0)
        f = 1;
    const double digits = numberOf(*row, rule.precisionField);
    const double quantity = v / f;
    // Digits outside -15 to 15, or not a number, leave the quantity unrounded and are never cast
    // to int. The Derived mode logs and reports the write but starts no further recomputation.
    storeValue(row, field,
        FieldValue::ofFloat(std::fabs(digits) <= 15 ? fRound(quantity, int(digits)) : quantity),
        WriteMode::Derived);
}

void checkNotNull(const TableSchemaData& schema, int field, bool isNull)
{
    // The key is exempt because a row may wait for its id with a NULL key; storeValue() and
    // attach() look after it.
    if (isNull && !schema.fields[field].nullable && field != schema.keyIndex)
        fail(QStringLiteral("%1: the field cannot be NULL").arg(fieldPlace(schema, field)));
}

} // namespace

// Writes one field and keeps everything that depends on it in step. All checks come before the log
// entry, so a refused write leaves no trace. In Undo mode the checks, the log, the derived fields
// and the hook are left out, since the log already describes a state that was valid.
void storeValue(const RowPtr& row, int field, FieldValue value, WriteMode mode)
{
    RowData& r = *row;
    const TableSchemaData& schema = *r.schema;
    TableData* table = r.table();
    TableData* attachedTo = r.attached ? table : nullptr;
    int newId = r.id;
    if (field == schema.keyIndex) {
        // A NULL key stands for id 0, the mark of a row that has no id yet.
        newId = value.isNull() ? 0 : int(value.integer);
        if (mode != WriteMode::Undo && !value.isNull() && newId <= 0)
            fail(QStringLiteral("%1: [%2] is not a valid id (ids are positive)")
                     .arg(fieldPlace(schema, field))
                     .arg(newId));
        // Writing the id a row already has is allowed; without this condition findById() would
        // find the row itself and report a clash.
        if (attachedTo && mode != WriteMode::Undo && newId != r.id) {
            if (newId == 0)
                fail(QStringLiteral("%1: the id of a row in its table cannot be NULL")
                         .arg(fieldPlace(schema, field)));
            if (attachedTo->findById(newId))
                fail(QStringLiteral("%1: the id %2 is already taken")
                         .arg(fieldPlace(schema, field))
                         .arg(newId));
        }
    }
    // A row outside its table may hold NULL in a required field while it is being filled in.
    // checkInsertable() makes up for this check when the row is appended.
    if (attachedTo && mode != WriteMode::Undo)
        checkNotNull(schema, field, value.isNull());
    ModelData* model = table ? table->model() : nullptr;
    if (model && mode != WriteMode::Undo && model->mustLogWrite(r)) {
        UndoEntry entry;
        entry.type = UndoEntry::Write;
        entry.row = row;
        entry.field = field;
        // Taken before the write. A text in the arena is not copied for the log, and restore() can
        // later point the cell at it again.
        entry.old = r.stored(field);
        model->undo.push_back(std::move(entry));
    }
    // The old entry is found by the old value and the new one is made from the new value, so the
    // write has to stand between the two calls.
    if (attachedTo)
        attachedTo->indexRemoveField(&r, field);
    if (mode == WriteMode::Undo)
        r.restore(field, std::move(value));
    else
        r.set(field, std::move(value));
    if (attachedTo)
        attachedTo->indexInsertField(&r, field);
    if (field == schema.keyIndex && newId != r.id) {
        if (attachedTo) {
            // The old id must leave the map while r.id still holds it.
            attachedTo->removeId(r.id);
            r.id = newId;
            if (newId != 0)
                attachedTo->addId(&r);
            // Keeps nextId above every id in use, so that an allocated id cannot clash. The sum is
            // made in 64 bits because the id may be the largest int.
            attachedTo->nextId = std::max(attachedTo->nextId, qint64(newId) + 1);
        }
        r.id = newId;
    }
    // Derived fields need no recomputation on undo: their own writes were logged and are taken
    // back by their own entries.
    if (mode == WriteMode::Undo)
        return;
    // Derived fields are brought up to date, and reported, before the hook hears of this field, so
    // it sees values that fit together.
    if (mode == WriteMode::User) {
        for (int derived : schema.dependents[field])
            recomputeDerived(row, derived);
    }
    if (model && attachedTo)
        model->notify(NUXChange::FieldWritten, row, field);
}

// The value a reader should see: the cell itself, or for an expression field the result of its
// formula. The depth is passed on one higher with each evaluation, so that nested expressions can
// be counted. A formula without a value gives NULL.
FieldValue effectiveValue(const RowData& row, int field, int depth)
{
    if (row.schema->fields[field].kind != nfkExpression)
        return row.stored(field);
    if (row.isNull(field))
        return FieldValue();
    const HWOData data = evaluateOn(&row, row.textCell(field), depth + 1);
    return data.hasValue() ? FieldValue::ofFloat(data.asFloat()) : FieldValue();
}

QVariant effectiveVariant(const RowData& row, int field)
{
    if (row.schema->fields[field].kind != nfkExpression)
        return row.value(field);
    return effectiveValue(row, field).toVariant(); // a number or NULL
}

namespace {

// Places a row, its shared count and its cells in one block of the table's pool. The allocator
// holds the anchor, and with it the pool, until the block is back in it: the standard library
// lets go of the shared count's copy of the allocator before it gives the block back, with a
// copy of its own.
template<class T>
struct RowAllocator
{
    using value_type = T;
    std::shared_ptr<TableAnchor> anchor;

    explicit RowAllocator(std::shared_ptr<TableAnchor> tableAnchor)
        : anchor(std::move(tableAnchor))
    { }
    template<class U>
    RowAllocator(const RowAllocator<U>& other)
        : anchor(other.anchor)
    { }
    // Rounds up to a multiple of 8 so that the cells start aligned: an object of 100 bytes puts
    // them at 104.
    static constexpr size_t cellsOffset() { return (sizeof(T) + 7) / 8 * 8; }
    T* allocate(size_t count)
    {
        if (count != 1) // one shared count per row
            throw std::bad_alloc();
        // Fixed for the table, as the pool requires: both the object and the cell bytes are
        // rounded up to 8.
        char* block = static_cast<char*>(
            anchor->rows.take(cellsOffset() + (anchor->schema->cellBytes + 7) / 8 * 8));
        std::memset(block + cellsOffset(), 0, anchor->schema->cellBytes); // every field NULL
        // std::allocate_shared() does not reveal the block's address, so the cells are passed to
        // emptyRow() through the anchor. They must be picked up before the next row is allocated.
        anchor->lastCells = reinterpret_cast<quint64*>(block + cellsOffset());
        return reinterpret_cast<T*>(block);
    }
    // Runs after the row's destructor has released its cells, so the block can go straight to the
    // free list.
    void deallocate(T* block, size_t) { anchor->rows.give(block); }
    template<class U>
    bool operator==(const RowAllocator<U>& other) const
    {
        return anchor == other.anchor;
    }
    template<class U>
    bool operator!=(const RowAllocator<U>& other) const
    {
        return anchor != other.anchor;
    }
};

// A row of the table's layout, every field NULL.
RowPtr emptyRow(TableData& table)
{
    auto row = std::allocate_shared<RowData>(RowAllocator<RowData>(table.anchor));
    // Plain pointers are enough: the row's allocator holds the anchor, and the anchor holds the
    // schema.
    row->anchor = table.anchor.get();
    row->schema = table.schema.get();
    row->cells = table.anchor->lastCells;
    return row;
}

} // namespace

// Makes a row for the table that is not yet in it. The defaults go straight into the cells: no log
// entry, no hook call and no recomputation of derived fields.
RowPtr newRow(TableData& table)
{
    RowPtr row = emptyRow(table);
    for (const auto& [field, value] : table.schema->defaults)
        row->setShared(field, value);
    return row;
}

// Copies cell by cell by field number, so the source must have the table's layout. The key cell is
// copied as well, but the row's id member is not set here.
RowPtr copyRow(TableData& table, const RowData& source)
{
    RowPtr row = emptyRow(table);
    for (int f = 0; f < source.fieldCount(); ++f) {
        // A NULL flagged data-null is copied too, or the flag would be lost.
        if (!source.isNull(f) || source.dataNull(f)) // a fresh cell is a plain NULL already
            row->set(f, source.stored(f));
    }
    return row;
}

namespace {

void checkInsertable(const TableData& table, const RowData& row, const char* operation)
{
    // A row's cells follow the layout of the table it was made for, and its texts may lie in that
    // table's arena, so it cannot move to another.
    if (row.table() != &table)
        fail(QStringLiteral("%1: a row of table [%2] cannot go into table [%3]")
                 .arg(QLatin1String(operation), row.schema->fullName, table.fullName()));
    if (row.attached)
        fail(QStringLiteral("%1: the row %2 is already in table [%3]")
                 .arg(QLatin1String(operation))
                 .arg(row.id)
                 .arg(table.fullName()));
    if (row.id != 0 && table.findById(row.id))
        fail(QStringLiteral("%1: table [%2] already has a row with the id %3")
                 .arg(QLatin1String(operation), table.fullName())
                 .arg(row.id));
    for (int i = 0; i < row.fieldCount(); ++i)
        checkNotNull(*row.schema, i, row.isNull(i));
    // A row that brings its own id allocates none, so the count is 0 and the check passes.
    checkIdsLeft(table, table.nextId, row.id == 0 ? 1 : 0, operation);
}

void attach(TableData& table, const RowPtr& row, ModelData& model)
{
    const int keyIndex = table.schema->keyIndex;
    if (model.logging()) {
        // The position the entry is about to take, so it must be read before the push.
        // mustLogWrite() uses it to recognise rows appended in the current bracket.
        row->insertEntry = model.undo.size();
        UndoEntry entry;
        entry.type = UndoEntry::Insert;
        entry.row = row;
        // The id and key from before the append let an undo hand the row back as it was, for
        // example with id 0.
        entry.oldId = row->id;
        entry.old = row->stored(keyIndex);
        model.undo.push_back(std::move(entry));
    }
    // The allocated id goes into the key cell by a direct write. It needs no log entry because the
    // insert entry covers it, and no index work because the row is not indexed yet. The data-null
    // flag survives.
    if (row->id == 0) {
        row->id = int(table.nextId);
        FieldValue key = FieldValue::ofInteger(row->id);
        key.dataNull = row->dataNull(keyIndex);
        row->set(keyIndex, std::move(key));
    }
    table.nextId = std::max(table.nextId, qint64(row->id) + 1);
    // A new seq higher than all before it keeps `rows` sorted with a plain push to the end. It has
    // to be set before indexInsert(), which sorts by it.
    row->seq = table.nextSeq++;
    row->attached = true;
    table.rows.push_back(row);
    table.addId(row.get());
    table.indexInsert(row.get());
    model.notify(NUXChange::Appended, row, -1);
}

// Takes a row out of its table: index, id map, row vector.
void detach(TableData& table, RowData* row)
{
    const int position = table.positionOf(row);
    if (position < 0)
        return;
    // Index and id map are searched with the row's present values, so callers restore the old key
    // and id only afterwards.
    table.indexRemove(row);
    table.removeId(row->id);
    row->attached = false;
    table.rows.erase(table.rows.begin() + position);
}

} // namespace

void appendRow(TableData& table, const RowPtr& row)
{
    ModelData& model = table.owner("NUXTable::append");
    checkInsertable(table, *row, "NUXTable::append");
    attach(table, row, model);
}

// Appends a list of rows of one or more tables. The first loop checks the whole list before
// anything is changed, so a bad row late in the list leaves the model untouched.
void ModelData::insertRows(const std::vector<RowPtr>& rows)
{
    // checkInsertable() knows only the rows already in the tables. These two sets catch clashes
    // inside the list itself: the same row twice, or two rows with one id.
    std::unordered_set<const RowData*> seen;
    std::unordered_map<const TableData*, std::unordered_set<int>> ids;
    struct NewIds
    {
        qint64 from;
        qint64 count;
    };
    std::unordered_map<const TableData*, NewIds> newIds;
    for (const RowPtr& row : rows) {
        if (!row)
            fail(QStringLiteral("NUXModel::batchInsertRecord: the list holds a null row"));
        TableData* table = row->table();
        if (!table || table->model() != this)
            fail(QStringLiteral("NUXModel::batchInsertRecord: a row of table [%1] belongs to "
                                "another model")
                     .arg(row->schema->fullName));
        if (!seen.insert(row.get()).second)
            fail(QStringLiteral("NUXModel::batchInsertRecord: a row of table [%1] is in the list "
                                "twice")
                     .arg(table->fullName()));
        checkInsertable(*table, *row, "NUXModel::batchInsertRecord");
        if (row->id != 0 && !ids[table].insert(row->id).second)
            fail(QStringLiteral("NUXModel::batchInsertRecord: two rows of table [%1] have the id "
                                "%2")
                     .arg(table->fullName())
                     .arg(row->id));
        // Works out which ids will be allocated. With nextId 5 and rows with the ids 0, 9 and 0,
        // `from` becomes 10 and `count` 2, so the two new rows will get 10 and 11.
        NewIds& allocated = newIds.try_emplace(table, NewIds {table->nextId, 0}).first->second;
        if (row->id != 0)
            allocated.from = std::max(allocated.from, qint64(row->id) + 1);
        else
            ++allocated.count;
    }
    for (const auto& [table, allocated] : newIds)
        checkIdsLeft(*table, allocated.from, allocated.count, "NUXModel::batchInsertRecord");
    // Rows with an id of their own first, so that the allocated ids cannot take theirs.
    for (const RowPtr& row : rows)
        if (row->id != 0)
            row->table()->nextId = std::max(row->table()->nextId, qint64(row->id) + 1);
    for (const RowPtr& row : rows)
        attach(*row->table(), row, *this);
}

namespace {

// A character that continues a name in an expression: a cost code, a field, a number.
bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.');
}

// The expression with each reference to one of the codes shown as "?". A reference is the whole
// code, without regard to case, with no name character right before or after it: with the code
// "F685", "F685+200" and "(f685)*2" refer to it, "F6850", "XF685" and "A.F685" do not.
QString withCodesShown(const QString& expression, const QStringList& codes)
{
    // Replaces one code after the other. With the code "F685", "F685+F6850" becomes "?+F6850": the
    // second hit is followed by "0" and is passed over. No code may be empty, since indexOf()
    // would find an empty one at every position.
    QString text = expression;
    for (const QString& code : codes) {
        int from = 0;
        for (int at; (at = text.indexOf(code, from, Qt::CaseInsensitive)) >= 0;) {
            const int end = at + code.size();
            const bool whole = (at == 0 || !isNameCharacter(text.at(at - 1)))
                && (end == text.size() || !isNameCharacter(text.at(end)));
            if (!whole) {
                from = at + 1;
                continue;
            }
            text.replace(at, code.size(), QStringLiteral("?"));
            // The "?" is one character long, so the search goes on right behind it.
            from = at + 1;
        }
    }
    return text;
}

// Deleting rows that carry a CostCode shows each reference to those codes in the BaseAmount
// expressions of the rows left in the table as "?", as the host's expression engine shows a
// reference to a deleted cost code. A code that a row left in the table still carries is not
// deleted. The rewrite is an ordinary write: a cancel of the running bracket undoes it. The rows
// rewritten go into `rewritten`, in table order.
void showDeletedCostCodes(
    const TableData& table, const std::vector<RowPtr>& removed, std::vector<RowPtr>& rewritten)
{
    const TableSchemaData& schema = *table.schema;
    const int codeField = schema.findField(QStringLiteral("CostCode"));
    const int amountField = schema.findField(QStringLiteral("BaseAmount"));
    // Tables without both fields, or with amounts not stored as text, have no references to
    // rewrite.
    if (codeField < 0 || amountField < 0 || schema.fields[amountField].storage != Storage::Text)
        return;
    QStringList codes;
    for (const RowPtr& row : removed) {
        const QString code = storedToString(row->get(codeField));
        if (!code.isEmpty() && !codes.contains(code, Qt::CaseInsensitive))
            codes.append(code);
    }
    if (codes.isEmpty())
        return;
    QSet<QString> kept;
    // Reads the rows left in the table, so the removed ones must already be out of it. If "F685"
    // was removed and a remaining row carries "f685", the code is kept.
    for (const RowPtr& row : table.rows)
        kept.insert(storedToString(row->get(codeField)).toCaseFolded());
    codes.erase(std::remove_if(codes.begin(), codes.end(),
                    [&](const QString& code) { return kept.contains(code.toCaseFolded()); }),
        codes.end());
    if (codes.isEmpty())
        return;
    // A snapshot: a change hook may take rows out of the table while they are written.
    const std::vector<RowPtr> rows = table.rows;
    for (const RowPtr& row : rows) {
        // The hook may have removed this row since the snapshot was taken.
        if (!row->attached || row->isNull(amountField))
            continue;
        const QString expression = row->text(amountField);
        const QString shown = withCodesShown(expression, codes);
        if (shown == expression)
            continue;
        // A user write, so that derived fields which depend on the amount follow it.
        storeValue(row, amountField, FieldValue::ofText(shown), WriteMode::User);
        rewritten.push_back(row);
    }
}

} // namespace

// Removes the given rows and, through cascading links, their details, then gives back the rows
// whose expressions were rewritten. It first marks all rows without changing a table, then empties
// the tables one by one.
std::vector<RowPtr> ModelData::removeRows(const std::vector<RowPtr>& rows)
{
    std::vector<RowPtr> rewritten;
    std::vector<RowPtr> order;
    for (const RowPtr& row : rows) {
        // Null rows, rows outside a table and rows of another model are passed over. The mark also
        // filters out rows listed twice.
        if (!row || !row->attached || row->model() != this || row->marked)
            continue;
        row->marked = true;
        order.push_back(row);
    }
    // Breadth first through the cascading foreign keys.
    for (size_t i = 0; i < order.size(); ++i) {
        RowData* master = order[i].get();
        for (const CascadeLink& link : master->table()->details) {
            // Details behind a link that does not cascade stay in their table and keep their
            // reference.
            if (!link.cascade)
                continue;
            const auto* children
                = link.table->indexed(link.field, FieldValue::ofInteger(master->id));
            if (!children)
                continue;
            for (RowData* child : *children) {
                if (child->marked)
                    continue;
                child->marked = true;
                order.push_back(child->shared_from_this());
            }
        }
    }
    if (order.empty())
        return rewritten;
    std::vector<TableData*> tables;
    for (const RowPtr& row : order)
        if (std::find(tables.begin(), tables.end(), row->table()) == tables.end())
            tables.push_back(row->table());
    for (TableData* table : tables) {
        UndoEntry entry;
        entry.type = UndoEntry::Remove;
        entry.table = table;
        // Collected from the table rather than from `order`, so the list is sorted by seq, as the
        // merge in undoTo() needs.
        for (const RowPtr& row : table->rows)
            if (row->marked)
                entry.removed.push_back(row);
        for (FieldIndex& index : table->indexes) {
            // Each value is collected once, so its row set is filtered a single time however many
            // of the removed rows share it. This relies on the marks, which are cleared further
            // down.
            std::unordered_set<IndexKey, IndexKeyHash> keys;
            for (const RowPtr& row : entry.removed) {
                if (!row->isNull(index.field))
                    keys.insert(indexKeyOf(row->stored(index.field)));
            }
            for (const IndexKey& key : keys) {
                RowSet* list = index.map.find(key);
                if (!list)
                    continue;
                list->removeMarked();
                if (list->empty())
                    index.map.erase(key);
            }
        }
        for (const RowPtr& row : entry.removed)
            table->removeId(row->id);
        table->rows.erase(std::remove_if(table->rows.begin(), table->rows.end(),
                              [](const RowPtr& r) { return r->marked; }),
            table->rows.end());
        for (const RowPtr& row : entry.removed) {
            row->marked = false;
            row->attached = false;
        }
        // The entry may be moved into the log on the next lines, but the hook and the cost codes
        // still need the rows.
        std::vector<RowPtr> removed = entry.removed;
        if (logging())
            undo.push_back(std::move(entry));
        // The hook runs once rows, ids and indexes of this table agree again.
        for (const RowPtr& row : removed)
            notify(NUXChange::Removed, row, -1);
        showDeletedCostCodes(*table, removed, rewritten);
    }
    return rewritten;
}

// Takes changes back until the log has `mark` entries left. Going backwards matters: each entry
// then finds the model as it was right after its own change. Nothing is logged and the hook is not
// called.
void ModelData::undoTo(size_t mark)
{
    while (undo.size() > mark) {
        // Moved out and popped first, so the log no longer holds the entry while it is applied.
        UndoEntry entry = std::move(undo.back());
        undo.pop_back();
        switch (entry.type) {
        case UndoEntry::Write:
            storeValue(entry.row, entry.field, entry.old, WriteMode::Undo);
            break;
        case UndoEntry::Insert: {
            TableData* table = entry.row->table();
            if (table)
                detach(*table, entry.row.get());
            // Comes after detach(), which still needed the allocated id to find the row in the id
            // map and the indexes.
            entry.row->set(entry.row->schema->keyIndex, entry.old);
            entry.row->id = entry.oldId;
            break;
        }
        case UndoEntry::Remove: {
            TableData& table = *entry.table;
            std::vector<RowPtr> merged;
            merged.reserve(table.rows.size() + entry.removed.size());
            // Both lists are sorted by seq, so a merge puts each row back where it was: rows 1 and
            // 4 with removed rows 2 and 3 give 1, 2, 3, 4.
            std::merge(table.rows.begin(), table.rows.end(), entry.removed.begin(),
                entry.removed.end(), std::back_inserter(merged), rowBySeq);
            table.rows.swap(merged);
            for (const RowPtr& row : entry.removed) {
                // The seq was never changed, so the row also returns to its old place in the index
                // lists.
                row->attached = true;
                table.addId(row.get());
                table.indexInsert(row.get());
            }
            break;
        }
        }
    }
}

// Building -------------------------------------------------------------------------------------

std::shared_ptr<DatabaseData> buildDatabase(
    const QString& name, const std::vector<std::shared_ptr<TableSchemaData>>& schemas)
{
    // Creates all tables first and links foreign keys in a second pass, so a table may name a
    // master that comes later in the list, or itself.
    auto database = std::make_shared<DatabaseData>();
    database->name = name;
    for (const auto& schema : schemas) {
        // A schema can be shared by several databases and is then finished just once.
        if (!schema->finished)
            schema->finish();
        if (database->findByFullName(schema->fullName, schema->fullNameHash))
            fail(QStringLiteral("Database [%1]: table [%2] is declared twice")
                     .arg(name, schema->fullName));
        auto table = std::make_shared<TableData>(schema);
        table->database = database.get();
        database->addName(table.get());
        database->tables.push_back(table);
    }
    for (size_t t = 0; t < schemas.size(); ++t) {
        TableSchemaData& schema = *schemas[t];
        for (int i = 0; i < int(schema.fields.size()); ++i) {
            FieldSchemaData& f = schema.fields[i];
            if (!f.isForeignKey())
                continue;
            // The master found by its schema once linked, by its name the first time.
            TableData* master = nullptr;
            // The linked schema is compared by pointer with those of this database. If it belongs
            // to another one, no table matches and the name decides.
            if (const auto linked = f.master.lock()) {
                for (const auto& table : database->tables) {
                    if (table->schema == linked)
                        master = table.get();
                }
            }
            if (!master)
                master = database->findByFullName(f.masterTable);
            if (!master)
                fail(QStringLiteral("%1: the master table [%2] does not exist")
                         .arg(fieldPlace(schema, i), f.masterTable));
            // The link to the master schema is weak, so schemas that refer to each other do not
            // keep each other alive.
            if (f.master.lock() != master->schema) // a shared schema is linked once
                f.master = master->schema;
            // The link goes to this database's own table, even if the schema is shared, so a
            // cascade stays inside its model.
            master->details.push_back(CascadeLink {database->tables[t].get(), i, f.cascade});
        }
    }
    return database;
}

// A new model starts with one database without tables. A null engine is replaced by the default
// one.
std::shared_ptr<ModelData> newModelData(const HWOEngine& engine)
{
    auto model = std::make_shared<ModelData>();
    model->engine = engine.isNull() ? HWOEngine::defaultEngine() : engine;
    replaceContent(*model, {buildDatabase(QStringLiteral("BusinessDB"), {})});
    return model;
}

void replaceContent(ModelData& model, std::vector<std::shared_ptr<DatabaseData>> databases)
{
    // Undo entries point to tables and rows of the present content, so it must not change while a
    // bracket could still be cancelled. The check comes first and leaves the model as it was.
    if (model.logging())
        fail(QStringLiteral("The content of a model cannot be replaced inside an update bracket"));
    // Before the old databases are let go: a table that someone still holds then knows that it has
    // no model.
    model.detachContent();
    model.databases = std::move(databases);
    for (const auto& database : model.databases)
        database->model = &model;
}

} // namespace NUXPrivate
