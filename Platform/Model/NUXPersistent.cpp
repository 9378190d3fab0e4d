/*
 * Reads a model out of a SQLite database image held in memory, refusing one whose schema, metadata
 * or rows stray from the expected layout, and also saves models and tells what kind of file or
 * bytes it is given. Loading from a file or a stream gathers the bytes and hands them to
 * loadFromBytes, which builds a complete new content through deserializeModel before
 * replaceContent touches the model. Problems are reported as MRWException with the source's name
 * in the text. A Database must outlive the Statements made on it, and harden has to run before the
 * first statement reads a file's schema.
 */
#include "GIStream.h"
#include "GKeyedHash.h"
#include "NUXFileFormat.h"
#include "NUXFileWriter.h"
#include "NUXModelPrivate.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <sqlite3.h>

#include <cstring>
#include <limits>
#include <unordered_map>
#include <unordered_set>

// The reading of ".NUX" files (NUXFileFormat.h describes them; NUXFileWriter.cpp writes them).

using namespace NUXPrivate;

namespace {

// Outside Windows, "a\b.nux" becomes "a/b.nux". A file whose own name holds a backslash therefore
// cannot be reached there.
QString localPath(const QString& path)
{
#ifdef Q_OS_WIN
    return path;
#else
    QString result = path;
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
#endif
}

// Owns one SQLite connection, the source name used in messages, and the budget that Statement
// draws on while reading. It cannot be copied, as two copies would close the same handle.
class Database
{
public:
    explicit Database(const QString& source)
        : m_source(source)
    {
        if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
            != SQLITE_OK)
            fail(QStringLiteral("cannot open an in-memory database"));
    }
    // Takes over a database opened elsewhere.
    Database(const QString& source, sqlite3* opened)
        : m_db(opened)
        , m_source(source)
    { }
    // sqlite3_close takes a null handle without complaint, but refuses to close while a statement
    // is still unfinalized. Statements must therefore be gone first, which holds when they are
    // declared after their Database or in an inner scope.
    ~Database() { sqlite3_close(m_db); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return m_db; }

    // What reading may cost, in columns and text or blob bytes; a file that costs more is
    // refused. A stored column takes at least one byte of its row, so a file of the model layout
    // never costs much more than its size: only rows that leave columns out (read as NULL) do.
    void setReadBudget(qint64 budget) { m_budget = budget; }
    // Statement calls this for rows and for text and blob bytes. The budget is mutable so that
    // reading works through a const Database. It starts at the largest qint64, in effect no limit,
    // until setReadBudget is called. Spending down to exactly 0 still passes: with 10 left, a cost
    // of 10 is accepted and the next cost of 1 throws.
    void spend(qint64 cost) const
    {
        m_budget -= cost;
        if (m_budget < 0)
            throw MRWException(QStringLiteral("NUX file [%1]: it reads as far more than the file "
                                              "holds (rows that leave their columns out): not a "
                                              "model file as one is written")
                                   .arg(m_source));
    }

    // The reason comes from the connection's latest error, so call this straight after the SQLite
    // call that failed, before another one replaces the message.
    [[noreturn]] void fail(const QString& what) const
    {
        const QString reason = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
        throw MRWException(QStringLiteral("NUX file [%1]: %2 (%3)").arg(m_source, what, reason));
    }

    void exec(const QString& sql) const
    {
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(QStringLiteral("cannot run [%1]").arg(sql.left(200)));
    }

    void deserialize(const QByteArray& bytes) const
    {
        // The buffer has to come from SQLite's own allocator, because FREEONCLOSE makes SQLite
        // free it, also when sqlite3_deserialize fails; freeing it here would free it twice. A
        // request for 0 bytes returns null and would be reported as out of memory, but the callers
        // have checked the 16-byte header by then.
        auto* buffer = static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(bytes.size())));
        if (!buffer)
            throw MRWException(QStringLiteral("NUX file [%1]: out of memory").arg(m_source));
        // SQLite works on this copy, so the caller's array need not outlive the connection.
        std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
        if (sqlite3_deserialize(m_db, "main", buffer, bytes.size(), bytes.size(),
                SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY)
            != SQLITE_OK)
            fail(QStringLiteral("not a SQLite 3 database"));
    }

    const QString& source() const { return m_source; }

