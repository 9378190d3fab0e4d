/*
 * Implements the public handles over the model's shared data: methods check their pointer, resolve
 * field names to numbers and pass the work on to rows, tables or the model. A handle wraps a
 * shared pointer, so copies address the same data and const methods may change it. Records and
 * fields share one set of reading functions and one of writing functions, and a write that changes
 * a value ends in storeValue. Update brackets are marks into the model's undo log, closed
 * innermost first, and the bracket guards cancel unless they were committed.
 */
#include "GCommon.h"
#include "NUXFilter.h"
#include "NUXModelPrivate.h"

#include <cmath>
#include <limits>

using namespace NUXPrivate;

namespace {

// Does not return, so callers need no return value or else branch after it.
[[noreturn]] void nullHandle(const char* operation)
{
    throw MRWException(QStringLiteral("%1: the handle is null").arg(QLatin1String(operation)));
}

// Turns the use of a null handle into an exception that names the operation. The reference is
// valid as long as something holds the data, usually the handle itself.
template<class T>
T& need(const std::shared_ptr<T>& data, const char* operation)
{
    if (!data)
        nullHandle(operation);
    return *data;
}

// For operations where an unknown name is a mistake: it throws with the table and the name, where
// the findField methods of the handles return an empty handle.
int fieldOf(const RowData& row, const QString& name, const char* operation)
{
    const int field = row.anchor->findField(name);
    if (field < 0)
        throw MRWException(QStringLiteral("%1: table [%2] has no field [%3]")
                               .arg(QLatin1String(operation), row.schema->fullName, name));
    return field;
}

// Accepts `~F` and `F` alike and strips one tilde at most; a lone `~` leaves an empty name, which
// detailRecords tests for.
QString linkField(const QString& link)
{
    return link.startsWith(QLatin1Char('~')) ? link.mid(1) : link;
}

} // namespace

// Access ------------------------------------------------------------------------------------------

namespace NUXPrivate {

// Access is the passage between handles and the data behind them for the rest of the data model. A
// null handle gives a null pointer here and does not throw.
std::shared_ptr<ModelData> Access::model(const NUXModel& handle) { return handle.d; }

NUXModel Access::model(std::shared_ptr<ModelData> data) { return NUXModel(std::move(data)); }

NUXRecord Access::record(RowPtr row) { return NUXRecord(std::move(row)); }

RowPtr Access::row(const NUXRecord& handle) { return handle.d; }

std::shared_ptr<TableData> Access::table(const NUXTable& handle) { return handle.d; }

NUXTable Access::table(std::shared_ptr<TableData> data) { return NUXTable(std::move(data)); }

// Takes over the vector but shares the rows: a change to a row shows through the list as well as
// through its table.
NUXRecordList Access::makeList(std::vector<RowPtr> rows)
{
    auto data = std::make_shared<RecordListData>();
    data->rows = std::move(rows);
    return NUXRecordList(std::move(data));
}

std::shared_ptr<RecordListData> Access::listData(const NUXRecordList& handle) { return handle.d; }

} // namespace NUXPrivate

// Value access shared by records and fields ---------------------------------------------------

namespace {

// Gives what is stored. For an expression field that is the expression's own text and not its
// result, which is why expression() can use this function too.
QString readString(const RowData& row, int field)
{
    if (row.type(field) == FieldValue::Text)
        return row.text(field);
    return storedToString(row.get(field));
}

// The value as a number, without copying it out of the row where it is one.
double readFloat(const RowData& row, int field)
{
    // An expression field stores its source, so the shortcuts below would read the wrong thing; it
    // goes through effectiveValue instead. Text and bytes of other fields fall through to the same
    // conversion.
    if (row.schema->fields[field].kind != nfkExpression) {
        switch (row.type(field)) {
        case FieldValue::Null:
            // Null reads as zero, and through readFloat the integer and boolean reads inherit
            // that.
            return 0;
        case FieldValue::Float:
            return row.number(field);
        case FieldValue::Integer:
            return double(row.integer(field));
        case FieldValue::Boolean:
            return row.boolean(field) ? 1 : 0;
        default:
            break;
        }
    }
    return storedToFloat(*row.schema, field, effectiveValue(row, field));
}

int readInteger(const RowData& row, int field)
{
    if (row.type(field) == FieldValue::Integer && row.schema->fields[field].kind != nfkExpression)
        return int(row.integer(field));
    const double d = readFloat(row, field);
    // Checked before rounding, because lround has no defined result for a value it cannot
    // represent. The bound is symmetric, so -2147483648 is refused here although an int could hold
    // it.
    if (std::fabs(d) > double(std::numeric_limits<int>::max()))
        throw MRWException(QStringLiteral("%1: [%2] is out of the integer range")
                               .arg(fieldPlace(*row.schema, field), floatToStr(d)));
    return int(std::lround(d));
}

// Any number but zero is true, 0.5 included; null reads as 0 and so as false.
bool readBoolean(const RowData& row, int field)
{
    if (row.type(field) == FieldValue::Boolean)
        return row.boolean(field);
    return readFloat(row, field) != 0;
}

// The general write. The conversion comes first, so when it throws the row is untouched; a value
// that was not a number is reported last, when the row already holds what was stored for it.
void write(const RowPtr& row, int field, const QVariant& value)
{
    bool notANumber = false;
    FieldValue stored = FieldValue::fromStored(toStored(*row->schema, field, value, &notANumber));
    storeValue(row, field, std::move(stored), WriteMode::User);
    if (notANumber)
        reportNotANumber(row, field, value.toString());
}

// The writes of one type take the value as it is where the field keeps that type, as the
// conversion would; any other goes through the conversion (and its messages).
void writeText(const RowPtr& row, int field, const QString& value)
{
    const Storage storage = row->schema->fields[field].storage;
    if (storage == Storage::Text || storage == Storage::Variant)
        storeValue(row, field, FieldValue::borrowingText(value), WriteMode::User);
    else
        write(row, field, QVariant(value));
}

// Infinities and NaN are kept off the short way and left to the conversion, and so are the fields
// of other storage, Variant among them.
void writeFloat(const RowPtr& row, int field, double value)
{
    if (row->schema->fields[field].storage == Storage::Float && std::isfinite(value))
        storeValue(row, field, FieldValue::ofFloat(value), WriteMode::User);
    else
        write(row, field, QVariant(value));
}

void writeInteger(const RowPtr& row, int field, int value)
{
    const Storage storage = row->schema->fields[field].storage;
    // Float storage also takes the short way, since a double holds each int exactly.
    if (storage == Storage::Integer || storage == Storage::Variant)
        storeValue(row, field, FieldValue::ofInteger(value), WriteMode::User);
    else if (storage == Storage::Float)
        storeValue(row, field, FieldValue::ofFloat(value), WriteMode::User);
    else
        write(row, field, QVariant(qlonglong(value)));
}

void writeBoolean(const RowPtr& row, int field, bool value)
{
    if (row->schema->fields[field].storage == Storage::Boolean)
        storeValue(row, field, FieldValue::ofBoolean(value), WriteMode::User);
    else
        write(row, field, QVariant(value));
}

// The value a field takes when its null state is lifted and its schema has no default. An
// expression field gets the text `0`, as it stores source and not a number.
QVariant zeroOf(const FieldSchemaData& field)
{
    if (field.kind == nfkExpression)
        return QVariant(QStringLiteral("0"));
    switch (field.type) {
    case nbtInteger:
    case nbtVariant:
        return QVariant(qlonglong(0));
    case nbtFloat:
    case nbtCurrency:
        return QVariant(0.0);
    case nbtBoolean:
        return QVariant(false);
    case nbtText:
        break;
    }
    return QVariant(QString(QLatin1String("")));
}

// Does nothing when the state already fits: lifting null from a field that has a value keeps that
// value and records no change.
void writeNull(const RowPtr& row, int field, bool isNull)
{
    if (isNull == row->isNull(field))
        return;
    // A default FieldValue is null, so this is already the value to store when isNull is true.
    FieldValue value;
    if (!isNull) {
        const FieldSchemaData& f = row->schema->fields[field];
        value = FieldValue::fromStored(f.defaultValue.isValid() ? f.defaultValue : zeroOf(f));
    }
    storeValue(row, field, std::move(value), WriteMode::User);
}

// Only fields of kind nfkDataNull keep a flag of their own beside the value; for the others the
// question is the same as isNull.
bool readDataNull(const RowData& row, int field)
{
    if (row.schema->fields[field].kind == nfkDataNull)
        return row.dataNull(field);
    return row.isNull(field);
}

void writeDataNull(const RowPtr& row, int field, bool isNull)
{
    if (row->schema->fields[field].kind != nfkDataNull) {
        writeNull(row, field, isNull);
        return;
    }
    if (row->dataNull(field) == isNull)
        return;
    // Works on a copy of the stored value and changes the flag alone, so the value under it is
    // kept when the flag is set and cleared again.
    FieldValue value = row->stored(field);
    value.dataNull = isNull;
    storeValue(row, field, std::move(value), WriteMode::User);
}

// Setting an expression is an ordinary text write: on a field of another kind the text is
// converted to what that field stores.
void writeExpression(const RowPtr& row, int field, const QString& text)
{
    writeText(row, field, text);
}

} // namespace

