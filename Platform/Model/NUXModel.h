#pragma once

#include "HWOEngine.h"
#include "MRWException.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class IStream;

// The host's data model: model -> databases -> tables -> records -> fields.
//
// Every class here is a handle: a value with shared ownership of the object it denotes; copies
// denote the same object. Database and table handles keep their model alive; a record handle
// keeps only its row. A lookup that finds nothing gives a null handle (`isNull()`); every
// other operation on a null handle throws `MRWException` naming the operation. Table and field
// names match without regard to case. Handles are not thread-safe: one model, one thread.

namespace NUXPrivate {
struct ModelData;
struct DatabaseData;
struct TableData;
struct RowData;
struct TableSchemaData;
struct RecordListData;
struct Access;
} // namespace NUXPrivate

class NUXModel;
class NUXDatabase;
class NUXTable;
class NUXRecord;
class NUXField;
class NUXRecordList;
class NUXTableSchema;

enum NUXFieldKind : int
{
    nfkKey = 0,
    nfkForeignKey = 1,
    nfkData = 2,
    nfkExpression = 4,
    nfkCalculated = 5, // exists in schemas, never written by the importers
    nfkDataNull = 6, // data with a separate data-null state
    nfkLookup = 7 // exists in schemas, never written by the importers
};

enum NUXBaseDataType : int
{
    nbtInteger = 1,
    nbtFloat = 2,
    nbtText = 3,
    nbtBoolean = 4,
    nbtCurrency = 5,
    nbtVariant = 8
};

using NUXTableKind = int;
using NUXMode = int;

// The schema of one field. Schemas are fixed when the model's tables are made (template or file).
class NUXFieldSchema
{
public:
    NUXFieldSchema();

    bool isNull() const;
    QString fieldName() const;
    int fieldIndex() const;
    NUXFieldKind fieldKind() const;
    NUXBaseDataType baseDataType() const;
    bool isUniCode() const;
    bool isNullable() const;
    QVariant defaultValue() const;
    bool isIndexed() const;
    bool isForeignKey() const;
    bool isDerived() const;
    NUXTableSchema tableSchema() const;

private:
    friend struct NUXPrivate::Access;
    friend class NUXTableSchema;
    friend class NUXForeignKeyFieldSchema;
    friend class NUXField;
    NUXFieldSchema(std::shared_ptr<const NUXPrivate::TableSchemaData> table, int index);
    std::shared_ptr<const NUXPrivate::TableSchemaData> d;
    int m_index;
};

// The foreign-key view of a field schema; null for a field that is not a foreign key.
class NUXForeignKeyFieldSchema
{
public:
    NUXForeignKeyFieldSchema();
    explicit NUXForeignKeyFieldSchema(const NUXFieldSchema& field);

    bool isNull() const;
    QString masterTableName() const; // full name of the master table
    NUXTableSchema masterTableSchema() const;
    bool isCascadeDelete() const;
    NUXFieldSchema fieldSchema() const;

private:
    friend struct NUXPrivate::Access;
    NUXFieldSchema m_field;
};

class NUXTableSchema
{
public:
    NUXTableSchema();

    bool isNull() const;
    QString name() const;
    QString nameSpace() const;
    QString fullName() const;
    QString primaryKey() const; // the name of the key field
    NUXTableKind tableKind() const;
    int fieldCount() const;
    NUXFieldSchema field(int index) const;
    NUXFieldSchema findField(const QString& name) const;

private:
    friend struct NUXPrivate::Access;
    friend class NUXFieldSchema;
    friend class NUXForeignKeyFieldSchema;
    friend class NUXTable;
    explicit NUXTableSchema(std::shared_ptr<const NUXPrivate::TableSchemaData> data);
    std::shared_ptr<const NUXPrivate::TableSchemaData> d;
};

// A list of rows; a snapshot, not a live view. A default-made list is null; an empty one comes
// from `nuxEngine("").createRecordList()`.
class NUXRecordList
{
public:
    NUXRecordList();

    bool isNull() const;
    int count() const;
    bool isEmpty() const;
    NUXRecord operator[](int index) const; // throws for an index out of range
    NUXRecord at(int index) const;
    void add(const NUXRecord& record) const;
    void clear() const;

private:
    friend struct NUXPrivate::Access;
    friend class NUXEngine;
    friend class NUXTable;
    friend class NUXRecord;
    friend class NUXIndexFile;
    friend class NUXModel;
    friend struct NUXPrivate::ModelData;
    explicit NUXRecordList(std::shared_ptr<NUXPrivate::RecordListData> data);
    std::shared_ptr<NUXPrivate::RecordListData> d;
};