private:
    sqlite3* m_db = nullptr;
    QString m_source;
    // Counts down in spend, and is never raised by reading.
    mutable qint64 m_budget = std::numeric_limits<qint64>::max();
};

// A prepared statement and its current row, finalized on destruction. It keeps a reference to the
// Database for messages and for the budget. Columns may be read only after step has returned true,
// and belong to that row until the next step.
class Statement
{
public:
    // When preparing fails SQLite leaves the statement null, so throwing from here, where the
    // destructor will not run, leaves nothing to finalize.
    Statement(const Database& db, const QString& sql)
        : m_db(db)
    {
        if (sqlite3_prepare_v2(db.handle(), sql.toUtf8().constData(), -1, &m_stmt, nullptr)
            != SQLITE_OK)
            db.fail(QStringLiteral("cannot prepare [%1]").arg(sql.left(200)));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // True while there is a row.
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) {
            // A row costs one unit plus one for each selected column, stored or not: a row of 17
            // columns costs 18. This is what makes rows that leave their columns out use up the
            // budget.
            m_db.spend(1 + sqlite3_column_count(m_stmt));
            return true;
        }
        if (rc == SQLITE_DONE)
            return false;
        // A result other than a row or the end, such as a damaged page, throws rather than passing
        // for the end of the table.
        m_db.fail(QStringLiteral("cannot read or write a row"));
    }

    // Goes by the type of the value in this row, since SQLite lets values of different types share
    // a column. NULL gives an invalid QVariant, which tableLayoutProblem relies on to see that a
    // column has no default. Text and blob bytes are charged at each call, so reading the same
    // cell twice pays twice.
    QVariant column(int index) const
    {
        switch (sqlite3_column_type(m_stmt, index)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(m_stmt, index)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_stmt, index));
        case SQLITE_TEXT:
            // Charged before the copy is made, so that a value beyond the budget is never copied.
            // Asking for the byte count also makes SQLite convert a UTF-16 text to UTF-8, so the
            // count agrees with the pointer fetched next.
            m_db.spend(sqlite3_column_bytes(m_stmt, index));
            return QVariant(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index)),
                    sqlite3_column_bytes(m_stmt, index)));
        case SQLITE_BLOB:
            m_db.spend(sqlite3_column_bytes(m_stmt, index));
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, index)),
                sqlite3_column_bytes(m_stmt, index)));
        default:
            return QVariant();
        }
    }
    // NULL reads as an empty text, and a number as its digits.
    QString text(int index) const { return column(index).toString(); }
    // NULL, or a text that is no number, reads as 0, so callers that must tell these apart need
    // column instead.
    qlonglong integer(int index) const { return column(index).toLongLong(); }

private:
    const Database& m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// For content that SQLite read well but the model layout does not allow. Database::fail is for
// SQLite's own errors, whose message it adds.
[[noreturn]] void badFile(const QString& source, const QString& what)
{
    throw MRWException(QStringLiteral("NUX file [%1]: %2").arg(source, what));
}

// A value of the file as its field keeps it: that of a row, or the field's default when `row` is
// negative.
QVariant storedFromFile(
    const QString& source, const TableSchemaData& schema, int field, const QVariant& value, int row)
{
    // toStored knows the field but not the file, so its message is thrown again with the source
    // and the place added. Rows are counted from 0 here.
    try {
        return toStored(schema, field, value);
    } catch (const MRWException& e) {
        badFile(source,
            e.message()
                + (row < 0 ? QStringLiteral(", as its default")
                           : QStringLiteral(", in row %1").arg(row)));
    }
}

// The columns of the metadata tables, as the writer makes them.
const QStringList metaColumns = {QStringLiteral("key"), QStringLiteral("value")};
const QStringList databasesColumns = {QStringLiteral("db"), QStringLiteral("name")};
// tableLayoutProblem compares these lists position by position, so a column added, dropped or
// moved by the writer must change here too, or its files are refused.
const QStringList tablesColumns = {QStringLiteral("tbl"), QStringLiteral("db"),
    QStringLiteral("name"), QStringLiteral("namespace"), QStringLiteral("sql_table"),
    QStringLiteral("primary_key"), QStringLiteral("table_kind"), QStringLiteral("mode"),
    QStringLiteral("alone"), QStringLiteral("next_id")};