// NUXFieldSchema ---------------------------------------------------------------------------------

NUXFieldSchema::NUXFieldSchema()
    : m_index(-1)
{ }

// Shares the schema of the whole table and picks one field by number, so the handle does not need
// the table or its rows.
NUXFieldSchema::NUXFieldSchema(std::shared_ptr<const TableSchemaData> table, int index)
    : d(std::move(table))
    , m_index(index)
{ }

bool NUXFieldSchema::isNull() const { return !d; }

// Joins the operation name to the prefix as adjacent literals, so `op` must be a string literal.
// The index is not checked here; NUXTableSchema::field and findField check it when they make the
// handle.
#define FIELD_SCHEMA(op) need(d, "NUXFieldSchema::" op).fields[m_index]

QString NUXFieldSchema::fieldName() const { return FIELD_SCHEMA("fieldName").name; }

int NUXFieldSchema::fieldIndex() const
{
    // Called for its check alone: without it a null handle would answer -1.
    need(d, "NUXFieldSchema::fieldIndex");
    return m_index;
}

NUXFieldKind NUXFieldSchema::fieldKind() const { return FIELD_SCHEMA("fieldKind").kind; }

NUXBaseDataType NUXFieldSchema::baseDataType() const { return FIELD_SCHEMA("baseDataType").type; }

bool NUXFieldSchema::isUniCode() const { return FIELD_SCHEMA("isUniCode").unicode; }

bool NUXFieldSchema::isNullable() const { return FIELD_SCHEMA("isNullable").nullable; }

QVariant NUXFieldSchema::defaultValue() const { return FIELD_SCHEMA("defaultValue").defaultValue; }

bool NUXFieldSchema::isIndexed() const { return FIELD_SCHEMA("isIndexed").indexed; }

bool NUXFieldSchema::isForeignKey() const { return FIELD_SCHEMA("isForeignKey").isForeignKey(); }

bool NUXFieldSchema::isDerived() const { return FIELD_SCHEMA("isDerived").isDerived(); }

NUXTableSchema NUXFieldSchema::tableSchema() const
{
    need(d, "NUXFieldSchema::tableSchema");
    return NUXTableSchema(d);
}

#undef FIELD_SCHEMA

// NUXForeignKeyFieldSchema ---------------------------------------------------------------------

NUXForeignKeyFieldSchema::NUXForeignKeyFieldSchema() = default;

// A field that is null or no foreign key leaves this handle null and raises no error; callers test
// isNull() before asking for the master.
NUXForeignKeyFieldSchema::NUXForeignKeyFieldSchema(const NUXFieldSchema& field)
{
    if (!field.isNull() && field.isForeignKey())
        m_field = field;
}

bool NUXForeignKeyFieldSchema::isNull() const { return m_field.isNull(); }

QString NUXForeignKeyFieldSchema::masterTableName() const
{
    return need(m_field.d, "NUXForeignKeyFieldSchema::masterTableName")
        .fields[m_field.m_index]
        .masterTable;
}

// The master's schema is held weakly, so the result is a null handle when that schema no longer
// exists or was not linked.
NUXTableSchema NUXForeignKeyFieldSchema::masterTableSchema() const
{
    const auto& f
        = need(m_field.d, "NUXForeignKeyFieldSchema::masterTableSchema").fields[m_field.m_index];
    return NUXTableSchema(f.master.lock());
}

bool NUXForeignKeyFieldSchema::isCascadeDelete() const
{
    return need(m_field.d, "NUXForeignKeyFieldSchema::isCascadeDelete")
        .fields[m_field.m_index]
        .cascade;
}

NUXFieldSchema NUXForeignKeyFieldSchema::fieldSchema() const { return m_field; }

// NUXTableSchema ---------------------------------------------------------------------------------

NUXTableSchema::NUXTableSchema() = default;