// One field of one row: the row and the field's position.
class NUXField
{
public:
    NUXField();

    // A field handle's `isNull` is the host's: true for a null handle (no such field) and for a
    // field whose value is NULL. `isValid` tells the handle alone.
    bool isValid() const;
    explicit operator bool() const { return isValid(); }
    bool isNull() const;
    QString fieldName() const;
    NUXFieldKind fieldKind() const;
    NUXBaseDataType baseDataType() const;
    NUXFieldSchema fieldSchema() const;
    NUXRecord record() const;

    void setIsNull(bool isNull = true) const;
    bool dataIsNull() const;
    void setDataIsNull(bool isNull = true) const;
    QString asString() const;
    QString asWideString() const;
    int asInteger() const;
    double asFloat() const;
    bool asBoolean() const;
    QVariant asVariant() const;
    QString expression() const;
    void setAsString(const QString& value) const;
    void setAsWideString(const QString& value) const;
    void setAsInteger(int value) const;
    void setAsFloat(double value) const;
    void setAsBoolean(bool value) const;
    void setAsVariant(const QVariant& value) const;
    void setExpression(const QString& text) const;

private:
    friend struct NUXPrivate::Access;
    friend class NUXRecord;
    NUXField(std::shared_ptr<NUXPrivate::RowData> row, int index);
    std::shared_ptr<NUXPrivate::RowData> d;
    int m_index;
};

// One row. A row made by `NUXTable::newRecord` is detached: it has no id and is not in its table
// until `append` or a batch insert puts it there. A row removed from its table stays readable
// and writable through the handles that hold it, as a detached row that keeps its id.
class NUXRecord
{
public:
    NUXRecord();

    bool isNull() const;
    bool isAttached() const; // in its table
    int id() const; // 0 for a detached row that never had one
    void setID(int id) const;
    NUXTable table() const;
    int fieldCount() const;
    NUXField field(int index) const;
    NUXField findField(const QString& name) const; // null when the table has no such field

    bool isNull(const QString& field) const;
    void setIsNull(const QString& field, bool isNull = true) const;
    bool dataIsNull(const QString& field) const;
    void setDataIsNull(const QString& field, bool isNull = true) const;
    QString asString(const QString& field) const;
    QString asWideString(const QString& field) const;
    int asInteger(const QString& field) const;
    double asFloat(const QString& field) const;
    bool asBoolean(const QString& field) const;
    QVariant asVariant(const QString& field) const;
    QString expression(const QString& field) const;
    void setAsString(const QString& field, const QString& value) const;
    void setAsWideString(const QString& field, const QString& value) const;
    void setAsInteger(const QString& field, int value) const;
    void setAsFloat(const QString& field, double value) const;
    void setAsBoolean(const QString& field, bool value) const;
    void setAsVariant(const QString& field, const QVariant& value) const;
    void setExpression(const QString& field, const QString& text) const;

    // "~F": the row that key field F points at (null when F is NULL or points at nothing).
    NUXRecord masterRecord(const QString& link) const;
    // The rows of `table` whose key field F ("~F") points at this row, in table order.
    NUXRecordList detailRecords(
        const QString& table, const QString& link, bool noEvent = false) const;
    NUXRecordList detailRecords(
        const NUXTable& table, const QString& link, bool noEvent = false) const;
    // Removes the row and, through cascading foreign keys, the rows below it. In a table with a
    // CostCode and a BaseAmount expression, the references to a deleted row's code in the rows
    // left behind then read "?" (see NUXModel::batchRemoveRecord).
    void Delete() const;
    // Delete, answering the rows whose BaseAmount it so rewrote, in table order (an empty list
    // when it rewrote none).
    NUXRecordList deleteListingRewrites() const;
    HWOData evalExpr(const QString& expression) const;

    bool operator==(const NUXRecord& other) const { return d == other.d; }
    bool operator!=(const NUXRecord& other) const { return d != other.d; }

private:
    friend struct NUXPrivate::Access;
    friend class NUXField;
    friend class NUXTable;
    friend class NUXRecordList;
    friend class NUXModel;
    friend struct NUXPrivate::ModelData;
    friend struct NUXPrivate::TableData;
    explicit NUXRecord(std::shared_ptr<NUXPrivate::RowData> row);
    std::shared_ptr<NUXPrivate::RowData> d;
};