// The SELECT on __nux_fields lists the same columns in the same order, and the indexes used there
// count along it: kind is 3, default_value is 7, derived_precision is 14.
const QStringList fieldsColumns = {QStringLiteral("tbl"), QStringLiteral("pos"),
    QStringLiteral("name"), QStringLiteral("kind"), QStringLiteral("base_type"),
    QStringLiteral("unicode"), QStringLiteral("nullable"), QStringLiteral("default_value"),
    QStringLiteral("indexed"), QStringLiteral("master_table"), QStringLiteral("cascade"),
    QStringLiteral("derived_rule"), QStringLiteral("derived_expression"),
    QStringLiteral("derived_unit"), QStringLiteral("derived_precision")};

// Turns off what lets a file's schema run anything, or a missing column read as its own name.
void harden(sqlite3* db)
{
    // With these two off, a double-quoted name that matches no column is an error instead of a
    // string literal, both in queries and in the schema's own statements.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // Keeps functions not marked as innocuous, and virtual tables not so marked, from being used
    // by views, triggers, defaults or computed columns of the schema.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Refuses ordinary SQL that could damage the database file, such as direct writes to the
    // schema table.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
}

// SQLite matches names without regard to ASCII case.
QString asciiFolded(const QString& name)
{
    // Only A to Z are folded, so 'N' (78) becomes 'n' (110). A full lower-casing would also join
    // names such as "Ä" and "ä", which SQLite keeps apart.
    QString folded = name;
    for (QChar& c : folded) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return folded;
}

// The tables of the file's schema, read once: which are ordinary tables, and the first entry
// that is no table of the model layout (a view, one that recurses never ends; a trigger; a virtual
// table).
class SchemaObjects
{
public:
    explicit SchemaObjects(const Database& db)
    {
        Statement objects(db, QStringLiteral("SELECT type, name, sql FROM sqlite_master"));
        while (objects.step()) {
            const QString type = objects.text(0);
            // sqlite_master gives a virtual table the type "table" as well, so only the text of
            // its CREATE statement tells it from an ordinary one. Entries without such a text, as
            // automatic indexes are, read as empty.
            const bool isVirtual = objects.text(2).simplified().startsWith(
                QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive);
            if (type == QLatin1String("table") && !isVirtual) {
                m_ordinaryTables.insert(asciiFolded(objects.text(1)));
                continue;
            }
            // Indexes are allowed. Only the first foreign entry is kept for the message, but the
            // loop goes on, because the set of ordinary tables must be complete.
            if (type == QLatin1String("index") || !m_foreign.isEmpty())
                continue;
            const QString kind = isVirtual         ? QStringLiteral("a virtual table")
                : type == QLatin1String("view")    ? QStringLiteral("a view")
                : type == QLatin1String("trigger") ? QStringLiteral("a trigger")
                                                   : QStringLiteral("a ") + type;
            m_foreign = QStringLiteral("it holds %1 [%2]; a model file holds tables only")
                            .arg(kind, objects.text(1));
        }
    }

    // Empty when the schema holds nothing but ordinary tables and indexes.
    QString foreign() const { return m_foreign; }
    bool isOrdinaryTable(const QString& name) const
    {
        return m_ordinaryTables.count(asciiFolded(name)) != 0;
    }

private:
    // Holds folded names, so a name must go through asciiFolded both when stored and when looked
    // up.
    std::unordered_set<QString, GKeyedHasher> m_ordinaryTables;
    QString m_foreign;
};