NUXTableSchema::NUXTableSchema(std::shared_ptr<const TableSchemaData> data)
    : d(std::move(data))
{ }

bool NUXTableSchema::isNull() const { return !d; }

QString NUXTableSchema::name() const { return need(d, "NUXTableSchema::name").name; }

QString NUXTableSchema::nameSpace() const { return need(d, "NUXTableSchema::nameSpace").nameSpace; }

QString NUXTableSchema::fullName() const { return need(d, "NUXTableSchema::fullName").fullName; }

QString NUXTableSchema::primaryKey() const
{
    return need(d, "NUXTableSchema::primaryKey").primaryKey;
}

NUXTableKind NUXTableSchema::tableKind() const
{
    return need(d, "NUXTableSchema::tableKind").tableKind;
}

int NUXTableSchema::fieldCount() const
{
    return int(need(d, "NUXTableSchema::fieldCount").fields.size());
}

// An index out of range gives a null handle, so a caller can probe without catching; findField
// does the same for an unknown name.
NUXFieldSchema NUXTableSchema::field(int index) const
{
    const auto& schema = need(d, "NUXTableSchema::field");
    if (index < 0 || index >= int(schema.fields.size()))
        return NUXFieldSchema();
    return NUXFieldSchema(d, index);
}

NUXFieldSchema NUXTableSchema::findField(const QString& name) const
{
    const int index = need(d, "NUXTableSchema::findField").findField(name);
    return index < 0 ? NUXFieldSchema() : NUXFieldSchema(d, index);
}

// NUXRecordList ----------------------------------------------------------------------------------

NUXRecordList::NUXRecordList() = default;

NUXRecordList::NUXRecordList(std::shared_ptr<RecordListData> data)
    : d(std::move(data))
{ }

bool NUXRecordList::isNull() const { return !d; }

int NUXRecordList::count() const { return int(need(d, "NUXRecordList::count").rows.size()); }

bool NUXRecordList::isEmpty() const { return need(d, "NUXRecordList::isEmpty").rows.empty(); }

NUXRecord NUXRecordList::operator[](int index) const { return at(index); }

// Strict about its range, and operator[] with it, unlike NUXTable::operator[], which answers a bad
// index with a null record.
NUXRecord NUXRecordList::at(int index) const
{
    const auto& rows = need(d, "NUXRecordList::at").rows;
    if (index < 0 || index >= int(rows.size()))
        throw MRWException(QStringLiteral("NUXRecordList::at: index %1 is out of range (%2 rows)")
                               .arg(index)
                               .arg(rows.size()));
    return NUXRecord(rows[index]);
}

// Const because only the shared data changes: every copy of this list handle sees the new entry.
// The record joins the list, not a table, and repeated entries are not filtered out.
void NUXRecordList::add(const NUXRecord& record) const
{
    auto& list = need(d, "NUXRecordList::add");
    if (record.isNull())
        throw MRWException(QStringLiteral("NUXRecordList::add: the record is null"));
    list.rows.push_back(record.d);
}

// Empties the list for all of its handles; the rows stay in their tables.
void NUXRecordList::clear() const { need(d, "NUXRecordList::clear").rows.clear(); }

// NUXField ---------------------------------------------------------------------------------------

NUXField::NUXField()
    : m_index(-1)
{ }

NUXField::NUXField(std::shared_ptr<RowData> row, int index)
    : d(std::move(row))
    , m_index(index)
{ }

bool NUXField::isValid() const { return bool(d); }

// An invalid field counts as null and does not throw, so the result of findField can be tested in
// one step. Use isValid() to tell a missing field from an empty one.
bool NUXField::isNull() const { return !d || d->isNull(m_index); }

QString NUXField::fieldName() const
{
    return need(d, "NUXField::fieldName").schema->fields[m_index].name;
}

NUXFieldKind NUXField::fieldKind() const
{
    return need(d, "NUXField::fieldKind").schema->fields[m_index].kind;
}

NUXBaseDataType NUXField::baseDataType() const
{
    return need(d, "NUXField::baseDataType").schema->fields[m_index].type;
}

NUXFieldSchema NUXField::fieldSchema() const
{
    return NUXFieldSchema(need(d, "NUXField::fieldSchema").anchor->schema, m_index);
}

NUXRecord NUXField::record() const
{
    need(d, "NUXField::record");
    return NUXRecord(d);
}

void NUXField::setIsNull(bool isNull) const
{
    need(d, "NUXField::setIsNull");
    writeNull(d, m_index, isNull);
}

bool NUXField::dataIsNull() const { return readDataNull(need(d, "NUXField::dataIsNull"), m_index); }

void NUXField::setDataIsNull(bool isNull) const
{
    need(d, "NUXField::setDataIsNull");
    writeDataNull(d, m_index, isNull);
}

// An expression field answers with its source text here, while asFloat() and asVariant() go
// through its effective value.
QString NUXField::asString() const { return readString(need(d, "NUXField::asString"), m_index); }

QString NUXField::asWideString() const
{
    return readString(need(d, "NUXField::asWideString"), m_index);
}

int NUXField::asInteger() const { return readInteger(need(d, "NUXField::asInteger"), m_index); }

double NUXField::asFloat() const { return readFloat(need(d, "NUXField::asFloat"), m_index); }

bool NUXField::asBoolean() const { return readBoolean(need(d, "NUXField::asBoolean"), m_index); }

QVariant NUXField::asVariant() const
{
    return effectiveVariant(need(d, "NUXField::asVariant"), m_index);
}

QString NUXField::expression() const
{
    return readString(need(d, "NUXField::expression"), m_index);
}

// The same write as setAsWideString: both take a QString, so the two differ only in the name shown
// for a null handle.
void NUXField::setAsString(const QString& value) const
{
    need(d, "NUXField::setAsString");
    writeText(d, m_index, value);
}

void NUXField::setAsWideString(const QString& value) const
{
    need(d, "NUXField::setAsWideString");
    writeText(d, m_index, value);
}

void NUXField::setAsInteger(int value) const
{
    need(d, "NUXField::setAsInteger");
    writeInteger(d, m_index, value);
}

void NUXField::setAsFloat(double value) const
{
    need(d, "NUXField::setAsFloat");
    writeFloat(d, m_index, value);
}

void NUXField::setAsBoolean(bool value) const
{
    need(d, "NUXField::setAsBoolean");
    writeBoolean(d, m_index, value);
}

// Takes the general conversion whatever the type of the variant, without the shortcuts of the
// typed setters.
void NUXField::setAsVariant(const QVariant& value) const
{
    need(d, "NUXField::setAsVariant");
    write(d, m_index, value);
}