class NUXIndexFile
{
public:
    NUXIndexFile();

    bool isNull() const;
    QString fieldName() const;
    // A snapshot of the rows whose field equals `key`, in table order.
    NUXRecordList records(const QVariant& key) const;

private:
    friend struct NUXPrivate::Access;
    friend class NUXIndexFiles;
    NUXIndexFile(std::shared_ptr<NUXPrivate::TableData> table, int field);
    std::shared_ptr<NUXPrivate::TableData> d;
    std::shared_ptr<NUXPrivate::ModelData> m_model; // keeps the model alive
    int m_field;
};

class NUXIndexFiles
{
public:
    NUXIndexFiles();

    bool isNull() const;
    int count() const;
    NUXIndexFile operator[](int index) const;
    NUXIndexFile find(const QString& field) const; // null for a field without an index

private:
    friend struct NUXPrivate::Access;
    friend class NUXTable;
    explicit NUXIndexFiles(std::shared_ptr<NUXPrivate::TableData> table);
    std::shared_ptr<NUXPrivate::TableData> d;
    std::shared_ptr<NUXPrivate::ModelData> m_model; // keeps the model alive
};

class NUXTable
{
public:
    NUXTable();

    bool isNull() const;
    QString name() const;
    QString nameSpace() const;
    QString fullName() const; // "NS:Name", or the plain name without a namespace
    bool isSelfName(const QString& name) const; // the plain or the full name, without case
    NUXModel model() const;
    NUXDatabase database() const;
    NUXTableSchema tableSchema() const;
    bool isAlone() const;
    NUXMode mode() const;

    int recordCount() const;
    NUXRecord operator[](int index) const; // null out of range
    NUXRecord record(int index) const;
    NUXRecord newRecord() const;
    void append(const NUXRecord& record) const;
    NUXRecord findByID(int id) const;
    NUXRecord locate(const QString& field, const QVariant& value) const;
    NUXRecord locateEx(const QString& filter, int options = 0) const;
    NUXRecordList createRecordList(const QString& filter = QString(), bool noEvent = false) const;
    NUXIndexFiles indexFiles() const;
    void clear() const; // removes every row, with the cascade

    bool operator==(const NUXTable& other) const { return d == other.d; }
    bool operator!=(const NUXTable& other) const { return d != other.d; }

private:
    friend struct NUXPrivate::Access;
    friend class NUXDatabase;
    friend class NUXTables;
    friend class NUXRecord;
    friend class NUXModel;
    explicit NUXTable(std::shared_ptr<NUXPrivate::TableData> table);
    std::shared_ptr<NUXPrivate::TableData> d;
    std::shared_ptr<NUXPrivate::ModelData> m_model; // keeps the model alive
};

class NUXTables
{
public:
    NUXTables();

    bool isNull() const;
    int count() const;
    NUXTable operator[](int index) const; // null out of range
    NUXTable find(const QString& name) const;

private:
    friend struct NUXPrivate::Access;
    friend class NUXDatabase;
    explicit NUXTables(std::shared_ptr<NUXPrivate::DatabaseData> database);
    std::shared_ptr<NUXPrivate::DatabaseData> d;
    std::shared_ptr<NUXPrivate::ModelData> m_model; // keeps the model alive
};

class NUXDatabase
{
public:
    NUXDatabase();

    bool isNull() const;
    QString name() const;
    NUXModel model() const;
    NUXTables tables() const;
    // "BidNode" or "FBFX:BQItem"; a plain name also finds a namespaced table when it is the only
    // table of that name.
    NUXTable findTable(const QString& name) const;

    bool operator==(const NUXDatabase& other) const { return d == other.d; }
    bool operator!=(const NUXDatabase& other) const { return d != other.d; }

private:
    friend struct NUXPrivate::Access;
    friend class NUXModel;
    friend class NUXTable;
    explicit NUXDatabase(std::shared_ptr<NUXPrivate::DatabaseData> database);
    std::shared_ptr<NUXPrivate::DatabaseData> d;
    std::shared_ptr<NUXPrivate::ModelData> m_model; // keeps the model alive
};

// What changed, for the change hook.
struct NUXChange
{
    enum Kind
    {
        Appended,
        Removed,
        FieldWritten
    };
    Kind kind;
    NUXRecord record;
    int fieldIndex; // -1 unless FieldWritten
};
using NUXChangeHook = std::function<void(const NUXChange&)>;

class NUXModel
{
public:
    NUXModel();