// Why the SQL table is not an ordinary table with exactly these columns (no defaults, no computed
// columns), or an empty text when it is.
QString tableLayoutProblem(const Database& db, const SchemaObjects& schema, const QString& table,
    const QStringList& columns)
{
    if (!schema.isOrdinaryTable(table))
        return QStringLiteral("the table [%1] is missing").arg(table);
    // table_xinfo is used because table_info leaves computed columns out. Its result column 1 is
    // the name, 4 the default and 6 a number that is not 0 for a hidden or computed column.
    Statement info(db, QStringLiteral("PRAGMA table_xinfo(%1)").arg(quoted(table)));
    QStringList found;
    while (info.step()) {
        if (!info.column(4).isNull() || info.integer(6) != 0)
            return QStringLiteral("the table [%1] computes its column [%2]")
                .arg(table, info.text(1));
        found.append(info.text(1));
    }
    // The counts are compared first, so that the loop below can index both lists.
    if (found.size() != columns.size())
        return QStringLiteral("the table [%1] has %2 columns, not the %3 of its layout")
            .arg(table)
            .arg(found.size())
            .arg(columns.size());
    // The order counts too: a table with (value, key) where the layout has (key, value) fails at
    // position 0.
    for (int i = 0; i < columns.size(); ++i) {
        if (found.at(i).compare(columns.at(i), Qt::CaseInsensitive) != 0)
            return QStringLiteral("the table [%1] has the column [%2] where its layout has [%3]")
                .arg(table, found.at(i), columns.at(i));
    }
    return QString();
}

// Call it before a SELECT on the table, so that the columns named there are known to exist and to
// hold plain stored values.
void requireLayout(const Database& db, const SchemaObjects& schema, const QString& table,
    const QStringList& columns)
{
    const QString problem = tableLayoutProblem(db, schema, table, columns);
    if (!problem.isEmpty())
        badFile(db.source(), problem);
}