void NUXField::setExpression(const QString& text) const
{
    need(d, "NUXField::setExpression");
    writeExpression(d, m_index, text);
}

// NUXRecord --------------------------------------------------------------------------------------

NUXRecord::NUXRecord() = default;

NUXRecord::NUXRecord(std::shared_ptr<RowData> row)
    : d(std::move(row))
{ }

bool NUXRecord::isNull() const { return !d; }

bool NUXRecord::isAttached() const { return need(d, "NUXRecord::isAttached").attached; }

int NUXRecord::id() const { return need(d, "NUXRecord::id").id; }

// An ordinary user write to the key field, with the conversion and the rules of any other write,
// and not an assignment to the row's id member.
void NUXRecord::setID(int id) const
{
    const RowData& row = need(d, "NUXRecord::setID");
    write(d, row.schema->keyIndex, QVariant(qlonglong(id)));
}

// A row may have no table, in which case the table handle returned is null.
NUXTable NUXRecord::table() const
{
    TableData* table = need(d, "NUXRecord::table").table();
    return table ? NUXTable(table->shared_from_this()) : NUXTable();
}

int NUXRecord::fieldCount() const { return need(d, "NUXRecord::fieldCount").fieldCount(); }

NUXField NUXRecord::field(int index) const
{
    const RowData& row = need(d, "NUXRecord::field");
    if (index < 0 || index >= row.fieldCount())
        return NUXField();
    return NUXField(d, index);
}

// Returns an invalid field for an unknown name; the accessors below that take a name throw
// instead.
NUXField NUXRecord::findField(const QString& name) const
{
    const int index = need(d, "NUXRecord::findField").anchor->findField(name);
    return index < 0 ? NUXField() : NUXField(d, index);
}

// Expects the calling method's parameter to be called `field`. It checks the handle, resolves the
// name and throws under the method's own name if either fails.
#define RECORD_FIELD(op) fieldOf(need(d, "NUXRecord::" op), field, "NUXRecord::" op)

bool NUXRecord::isNull(const QString& field) const { return d->isNull(RECORD_FIELD("isNull")); }

void NUXRecord::setIsNull(const QString& field, bool isNull) const
{
    writeNull(d, RECORD_FIELD("setIsNull"), isNull);
}

bool NUXRecord::dataIsNull(const QString& field) const
{
    return readDataNull(*d, RECORD_FIELD("dataIsNull"));
}

void NUXRecord::setDataIsNull(const QString& field, bool isNull) const
{
    writeDataNull(d, RECORD_FIELD("setDataIsNull"), isNull);
}

QString NUXRecord::asString(const QString& field) const
{
    return readString(*d, RECORD_FIELD("asString"));
}

QString NUXRecord::asWideString(const QString& field) const
{
    return readString(*d, RECORD_FIELD("asWideString"));
}

int NUXRecord::asInteger(const QString& field) const
{
    return readInteger(*d, RECORD_FIELD("asInteger"));
}

double NUXRecord::asFloat(const QString& field) const
{
    return readFloat(*d, RECORD_FIELD("asFloat"));
}

bool NUXRecord::asBoolean(const QString& field) const
{
    return readBoolean(*d, RECORD_FIELD("asBoolean"));
}

QVariant NUXRecord::asVariant(const QString& field) const
{
    return effectiveVariant(*d, RECORD_FIELD("asVariant"));
}

QString NUXRecord::expression(const QString& field) const
{
    return readString(*d, RECORD_FIELD("expression"));
}

void NUXRecord::setAsString(const QString& field, const QString& value) const
{
    writeText(d, RECORD_FIELD("setAsString"), value);
}

void NUXRecord::setAsWideString(const QString& field, const QString& value) const
{
    writeText(d, RECORD_FIELD("setAsWideString"), value);
}

void NUXRecord::setAsInteger(const QString& field, int value) const
{
    writeInteger(d, RECORD_FIELD("setAsInteger"), value);
}

void NUXRecord::setAsFloat(const QString& field, double value) const
{
    writeFloat(d, RECORD_FIELD("setAsFloat"), value);
}

void NUXRecord::setAsBoolean(const QString& field, bool value) const
{
    writeBoolean(d, RECORD_FIELD("setAsBoolean"), value);
}

void NUXRecord::setAsVariant(const QString& field, const QVariant& value) const
{
    write(d, RECORD_FIELD("setAsVariant"), value);
}

void NUXRecord::setExpression(const QString& field, const QString& text) const
{
    writeExpression(d, RECORD_FIELD("setExpression"), text);
}

#undef RECORD_FIELD

namespace {

// The foreign key field named by "~F" and the table it points at.
int linkOf(const RowData& row, const QString& link, const char* operation, TableData** master)
{
    const int field = fieldOf(row, linkField(link), operation);
    const FieldSchemaData& f = row.schema->fields[field];
    if (!f.isForeignKey())
        throw MRWException(QStringLiteral("%1: %2 is not a foreign key")
                               .arg(QLatin1String(operation), fieldPlace(*row.schema, field)));
    // A missing database or master table is no error here: *master becomes null and the caller
    // decides. Only an unknown field or one that is no foreign key throws.
    TableData* table = row.table();
    *master = table && table->database ? table->database->findTable(f.masterTable) : nullptr;
    return field;
}

} // namespace

// Follows one foreign key upwards. A null key, a master table that is not there and an id without
// a row all give a null record, so callers must test the result.
NUXRecord NUXRecord::masterRecord(const QString& link) const
{
    TableData* master = nullptr;
    const int field
        = linkOf(need(d, "NUXRecord::masterRecord"), link, "NUXRecord::masterRecord", &master);
    if (!master || d->isNull(field))
        return NUXRecord();
    RowData* row = master->findById(int(d->integer(field)));
    if (!row)
        return NUXRecord();
    return NUXRecord(row->shared_from_this());
}

// Looks the detail table up by name in the database of this record's own table, then leaves the
// work to the overload below. Throws if the record has no such surroundings or the name is
// unknown.
NUXRecordList NUXRecord::detailRecords(
    const QString& table, const QString& link, bool noEvent) const
{
    Q_UNUSED(noEvent);
    const RowData& row = need(d, "NUXRecord::detailRecords");
    TableData* own = row.table();
    TableData* detail = own && own->database ? own->database->findTable(table) : nullptr;
    if (!detail)
        throw MRWException(QStringLiteral("NUXRecord::detailRecords: the model of table [%1] has "
                                          "no table [%2]")
                               .arg(row.schema->fullName, table));
    return detailRecords(NUXTable(detail->shared_from_this()), link, noEvent);
}

