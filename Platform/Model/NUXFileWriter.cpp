#include "NUXFileWriter.h"

#include "NUXFileFormat.h"
#include "NUXModelPrivate.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <sqlite3.h>

#include <cstring>
#include <vector>

// The models of one template share their table schemas, so their files share everything but
// their rows and next ids. A layout is that empty file, made once in an in-memory database that
// keeps it, with its statements prepared: each file is then its rows inserted in a transaction,
// the database serialized as the transaction sees it, and the transaction rolled back, which
// leaves the empty file for the next model.

namespace NUXPrivate {

SerializedModel::SerializedModel(unsigned char* data, qint64 size)
    : m_data(data)
    , m_size(size)
{ }

void SerializedModel::Free::operator()(unsigned char* data) const { sqlite3_free(data); }

namespace {

QString columnType(const FieldSchemaData& field)
{
    if (field.kind == nfkExpression)
        return QStringLiteral("TEXT");
    switch (field.type) {
    case nbtInteger:
    case nbtBoolean:
        return QStringLiteral("INTEGER");
    case nbtFloat:
    case nbtCurrency:
        return QStringLiteral("REAL");
    case nbtText:
        return QStringLiteral("TEXT");
    case nbtVariant:
        break;
    }
    return QString();
}

// Room for the UTF-8 form of a text, kept from one row to the next.
class TextBuffer
{
public:
    char* reserve(size_t size)
    {
        if (size > m_capacity) {
            m_capacity = std::max(size, 2 * m_capacity);
            m_data.reset(new char[m_capacity]);
        }
        return m_data.get();
    }

private:
    std::unique_ptr<char[]> m_data;
    size_t m_capacity = 0;
};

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

// Latin-1 to UTF-8; `out` has room for two bytes a character.
size_t latin1ToUtf8(const char* in, size_t size, char* out)
{
    char* o = out;
    for (size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c < 0x80) {
            *o++ = char(c);
        } else {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
        }
    }
    return size_t(o - out);
}

bool isAscii(const char* text, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

class Connection
{
public:
    Connection()
    {
        // Each layout is used by one thread at a time: the connection needs no mutex.
        if (sqlite3_open_v2(":memory:", &m_db,
                SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
            != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
            throw MRWException(QStringLiteral("NUX file: cannot open an in-memory database"));
        }
    }
    ~Connection() { sqlite3_close(m_db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return m_db; }

    [[noreturn]] void fail(const QString& what) const
    {
        throw MRWException(
            QStringLiteral("NUX file: %1 (%2)").arg(what, QString::fromUtf8(sqlite3_errmsg(m_db))));
    }

    void exec(const QString& sql) const
    {
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(QStringLiteral("cannot run [%1]").arg(sql.left(200)));
    }

private:
    sqlite3* m_db = nullptr;
};

// A prepared statement whose bindings stay from one step to the next; a NULL is bound only where
// the parameter holds something else.
class Statement
{
public:
    Statement(const Connection& db, const QString& sql)
        : m_db(&db)
    {
        if (sqlite3_prepare_v3(db.handle(), sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT,
                &m_stmt, nullptr)
            != SQLITE_OK)
            db.fail(QStringLiteral("cannot prepare [%1]").arg(sql.left(200)));
        // A fresh statement's parameters are all NULL.
        m_null.assign(size_t(sqlite3_bind_parameter_count(m_stmt)) + 1, true);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bindNull(int index)
    {
        if (m_null[size_t(index)])
            return;
        check(sqlite3_bind_null(m_stmt, index));
        m_null[size_t(index)] = true;
    }
    void bindInteger(int index, qint64 value)
    {
        check(sqlite3_bind_int64(m_stmt, index, value));
        m_null[size_t(index)] = false;
    }
    void bindFloat(int index, double value)
    {
        check(sqlite3_bind_double(m_stmt, index, value));
        m_null[size_t(index)] = false;
    }
    // The bytes must stay until the next step.
    void bindText(int index, const char* utf8, size_t size)
    {
        check(sqlite3_bind_text64(
            m_stmt, index, size ? utf8 : "", sqlite3_uint64(size), SQLITE_STATIC, SQLITE_UTF8));
        m_null[size_t(index)] = false;
    }
    void bindBlob(int index, const char* data, size_t size)
    {
        check(sqlite3_bind_blob64(
            m_stmt, index, size ? data : "", sqlite3_uint64(size), SQLITE_STATIC));
        m_null[size_t(index)] = false;
    }
    // SQLite's pointer passing: only a virtual table that asks for that type sees it.
    void bindPointer(int index, void* pointer, const char* type)
    {
        check(sqlite3_bind_pointer(m_stmt, index, pointer, type, nullptr));
        m_null[size_t(index)] = false;
    }
    // Copies the text.
    void bindText(int index, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        check(sqlite3_bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()),
            SQLITE_TRANSIENT, SQLITE_UTF8));
        m_null[size_t(index)] = false;
    }
    // A value in its stored form, as the schema's defaults are kept; copies texts.
    void bindStored(int index, const QVariant& value)
    {
        switch (value.userType()) {
        case QMetaType::UnknownType:
            bindNull(index);
            break;
        case QMetaType::LongLong:
        case QMetaType::Int:
            bindInteger(index, value.toLongLong());
            break;
        case QMetaType::Bool:
            bindInteger(index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Double:
            bindFloat(index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            check(sqlite3_bind_blob64(
                m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT));
            m_null[size_t(index)] = false;
            break;
        }
        default:
            bindText(index, value.toString());
            break;
        }
    }
    void bindTextOrNull(int index, const QString& text)
    {
        if (text.isEmpty())
            bindNull(index);
        else
            bindText(index, text);
    }

    sqlite3_stmt* handle() const { return m_stmt; }

    void run()
    {
        const int rc = sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            m_db->fail(QStringLiteral("cannot write a row"));
    }

private:
    void check(int rc) const
    {
        if (rc != SQLITE_OK)
            m_db->fail(QStringLiteral("cannot bind a value"));
    }

    const Connection* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    std::vector<bool> m_null;
};

struct TableLayout
{
    std::shared_ptr<const TableSchemaData> schema;
    int database = 0;
    QByteArray name, nameSpace, sqlName, primaryKey; // UTF-8, for the table's metadata row
    QString insertSql;
    std::unique_ptr<Statement> insert; // prepared with the table's first row
    std::vector<TextBuffer> texts; // one per field
};

// The rows of one table as SQLite reads them: a virtual table of the connection's temporary
// schema, so that a table's rows go in with one INSERT ... SELECT, SQLite's own loop, instead of a
// statement run for each row. The statement hands it the table through a pointer parameter.
const char rowSourceType[] = "TenderIntake NUX rows";

struct RowSource
{
    const TableData* table;
    TableLayout* layout; // its buffers hold the UTF-8 texts of the row being read
};

// Columns c0 .. cN-1 ("__seq", "__datanull", then the fields) and the hidden column "source".
struct RowSourceTable
{
    sqlite3_vtab base;
    int columns;
};

struct RowCursor
{
    sqlite3_vtab_cursor base;
    const RowSource* source = nullptr;
    size_t row = 0;
    std::string dataNull;
};

int connectRowSource(
    sqlite3* db, void*, int argc, const char* const* argv, sqlite3_vtab** table, char** error)
{
    const int columns = argc > 3 ? std::atoi(argv[3]) : 0;
    if (columns < 2) {
        *error = sqlite3_mprintf("the row source needs its number of columns");
        return SQLITE_ERROR;
    }
    QByteArray sql = "CREATE TABLE x(";
    for (int c = 0; c < columns; ++c)
        sql += 'c' + QByteArray::number(c) + ',';
    sql += "source HIDDEN)";
    const int rc = sqlite3_declare_vtab(db, sql.constData());
    if (rc != SQLITE_OK)
        return rc;
    auto* own = static_cast<RowSourceTable*>(sqlite3_malloc(sizeof(RowSourceTable)));
    if (!own)
        return SQLITE_NOMEM;
    *own = RowSourceTable {};
    own->columns = columns;
    *table = &own->base;
    return SQLITE_OK;
}

int disconnectRowSource(sqlite3_vtab* table)
{
    sqlite3_free(table);
    return SQLITE_OK;
}

// Only "WHERE source = ?" reads it.
int bestRowSourceIndex(sqlite3_vtab* table, sqlite3_index_info* info)
{
    const int source = reinterpret_cast<RowSourceTable*>(table)->columns;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& constraint = info->aConstraint[i];
        if (constraint.iColumn == source && constraint.op == SQLITE_INDEX_CONSTRAINT_EQ
            && constraint.usable) {
            info->aConstraintUsage[i].argvIndex = 1;
            info->aConstraintUsage[i].omit = 1;
            info->estimatedCost = 1;
            return SQLITE_OK;
        }
    }
    return SQLITE_CONSTRAINT;
}

int openRowCursor(sqlite3_vtab*, sqlite3_vtab_cursor** cursor)
{
    *cursor = &(new RowCursor)->base;
    return SQLITE_OK;
}

int closeRowCursor(sqlite3_vtab_cursor* cursor)
{
    delete reinterpret_cast<RowCursor*>(cursor);
    return SQLITE_OK;
}

int filterRowCursor(sqlite3_vtab_cursor* cursor, int, const char*, int argc, sqlite3_value** argv)
{
    auto* rows = reinterpret_cast<RowCursor*>(cursor);
    rows->source = argc
        ? static_cast<const RowSource*>(sqlite3_value_pointer(argv[0], rowSourceType))
        : nullptr;
    rows->row = 0;
    return SQLITE_OK;
}

int nextRow(sqlite3_vtab_cursor* cursor)
{
    ++reinterpret_cast<RowCursor*>(cursor)->row;
    return SQLITE_OK;
}

int atEndOfRows(sqlite3_vtab_cursor* cursor)
{
    const auto* rows = reinterpret_cast<RowCursor*>(cursor);
    return !rows->source || rows->row >= rows->source->table->rows.size();
}

int rowIdOfRow(sqlite3_vtab_cursor* cursor, sqlite3_int64* id)
{
    *id = sqlite3_int64(reinterpret_cast<RowCursor*>(cursor)->row);
    return SQLITE_OK;
}

// The texts stay where they are until the row is stored: in the row, or in the layout's buffer
// of the field.
void resultText(sqlite3_context* context, const char* utf8, size_t size)
{
    sqlite3_result_text64(
        context, size ? utf8 : "", sqlite3_uint64(size), SQLITE_STATIC, SQLITE_UTF8);
}

int columnOfRow(sqlite3_vtab_cursor* cursor, sqlite3_context* context, int column)
{
    auto* rows = reinterpret_cast<RowCursor*>(cursor);
    const RowData& row = *rows->source->table->rows[rows->row];
    if (column == 0) {
        sqlite3_result_int64(context, row.seq);
        return SQLITE_OK;
    }
    if (column == 1) {
        rows->dataNull.clear();
        for (int f = 0; f < row.fieldCount(); ++f) {
            if (!row.dataNull(f))
                continue;
            if (!rows->dataNull.empty())
                rows->dataNull += ',';
            rows->dataNull += std::to_string(f);
        }
        if (!rows->dataNull.empty())
            resultText(context, rows->dataNull.data(), rows->dataNull.size());
        return SQLITE_OK;
    }
    const int f = column - 2;
    if (f >= row.fieldCount())
        return SQLITE_OK;
    switch (row.type(f)) {
    case FieldValue::Null:
        break;
    case FieldValue::Integer:
        sqlite3_result_int64(context, row.integer(f));
        break;
    case FieldValue::Float:
        sqlite3_result_double(context, row.number(f));
        break;
    case FieldValue::Boolean:
        sqlite3_result_int(context, row.boolean(f) ? 1 : 0);
        break;
    case FieldValue::Text: {
        TextBuffer& buffer = rows->source->layout->texts[size_t(f)];
        int latin1Size = 0;
        if (const char* latin1 = row.latin1Text(f, &latin1Size)) {
            const size_t size = size_t(latin1Size);
            if (isAscii(latin1, size)) {
                resultText(context, latin1, size);
            } else {
                char* out = buffer.reserve(2 * size);
                resultText(context, out, latin1ToUtf8(latin1, size, out));
            }
            break;
        }
        const QString& text = row.textCell(f);
        const size_t size = size_t(text.size());
        char* out = buffer.reserve(3 * size);
        resultText(
            context, out, toUtf8(reinterpret_cast<const char16_t*>(text.utf16()), size, out));
        break;
    }
    case FieldValue::Bytes: {
        const QByteArray& bytes = row.bytesCell(f);
        sqlite3_result_blob64(context, bytes.isEmpty() ? "" : bytes.constData(),
            sqlite3_uint64(bytes.size()), SQLITE_STATIC);
        break;
    }
    }
    return SQLITE_OK;
}

sqlite3_module rowSourceModule()
{
    sqlite3_module module {};
    module.xCreate = connectRowSource;
    module.xConnect = connectRowSource;
    module.xBestIndex = bestRowSourceIndex;
    module.xDisconnect = disconnectRowSource;
    module.xDestroy = disconnectRowSource;
    module.xOpen = openRowCursor;
    module.xClose = closeRowCursor;
    module.xFilter = filterRowCursor;
    module.xNext = nextRow;
    module.xEof = atEndOfRows;
    module.xColumn = columnOfRow;
    module.xRowid = rowIdOfRow;
    return module;
}

const sqlite3_module rowSource = rowSourceModule();

// The empty file of one set of table schemas.
class FileLayout
{
public:
    explicit FileLayout(const ModelData& model);
    // Whether the model's tables are those of this layout, in the same order.
    bool fits(const ModelData& model) const;
    // The model's file; throws when SQLite fails, and the layout cannot be used again then.
    SerializedModel write(const ModelData& model);
    bool isUsable() const { return m_usable; }

private:
    void writeRows(TableLayout& layout, const TableData& table);

    Connection m_db;
    std::vector<QString> m_databases;
    std::vector<TableLayout> m_tables;
    std::unique_ptr<Statement> m_begin, m_rollback, m_tableRows;
    bool m_usable = true;
};

FileLayout::FileLayout(const ModelData& model)
{
    m_db.exec(QStringLiteral("BEGIN"));
    m_db.exec(QStringLiteral("CREATE TABLE __nux_meta(key TEXT PRIMARY KEY, value TEXT)"));
    m_db.exec(QStringLiteral("CREATE TABLE __nux_databases(db INTEGER PRIMARY KEY, name TEXT NOT "
                             "NULL)"));
    m_db.exec(QStringLiteral("CREATE TABLE __nux_tables(tbl INTEGER PRIMARY KEY, db INTEGER NOT "
                             "NULL, name TEXT NOT NULL, namespace TEXT NOT NULL, sql_table TEXT "
                             "NOT NULL, primary_key TEXT NOT NULL, table_kind INTEGER NOT NULL, "
                             "mode INTEGER NOT NULL, alone INTEGER NOT NULL, next_id INTEGER NOT "
                             "NULL)"));
    m_db.exec(QStringLiteral("CREATE TABLE __nux_fields(tbl INTEGER NOT NULL, pos INTEGER NOT "
                             "NULL, name TEXT NOT NULL, kind INTEGER NOT NULL, base_type INTEGER "
                             "NOT NULL, unicode INTEGER NOT NULL, nullable INTEGER NOT NULL, "
                             "default_value, indexed INTEGER NOT NULL, master_table TEXT, cascade "
                             "INTEGER NOT NULL, derived_rule TEXT, derived_expression TEXT, "
                             "derived_unit TEXT, derived_precision TEXT, PRIMARY KEY(tbl, pos))"));
    {
        Statement meta(m_db, QStringLiteral("INSERT INTO __nux_meta VALUES(?, ?)"));
        meta.bindText(1, QStringLiteral("format"));
        meta.bindText(2, QLatin1String(formatName));
        meta.run();
        meta.bindText(1, QStringLiteral("version"));
        meta.bindText(2, QLatin1String(formatVersion));
        meta.run();
    }
    QStringList creates;
    int rowColumns = 2;
    {
        Statement databases(m_db, QStringLiteral("INSERT INTO __nux_databases VALUES(?, ?)"));
        Statement fields(m_db,
            QStringLiteral(
                "INSERT INTO __nux_fields VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        int tableNumber = 0;
        for (size_t d = 0; d < model.databases.size(); ++d) {
            const DatabaseData& database = *model.databases[d];
            m_databases.push_back(database.name);
            databases.bindInteger(1, qint64(d));
            databases.bindText(2, database.name);
            databases.run();
            for (const auto& table : database.tables) {
                const TableSchemaData& schema = *table->schema;
                TableLayout layout;
                layout.schema = table->schema;
                layout.database = int(d);
                const QString sqlName = sqlTableName(d, database, schema);
                layout.name = schema.name.toUtf8();
                layout.nameSpace = schema.nameSpace.toUtf8();
                layout.sqlName = sqlName.toUtf8();
                layout.primaryKey = schema.primaryKey.toUtf8();
                layout.texts.resize(schema.fields.size());
                QStringList columns {QStringLiteral("\"__seq\" INTEGER NOT NULL"),
                    QStringLiteral("\"__datanull\" TEXT")};
                for (size_t f = 0; f < schema.fields.size(); ++f) {
                    const FieldSchemaData& field = schema.fields[f];
                    fields.bindInteger(1, tableNumber);
                    fields.bindInteger(2, qint64(f));
                    fields.bindText(3, field.name);
                    fields.bindInteger(4, field.kind);
                    fields.bindInteger(5, field.type);
                    fields.bindInteger(6, field.unicode);
                    fields.bindInteger(7, field.nullable);
                    fields.bindStored(8, field.defaultValue);
                    fields.bindInteger(9, field.indexed);
                    fields.bindTextOrNull(10, field.masterTable);
                    fields.bindInteger(11, field.cascade);
                    fields.bindTextOrNull(12, field.derived.rule);
                    fields.bindTextOrNull(13, field.derived.expression);
                    fields.bindTextOrNull(14, field.derived.unit);
                    fields.bindTextOrNull(15, field.derived.precision);
                    fields.run();
                    columns
                        << (quoted(field.name) + QLatin1Char(' ') + columnType(field)).trimmed();
                }
                creates << QStringLiteral("CREATE TABLE %1(%2)")
                               .arg(quoted(sqlName), columns.join(QStringLiteral(", ")));
                QStringList selected;
                for (int i = 0; i < columns.size(); ++i)
                    selected << QStringLiteral("c%1").arg(i);
                layout.insertSql
                    = QStringLiteral("INSERT INTO %1 SELECT %2 FROM temp.nux_rows WHERE source = ?")
                          .arg(quoted(sqlName), selected.join(QLatin1Char(',')));
                rowColumns = std::max(rowColumns, int(columns.size()));
                m_tables.push_back(std::move(layout));
                ++tableNumber;
            }
        }
    }
    // The tables after the metadata rows: a table made changes the schema, which would have the
    // statements above prepared again.
    for (const QString& create : creates)
        m_db.exec(create);
    m_db.exec(QStringLiteral("COMMIT"));
    if (sqlite3_create_module(m_db.handle(), "nux_rows", &rowSource, nullptr) != SQLITE_OK)
        m_db.fail(QStringLiteral("cannot make the row source"));
    m_db.exec(
        QStringLiteral("CREATE VIRTUAL TABLE temp.nux_rows USING nux_rows(%1)").arg(rowColumns));
    m_begin = std::make_unique<Statement>(m_db, QStringLiteral("BEGIN"));
    m_rollback = std::make_unique<Statement>(m_db, QStringLiteral("ROLLBACK"));
    m_tableRows = std::make_unique<Statement>(
        m_db, QStringLiteral("INSERT INTO __nux_tables VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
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

SerializedModel FileLayout::write(const ModelData& model)
{
    // A failure leaves the transaction open: the layout is then dropped, and its connection
    // closed, which rolls it back.
    m_begin->run();
    size_t t = 0;
    for (const auto& database : model.databases) {
        for (const auto& table : database->tables) {
            TableLayout& layout = m_tables[t];
            m_tableRows->bindInteger(1, qint64(t));
            m_tableRows->bindInteger(2, layout.database);
            m_tableRows->bindText(3, layout.name.constData(), size_t(layout.name.size()));
            m_tableRows->bindText(4, layout.nameSpace.constData(), size_t(layout.nameSpace.size()));
            m_tableRows->bindText(5, layout.sqlName.constData(), size_t(layout.sqlName.size()));
            m_tableRows->bindText(
                6, layout.primaryKey.constData(), size_t(layout.primaryKey.size()));
            m_tableRows->bindInteger(7, layout.schema->tableKind);
            m_tableRows->bindInteger(8, layout.schema->mode);
            m_tableRows->bindInteger(9, layout.schema->alone);
            m_tableRows->bindInteger(10, table->nextId);
            m_tableRows->run();
            if (!table->rows.empty())
                writeRows(layout, *table);
            ++t;
        }
    }
    sqlite3_int64 size = 0;
    unsigned char* data = sqlite3_serialize(m_db.handle(), "main", &size, 0);
    if (!data)
        m_db.fail(QStringLiteral("cannot serialize the database"));
    SerializedModel file(data, size);
    // What is left is the empty file again, unless SQLite cannot roll back.
    m_usable = sqlite3_step(m_rollback->handle()) == SQLITE_DONE;
    sqlite3_reset(m_rollback->handle());
    return file;
}

void FileLayout::writeRows(TableLayout& layout, const TableData& table)
{
    if (!layout.insert)
        layout.insert = std::make_unique<Statement>(m_db, layout.insertSql);
    RowSource source {&table, &layout};
    layout.insert->bindPointer(1, &source, rowSourceType);
    layout.insert->run();
    layout.insert->bindNull(1);
}

// The layouts not in use, the most recently used last.
class LayoutPool
{
public:
    std::unique_ptr<FileLayout> take(const ModelData& model)
    {
        {
            const QMutexLocker lock(&m_mutex);
            for (auto it = m_idle.rbegin(); it != m_idle.rend(); ++it) {
                if ((*it)->fits(model)) {
                    std::unique_ptr<FileLayout> layout = std::move(*it);
                    m_idle.erase(std::next(it).base());
                    return layout;
                }
            }
        }
        return std::make_unique<FileLayout>(model);
    }
    void give(std::unique_ptr<FileLayout> layout)
    {
        const QMutexLocker lock(&m_mutex);
        m_idle.push_back(std::move(layout));
        if (m_idle.size() > maxIdle)
            m_idle.erase(m_idle.begin());
    }

private:
    // A process writes the models of a few templates: its project and job templates.
    static constexpr size_t maxIdle = 8;
    QMutex m_mutex;
    std::vector<std::unique_ptr<FileLayout>> m_idle;
};

LayoutPool& layoutPool()
{
    static LayoutPool pool;
    return pool;
}

} // namespace

SerializedModel serializeModel(const ModelData& model)
{
    std::unique_ptr<FileLayout> layout = layoutPool().take(model);
    SerializedModel file = layout->write(model);
    if (layout->isUsable())
        layoutPool().give(std::move(layout));
    return file;
}

} // namespace NUXPrivate