// Works in a fixed order: header, schema, metadata, fields, defaults, empty databases, then rows.
// Each stage uses numbers or names checked by the one before. It returns the whole content or
// throws, and the caller's model is not involved.
std::vector<std::shared_ptr<DatabaseData>> deserializeModel(
    const QByteArray& bytes, const QString& source)
{
    // The 16 bytes are the 15 characters and the zero byte that ends them, which belongs to the
    // SQLite header.
    if (!bytes.startsWith(QByteArray("SQLite format 3", 16)))
        badFile(source, QStringLiteral("not a NUX file (no SQLite 3 header)"));
    Database db(source);
    db.deserialize(bytes);
    harden(db.handle());
    // Read before the budget is set, so the schema's own texts are not charged to it.
    const SchemaObjects objects(db);
    if (!objects.foreign().isEmpty())
        badFile(source, objects.foreign());
    // Metadata and rows read back no larger than the file's own bytes (twice, for a file that
    // keeps its texts in UTF-16).
    db.setReadBudget(2 * qint64(bytes.size()) + (1 << 20));
    // Reading is charged from here on. A file of 1,000,000 bytes may cost 2 * 1,000,000 +
    // 1,048,576 = 3,048,576 units.
    requireLayout(db, objects, QStringLiteral("__nux_meta"), metaColumns);
    {
        Statement meta(db, QStringLiteral("SELECT key, value FROM __nux_meta"));
        QString format;
        QString version;
        // Other keys are ignored, and if a key is repeated the last row read counts.
        while (meta.step()) {
            if (meta.text(0) == QLatin1String("format"))
                format = meta.text(1);
            else if (meta.text(0) == QLatin1String("version"))
                version = meta.text(1);
        }
        if (format != QLatin1String(formatName))
            badFile(source, QStringLiteral("not a NUX file (format [%1])").arg(format));
        // The version must match exactly; an older or newer one is refused, not converted.
        if (version != QLatin1String(formatVersion))
            badFile(source, QStringLiteral("unknown NUX version [%1]").arg(version));
    }
    // What a row of __nux_tables says, held until the fields and then the rows can be read. The
    // number ties fields to their table; it must be unique but may leave gaps.
    struct TableEntry
    {
        qlonglong number;
        int database;
        QString sqlName;
        qlonglong nextId;
        std::shared_ptr<TableSchemaData> schema;
    };
    requireLayout(db, objects, QStringLiteral("__nux_databases"), databasesColumns);
    requireLayout(db, objects, QStringLiteral("__nux_tables"), tablesColumns);
    requireLayout(db, objects, QStringLiteral("__nux_fields"), fieldsColumns);
    QStringList databaseNames;
    {
        Statement databases(db, QStringLiteral("SELECT db, name FROM __nux_databases ORDER BY db"));
        while (databases.step()) {
            // The count so far is the number expected next: 0, 1, 3 fails at the third row, as 3
            // is not 2. A database's number can then serve as its index in databaseNames, schemas
            // and result.
            if (databases.integer(0) != databaseNames.size())
                badFile(source, QStringLiteral("the databases are not numbered 0, 1, ..."));
            databaseNames << databases.text(1);
        }
    }
    if (databaseNames.isEmpty())
        badFile(source, QStringLiteral("no database"));
    std::vector<TableEntry> entries;
    // Maps a table's number to its index in entries. An index stays right while the vector grows,
    // where a pointer would not.
    std::unordered_map<qlonglong, size_t> entryOfNumber;
    {
        Statement tables(db,
            QStringLiteral("SELECT tbl, db, name, namespace, sql_table, primary_key, table_kind, "
                           "mode, alone, next_id FROM __nux_tables ORDER BY tbl"));
        while (tables.step()) {
            TableEntry entry;
            entry.number = tables.integer(0);
            entry.database = int(tables.integer(1));
            if (entry.database < 0 || entry.database >= databaseNames.size())
                badFile(source, QStringLiteral("table [%1] names no database").arg(tables.text(2)));
            entry.schema = std::make_shared<TableSchemaData>();
            entry.schema->name = tables.text(2);
            entry.schema->nameSpace = tables.text(3);
            entry.schema->fullName = makeFullName(entry.schema->nameSpace, entry.schema->name);
            entry.sqlName = tables.text(4);
            entry.schema->primaryKey = tables.text(5);
            entry.schema->tableKind = int(tables.integer(6));
            entry.schema->mode = int(tables.integer(7));
            entry.schema->alone = tables.integer(8) != 0;
            entry.nextId = tables.integer(9);
            // One past the largest id at most: the table then takes no new row.
            if (entry.nextId > qlonglong(std::numeric_limits<int>::max()) + 1)
                badFile(source,
                    QStringLiteral("table [%1]: the next id %2 is beyond the largest id, %3")
                        .arg(entry.schema->fullName)
                        .arg(entry.nextId)
                        .arg(std::numeric_limits<int>::max()));
            // entries.size() is the index this entry gets from the push_back below, so nothing may
            // be added to entries in between.
            if (!entryOfNumber.emplace(entry.number, entries.size()).second)
                badFile(source,
                    QStringLiteral("table [%1] has the number of another").arg(tables.text(2)));
            entries.push_back(entry);
        }
    }
    {
        Statement fields(db,
            QStringLiteral("SELECT tbl, pos, name, kind, base_type, unicode, nullable, "
                           "default_value, indexed, master_table, cascade, derived_rule, "
                           "derived_expression, derived_unit, derived_precision FROM __nux_fields "
                           "ORDER BY tbl, pos"));
        std::vector<QVariant> defaults;
        while (fields.step()) {
            const auto it = entryOfNumber.find(fields.integer(0));
            if (it == entryOfNumber.end())
                badFile(
                    source, QStringLiteral("field [%1] belongs to no table").arg(fields.text(2)));
            // Rows come sorted by pos, so appending puts the fields in that order. The values of
            // pos are not checked further; the index in schema.fields is what the rest of the code
            // uses.
            TableSchemaData& schema = *entries[it->second].schema;
            FieldSchemaData field;
            field.name = fields.text(2);
            // Both numbers are checked at 64 bits, before the casts to their enums, so that a
            // value too large cannot be cut down to one that looks known.
            const qlonglong kind = fields.integer(3);
            const qlonglong type = fields.integer(4);
            if (kind < 0 || kind > 7 || kind == 3)
                badFile(source,
                    QStringLiteral("table [%1], field [%2]: unknown kind %3")
                        .arg(schema.fullName, field.name)
                        .arg(kind));
            if (!(type >= 1 && type <= 5) && type != 8)
                badFile(source,
                    QStringLiteral("table [%1], field [%2]: unknown type %3")
                        .arg(schema.fullName, field.name)
                        .arg(type));
            field.kind = NUXFieldKind(kind);
            field.type = NUXBaseDataType(type);
            field.unicode = fields.integer(5) != 0;
            field.nullable = fields.integer(6) != 0;
            field.indexed = fields.integer(8) != 0;
            field.masterTable = fields.text(9);
            field.cascade = fields.integer(10) != 0;
            field.derived.rule = fields.text(11);
            field.derived.expression = fields.text(12);
            field.derived.unit = fields.text(13);
            field.derived.precision = fields.text(14);
            schema.fields.push_back(field);
            // Defaults are converted once the table's fields are all known.
            schema.fields.back().defaultValue = fields.column(7);
        }
    }
    std::vector<std::vector<std::shared_ptr<TableSchemaData>>> schemas(databaseNames.size());
    for (TableEntry& entry : entries) {
        TableSchemaData& schema = *entry.schema;
        // Runs only after the loop over __nux_fields has ended, because toStored is given the
        // whole schema.
        for (size_t f = 0; f < schema.fields.size(); ++f)
            schema.fields[f].defaultValue
                = storedFromFile(source, schema, int(f), schema.fields[f].defaultValue, -1);
        // Grouped by database, and within each in the order of the tables' numbers.
        schemas[entry.database].push_back(entry.schema);
    }
    std::vector<std::shared_ptr<DatabaseData>> result;
    for (int d = 0; d < databaseNames.size(); ++d)
        result.push_back(buildDatabase(databaseNames[d], schemas[d]));
    for (const TableEntry& entry : entries) {
        DatabaseData& database = *result[entry.database];
        TableData& table = *database.findTable(entry.schema->fullName);
        const TableSchemaData& schema = *table.schema;
        // Each table is read from the SQL table named after it, once.
        const QString sqlName = sqlTableName(size_t(entry.database), database, schema);
        if (entry.sqlName != sqlName)
            badFile(source,
                QStringLiteral("table [%1] is kept in [%2], not in [%3]")
                    .arg(schema.fullName, entry.sqlName, sqlName));
        // These two come before the fields, so field f is column f + 2 of the SELECT below: field
        // 0 is column 2.
        QStringList columns {QStringLiteral("__seq"), QStringLiteral("__datanull")};
        for (const FieldSchemaData& field : schema.fields)
            columns << field.name;
        requireLayout(db, objects, sqlName, columns);
        QStringList selected;
        for (const QString& column : columns)
            selected << quoted(column);
        Statement rows(db,
            QStringLiteral("SELECT %1 FROM %2 ORDER BY \"__seq\"")
                .arg(selected.join(QLatin1Char(',')), quoted(sqlName)));
        int rowNumber = 0;
        qlonglong previousSeq = 0;
        while (rows.step()) {
            const QString place
                = QStringLiteral("table [%1], row %2").arg(schema.fullName).arg(rowNumber);
            RowPtr row = newRow(table);
            // The file's numbers give the order only: the rows are numbered again from 1.
            const qlonglong seq = rows.integer(0);
            // The first row may have any number; after it they must rise, so 5, 9, 40 become 1, 2,
            // 3 while 5, 5 is refused. Since ORDER BY has already sorted the rows, this catches
            // repeated numbers, and values that are not integers and may read as a smaller number
            // than their place suggests.
            if (rowNumber > 0 && seq <= previousSeq)
                badFile(source, place + QStringLiteral(": rows out of order"));
            previousSeq = seq;
            row->seq = rowNumber + 1;
            // The values go in before the data-null list is applied, as that step takes each value
            // back from the row to mark it.
            for (size_t f = 0; f < schema.fields.size(); ++f)
                row->set(int(f),
                    FieldValue::fromStored(storedFromFile(
                        source, schema, int(f), rows.column(int(f) + 2), rowNumber)));
            // Field indexes joined by commas: "0,2" marks the first and third fields. An empty
            // text or NULL marks none, while "0,,2" is refused because the empty part is no
            // number.
            const QString dataNull = rows.text(1);
            if (!dataNull.isEmpty()) {
                for (const QString& part : dataNull.split(QLatin1Char(','))) {
                    bool ok = false;
                    const int f = part.toInt(&ok);
                    if (!ok || f < 0 || f >= int(schema.fields.size()))
                        badFile(source,
                            place + QStringLiteral(": bad data-null list [%1]").arg(dataNull));
                    // The value itself is kept; only its flag changes.
                    FieldValue value = row->stored(f);
                    value.dataNull = true;
                    row->set(f, std::move(value));
                }
            }
            // The key field is an integer field: its values are ints.
            row->id = row->isNull(schema.keyIndex) ? 0 : int(row->integer(schema.keyIndex));
            // A null key was turned into 0 above, so this one test refuses null, zero and negative
            // ids. Repeated ids are found because addId has registered the earlier rows of this
            // table.
            if (row->id <= 0 || table.findById(row->id))
                badFile(source, place + QStringLiteral(": missing or repeated id"));
            row->attached = true;
            // From here the row belongs to the table. The rows list holds the RowPtr, while addId
            // and indexInsert get the bare pointer. They come last so that the index sees the
            // final values, data-null flags included.
            table.rows.push_back(row);
            table.addId(row.get());
            table.indexInsert(row.get());
            // Computed in 64 bits: the largest id, 2147483647, gives 2147483648, which would
            // overflow an int.
            table.nextId = std::max(table.nextId, qint64(row->id) + 1);
            table.nextSeq = row->seq + 1;
            ++rowNumber;
        }
        // The file's number can only raise the next id. With ids 3 and 7 the rows give 8: a stored
        // 12 makes it 12, a stored 5 leaves 8.
        table.nextId = std::max(table.nextId, entry.nextId);
    }
    return result;
}