NUXRecordList NUXRecord::detailRecords(
    const NUXTable& table, const QString& link, bool noEvent) const
{
    Q_UNUSED(noEvent);
    const RowData& row = need(d, "NUXRecord::detailRecords");
    TableData& detail = need(table.d, "NUXRecord::detailRecords");
    // The link is a field of the detail table, written `~F` or `F`. It is not required to be a
    // foreign key; rows are matched by comparing the field with this record's id.
    const int field = linkField(link).isEmpty() ? -1 : detail.anchor->findField(linkField(link));
    if (field < 0)
        throw MRWException(QStringLiteral("NUXRecord::detailRecords: table [%1] has no field [%2]")
                               .arg(detail.fullName(), linkField(link)));
    std::vector<RowPtr> rows;
    // A detached record, or one whose id is 0, has no details: the answer is an empty list and not
    // an error.
    if (row.attached && row.id != 0) {
        // An index on the field answers directly. Without one all rows of the detail table are
        // compared, so the cost grows with that table.
        if (detail.indexOfField[field] >= 0) {
            if (const auto* found = detail.indexed(field, FieldValue::ofInteger(row.id)))
                for (RowData* r : *found)
                    rows.push_back(r->shared_from_this());
        } else {
            const QVariant key(qlonglong(row.id)); // compared as QVariants compare
            for (const RowPtr& r : detail.rows)
                if (r->value(field) == key)
                    rows.push_back(r);
        }
    }
    return Access::makeList(std::move(rows));
}

// The same removal as deleteListingRewrites, for callers that have no use for the list it returns.
void NUXRecord::Delete() const { deleteListingRewrites(); }

NUXRecordList NUXRecord::deleteListingRewrites() const
{
    RowData& row = need(d, "NUXRecord::Delete");
    // Deleting a detached record does nothing and gives an empty list, so a second Delete() on a
    // row that is already detached does no harm.
    if (!row.attached)
        return Access::makeList({});
    return Access::makeList(row.table()->owner("NUXRecord::Delete").removeRows({d}));
}

HWOData NUXRecord::evalExpr(const QString& expression) const
{
    return evaluateOn(&need(d, "NUXRecord::evalExpr"), expression, 0);
}

// Index files ------------------------------------------------------------------------------------

NUXIndexFile::NUXIndexFile()
    : m_field(-1)
{ }

NUXIndexFile::NUXIndexFile(std::shared_ptr<TableData> table, int field)
    : d(std::move(table))
    , m_field(field)
{
    // The table reaches its model through a plain pointer, so the handle keeps the model's shared
    // one beside the table's. For a table without a model it stays empty.
    if (d && d->model())
        m_model = d->model()->shared_from_this();
}

bool NUXIndexFile::isNull() const { return !d; }

QString NUXIndexFile::fieldName() const
{
    return need(d, "NUXIndexFile::fieldName").schema->fields[m_field].name;
}

// The key is first converted as a write to the field would convert it, since the index is searched
// by stored values. The list is a snapshot: rows that change their key later stay in it.
NUXRecordList NUXIndexFile::records(const QVariant& key) const
{
    TableData& table = need(d, "NUXIndexFile::records");
    std::vector<RowPtr> rows;
    QVariant stored;
    try {
        stored = toStored(*table.schema, m_field, key);
    } catch (const MRWException&) {
        return Access::makeList({}); // no row can hold a value the field cannot take
    }
    // The lookup may give no set at all, which simply leaves the list empty.
    if (const auto* found = table.indexed(m_field, FieldValue::fromStored(stored))) {
        rows.reserve(found->size());
        for (RowData* r : *found)
            rows.push_back(r->shared_from_this());
    }
    return Access::makeList(std::move(rows));
}

NUXIndexFiles::NUXIndexFiles() = default;

NUXIndexFiles::NUXIndexFiles(std::shared_ptr<TableData> table)
    : d(std::move(table))
{
    if (d && d->model())
        m_model = d->model()->shared_from_this();
}

bool NUXIndexFiles::isNull() const { return !d; }

// Counts visible indexes only, so the number can be smaller than the table's own list; operator[]
// numbers them the same way.
int NUXIndexFiles::count() const
{
    int n = 0;
    for (const FieldIndex& index : need(d, "NUXIndexFiles::count").indexes)
        n += index.visible ? 1 : 0;
    return n;
}

// The index is a position among the visible entries: with a hidden entry followed by two visible
// ones, 0 gives the second entry of the table's list. A position out of range, a negative one too,
// gives a null handle.
NUXIndexFile NUXIndexFiles::operator[](int index) const
{
    int n = 0;
    for (const FieldIndex& i : need(d, "NUXIndexFiles::operator[]").indexes) {
        if (!i.visible)
            continue;
        if (n++ == index)
            return NUXIndexFile(d, i.field);
    }
    return NUXIndexFile();
}

// A hidden index is treated as none. An unknown field and a field without an index give a null
// handle as well, so the result does not tell these cases apart.
NUXIndexFile NUXIndexFiles::find(const QString& field) const
{
    const TableData& table = need(d, "NUXIndexFiles::find");
    const int index = table.anchor->findField(field);
    if (index < 0 || table.indexOfField[index] < 0
        || !table.indexes[table.indexOfField[index]].visible)
        return NUXIndexFile();
    return NUXIndexFile(d, index);
}

// NUXTable ---------------------------------------------------------------------------------------

NUXTable::NUXTable() = default;

NUXTable::NUXTable(std::shared_ptr<TableData> table)
    : d(std::move(table))
{
    // As for the index handles: the model is recorded beside the table where there is one.
    if (d && d->model())
        m_model = d->model()->shared_from_this();
}

bool NUXTable::isNull() const { return !d; }

QString NUXTable::name() const { return need(d, "NUXTable::name").schema->name; }

QString NUXTable::nameSpace() const { return need(d, "NUXTable::nameSpace").schema->nameSpace; }

QString NUXTable::fullName() const { return need(d, "NUXTable::fullName").schema->fullName; }

// Accepts the bare name or the full name with its namespace, so two tables of the same name in
// different namespaces both answer to the bare one.
bool NUXTable::isSelfName(const QString& name) const
{
    const TableSchemaData& schema = *need(d, "NUXTable::isSelfName").schema;
    // Names compared without case have the same length: the hosts' hooks ask this of every row
    // appended, mostly of other tables.
    return (name.size() == schema.name.size()
               && name.compare(schema.name, Qt::CaseInsensitive) == 0)
        || (name.size() == schema.fullName.size()
            && name.compare(schema.fullName, Qt::CaseInsensitive) == 0);
}

