#include "GIStream.h"
#include "NUXFileFormat.h"
#include "NUXFileWriter.h"
#include "NUXModelPrivate.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <sqlite3.h>

#include <cstring>

// The reading of ".NUX" files (NUXFileFormat.h describes them; NUXFileWriter.cpp writes them).

using namespace NUXPrivate;

namespace {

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
    ~Database() { sqlite3_close(m_db); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return m_db; }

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
        auto* buffer = static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(bytes.size())));
        if (!buffer)
            fail(QStringLiteral("out of memory"));
        std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
        if (sqlite3_deserialize(m_db, "main", buffer, bytes.size(), bytes.size(),
                SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY)
            != SQLITE_OK)
            fail(QStringLiteral("not a SQLite 3 database"));
    }

    QByteArray serialize() const
    {
        sqlite3_int64 size = 0;
        unsigned char* data = sqlite3_serialize(m_db, "main", &size, 0);
        if (!data)
            fail(QStringLiteral("cannot serialize the database"));
        QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
        sqlite3_free(data);
        return bytes;
    }

    const QString& source() const { return m_source; }

private:
    sqlite3* m_db = nullptr;
    QString m_source;
};

class Statement
{
public:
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
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        m_db.fail(QStringLiteral("cannot read or write a row"));
    }

    QVariant column(int index) const
    {
        switch (sqlite3_column_type(m_stmt, index)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(m_stmt, index)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_stmt, index));
        case SQLITE_TEXT:
            return QVariant(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index)),
                    sqlite3_column_bytes(m_stmt, index)));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, index)),
                sqlite3_column_bytes(m_stmt, index)));
        default:
            return QVariant();
        }
    }
    QString text(int index) const { return column(index).toString(); }
    qlonglong integer(int index) const { return column(index).toLongLong(); }

private:
    const Database& m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

[[noreturn]] void badFile(const QString& source, const QString& what)
{
    throw MRWException(QStringLiteral("NUX file [%1]: %2").arg(source, what));
}

std::vector<std::shared_ptr<DatabaseData>> deserializeModel(
    const QByteArray& bytes, const QString& source)
{
    if (!bytes.startsWith(QByteArray("SQLite format 3", 16)))
        badFile(source, QStringLiteral("not a NUX file (no SQLite 3 header)"));
    Database db(source);
    db.deserialize(bytes);
    db.exec(QStringLiteral("PRAGMA trusted_schema=OFF"));
    {
        Statement meta(db, QStringLiteral("SELECT key, value FROM __nux_meta"));
        QString format;
        QString version;
        while (meta.step()) {
            if (meta.text(0) == QLatin1String("format"))
                format = meta.text(1);
            else if (meta.text(0) == QLatin1String("version"))
                version = meta.text(1);
        }
        if (format != QLatin1String(formatName))
            badFile(source, QStringLiteral("not a NUX file (format [%1])").arg(format));
        if (version != QLatin1String(formatVersion))
            badFile(source, QStringLiteral("unknown NUX version [%1]").arg(version));
    }
    struct TableEntry
    {
        qlonglong number;
        int database;
        QString sqlName;
        int nextId;
        std::shared_ptr<TableSchemaData> schema;
    };
    QStringList databaseNames;
    {
        Statement databases(db, QStringLiteral("SELECT db, name FROM __nux_databases ORDER BY db"));
        while (databases.step()) {
            if (databases.integer(0) != databaseNames.size())
                badFile(source, QStringLiteral("the databases are not numbered 0, 1, ..."));
            databaseNames << databases.text(1);
        }
    }
    if (databaseNames.isEmpty())
        badFile(source, QStringLiteral("no database"));
    std::vector<TableEntry> entries;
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
            entry.nextId = int(tables.integer(9));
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
            const qlonglong number = fields.integer(0);
            auto it = std::find_if(entries.begin(), entries.end(),
                [number](const TableEntry& e) { return e.number == number; });
            if (it == entries.end())
                badFile(
                    source, QStringLiteral("field [%1] belongs to no table").arg(fields.text(2)));
            TableSchemaData& schema = *it->schema;
            FieldSchemaData field;
            field.name = fields.text(2);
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
        for (size_t f = 0; f < schema.fields.size(); ++f)
            schema.fields[f].defaultValue = toStored(schema, int(f), schema.fields[f].defaultValue);
        schemas[entry.database].push_back(entry.schema);
    }
    std::vector<std::shared_ptr<DatabaseData>> result;
    for (int d = 0; d < databaseNames.size(); ++d)
        result.push_back(buildDatabase(databaseNames[d], schemas[d]));
    for (const TableEntry& entry : entries) {
        DatabaseData& database = *result[entry.database];
        TableData& table = *database.findTable(entry.schema->fullName);
        const TableSchemaData& schema = *table.schema;
        QStringList columns {QStringLiteral("\"__seq\""), QStringLiteral("\"__datanull\"")};
        for (const FieldSchemaData& field : schema.fields)
            columns << quoted(field.name);
        Statement rows(db,
            QStringLiteral("SELECT %1 FROM %2 ORDER BY \"__seq\"")
                .arg(columns.join(QLatin1Char(',')), quoted(entry.sqlName)));
        int rowNumber = 0;
        while (rows.step()) {
            const QString place
                = QStringLiteral("table [%1], row %2").arg(schema.fullName).arg(rowNumber);
            RowPtr row = newRow(table);
            row->seq = rows.integer(0);
            if (!table.rows.empty() && table.rows.back()->seq >= row->seq)
                badFile(source, place + QStringLiteral(": rows out of order"));
            for (size_t f = 0; f < schema.fields.size(); ++f)
                row->set(int(f),
                    FieldValue::fromStored(toStored(schema, int(f), rows.column(int(f) + 2))));
            const QString dataNull = rows.text(1);
            if (!dataNull.isEmpty()) {
                for (const QString& part : dataNull.split(QLatin1Char(','))) {
                    bool ok = false;
                    const int f = part.toInt(&ok);
                    if (!ok || f < 0 || f >= int(schema.fields.size()))
                        badFile(source,
                            place + QStringLiteral(": bad data-null list [%1]").arg(dataNull));
                    FieldValue value = row->get(f);
                    value.dataNull = true;
                    row->set(f, std::move(value));
                }
            }
            row->id = row->isNull(schema.keyIndex) ? 0 : int(row->integer(schema.keyIndex));
            if (row->id <= 0 || table.findById(row->id))
                badFile(source, place + QStringLiteral(": missing or repeated id"));
            row->attached = true;
            table.rows.push_back(row);
            table.addId(row.get());
            table.indexInsert(row.get());
            table.nextId = std::max(table.nextId, row->id + 1);
            table.nextSeq = row->seq + 1;
            ++rowNumber;
        }
        table.nextId = std::max(table.nextId, entry.nextId);
    }
    return result;
}