// Turns a null handle into an exception that starts with the operation's name, so the callers need
// no null check of their own.
ModelData& modelOf(const NUXModel& model, const char* operation)
{
    auto data = Access::model(model);
    if (!data)
        throw MRWException(QStringLiteral("%1: the handle is null").arg(QLatin1String(operation)));
    return *data;
}

} // namespace

NUXModelPersistent::NUXModelPersistent() = default;

// Works on the model behind the handle, which is why the load methods can be const: they change
// that model's content, not this object.
NUXModelPersistent::NUXModelPersistent(const NUXModel& model)
    : m_model(model)
{ }

bool NUXModelPersistent::isNull() const { return m_model.isNull(); }

// The two flags have no effect on loading. Messages show the path as the caller gave it, not as
// localPath changed it.
void NUXModelPersistent::loadFromFile(const QString& path, bool reserved, bool loadOption) const
{
    Q_UNUSED(reserved);
    Q_UNUSED(loadOption);
    // The result is not needed here: the call reports a null handle before the file is opened.
    modelOf(m_model, "NUXModelPersistent::loadFromFile");
    QFile file(localPath(path));
    if (!file.open(QIODevice::ReadOnly))
        throw MRWException(
            QStringLiteral("Cannot open the NUX file [%1]: %2").arg(path, file.errorString()));
    // Read whole, as the bytes of a stream are.
    if (file.size() > std::numeric_limits<int>::max() - (1 << 20))
        throw MRWException(QStringLiteral("The NUX file [%1] is too large to read (%2 bytes)")
                               .arg(path)
                               .arg(file.size()));
    // The check above keeps the size at 2147483647 - 1048576 = 2146435071 bytes or less, within
    // the range of an int.
    loadFromBytes(file.readAll(), path);
}