NUXModel NUXTable::model() const
{
    ModelData* model = need(d, "NUXTable::model").model();
    return model ? NUXModel(model->shared_from_this()) : NUXModel();
}

NUXDatabase NUXTable::database() const
{
    DatabaseData* database = need(d, "NUXTable::database").database;
    return database ? NUXDatabase(database->shared_from_this()) : NUXDatabase();
}

NUXTableSchema NUXTable::tableSchema() const
{
    return NUXTableSchema(need(d, "NUXTable::tableSchema").schema);
}

bool NUXTable::isAlone() const { return need(d, "NUXTable::isAlone").schema->alone; }

NUXMode NUXTable::mode() const { return need(d, "NUXTable::mode").schema->mode; }

int NUXTable::recordCount() const { return int(need(d, "NUXTable::recordCount").rows.size()); }

// A bad index gives a null record, so walking on until isNull() works; a list throws in the same
// case.
NUXRecord NUXTable::operator[](int index) const
{
    const auto& rows = need(d, "NUXTable::operator[]").rows;
    if (index < 0 || index >= int(rows.size()))
        return NUXRecord();
    return NUXRecord(rows[index]);
}

NUXRecord NUXTable::record(int index) const { return (*this)[index]; }

NUXRecord NUXTable::newRecord() const
{
    TableData& table = need(d, "NUXTable::newRecord");
    table.owner("NUXTable::newRecord");
    return NUXRecord(newRow(table));
}

void NUXTable::append(const NUXRecord& record) const
{
    TableData& table = need(d, "NUXTable::append");
    // Checked here so that the message can name the table that was to receive the record.
    if (record.isNull())
        throw MRWException(QStringLiteral("NUXTable::append: the record is null (table [%1])")
                               .arg(table.fullName()));
    appendRow(table, record.d);
}

NUXRecord NUXTable::findByID(int id) const
{
    const TableData& table = need(d, "NUXTable::findByID");
    RowData* row = table.findById(id);
    return row ? NUXRecord(row->shared_from_this()) : NUXRecord();
}

// Returns the first row whose field holds the value, or a null record. An unknown field is an
// error and throws; a value the field cannot take is only a search without result.
NUXRecord NUXTable::locate(const QString& field, const QVariant& value) const
{
    const TableData& table = need(d, "NUXTable::locate");
    const int index = table.anchor->findField(field);
    if (index < 0)
        throw MRWException(QStringLiteral("NUXTable::locate: table [%1] has no field [%2]")
                               .arg(table.fullName(), field));
    QVariant stored;
    try {
        stored = toStored(*table.schema, index, value);
    } catch (const MRWException&) {
        return NUXRecord(); // no row can hold a value the field cannot take
    }
    // A null value does not use the index and is looked for by the scan below, where an invalid
    // QVariant equals the null of a row.
    if (stored.isValid() && table.indexOfField[index] >= 0) {
        const auto* found = table.indexed(index, FieldValue::fromStored(stored));
        return found && !found->empty() ? NUXRecord(found->front()->shared_from_this())
                                        : NUXRecord();
    }
    // Compares stored values, so an expression field is matched by its text and not by what it
    // evaluates to.
    for (const RowPtr& row : table.rows)
        if (row->stored(index).toVariant() == stored)
            return NUXRecord(row);
    return NUXRecord();
}

NUXRecord NUXTable::locateEx(const QString& filter, int options) const
{
    Q_UNUSED(options);
    TableData& table = need(d, "NUXTable::locateEx");
    table.owner("NUXTable::locateEx");
    // Bound once, ahead of the walk, so that names are not resolved again for each row.
    const auto bound = table.filter(filter);
    for (const RowPtr& row : table.rows)
        if (filterMatches(*bound, *row))
            return NUXRecord(row);
    return NUXRecord();
}

// Collects matches in the table's row order; an empty filter takes every row. Membership is fixed
// now: a row edited later stays in the list even if the filter would no longer match it.
NUXRecordList NUXTable::createRecordList(const QString& filter, bool noEvent) const
{
    Q_UNUSED(noEvent);
    TableData& table = need(d, "NUXTable::createRecordList");
    table.owner("NUXTable::createRecordList");
    const auto bound = table.filter(filter);
    std::vector<RowPtr> rows;
    for (const RowPtr& row : table.rows)
        if (filterMatches(*bound, *row))
            rows.push_back(row);
    return Access::makeList(std::move(rows));
}

NUXIndexFiles NUXTable::indexFiles() const
{
    need(d, "NUXTable::indexFiles");
    return NUXIndexFiles(d);
}

// Goes through the model's removeRows like a single delete, and does not empty the vector
// directly.
void NUXTable::clear() const
{
    TableData& table = need(d, "NUXTable::clear");
    table.owner("NUXTable::clear").removeRows(table.rows);
}

// NUXTables and NUXDatabase ----------------------------------------------------------------------

NUXTables::NUXTables() = default;

NUXTables::NUXTables(std::shared_ptr<DatabaseData> database)
    : d(std::move(database))
{
    if (d && d->model)
        m_model = d->model->shared_from_this();
}

bool NUXTables::isNull() const { return !d; }

int NUXTables::count() const { return int(need(d, "NUXTables::count").tables.size()); }

NUXTable NUXTables::operator[](int index) const
{
    const auto& tables = need(d, "NUXTables::operator[]").tables;
    if (index < 0 || index >= int(tables.size()))
        return NUXTable();
    return NUXTable(tables[index]);
}

NUXTable NUXTables::find(const QString& name) const
{
    TableData* table = need(d, "NUXTables::find").findTable(name);
    return table ? NUXTable(table->shared_from_this()) : NUXTable();
}

NUXDatabase::NUXDatabase() = default;

NUXDatabase::NUXDatabase(std::shared_ptr<DatabaseData> database)
    : d(std::move(database))
{
    if (d && d->model)
        m_model = d->model->shared_from_this();
}

bool NUXDatabase::isNull() const { return !d; }

QString NUXDatabase::name() const { return need(d, "NUXDatabase::name").name; }

NUXModel NUXDatabase::model() const
{
    ModelData* model = need(d, "NUXDatabase::model").model;
    return model ? NUXModel(model->shared_from_this()) : NUXModel();
}

NUXTables NUXDatabase::tables() const
{
    need(d, "NUXDatabase::tables");
    return NUXTables(d);
}