    bool isNull() const;
    int databaseCount() const;
    NUXDatabase operator[](int index) const; // null out of range
    NUXDatabase database(int index) const;
    NUXTable findTable(const QString& databaseName, const QString& tableName) const;
    HWOEngine expressionEngine() const;

    // Update brackets nest. `cancelUpdate` undoes every change since the matching `beginUpdate`
    // (field writes, appends, batch inserts, removals); the outermost `endUpdate` commits.
    // Changes outside a bracket are immediate. An unbalanced end or cancel throws.
    void beginUpdate() const;
    void endUpdate() const;
    void cancelUpdate() const;
    int updateLevel() const;

    void beginPauseEvents() const;
    void endPauseEvents() const;
    bool eventsPaused() const;
    // Called after each append, removal and field write while events are not paused.
    void setChangeHook(NUXChangeHook hook) const;

    // Removes the rows (of any tables of this model) and, through cascading foreign keys, the
    // rows below them. Rows not in their table are skipped.
    // A removed row's CostCode is deleted with it, as the host's expression engine sees it: in the
    // BaseAmount expressions of the rows left in its table, each reference to the code becomes
    // "?". A reference is the whole code, compared without regard to case, with neither a letter,
    // a digit, "_" nor "." right before or after it ("F685+200" and "(f685)*2" refer to "F685";
    // "F6850", "XF685", "A.F685" and "1F685" do not). A code that a row left in the table still
    // carries stays. The rewrite is a write of the running update bracket: a cancel undoes it.
    void batchRemoveRecord(const NUXRecordList& records) const;
    // Inserts detached rows made by `newRecord` of this model's tables; an empty list does
    // nothing.
    void batchInsertRecord(const NUXRecordList& records, int reserved = 0) const;

    bool operator==(const NUXModel& other) const { return d == other.d; }
    bool operator!=(const NUXModel& other) const { return d != other.d; }

private:
    friend struct NUXPrivate::Access;
    friend class NUXEngine;
    friend class NUXDatabase;
    friend class NUXTable;
    friend class NUXModelPersistent;
    friend class NUXTemplate;
    explicit NUXModel(std::shared_ptr<NUXPrivate::ModelData> data);
    std::shared_ptr<NUXPrivate::ModelData> d;
};

// RAII for an update bracket: begins in the constructor, cancels in the destructor unless
// `commit` ended it.
class NUXUpdateBracket
{
public:
    explicit NUXUpdateBracket(const NUXModel& model);
    ~NUXUpdateBracket();
    NUXUpdateBracket(const NUXUpdateBracket&) = delete;
    NUXUpdateBracket& operator=(const NUXUpdateBracket&) = delete;
    void commit();

private:
    friend struct NUXPrivate::Access;
    NUXModel m_model;
    bool m_open;
};

// RAII for one update bracket over two models, such as the project model and a unit's job model:
// both commit or both cancel. The constructor opens a bracket on each model (a null model takes
// no part; the same model given twice is bracketed once). `commit` first checks that each model
// still stands at the bracket this object opened; when one was closed, or an inner bracket was
// left open, behind its back, it cancels what it still can of both and throws, so that it never
// commits one model without the other. The destructor cancels unless `commit` ended the bracket,
// brackets left open inside it included. The first model is opened first and closed last.
class NUXJointUpdateBracket
{
public:
    NUXJointUpdateBracket(const NUXModel& first, const NUXModel& second);
    ~NUXJointUpdateBracket();
    NUXJointUpdateBracket(const NUXJointUpdateBracket&) = delete;
    NUXJointUpdateBracket& operator=(const NUXJointUpdateBracket&) = delete;
    void commit();
    bool isOpen() const;

private:
    void cancelOpen() noexcept;

    struct Opened
    {
        NUXModel model;
        int level = 0; // the model's update level inside this bracket
    };
    Opened m_models[2];
    int m_count;
    bool m_open;
};

// RAII for an event pause.
class NUXEventPause
{
public:
    explicit NUXEventPause(const NUXModel& model);
    ~NUXEventPause();
    NUXEventPause(const NUXEventPause&) = delete;
    NUXEventPause& operator=(const NUXEventPause&) = delete;

private:
    friend struct NUXPrivate::Access;
    NUXModel m_model;
};

class NUXEngine
{
public:
    NUXEngine();