void NUXModelPersistent::loadFromStream(IStream* stream, bool reserved, bool loadOption) const
{
    Q_UNUSED(reserved);
    Q_UNUSED(loadOption);
    modelOf(m_model, "NUXModelPersistent::loadFromStream");
    if (!stream)
        throw MRWException(
            QStringLiteral("NUXModelPersistent::loadFromStream: the stream is null"));
    QByteArray bytes;
    char buffer[65536];
    while (true) {
        quint32 read = 0;
        const GHResult result = stream->Read(buffer, sizeof buffer, &read);
        // G_S_FALSE is accepted as a short read. The end is told by a read of 0 bytes, not by the
        // result code, so a stream may deliver less than asked and still go on.
        if (result != G_S_OK && result != G_S_FALSE)
            throw MRWException(QStringLiteral("NUXModelPersistent::loadFromStream: the stream "
                                              "failed to read (0x%1)")
                                   .arg(quint32(result), 8, 16, QLatin1Char('0')));
        if (read == 0)
            break;
        // A count above the buffer's size would make append read past it, so it is refused first;
        // that also keeps the cast to int in range. The limit is lowered by the new bytes, rather
        // than adding them to the size, so that the sum cannot overflow.
        if (read > sizeof buffer || bytes.size() > 0x7fff0000 - int(read))
            throw MRWException(
                QStringLiteral("NUXModelPersistent::loadFromStream: the stream is too large"));
        bytes.append(buffer, int(read));
    }
    loadFromBytes(bytes, QStringLiteral("(stream)"));
}