NUXTable NUXDatabase::findTable(const QString& name) const
{
    TableData* table = need(d, "NUXDatabase::findTable").findTable(name);
    return table ? NUXTable(table->shared_from_this()) : NUXTable();
}

// NUXModel ---------------------------------------------------------------------------------------

NUXModel::NUXModel() = default;

NUXModel::NUXModel(std::shared_ptr<ModelData> data)
    : d(std::move(data))
{ }

bool NUXModel::isNull() const { return !d; }

int NUXModel::databaseCount() const
{
    return int(need(d, "NUXModel::databaseCount").databases.size());
}

NUXDatabase NUXModel::operator[](int index) const
{
    const auto& databases = need(d, "NUXModel::operator[]").databases;
    if (index < 0 || index >= int(databases.size()))
        return NUXDatabase();
    return NUXDatabase(databases[index]);
}

NUXDatabase NUXModel::database(int index) const { return (*this)[index]; }

// The first database whose name fits, without regard to case, decides: if the table is not in it,
// the answer is null and no other database is searched.
NUXTable NUXModel::findTable(const QString& databaseName, const QString& tableName) const
{
    for (const auto& database : need(d, "NUXModel::findTable").databases) {
        if (database->name.compare(databaseName, Qt::CaseInsensitive) != 0)
            continue;
        TableData* table = database->findTable(tableName);
        return table ? NUXTable(table->shared_from_this()) : NUXTable();
    }
    return NUXTable();
}

HWOEngine NUXModel::expressionEngine() const
{
    return need(d, "NUXModel::expressionEngine").engine;
}

namespace {

// Closes the innermost bracket. The outermost one also frees the undo log's storage: a host keeps
// many job models alive after their import, and each would otherwise hold the capacity of its
// largest bracket.
void closeBracket(ModelData& model)
{
    // The mark goes first, because whether any is left decides if the log is still needed: an
    // inner bracket's entries must stay for the outer one to cancel.
    model.brackets.pop_back();
    if (model.brackets.empty())
        std::vector<UndoEntry>().swap(model.undo);
}

} // namespace

// Opens a bracket by noting the present length of the undo log. If the outer bracket starts at 0
// and has logged 5 entries, the inner one is marked 5, and cancelling it takes back only what
// follows.
void NUXModel::beginUpdate() const
{
    ModelData& model = need(d, "NUXModel::beginUpdate");
    model.brackets.push_back(model.undo.size());
}

// Commits the innermost bracket by dropping its mark. Its undo entries remain while an outer
// bracket is open, so cancelling the outer one also reverts what was committed inside.
void NUXModel::endUpdate() const
{
    ModelData& model = need(d, "NUXModel::endUpdate");
    if (model.brackets.empty())
        throw MRWException(QStringLiteral("NUXModel::endUpdate: no update bracket is open"));
    closeBracket(model);
}

void NUXModel::cancelUpdate() const
{
    ModelData& model = need(d, "NUXModel::cancelUpdate");
    if (model.brackets.empty())
        throw MRWException(QStringLiteral("NUXModel::cancelUpdate: no update bracket is open"));
    // Must run before closeBracket, which removes the mark that is read here and may free the log.
    model.undoTo(model.brackets.back());
    closeBracket(model);
}

int NUXModel::updateLevel() const { return int(need(d, "NUXModel::updateLevel").brackets.size()); }

// Pauses nest by counting: events are paused until there have been as many endPauseEvents() calls
// as beginPauseEvents() calls.
void NUXModel::beginPauseEvents() const { ++need(d, "NUXModel::beginPauseEvents").pauseLevel; }

void NUXModel::endPauseEvents() const
{
    ModelData& model = need(d, "NUXModel::endPauseEvents");
    if (model.pauseLevel == 0)
        throw MRWException(QStringLiteral("NUXModel::endPauseEvents: events are not paused"));
    --model.pauseLevel;
}

bool NUXModel::eventsPaused() const { return need(d, "NUXModel::eventsPaused").pauseLevel > 0; }

// The model has one hook; setting another replaces it for every handle of the model.
void NUXModel::setChangeHook(NUXChangeHook hook) const
{
    need(d, "NUXModel::setChangeHook").hook = std::move(hook);
}

void NUXModel::batchRemoveRecord(const NUXRecordList& records) const
{
    ModelData& model = need(d, "NUXModel::batchRemoveRecord");
    model.removeRows(need(records.d, "NUXModel::batchRemoveRecord").rows);
}

void NUXModel::batchInsertRecord(const NUXRecordList& records, int reserved) const
{
    Q_UNUSED(reserved);
    ModelData& model = need(d, "NUXModel::batchInsertRecord");
    model.insertRows(need(records.d, "NUXModel::batchInsertRecord").rows);
}

// Opens a bracket for the life of the object. If beginUpdate() throws, for a null model say, the
// constructor does not complete and so the destructor does not run.
NUXUpdateBracket::NUXUpdateBracket(const NUXModel& model)
    : m_model(model)
    , m_open(false)
{
    m_model.beginUpdate();
    m_open = true;
}

// Leaving the scope without commit(), by an exception or an early return, cancels the bracket. The
// exception is swallowed because one that leaves a destructor ends the program.
NUXUpdateBracket::~NUXUpdateBracket()
{
    if (!m_open)
        return;
    try {
        m_model.cancelUpdate();
    } catch (const MRWException&) {
        // The bracket was closed behind our back; nothing left to undo.
    }
}

void NUXUpdateBracket::commit()
{
    if (!m_open)
        throw MRWException(QStringLiteral("NUXUpdateBracket::commit: already committed"));
    // Cleared before the bracket is closed: should endUpdate() throw, the destructor must not go
    // on to cancel a bracket that belongs to someone else.
    m_open = false;
    m_model.endUpdate();
}

// Opens one bracket on each of two models, to be committed or cancelled together. Either may be
// null, and both may be the same model.
NUXJointUpdateBracket::NUXJointUpdateBracket(const NUXModel& first, const NUXModel& second)
    : m_count(0)
    , m_open(true)
{
    try {
        for (const NUXModel& model : {first, second}) {
            // Skips a null model, and the second when it is the first again: two brackets on one
            // model would put its recorded level out of step at commit.
            if (model.isNull() || (m_count == 1 && m_models[0].model == model))
                continue;
            model.beginUpdate();
            m_models[m_count].model = model;
            // The level with this bracket included: on a model that already had one open it is 2.
            // commit() and cancelOpen() use it to recognise their own bracket.
            m_models[m_count].level = model.updateLevel();
            ++m_count;
        }
    } catch (...) {
        // A constructor that throws gets no destructor call, so the bracket already opened on the
        // first model has to be cancelled here.
        cancelOpen();
        throw;
    }
}