    bool isNull() const;
    // A new empty model with database 0 "BusinessDB" and no tables. The flag is the host's and
    // has no meaning here.
    NUXModel createModel(bool reserved, const HWOEngine& expressionEngine) const;
    HWOEngine defaultHWOEngine() const;
    NUXRecordList createRecordList() const; // an empty, non-null list

private:
    friend struct NUXPrivate::Access;
    friend NUXEngine nuxEngine(const QString& name);
    explicit NUXEngine(bool valid);
    bool m_valid;
};

// The engine of that name: "" is the default engine; any other name gives a null engine.
NUXEngine nuxEngine(const QString& name);

// The one-row view of an option table (`Option`, `BidOption`, `PrecisionOption`): its row 0.
// Null when the table is null or has no row 0.
class NUXPropTable
{
public:
    NUXPropTable();
    explicit NUXPropTable(const NUXTable& table);

    bool isNull() const;
    NUXRecord record() const;
    NUXField findField(const QString& name) const;
    QString asString(const QString& name) const;
    int asInteger(const QString& name) const;
    double asFloat(const QString& name) const;
    bool asBoolean(const QString& name) const;
    void setAsString(const QString& name, const QString& value) const;
    void setAsInteger(const QString& name, int value) const;
    void setAsFloat(const QString& name, double value) const;
    void setAsBoolean(const QString& name, bool value) const;

private:
    friend struct NUXPrivate::Access;
    NUXRecord m_record;
};

// The ".NUX" file format: a SQLite 3 database. Loading replaces the whole content of the model
// (schema and rows); a failed load leaves the model as it was.
class NUXModelPersistent
{
public:
    NUXModelPersistent();
    explicit NUXModelPersistent(const NUXModel& model);

    bool isNull() const;
    void loadFromFile(const QString& path, bool reserved = false, bool loadOption = false) const;
    // Reads the stream from its current position to its end.
    void loadFromStream(IStream* stream, bool reserved = false, bool loadOption = false) const;
    void loadFromBytes(const QByteArray& bytes, const QString& sourceName = QString()) const;
    void saveToFile(const QString& path) const; // replaces the file atomically
    QByteArray saveToBytes() const;

private:
    friend struct NUXPrivate::Access;
    NUXModel m_model;
};

// What a file holds, judged by its head and its metadata, without loading it: a model file, another
// SQLite 3 database, anything else, or nothing that can be read (the system's reason then goes to
// `reason`).
enum class NUXFileKind
{
    Unreadable,
    NotSQLite,
    OtherSQLite,
    Model
};
NUXFileKind nuxFileKind(const QString& path, QString* reason = nullptr);
// The same for the bytes of a file read whole (never `Unreadable`).
NUXFileKind nuxBytesKind(const QByteArray& bytes);

// A value quoted for a filter text: 'it''s'. Every outside value goes into a filter through it.
QString nuxQuote(const QString& text);
// A number written for a filter text (shortest text that reads back to the same double).
QString nuxNumber(double value);

// Reports of the data model: a write the model takes otherwise than it was asked, told to the
// process's handler so that the application can tell its user; the write itself succeeds.
//
// A text written into a number field (integer, float or currency, not an expression) that is no
// number of that field (no number at all, not finite, not whole or out of range for an integer
// field) leaves the field NULL and is reported with the row (attached or not), the field's name
// as its table declares it and the text as written. An empty or blank text is NULL without a
// report; a field that cannot hold NULL still refuses the text with MRWException. The same holds
// for a text written into a boolean field that is no yes or no ("1", "0", "true", "false"), and
// for a number written that is not finite (an overflow of a computation), reported as its text
// ("inf", "nan").
//
// The handler runs inside the write, after the field is stored; it may read the row but must not
// write to any model, and must not throw. Several handlers may be installed (a plug-in loaded
// twice); the one installed last receives the reports, and removing it hands them back to the
// one before. A code that installs a handler removes it before it is unloaded.
using NUXNotANumberHandler
    = std::function<void(const NUXRecord& record, const QString& field, const QString& text)>;
// Installs the handler and answers the token that removes it.
int nuxInstallNotANumberHandler(NUXNotANumberHandler handler);
// Removes the handler of the token; an unknown token changes nothing.
void nuxRemoveNotANumberHandler(int token);

// True when both models hold the same databases, schemas and rows (ids, values, data-null states,
// expression texts), in the same order. The id allocator is not compared: a cancelled append still
// uses up its id. On a difference, `difference` receives where it lies.
bool nuxModelsEqual(const NUXModel& a, const NUXModel& b, QString* difference = nullptr);