void NUXModelPersistent::loadFromBytes(const QByteArray& bytes, const QString& sourceName) const
{
    ModelData& model = modelOf(m_model, "NUXModelPersistent::loadFromBytes");
    // The name is used in messages only.
    const QString source = sourceName.isEmpty() ? QStringLiteral("(memory)") : sourceName;
    // deserializeModel has finished before replaceContent starts, so a file that is refused leaves
    // the model with its old content.
    replaceContent(model, deserializeModel(bytes, source));
}

void NUXModelPersistent::saveToFile(const QString& path) const
{
    // Done before the file is opened, so an exception here leaves the target alone.
    const QByteArray bytes = serializeModel(modelOf(m_model, "NUXModelPersistent::saveToFile"));
    // QSaveFile writes to a temporary file and puts it in place at commit. If opening or writing
    // fails, commit is not reached and an existing file stays as it was.
    QSaveFile file(localPath(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), bytes.size()) != bytes.size()
        || !file.commit())
        throw MRWException(
            QStringLiteral("Cannot write the NUX file [%1]: %2").arg(path, file.errorString()));
}

QByteArray NUXModelPersistent::saveToBytes() const
{
    return serializeModel(modelOf(m_model, "NUXModelPersistent::saveToBytes"));
}

namespace {

// Told by the metadata table, read as a table, never through a view (one that recursed would
// never end); the loader refuses whatever else the schema should not hold.
NUXFileKind kindOfDatabase(const Database& db)
{
    // A database that cannot be read as expected, for example one whose __nux_meta lacks these
    // columns, counts as some other SQLite file; the exception does not reach the caller.
    try {
        const SchemaObjects objects(db);
        if (!objects.isOrdinaryTable(QStringLiteral("__nux_meta")))
            return NUXFileKind::OtherSQLite;
        Statement format(db, QStringLiteral("SELECT value FROM __nux_meta WHERE key = 'format'"));
        // One row decides, and the version is not looked at, so a file reported as Model may still
        // be refused by the loader.
        return format.step() && format.text(0) == QLatin1String(formatName)
            ? NUXFileKind::Model
            : NUXFileKind::OtherSQLite;
    } catch (const MRWException&) {
        return NUXFileKind::OtherSQLite;
    }
}

} // namespace

// The reason may be null, and is written only when the answer is Unreadable.
NUXFileKind nuxFileKind(const QString& path, QString* reason)
{
    QFile file(localPath(path));
    if (!file.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = file.errorString();
        return NUXFileKind::Unreadable;
    }
    // SQLite takes an empty file for an empty database: the header decides first.
    if (file.read(16) != QByteArray("SQLite format 3", 16))
        return NUXFileKind::NotSQLite;
    // Closed before SQLite opens the same file: on POSIX systems, closing another descriptor of a
    // file drops the locks the process holds on it, SQLite's included.
    file.close();

    sqlite3* handle = nullptr;
    const int opened = sqlite3_open_v2(
        QFile::encodeName(localPath(path)).constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    // Takes the handle over before the result is checked, because SQLite usually returns one that
    // must be closed even when opening fails. If there was no memory for it the handle is null,
    // which both sqlite3_close and sqlite3_errmsg accept.
    const Database db(path, handle);
    if (opened != SQLITE_OK) {
        if (reason)
            *reason = QString::fromUtf8(sqlite3_errmsg(handle));
        return NUXFileKind::Unreadable;
    }
    harden(handle);
    return kindOfDatabase(db);
}

// Same test as nuxFileKind for bytes already in memory, but it never answers Unreadable: bytes
// that have the header and still cannot be opened are OtherSQLite.
NUXFileKind nuxBytesKind(const QByteArray& bytes)
{
    // Fewer than 16 bytes, none included, cannot equal the header, so deserialize is never given
    // an empty array.
    if (bytes.left(16) != QByteArray("SQLite format 3", 16))
        return NUXFileKind::NotSQLite;
    try {
        const Database db(QStringLiteral("(memory)"));
        db.deserialize(bytes);
        harden(db.handle());
        return kindOfDatabase(db);
    } catch (const MRWException&) {
        return NUXFileKind::OtherSQLite;
    }
}