NUXJointUpdateBracket::~NUXJointUpdateBracket()
{
    if (m_open)
        cancelOpen();
}

bool NUXJointUpdateBracket::isOpen() const { return m_open; }

// Commits both models or neither. A second call, or one after a failed commit, throws.
void NUXJointUpdateBracket::commit()
{
    if (!m_open)
        throw MRWException(QStringLiteral("NUXJointUpdateBracket::commit: already closed"));
    // Checked for both before either is closed: a model that cannot commit cancels the other.
    for (int i = 0; i < m_count; ++i) {
        // With a recorded level of 2, a present level of 3 means that an inner bracket was left
        // open, and 1 that this one was closed by someone else. Ending a bracket then would end
        // the wrong one.
        if (m_models[i].model.updateLevel() != m_models[i].level) {
            cancelOpen();
            throw MRWException(
                QStringLiteral("NUXJointUpdateBracket::commit: an update bracket of a model was "
                               "closed or left open inside the joint bracket; both models were "
                               "cancelled"));
        }
    }
    // Set before the calls, so that the destructor does not cancel after a commit has begun.
    m_open = false;
    for (int i = m_count - 1; i >= 0; --i)
        m_models[i].model.endUpdate();
}

// Runs in the destructor and while another exception is being handled, so it must not throw. A
// failure on one model is contained inside the loop, and the other model still gets its turn.
void NUXJointUpdateBracket::cancelOpen() noexcept
{
    m_open = false;
    for (int i = m_count - 1; i >= 0; --i) {
        try {
            const NUXModel& model = m_models[i].model;
            // Cancels down through this bracket and stops below it: with recorded level 2 and four
            // open, levels 4, 3 and 2 go and 1 stays. If this bracket is already closed, nothing
            // is cancelled.
            while (model.updateLevel() >= m_models[i].level)
                model.cancelUpdate();
        } catch (...) {
            // Nothing more can be undone on this model; the other is still cancelled.
        }
    }
}

// Holds events paused for the life of the object. It counts in the same level as direct calls, so
// guards can be nested and mixed with them.
NUXEventPause::NUXEventPause(const NUXModel& model)
    : m_model(model)
{
    m_model.beginPauseEvents();
}

// Takes back this guard's one pause. If the level is already 0, endPauseEvents() throws, and the
// exception must not leave the destructor.
NUXEventPause::~NUXEventPause()
{
    try {
        m_model.endPauseEvents();
    } catch (const MRWException&) {
        // Resumed behind our back.
    }
}

// NUXEngine --------------------------------------------------------------------------------------

NUXEngine::NUXEngine()
    : m_valid(false)
{ }

// An engine handle carries no data but this flag; every operation on an invalid one throws as for
// a null handle.
NUXEngine::NUXEngine(bool valid)
    : m_valid(valid)
{ }

bool NUXEngine::isNull() const { return !m_valid; }

NUXModel NUXEngine::createModel(bool reserved, const HWOEngine& expressionEngine) const
{
    Q_UNUSED(reserved);
    if (!m_valid)
        nullHandle("NUXEngine::createModel");
    return NUXModel(newModelData(expressionEngine));
}

HWOEngine NUXEngine::defaultHWOEngine() const
{
    if (!m_valid)
        nullHandle("NUXEngine::defaultHWOEngine");
    return HWOEngine::defaultEngine();
}

// The list starts empty and belongs to no table or model; it is filled with add(), for instance
// for batchInsertRecord.
NUXRecordList NUXEngine::createRecordList() const
{
    if (!m_valid)
        nullHandle("NUXEngine::createRecordList");
    return Access::makeList({});
}

// Only the empty name gives a working engine. Any other name gives a null one, which throws when
// it is first used and not here.
NUXEngine nuxEngine(const QString& name) { return NUXEngine(name.isEmpty()); }

// NUXPropTable -----------------------------------------------------------------------------------

NUXPropTable::NUXPropTable() = default;

// Takes the first row once, at construction. If the table is empty then, this handle stays null
// even when rows are added later, and it does not follow a change of the first row.
NUXPropTable::NUXPropTable(const NUXTable& table)
{
    if (!table.isNull() && table.recordCount() > 0)
        m_record = table[0];
}

bool NUXPropTable::isNull() const { return m_record.isNull(); }

NUXRecord NUXPropTable::record() const { return m_record; }

// An expression that checks and then yields m_record, so a method can be called on it directly.
// nullHandle() does not return; the void() only gives both branches of the conditional the same
// type.
#define PROP_RECORD(op) (m_record.isNull() ? nullHandle("NUXPropTable::" op) : void(), m_record)

// An unknown name gives an invalid field here, while the typed accessors below throw from
// NUXRecord.
NUXField NUXPropTable::findField(const QString& name) const
{
    return PROP_RECORD("findField").findField(name);
}

QString NUXPropTable::asString(const QString& name) const
{
    return PROP_RECORD("asString").asString(name);
}

int NUXPropTable::asInteger(const QString& name) const
{
    return PROP_RECORD("asInteger").asInteger(name);
}

double NUXPropTable::asFloat(const QString& name) const
{
    return PROP_RECORD("asFloat").asFloat(name);
}

bool NUXPropTable::asBoolean(const QString& name) const
{
    return PROP_RECORD("asBoolean").asBoolean(name);
}

// Writes to the captured record, so the change is seen through the table and every other handle of
// that row.
void NUXPropTable::setAsString(const QString& name, const QString& value) const
{
    PROP_RECORD("setAsString").setAsString(name, value);
}

void NUXPropTable::setAsInteger(const QString& name, int value) const
{
    PROP_RECORD("setAsInteger").setAsInteger(name, value);
}

void NUXPropTable::setAsFloat(const QString& name, double value) const
{
    PROP_RECORD("setAsFloat").setAsFloat(name, value);
}

void NUXPropTable::setAsBoolean(const QString& name, bool value) const
{
    PROP_RECORD("setAsBoolean").setAsBoolean(name, value);
}

#undef PROP_RECORD

// Free helpers -----------------------------------------------------------------------------------

QString nuxQuote(const QString& text)
{
    // Works on a copy and doubles the quotes inside before adding the outer ones, so it's becomes
    // 'it''s'. This is the form the filter's tokenizer reads back as one text value.
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString nuxNumber(double value) { return floatToStr(value); }