ModelData& modelOf(const NUXModel& model, const char* operation)
{
    auto data = Access::model(model);
    if (!data)
        throw MRWException(QStringLiteral("%1: the handle is null").arg(QLatin1String(operation)));
    return *data;
}

} // namespace

NUXModelPersistent::NUXModelPersistent() = default;

NUXModelPersistent::NUXModelPersistent(const NUXModel& model)
    : m_model(model)
{ }

bool NUXModelPersistent::isNull() const { return m_model.isNull(); }

void NUXModelPersistent::loadFromFile(const QString& path, bool reserved, bool loadOption) const
{
    Q_UNUSED(reserved);
    Q_UNUSED(loadOption);
    modelOf(m_model, "NUXModelPersistent::loadFromFile");
    QFile file(localPath(path));
    if (!file.open(QIODevice::ReadOnly))
        throw MRWException(
            QStringLiteral("Cannot open the NUX file [%1]: %2").arg(path, file.errorString()));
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
        if (result != G_S_OK && result != G_S_FALSE)
            throw MRWException(QStringLiteral("NUXModelPersistent::loadFromStream: the stream "
                                              "failed to read (0x%1)")
                                   .arg(quint32(result), 8, 16, QLatin1Char('0')));
        if (read == 0)
            break;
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
    const QString source = sourceName.isEmpty() ? QStringLiteral("(memory)") : sourceName;
    replaceContent(model, deserializeModel(bytes, source));
}

void NUXModelPersistent::saveToFile(const QString& path) const
{
    const SerializedModel bytes
        = serializeModel(modelOf(m_model, "NUXModelPersistent::saveToFile"));
    QSaveFile file(localPath(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), bytes.size()) != bytes.size()
        || !file.commit())
        throw MRWException(
            QStringLiteral("Cannot write the NUX file [%1]: %2").arg(path, file.errorString()));
}

QByteArray NUXModelPersistent::saveToBytes() const
{
    const SerializedModel bytes
        = serializeModel(modelOf(m_model, "NUXModelPersistent::saveToBytes"));
    return QByteArray(bytes.data(), int(bytes.size()));
}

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
    file.close();

    sqlite3* db = nullptr;
    const int opened = sqlite3_open_v2(
        QFile::encodeName(localPath(path)).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, sqlite3_close);
    if (opened != SQLITE_OK) {
        if (reason)
            *reason = QString::fromUtf8(sqlite3_errmsg(db));
        return NUXFileKind::Unreadable;
    }
    sqlite3_exec(db, "PRAGMA trusted_schema=OFF", nullptr, nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(
            db, "SELECT value FROM __nux_meta WHERE key = 'format'", -1, &statement, nullptr)
        != SQLITE_OK)
        return NUXFileKind::OtherSQLite;
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> finalizer(
        statement, sqlite3_finalize);
    if (sqlite3_step(statement) != SQLITE_ROW)
        return NUXFileKind::OtherSQLite;
    const auto* format = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    return format && std::strcmp(format, formatName) == 0 ? NUXFileKind::Model
                                                          : NUXFileKind::OtherSQLite;
}
