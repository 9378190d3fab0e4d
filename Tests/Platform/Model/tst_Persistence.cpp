/*
 * Saves models through NUXModelPersistent, loads them back into empty ones and checks that schema,
 * rows, ids and texts come through unchanged. The in-memory streams, model builders and SQLite
 * wrapper at the top feed the tests below them. One group of tests compares a saved file value by
 * value with a second database, filled by SQLite's own inserts into tables of the same SQL.
 * Another runs SQL on the bytes of a good file, or cuts them short, and checks the error message
 * and that the target model stays as it was. Load targets are made fresh where a result is
 * compared, so nothing in them can stem from the model that was saved.
 */
#include "ModelTestSupport.h"

#include "GIStream.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>

namespace {

// An IStream over bytes in memory, as the loader hands decrypted files over.
class BytesStream : public IStream
{
public:
    explicit BytesStream(QByteArray bytes)
        : m_bytes(std::move(bytes))
    { }
    // The count is only kept, and nothing is deleted when it drops, so a stream can live on the
    // stack of a test and must outlive the load that reads it.
    quint32 AddRef() override { return ++m_references; }
    quint32 Release() override { return --m_references; }
    GHResult Read(void* buffer, quint32 count, quint32* read) override
    {
        // A read near the end is cut to what is left: with 10 bytes, the position at 8 and a count
        // of 4, it copies 2, and at the end it copies none.
        const quint32 n = std::min<quint32>(count, quint32(m_bytes.size() - m_position));
        memcpy(buffer, m_bytes.constData() + m_position, n);
        m_position += int(n);
        *read = n;
        // A short read is not an error: the caller learns of it from the result and from the count
        // in `read`. A request that ends exactly at the last byte still gives G_S_OK.
        return n < count ? G_S_FALSE : G_S_OK;
    }
    GHResult Seek(qint64 move, GStreamSeekOrigin, quint64* position) override
    {
        // The move is taken as an offset from the start of the bytes, whatever origin the caller
        // names. The new position is reported only to a caller that passes a place for it.
        m_position = int(move);
        if (position)
            *position = quint64(m_position);
        return G_S_OK;
    }
    GHResult Stat(GStreamStat* stat) override
    {
        stat->size = quint64(m_bytes.size());
        return G_S_OK;
    }

private:
    QByteArray m_bytes;
    int m_position = 0;
    // Starts at one, for the test that made the stream.
    quint32 m_references = 1;
};

// Seek and Stat still succeed, with a size of 0, so the failure a load reports can come only from
// Read.
class FailingStream : public BytesStream
{
public:
    FailingStream()
        : BytesStream(QByteArray())
    { }
    GHResult Read(void*, quint32, quint32* read) override
    {
        *read = 0;
        return G_E_FAIL;
    }
};

NUXModel emptyModel()
{
    return nuxEngine(QString()).createModel(false, nuxEngine(QString()).defaultHWOEngine());
}

// A model with every kind of value: NULL, data-null, expressions, variants, Unicode texts, empty
// texts and expressions beside NULL ones.
NUXModel filledModel()
{
    // The edits below rely on the sample holding items 1, 2 and 3. They change values only and add
    // no rows, so the ids and row counts of the sample still hold for this model.
    const NUXModel model = sampleModel();
    const NUXTable items = table(model, QStringLiteral("CSXM:MeasureItem"));
    const NUXRecord row = items.findByID(1);
    // The number goes in first and the data-null mark after it, so the record ends up marked; the
    // round trip test looks for the mark again after loading.
    row.setAsFloat(QStringLiteral("CostRatio"), 0.1);
    row.setDataIsNull(QStringLiteral("CostRatio"));
    // Both kinds of quote and characters beyond Latin-1: the text would break SQL that was pasted
    // together without quoting it.
    row.setAsString(QStringLiteral("Code"), QStringLiteral("编号 'quoted' \"double\""));
    row.setAsString(QStringLiteral("Unit"), QStringLiteral(""));
    row.setExpression(QStringLiteral("QuantityExpr"), QStringLiteral(""));
    items.findByID(2).setIsNull(QStringLiteral("Code"));
    // The explicit length of 4 matters: built from the literal alone, the byte array would stop at
    // the leading zero byte and be empty.
    row.setAsVariant(QStringLiteral("Note"), QByteArray("\x00\x01zz", 4));
    items.findByID(2).setAsVariant(QStringLiteral("Note"), 1.25);
    items.findByID(3).setAsVariant(QStringLiteral("Note"), QStringLiteral("text"));
    items.findByID(3).setExpression(QStringLiteral("QuantityExpr"), QStringLiteral("1+?"));
    return model;
}

// Compares the whole model first, then asks the loaded one directly for single properties, so that
// the test does not lean on the model comparison alone. The edits come last because they make the
// two models differ.
TEST(Persistence, FileRoundTripKeepsSchemaAndRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Job.NUX"));
    const NUXModel model = filledModel();
    NUXModelPersistent(model).saveToFile(path);
    const NUXModel loaded = emptyModel();
    NUXModelPersistent(loaded).loadFromFile(path, false, false);
    EXPECT_MODELS_EQUAL(loaded, model);
    const NUXTable items = table(loaded, QStringLiteral("CSXM:MeasureItem"));
    // These flags belong to the schema, not to a row, so they show that the file carries the
    // layout and not just the data.
    EXPECT_TRUE(items.tableSchema().findField(QStringLiteral("Quantity")).isDerived());
    EXPECT_TRUE(NUXForeignKeyFieldSchema(items.tableSchema().findField(QStringLiteral("PID")))
                    .isCascadeDelete());
    EXPECT_FALSE(items.indexFiles().find(QStringLiteral("MeasureItemTitleID")).isNull());
    // This is the value before any edit; the same field is read again below, after its Unit has
    // changed.
    EXPECT_EQ(items.findByID(2).asFloat(QStringLiteral("Quantity")), 2.5);
    EXPECT_TRUE(items.findByID(1).dataIsNull(QStringLiteral("CostRatio")));
    // An empty text or expression comes back empty, a NULL one NULL.
    for (const char* field : {"Unit", "QuantityExpr"}) {
        EXPECT_FALSE(items.findByID(1).isNull(QLatin1String(field))) << field;
        EXPECT_TRUE(items.findByID(1).asString(QLatin1String(field)).isEmpty()) << field;
    }
    EXPECT_TRUE(items.findByID(2).isNull(QStringLiteral("Code")));
    EXPECT_EQ(table(loaded, QStringLiteral("BidNode")).tableSchema().primaryKey(),
        QStringLiteral("BidNodeID"));
    // The loaded model works like the original: cascade, indexes, derived fields, filters.
    items.findByID(2).setAsString(QStringLiteral("Unit"), QStringLiteral("m"));
    // Only Unit was set, yet Quantity goes from 2.5 to 250. A loaded model that merely repeated a
    // stored number would still say 2.5.
    EXPECT_EQ(items.findByID(2).asFloat(QStringLiteral("Quantity")), 250.0);
    items.findByID(1).Delete();
    // The sample has three rows here, and one is left once the delete of item 1 has cascaded.
    EXPECT_EQ(table(loaded, QStringLiteral("CSXM:NormItem")).recordCount(), 1);
    // A difference is found and named.
    QString difference;
    // The edits to the loaded model must make the comparison fail. This also guards the other
    // tests, which would prove nothing if nuxModelsEqual accepted everything.
    EXPECT_FALSE(nuxModelsEqual(loaded, model, &difference));
    EXPECT_TRUE(difference.contains(QStringLiteral("table [CSXM:MeasureItem]")))
        << difference.toStdString();
}

// The models of one template are written one after the other into the same empty file: each
// file must hold its own rows and next ids, none of the file before.
TEST(Persistence, ModelsOfOneTemplateEachWriteTheirOwnFile)
{
    // Builds on the sample's three items. With a count of 10 and 7 spent, the new rows get ids 4
    // to 13, the deleted ones use up 14 to 20, and the next id is 21 although the largest id
    // present is 13.
    const auto withItems = [](int count, int spent) {
        const NUXModel model = sampleModel();
        const NUXTable items = table(model, QStringLiteral("CSXM:MeasureItem"));
        for (int i = 0; i < count; ++i) {
            const NUXRecord row = items.newRecord();
            // Alternates between 1 and 2, so that many rows share the same key value in the index
            // on this field.
            row.setAsInteger(QStringLiteral("MeasureItemTitleID"), 1 + i % 2);
            row.setAsString(QStringLiteral("Code"), QStringLiteral("清单项目 %1").arg(i));
            row.setExpression(QStringLiteral("QuantityExpr"), QString::number(i));
            items.append(row);
        }
        for (int i = 0; i < spent; ++i) {
            const NUXRecord row = items.newRecord();
            items.append(row);
            // The row is deleted only after it was appended, since appending is what uses up an
            // id.
            row.Delete();
        }
        return model;
    };
    // Larger files before smaller ones, and a model that has only its template rows.
    const QList<NUXModel> models
        = {withItems(3000, 0), withItems(10, 7), sampleModel(), withItems(3000, 2), filledModel()};
    // All files are written before the first one is loaded, so that the saves follow directly on
    // each other and leftovers of a larger model would show in the next file.
    QList<QByteArray> files;
    for (const NUXModel& model : models)
        files.append(NUXModelPersistent(model).saveToBytes());
    for (int i = 0; i < models.size(); ++i) {
        const NUXModel loaded = emptyModel();
        NUXModelPersistent(loaded).loadFromBytes(files.at(i));
        EXPECT_MODELS_EQUAL(loaded, models.at(i));
    }
    // The same model gives the same file again.
    EXPECT_EQ(NUXModelPersistent(models.at(1)).saveToBytes(), files.at(1));
    // Ids go on where each model's own went on.
    for (int i = 0; i < models.size(); ++i) {
        const NUXModel loaded = emptyModel();
        NUXModelPersistent(loaded).loadFromBytes(files.at(i));
        // Reads the next id by using it up: a row is appended to the model passed in. The loaded
        // and the original model each lose one id this way, so the comparison stays fair.
        const auto nextId = [](const NUXModel& model) {
            const NUXTable items = table(model, QStringLiteral("CSXM:MeasureItem"));
            const NUXRecord next = items.newRecord();
            items.append(next);
            return next.id();
        };
        EXPECT_EQ(nextId(loaded), nextId(models.at(i))) << "model " << i;
    }
}

// Texts are kept as UTF-8, as QString::toUtf8 writes them, whatever the model keeps them as
// (long Latin-1 texts are kept one byte a character).
TEST(Persistence, TextsComeBackAsTheirUtf8)
{
    // Every text is stored twice, in a text field and in a variant. U+00FF is the last character
    // of Latin-1: 40 of them take 40 bytes at one byte a character, but 80 bytes in UTF-8, so a
    // size taken from the wrong form would show.
    const QString texts[] = {QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"),
        QStringLiteral("Préfabriqué béton armé façade"), QStringLiteral("é"),
        QStringLiteral("1.土壤类别:三类土\n2.弃土运距:投标人自行考虑"),
        QStringLiteral("𠀀 and 😀 beyond the first plane"),
        QString::fromUtf16(u"lone \xD800 high, lone \xDC00 low, at the end \xDBFF"),
        QStringLiteral("ascii but long enough to be kept as Latin-1"), QString(QChar(0xFF)),
        QString(40, QChar(0xFF)), QStringLiteral("")};
    const NUXModel model = sampleModel();
    const NUXTable items = table(model, QStringLiteral("CSXM:MeasureItem"));
    QList<int> ids;
    for (const QString& text : texts) {
        const NUXRecord row = items.newRecord();
        row.setAsString(QStringLiteral("Code"), text);
        row.setAsVariant(QStringLiteral("Note"), text);
        items.append(row);
        ids.append(row.id());
    }
    const NUXModel loaded = snapshot(model);
    const NUXTable loadedItems = table(loaded, QStringLiteral("CSXM:MeasureItem"));
    for (int i = 0; i < ids.size(); ++i) {
        // A lone surrogate has no UTF-8 form, and Qt writes a replacement for it. The expected
        // text therefore goes through the same conversion instead of being compared with the
        // original.
        const QString expected = QString::fromUtf8(texts[i].toUtf8());
        const NUXRecord row = loadedItems.findByID(ids.at(i));
        EXPECT_EQ(row.asString(QStringLiteral("Code")), expected) << i;
        EXPECT_EQ(row.asVariant(QStringLiteral("Note")).toString(), expected) << i;
        // Matters for the last text, the empty one: it must not come back as NULL.
        EXPECT_FALSE(row.isNull(QStringLiteral("Code"))) << i;
    }
}

// A database over a copy of the bytes, closed with it.
class Database
{
public:
    // Without bytes this is an empty database in memory that can be written to; with bytes it is a
    // read-only view of a saved file.
    explicit Database(const QByteArray& bytes = QByteArray())
    {
        sqlite3_open(":memory:", &m_db);
        if (bytes.isEmpty())
            return;
        // The buffer has to come from SQLite's own allocator, because the free-on-close flag makes
        // SQLite release it when the database closes.
        auto* buffer = static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(bytes.size())));
        std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
        sqlite3_deserialize(m_db, "main", buffer, bytes.size(), bytes.size(),
            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    }
    // SQLite refuses to close a database that still has open statements, so code that prepares one
    // on this handle has to finalize it first.
    ~Database() { sqlite3_close(m_db); }
    // A copy would hold the same handle, and both destructors would close it.
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    sqlite3* handle() const { return m_db; }

    // Each row of the query, its columns as SQLite stores them: the storage class and the bytes.
    QStringList rows(const QString& sql) const
    {
        QStringList result;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr)
            != SQLITE_OK) {
            // The failure is recorded here because the callers compare lists: two queries that
            // both failed would otherwise give two empty lists and pass as equal.
            ADD_FAILURE() << sqlite3_errmsg(m_db) << " in " << sql.toStdString();
            return result;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                row << storedValue(statement, c);
            // The values are hex digits, decimal numbers or fixed words, so a bar cannot occur
            // inside one and two different rows cannot join to the same string.
            result << row.join(QLatin1Char('|'));
        }
        sqlite3_finalize(statement);
        return result;
    }

private:
    // Gives the storage class as well as the value, so that the integer 1, the real 1.0 and the
    // text "1" give three different strings.
    static QString storedValue(sqlite3_stmt* statement, int column)
    {
        switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return QStringLiteral("integer %1").arg(sqlite3_column_int64(statement, column));
        case SQLITE_FLOAT: {
            // The raw bytes are shown instead of a decimal number, which could round and hide a
            // difference. On a little-endian machine 0.5 reads as "real 000000000000e03f", and 0.0
            // and -0.0, equal as numbers, read differently.
            const double value = sqlite3_column_double(statement, column);
            return QStringLiteral("real %1").arg(QString::fromLatin1(
                QByteArray(reinterpret_cast<const char*>(&value), sizeof value).toHex()));
        }
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            // For a blob of no bytes SQLite returns a null pointer with a size of 0. That gives
            // empty hex after the word "blob", which stays distinct from "null".
            const QByteArray bytes(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                sqlite3_column_bytes(statement, column));
            // Asking for the type again is valid here, because reading a text as a blob does not
            // convert it.
            return (sqlite3_column_type(statement, column) == SQLITE_TEXT ? QStringLiteral("text ")
                                                                          : QStringLiteral("blob "))
                + QString::fromLatin1(bytes.toHex());
        }
        default:
            return QStringLiteral("null");
        }
    }

    sqlite3* m_db = nullptr;
};

// The model's rows inserted through SQLite into tables made by the SQL the file holds, each value
// bound with the type the model keeps it in, as an insert statement would bind it.
void insertRows(const Database& reference, const NUXModel& model)
{
    for (int t = 0; t < model.database(0).tables().count(); ++t) {
        const NUXTable table = model.database(0).tables()[t];
        const NUXTableSchema schema = table.tableSchema();
        // The first two columns are the file's own, __seq and __datanull. They get fixed values,
        // since the comparison does not select them. A table of three fields gives VALUES(0, NULL,
        // ?, ?, ?).
        QString sql = QStringLiteral("INSERT INTO \"%1\" VALUES(0, NULL").arg(table.fullName());
        for (int f = 0; f < schema.fieldCount(); ++f)
            sql += QStringLiteral(", ?");
        sqlite3_stmt* insert = nullptr;
        // A failed assertion leaves only this function, which has to return void for that. The
        // caller goes on and then reports the tables that stayed empty.
        ASSERT_EQ(sqlite3_prepare_v2(reference.handle(),
                      (sql + QLatin1Char(')')).toUtf8().constData(), -1, &insert, nullptr),
            SQLITE_OK)
            << sqlite3_errmsg(reference.handle());
        for (int r = 0; r < table.recordCount(); ++r) {
            const NUXRecord row = table[r];
            for (int f = 0; f < schema.fieldCount(); ++f) {
                const NUXFieldSchema field = schema.field(f);
                const QString name = field.fieldName();
                // NULL is asked for first and becomes an invalid QVariant, which the switch binds
                // as NULL. An expression field is bound as the text of its expression; the other
                // fields are bound as their value.
                const QVariant value = row.isNull(name)  ? QVariant()
                    : field.fieldKind() == nfkExpression ? QVariant(row.expression(name))
                                                         : row.asVariant(name);
                // The branches follow the type the QVariant holds, not the type of the field, so a
                // variant field can bind a different storage class in each row.
                switch (value.userType()) {
                case QMetaType::UnknownType:
                    // SQLite numbers parameters from 1 and the schema numbers fields from 0, hence
                    // f + 1 in every branch.
                    sqlite3_bind_null(insert, f + 1);
                    break;
                case QMetaType::LongLong:
                case QMetaType::Int:
                    sqlite3_bind_int64(insert, f + 1, value.toLongLong());
                    break;
                case QMetaType::Bool:
                    // SQLite has no boolean storage class, so true and false are kept as the
                    // integers 1 and 0.
                    sqlite3_bind_int(insert, f + 1, value.toBool() ? 1 : 0);
                    break;
                case QMetaType::Double:
                    sqlite3_bind_double(insert, f + 1, value.toDouble());
                    break;
                case QMetaType::QByteArray: {
                    const QByteArray bytes = value.toByteArray();
                    // A null pointer would bind NULL, so an empty array passes an empty literal
                    // and stays a blob of no bytes. SQLITE_TRANSIENT makes SQLite copy the bytes,
                    // which are gone when this case ends.
                    sqlite3_bind_blob(insert, f + 1, bytes.isEmpty() ? "" : bytes.constData(),
                        bytes.size(), SQLITE_TRANSIENT);
                    break;
                }
                default: {
                    // Strings end up here, and so does a type that has no case of its own, as the
                    // text Qt converts it to.
                    const QByteArray utf8 = value.toString().toUtf8();
                    sqlite3_bind_text(
                        insert, f + 1, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
                    break;
                }
                }
            }
            EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << sqlite3_errmsg(reference.handle());
            // A statement that has been stepped takes no new bindings until it is reset. The reset
            // keeps the old values, but the loop binds every parameter again, so none carries over
            // into the next row.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    }
}

// The file passes SQLite's integrity check, holds the schema and the rows' order, and its rows
// read as SQLite stores the same inserts: every value of the same storage class and bytes.
void expectFileAsSqliteStoresIt(const NUXModel& model)
{
    // The same bytes serve both halves of the check: SQLite reads them here, and the model's own
    // loader reads them at the end.
    const QByteArray bytes = NUXModelPersistent(model).saveToBytes();
    const Database file(bytes);
    // The check answers with the single row "ok", which rows() shows as the hex of its two bytes,
    // 6f and 6b.
    EXPECT_EQ(file.rows(QStringLiteral("PRAGMA integrity_check")),
        QStringList {QStringLiteral("text 6f6b")});
    const Database reference;
    // In LIKE an underscore stands for any one character, so both are escaped to leave out just
    // the names that begin with __nux. What remains must be one table for each table of the model.
    const QStringList tables
        = file.rows(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND "
                                   "name NOT LIKE '\\_\\_nux%' ESCAPE '\\'"));
    ASSERT_EQ(tables.size(), model.database(0).tables().count());
    // The SQL is read through a statement of its own, because rows() would return it as hex, which
    // could not be run.
    sqlite3_stmt* schema = nullptr;
    sqlite3_prepare_v2(file.handle(),
        "SELECT sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE '\\_\\_nux%' ESCAPE "
        "'\\'",
        -1, &schema, nullptr);
    // The reference gets its tables from the file's own SQL, so both have the same column types
    // and SQLite applies the same conversions to the values. A table that could not be made comes
    // to light in insertRows, where preparing its insert fails.
    while (sqlite3_step(schema) == SQLITE_ROW)
        sqlite3_exec(reference.handle(),
            reinterpret_cast<const char*>(sqlite3_column_text(schema, 0)), nullptr, nullptr,
            nullptr);
    // Must come before `file` goes out of scope, as an open statement would keep its database from
    // closing.
    sqlite3_finalize(schema);
    insertRows(reference, model);
    for (int t = 0; t < model.database(0).tables().count(); ++t) {
        const NUXTable table = model.database(0).tables()[t];
        QStringList fields;
        for (int f = 0; f < table.tableSchema().fieldCount(); ++f)
            fields << QStringLiteral("\"%1\"").arg(table.tableSchema().field(f).fieldName());
        // The names are quoted because some hold a colon, as in CSXM:MeasureItem. The rowid is
        // compared too, so the file has to number its rows as SQLite numbers the same inserts.
        const QString select = QStringLiteral("SELECT rowid, %1 FROM \"%2\" ORDER BY rowid")
                                   .arg(fields.join(QLatin1Char(',')), table.fullName());
        EXPECT_EQ(file.rows(select), reference.rows(select)) << table.fullName().toStdString();
        // The file keeps the rows in the table's order.
        EXPECT_EQ(file.rows(QStringLiteral("SELECT rowid FROM \"%1\" ORDER BY \"__seq\"")
                                .arg(table.fullName())),
            file.rows(
                QStringLiteral("SELECT rowid FROM \"%1\" ORDER BY rowid").arg(table.fullName())));
    }
    // Agreement with SQLite does not yet show that the loader understands the file, so the same
    // bytes are also read back into a model.
    const NUXModel loaded = emptyModel();
    NUXModelPersistent(loaded).loadFromBytes(bytes);
    EXPECT_MODELS_EQUAL(loaded, model);
}

// Numbers at the edges of SQLite's integer sizes and of a float it keeps as an integer, texts and
// blobs of the sizes where a row starts to spill over into overflow pages and over several of them,
// and enough rows for a table tree of three levels.
TEST(Persistence, FileHoldsWhatSqliteStoresForTheSameInserts)
{
    // The model keeps finite numbers only.
    const QList<double> floats = {0, -0.0, 0.1, 3, -7, 0.5, 1e-300, 1e20, 140737488355327.0,
        140737488355328.0, -140737488355328.0, 9223372036854775807.0, -9223372036854775808.0,
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::denorm_min()};
    // SQLite stores integers in 1, 2, 3, 4, 6 or 8 bytes. The pairs straddle the steps: 127 and
    // 128, 32767 and 32768, 8388607 and 8388608, 2147483647 and 2147483648, and 140737488355327,
    // which is 2^47 - 1 and the last to fit six bytes. Among the floats, 9223372036854775807.0
    // rounds up to 2^63, just beyond a qint64, while -2^63 is exact and fits.
    const QList<qint64> integers = {0, 1, -1, 2, 127, 128, -128, -129, 32767, 32768, 8388607,
        8388608, 2147483647, 2147483648LL, 140737488355327LL, 140737488355328LL,
        std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
    const NUXModel model = sampleModel();
    const NUXTable items = table(model, QStringLiteral("CSXM:MeasureItem"));
    // The row is filled before it is appended, so the table takes it in with its values already
    // set.
    const auto add = [&items](const std::function<void(const NUXRecord&)>& fill) {
        const NUXRecord row = items.newRecord();
        fill(row);
        items.append(row);
    };
    for (double value : floats) {
        add([&](const NUXRecord& row) {
            row.setAsFloat(QStringLiteral("CostRatio"), value);
            row.setAsVariant(QStringLiteral("Note"), value);
        });
    }
    for (qint64 value : integers) {
        add([&](const NUXRecord& row) {
            row.setAsVariant(QStringLiteral("Note"), value);
            // The integer field takes an int, so a value such as 2147483648 goes into the variant
            // alone; a cast would store a different number.
            if (value >= std::numeric_limits<int>::min()
                && value <= std::numeric_limits<int>::max())
                row.setAsInteger(QStringLiteral("MeasureItemTypeID"), int(value));
        });
    }
    // Three small variants with a row each: a boolean, bytes of no length and a null QString.
    add([](const NUXRecord& row) { row.setAsVariant(QStringLiteral("Note"), true); });
    add([](const NUXRecord& row) { row.setAsVariant(QStringLiteral("Note"), QByteArray()); });
    add([](const NUXRecord& row) { row.setAsVariant(QStringLiteral("Note"), QString()); });
    // A row of about 4,000 bytes fits its page; one byte more and it spills.
    QList<int> sizes;
    for (int size = 3990; size <= 4110; ++size)
        sizes << size;
    // Starts at 8150 and ends at 8249, around twice the earlier sizes. The two large sizes after
    // it need long chains of overflow pages.
    for (int size = 8150; size <= 8250; size += 3)
        sizes << size;
    sizes << 100000 << 1000000;
    for (int size : sizes) {
        add([&](const NUXRecord& row) {
            // The fill changes with the size, so a page that landed in the wrong row would show.
            // For 3990, Code takes 3990 bytes, Note 1995, and Unit 1330 characters of three UTF-8
            // bytes each, 3990 bytes again.
            row.setAsString(QStringLiteral("Code"), QString(size, QLatin1Char('a' + size % 26)));
            row.setAsVariant(QStringLiteral("Note"), QByteArray(size / 2, char(size)));
            row.setAsString(QStringLiteral("Unit"), QString(size / 3, QChar(0x4E00 + size % 100)));
        });
    }
    for (int i = 0; i < 40000; ++i) {
        add([&](const NUXRecord& row) {
            row.setAsString(QStringLiteral("Code"), QStringLiteral("清单 %1").arg(i));
            // The patterns of 3 and 7 vary the shape of neighbouring rows, so they are not all
            // stored at one size.
            row.setAsBoolean(QStringLiteral("IsProvisional"), i % 3 == 0);
            row.setAsInteger(QStringLiteral("MeasureItemTitleID"), 10);
            if (i % 7 == 0)
                row.setDataIsNull(QStringLiteral("CostRatio"));
        });
    }
    expectFileAsSqliteStoresIt(model);
}

// A table of many fields: its SQL spills over in the schema table, and the index of the fields'
// table takes several pages. A table SQLite would not open, of more columns than it takes, is
// refused.
TEST(Persistence, WideTablesAreWrittenOrRefused)
{
    QTemporaryDir dir;
    // Writes a template with one table and makes a model from it. `fields` counts the ID as well,
    // so 1998 gives ID and Field1 to Field1997.
    const auto wideTemplate = [&dir](int fields) {
        QString json = QStringLiteral("{\"tables\": [{\"name\": \"Wide\", \"fields\": [{\"name\": "
                                      "\"ID\", \"kind\": \"key\", \"type\": \"integer\"}");
        static const char* const types[] = {"variant", "text", "integer", "float", "boolean"};
        // Starts at 1, which makes Field1 a text and Field2 an integer. The two rows added below
        // depend on that, as they put "one" into Field1 and 2 into Field2.
        for (int f = 1; f < fields; ++f)
            json += QStringLiteral(", {\"name\": \"Field%1\", \"type\": \"%2\"}")
                        .arg(f)
                        .arg(QLatin1String(types[f % 5]));
        json += QStringLiteral(
            "], \"rows\": [{\"ID\": 1, \"Field1\": \"one\"}, {\"ID\": 2, \"Field2\": 2}]}]}");
        const QString path = dir.filePath(QStringLiteral("wide%1.json").arg(fields));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json.toUtf8());
        // Closed before the template is loaded, so that the whole text is on disk by then.
        file.close();
        return NUXTemplate::load(path).createModel();
    };
    // SQLite takes 2000 columns by default. The file adds __seq and __datanull to the fields, so
    // 1998 fields make exactly 2000 and one field more makes 2001.
    expectFileAsSqliteStoresIt(wideTemplate(1998));
    const QString message
        = mrwMessage([&] { NUXModelPersistent(wideTemplate(1999)).saveToBytes(); });
    // The message counts the fields of the model, 1999, and not the columns the table would have
    // had.
    EXPECT_TRUE(message.contains(QStringLiteral("the table [Wide] has 1999 fields")))
        << message.toStdString();
}

TEST(Persistence, StreamAndBytesLoadTheSameModel)
{
    const NUXModel model = filledModel();
    const QByteArray bytes = NUXModelPersistent(model).saveToBytes();
    // Loading from the stream has to give what the file's bytes describe, read from position 0.
    BytesStream stream(bytes);
    const NUXModel loaded = emptyModel();
    NUXModelPersistent(loaded).loadFromStream(&stream, false, false);
    EXPECT_MODELS_EQUAL(loaded, model);
    // A null stream and a stream that fails are told apart by their messages. The model has been
    // compared before this point, so these calls cannot spoil that result.
    EXPECT_TRUE(mrwMessage([&] {
        NUXModelPersistent(loaded).loadFromStream(nullptr);
    }).contains(QStringLiteral("the stream is null")));
    FailingStream failing;
    EXPECT_TRUE(mrwMessage([&] {
        NUXModelPersistent(loaded).loadFromStream(&failing);
    }).contains(QStringLiteral("failed to read")));
}

TEST(Persistence, IdsContinueAfterLoading)
{
    const NUXModel model = sampleModel();
    const NUXTable items = table(model, QStringLiteral("CSXM:MeasureItem"));
    const NUXRecord row = items.newRecord();
    items.append(row);
    row.Delete(); // id 4 is spent
    // The rows left are 1, 2 and 3. A loader that took the largest id plus one would hand out 4
    // again; the expected 5 shows that the file keeps the next id itself.
    const NUXModel loaded = snapshot(model);
    const NUXTable loadedItems = table(loaded, QStringLiteral("CSXM:MeasureItem"));
    const NUXRecord next = loadedItems.newRecord();
    loadedItems.append(next);
    EXPECT_EQ(next.id(), 5);
}

TEST(Persistence, FileOpensWithTheSqliteTool)
{
    // Opens the file with a program that knows nothing of the model code. It is optional, so a
    // machine without it skips the test instead of failing.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (tool.isEmpty())
        GTEST_SKIP() << "sqlite3 is not on PATH";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Job.NUX"));
    NUXModelPersistent(sampleModel()).saveToFile(path);
    QProcess process;
    process.start(tool, {path, QStringLiteral(".tables")});
    // Waits 30 seconds at most. This is an assertion because the output and exit code mean nothing
    // while the process is still running.
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString tables = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(tables.contains(QStringLiteral("CSXM:MeasureItem"))) << tables.toStdString();
    EXPECT_TRUE(tables.contains(QStringLiteral("__nux_fields")));
    // The same QProcess can be started again once the first run has finished. The table name is
    // quoted, since SQL would not read a name with a colon in it otherwise.
    process.start(
        tool, {path, QStringLiteral("SELECT Code FROM \"CSXM:MeasureItem\" WHERE ID = 2")});
    ASSERT_TRUE(process.waitForFinished(30000));
    // Trimmed because the tool ends its output with a line break.
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), QStringLiteral("1.1"));
}

TEST(Persistence, BadFilesThrowAndLeaveTheModelAsItWas)
{
    QTemporaryDir dir;
    const QByteArray good = NUXModelPersistent(sampleModel()).saveToBytes();
    // The files are made from the plain sample but the target holds the filled model, so rows left
    // behind by a load that stopped halfway would differ from what was there.
    const NUXModel model = filledModel();
    const NUXModel before = snapshot(model);
    // The bytes reach the disk when the QFile is destroyed on return, so the path can be used as
    // soon as the caller has it.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // For the cut files only the start of the message is fixed, as the exact reason depends on
    // where the file ends. 100 bytes are just the database header of SQLite, without the rest of
    // its first page.
    const struct
    {
        QString path;
        QString expected;
    } cases[] = {
        {dir.filePath(QStringLiteral("missing.NUX")), QStringLiteral("Cannot open the NUX file")},
        {write(QStringLiteral("text.NUX"), "not a database"),
            QStringLiteral("not a NUX file (no SQLite 3 header)")},
        {write(QStringLiteral("empty.NUX"), QByteArray()), QStringLiteral("not a NUX file")},
        {write(QStringLiteral("cut.NUX"), good.left(good.size() / 2)),
            QStringLiteral("NUX file [")},
        {write(QStringLiteral("header.NUX"), good.left(100)), QStringLiteral("NUX file [")},
    };
    for (const auto& c : cases) {
        const QString message = mrwMessage([&] { NUXModelPersistent(model).loadFromFile(c.path); });
        EXPECT_TRUE(message.contains(c.expected)) << message.toStdString();
        EXPECT_TRUE(message.contains(c.path)) << message.toStdString();
        // Compared after each file and not once at the end, so a change is reported with the file
        // that caused it.
        EXPECT_MODELS_EQUAL(model, before);
    }
    // A plain SQLite file that is not a NUX file.
    const QString plain = dir.filePath(QStringLiteral("plain.db"));
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    // Without the tool only this part is left out; the checks after it still run.
    if (!tool.isEmpty()) {
        QProcess::execute(tool, {plain, QStringLiteral("CREATE TABLE t(x)")});
        EXPECT_TRUE(
            mrwMessage([&] { NUXModelPersistent(model).loadFromFile(plain); }).contains(plain));
    }
    // Every prefix of a good file fails cleanly or loads; none crashes.
    for (int size = 0; size < good.size(); size += 512)
        mrwMessage([&] { NUXModelPersistent(emptyModel()).loadFromBytes(good.left(size)); });
    // A default-constructed NUXModel has no model behind its handle, and saving it must give an
    // error that says so.
    EXPECT_TRUE(mrwMessage([&] {
        NUXModelPersistent(NUXModel()).saveToBytes();
    }).contains(QStringLiteral("the handle is null")));
}

// The file's bytes after the SQL ran on them.
QByteArray altered(const QByteArray& bytes, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    // SQLite frees this buffer on close and may also enlarge it when the SQL adds data, so it has
    // to come from SQLite's allocator.
    auto* buffer = static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(bytes.size())));
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    sqlite3_deserialize(db, "main", buffer, bytes.size(), bytes.size(),
        SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    char* error = nullptr;
    // Only the first 200 bytes of the SQL are printed, because some callers generate thousands of
    // statements. After an error the bytes are still returned, with the failure recorded.
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK)
        ADD_FAILURE() << error << " in " << sql.left(200).constData();
    sqlite3_free(error);
    sqlite3_int64 size = 0;
    // Without flags this returns a separate copy that the caller owns. QByteArray copies it once
    // more, so it can be freed at once.
    unsigned char* data = sqlite3_serialize(db, "main", &size, 0);
    const QByteArray result(reinterpret_cast<const char*>(data), int(size));
    sqlite3_free(data);
    sqlite3_close(db);
    return result;
}

// The SQL of the table as the model file holds it, under another name.
QByteArray keptAs(const char* table, const char* name)
{
    // Ends with a semicolon so that more SQL can follow. For "Option" and "OptionRows" it gives
    // ALTER TABLE "Option" RENAME TO "OptionRows"; which frees the old name for a view.
    return QByteArray("ALTER TABLE \"") + table + "\" RENAME TO \"" + name + "\";";
}

// What a file holds is told from its content, whatever its name.
TEST(Persistence, FileKindIsToldByContent)
{
    QTemporaryDir dir;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    // The names are chosen to mislead: a real model is called notes.txt, while plain notes carry
    // the NUX ending.
    const QString model = dir.filePath(QStringLiteral("notes.txt"));
    NUXModelPersistent(sampleModel()).saveToFile(model);
    const QByteArray good = NUXModelPersistent(sampleModel()).saveToBytes();
    const struct
    {
        QString path;
        NUXFileKind kind;
    } cases[] = {
        {model, NUXFileKind::Model},
        {write(QStringLiteral("unit-99.NUX"), "my own notes"), NUXFileKind::NotSQLite},
        {write(QStringLiteral("empty.NUX"), QByteArray()), NUXFileKind::NotSQLite},
        {write(QStringLiteral("header.NUX"), good.left(100)), NUXFileKind::OtherSQLite},
        {dir.filePath(QStringLiteral("missing.NUX")), NUXFileKind::Unreadable},
    };
    // Compared as int so that a failure prints readable numbers.
    for (const auto& c : cases)
        EXPECT_EQ(int(nuxFileKind(c.path)), int(c.kind)) << c.path.toStdString();
    QString reason;
    // The reason goes to an optional second argument, which the calls above leave out.
    nuxFileKind(dir.filePath(QStringLiteral("missing.NUX")), &reason);
    EXPECT_FALSE(reason.isEmpty());
    // Metadata read through a view (one that recursed would never end).
    const QString viewed = write(QStringLiteral("viewed.NUX"),
        altered(good,
            "ALTER TABLE __nux_meta RENAME TO meta; CREATE VIEW __nux_meta AS SELECT * FROM meta"));
    // The view returns the same rows as the table did, so only the kind of object in the schema
    // sets this file apart from a model.
    EXPECT_EQ(int(nuxFileKind(viewed)), int(NUXFileKind::OtherSQLite));

    const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    // Skips only from here on; the checks that need no tool have run by now.
    if (tool.isEmpty())
        GTEST_SKIP() << "sqlite3 is not on PATH";
    const QString plain = dir.filePath(QStringLiteral("project.NUX"));
    QProcess::execute(tool, {plain, QStringLiteral("CREATE TABLE t(x); INSERT INTO t VALUES(1)")});
    EXPECT_EQ(int(nuxFileKind(plain)), int(NUXFileKind::OtherSQLite));
    // Metadata of another format.
    const QString other = dir.filePath(QStringLiteral("other.NUX"));
    QProcess::execute(tool,
        {other,
            QStringLiteral("CREATE TABLE __nux_meta(key TEXT, value TEXT); "
                           "INSERT INTO __nux_meta VALUES('format', 'Someone else')")});
    // A table named __nux_meta is not enough: its format entry has to be the right one too.
    EXPECT_EQ(int(nuxFileKind(other)), int(NUXFileKind::OtherSQLite));
}

// A model whose CSXM:NormItem rows are as a file of the sample made them, bar the last one's id
// and place; `id` is the id that last row has now.
void expectNormItemsRead(const NUXModel& model, int id)
{
    const NUXTable items = table(model, QStringLiteral("CSXM:NormItem"));
    // The ids are compared in table order, so this also shows that the changed row is still the
    // last.
    EXPECT_EQ(idsOf(items), (QList<int> {1, 2, id}));
    EXPECT_EQ(items.findByID(id).asString(QStringLiteral("Code")), QStringLiteral("A2-1"));
}

// A new row of CSXM:NormItem: it takes the id after the largest one, or the table refuses it
// and stays as it was when no id is left.
void expectNormItemAppended(const NUXModel& model, int expectedId)
{
    const NUXTable items = table(model, QStringLiteral("CSXM:NormItem"));
    // Taken before the append, so it serves both as the count that must not change and as the
    // index where the new row must appear.
    const int count = items.recordCount();
    NUXRecord row = items.newRecord();
    row.setAsInteger(QStringLiteral("MeasureItemID"), 3);
    // An expected id of 0 means that the append must be refused.
    if (expectedId == 0) {
        EXPECT_EQ(mrwMessage([&] { items.append(row); }),
            QStringLiteral("NUXTable::append: table [CSXM:NormItem] has no id left for a new row "
                           "(ids end at 2147483647)"));
        EXPECT_EQ(items.recordCount(), count);
        return;
    }
    items.append(row);
    EXPECT_EQ(row.id(), expectedId);
    EXPECT_EQ(items[count], row) << "a new row goes last";
}

// Model files made to hang, flood or fool the reader: each is refused at once, with its reason,
// and the model stays as it was; a file whose numbers are only unusual loads whole.
TEST(Persistence, HostileFilesAreRefusedOrReadExactly)
{
    // The starting point of every case; each one runs its own SQL on a copy, so no case sees the
    // changes of another.
    const QByteArray good = NUXModelPersistent(sampleModel()).saveToBytes();
    // Rows of CSXM:NormItem stored before a thousand more text fields were added: a few bytes
    // each in the file, over a thousand columns read.
    QByteArray thousandFields = "BEGIN; WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 "
                                "FROM n WHERE i < 2100) INSERT INTO \"CSXM:NormItem\"(__seq, ID) "
                                "SELECT i, i FROM n;";
    // ADD COLUMN leaves stored rows untouched, so the rows go in first. The query adds ids 100 to
    // 2100, which is 2001 rows; with 1000 columns more, they read as over two million values from
    // a file that stays small.
    for (int i = 0; i < 1000; ++i) {
        const QByteArray name = "Extra" + QByteArray::number(i);
        // Each column is also entered in __nux_fields at the next position. The table then matches
        // its layout, and the file is not turned down for its column count before its size is
        // looked at.
        thousandFields += "ALTER TABLE \"CSXM:NormItem\" ADD COLUMN " + name + " TEXT;"
            + "INSERT INTO __nux_fields(tbl, pos, name, kind, base_type, unicode, nullable, "
              "indexed, cascade) SELECT tbl, (SELECT MAX(pos) + 1 FROM __nux_fields f WHERE "
              "f.tbl = t.tbl), '"
            + name + "', 2, 3, 1, 1, 0, 0 FROM __nux_tables t WHERE sql_table = 'CSXM:NormItem';";
    }
    thousandFields += "COMMIT;";
    // Several numbers sit just past a limit. 2147483648 is 2^31, one more than the largest int.
    // 4294967296 is 2^32, which would become a harmless-looking 0 if cut to 32 bits. Row numbers
    // in messages count from 0, so the row with id 3 is row 2.
    const struct
    {
        const char* label;
        QByteArray sql;
        // The message has to start with this text after the file name, so a case may give only the
        // beginning of a long reason.
        const char* reason; // nullptr: the file loads, and `loaded` says what it holds
        // Needed when `reason` is null, since the loop then calls it; the refused cases leave it
        // empty.
        std::function<void(const NUXModel&)> loaded = nullptr;
    } cases[] = {
        {"view",
            keptAs("Option", "OptionRows") + "CREATE VIEW \"Option\" AS SELECT * FROM OptionRows",
            "it holds a view [Option]; a model file holds tables only"},
        {"view of the metadata",
            keptAs("__nux_meta", "meta") + "CREATE VIEW __nux_meta AS SELECT * FROM meta",
            "it holds a view [__nux_meta]"},
        {"virtual table", "CREATE VIRTUAL TABLE notes USING fts5(text)",
            "it holds a virtual table [notes]"},
        {"trigger", "CREATE TRIGGER stamp AFTER INSERT ON \"Option\" BEGIN SELECT 1; END",
            "it holds a trigger [stamp]"},
        // Read by name, a missing column used to give its own name as its text.
        {"missing column", "ALTER TABLE \"CSXM:MeasureItem\" DROP COLUMN Code",
            "the table [CSXM:MeasureItem] has 14 columns, not the 15 of its layout"},
        {"renamed column", "ALTER TABLE \"CSXM:MeasureItem\" RENAME COLUMN Code TO Kode",
            "the table [CSXM:MeasureItem] has the column [Kode] where its layout has [Code]"},
        {"computed column",
            "ALTER TABLE \"CSXM:NormItem\" DROP COLUMN Code; ALTER TABLE \"CSXM:NormItem\" "
            "ADD COLUMN Code TEXT GENERATED ALWAYS AS (printf('%.*c', 100000000, 'x'))",
            "the table [CSXM:NormItem] computes its column [Code]"},
        {"default",
            "ALTER TABLE \"CSXM:NormItem\" DROP COLUMN Code; ALTER TABLE \"CSXM:NormItem\" "
            "ADD COLUMN Code TEXT DEFAULT 'filled in'",
            "the table [CSXM:NormItem] computes its column [Code]"},
        // One stored table read over and over under many names.
        {"table kept in another's",
            "UPDATE __nux_tables SET sql_table = 'Option' WHERE name = 'AWHLDetail'",
            "table [AWHLDetail] is kept in [Option], not in [AWHLDetail]"},
        {"tables of one number",
            "CREATE TABLE tables AS SELECT * FROM __nux_tables; DROP TABLE __nux_tables; ALTER "
            "TABLE tables RENAME TO __nux_tables; UPDATE __nux_tables SET tbl = 0 WHERE name = "
            "'AWHLDetail'",
            "table [AWHLDetail] has the number of another"},
        {"rows that leave their columns out", thousandFields,
            "it reads as far more than the file holds"},
        {"an id beyond the largest", "UPDATE \"CSXM:NormItem\" SET ID = 2147483648 WHERE ID = 3",
            "table [CSXM:NormItem], field [ID]: [2147483648] is out of the integer range, in row "
            "2"},
        {"a default out of its field's range",
            "UPDATE __nux_fields SET default_value = 4294967296 WHERE name = 'Precision'",
            "table [CSXM:MeasureItem], field [Precision]: [4294967296] is out of the integer "
            "range, "
            "as its default"},
        {"a next id beyond one past the largest id",
            "UPDATE __nux_tables SET next_id = 2147483649 WHERE name = 'NormItem'",
            "table [CSXM:NormItem]: the next id 2147483649 is beyond the largest id, 2147483647"},
        {"the largest id", "UPDATE \"CSXM:NormItem\" SET ID = 2147483647 WHERE ID = 3", nullptr,
            [](const NUXModel& model) {
                expectNormItemsRead(model, 2147483647);
                // The last row already has the largest id, so there is none after it and the
                // append must be refused.
                expectNormItemAppended(model, 0);
            }},
        {"a next id of one past the largest id",
            "UPDATE __nux_tables SET next_id = 2147483648 WHERE name = 'NormItem'", nullptr,
            [](const NUXModel& model) {
                expectNormItemsRead(model, 3);
                // The ids still end at 3, but the stored next id is 2^31, one past the largest.
                // The file loads, and the append is refused because the stored number counts, not
                // the rows.
                expectNormItemAppended(model, 0);
            }},
        {"the largest place number",
            "UPDATE \"CSXM:NormItem\" SET __seq = 9223372036854775807 WHERE ID = 3", nullptr,
            [](const NUXModel& model) {
                expectNormItemsRead(model, 3);
                // The place number only orders the rows and has no bearing on ids, so the next id
                // is 4. The new row must still go last, although no 64-bit number is larger than
                // the place of the row before it.
                expectNormItemAppended(model, 4);
            }},
    };
    // The filled model differs from the sample the files are made of, so a refused file that had
    // already changed something would be noticed.
    const NUXModel model = filledModel();
    const NUXModel before = snapshot(model);
    for (const auto& c : cases) {
        // Adds the label of the case to every failure inside the loop, including those in the
        // helpers.
        SCOPED_TRACE(c.label);
        const QByteArray bytes = altered(good, c.sql);
        if (!c.reason) {
            const NUXModel loaded = emptyModel();
            NUXModelPersistent(loaded).loadFromBytes(bytes, QStringLiteral("x.NUX"));
            c.loaded(loaded);
            continue;
        }
        const QString message = mrwMessage(
            [&] { NUXModelPersistent(model).loadFromBytes(bytes, QStringLiteral("x.NUX")); });
        EXPECT_TRUE(
            message.startsWith(QStringLiteral("NUX file [x.NUX]: ") + QLatin1String(c.reason)))
            << message.toStdString();
        // The same model serves all refused cases, so each one also starts from a model that
        // earlier refusals have left intact.
        EXPECT_MODELS_EQUAL(model, before);
    }
}

// A file of `count` tables of one field each, none with a row. Made by writing the schema
// directly: SQLite itself takes time that grows with the square of the tables to create them one
// by one. The tables share one empty root page.
QByteArray manyTables(int count)
{
    // Used both to create T0 and in the schema text of the other tables, so that all of them match
    // the one page they share.
    const QByteArray columns = "(__seq INTEGER NOT NULL, __datanull TEXT, ID INTEGER)";
    // Counts from 0 to count - 1, so a count of 2000 gives T0 to T1999.
    const QByteArray numbers = "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < "
        + QByteArray::number(count - 1) + ") ";
    // The order matters: SQLite creates T0 first, which gives a real empty root page, and T1
    // onwards are then written into the schema with that page number. Writing there is possible
    // only after writable_schema is on. The sample's entries in the __nux tables are deleted, so
    // the loader is told of the new tables alone.
    return altered(NUXModelPersistent(sampleModel()).saveToBytes(),
        "BEGIN; DELETE FROM __nux_fields; DELETE FROM __nux_tables; CREATE TABLE T0" + columns + ";"
            + numbers
            + "INSERT INTO __nux_tables SELECT i, 0, 'T' || i, '', 'T' || i, 'ID', 0, 0, 0, 1 FROM "
              "n;"
            + numbers
            + "INSERT INTO __nux_fields(tbl, pos, name, kind, base_type, unicode, nullable, "
              "indexed, cascade) SELECT i, 0, 'ID', 0, 1, 0, 0, 0, 0 FROM n; PRAGMA "
              "writable_schema = ON;"
            + numbers
            + "INSERT INTO sqlite_master SELECT 'table', 'T' || i, 'T' || i, (SELECT rootpage FROM "
              "sqlite_master WHERE name = 'T0'), 'CREATE TABLE T' || i || '"
            + columns + "' FROM n WHERE i > 0; COMMIT;");
}

TEST(Persistence, ManyTablesLoadInTimeThatGrowsWithTheirNumber)
{
    // The best of three loads: a machine busy with other work slows single loads by several times.
    const auto seconds = [](const QByteArray& bytes, int tables) {
        double best = 0;
        for (int round = 0; round < 3; ++round) {
            // Made before the timer starts, so that only the load and the count of its tables are
            // timed.
            const NUXModel model = emptyModel();
            QElapsedTimer timer;
            timer.start();
            NUXModelPersistent(model).loadFromBytes(bytes);
            EXPECT_EQ(model.database(0).tables().count(), tables);
            const double elapsed = double(timer.nsecsElapsed()) / 1e9;
            // The first round sets the value, as a minimum taken with the initial 0 would stay 0.
            best = round == 0 ? elapsed : std::min(best, elapsed);
        }
        return best;
    };
    // The limit for ten times the tables is 30 times this value plus 0.2 seconds, which covers
    // noise when the value is tiny. At 0.05 seconds the limit is 1.7: growth in step with the
    // tables needs about 0.5, growth with their square about 5.
    const double few = seconds(manyTables(2000), 2000);
    // Ten times the tables: about ten times the time, not a hundred.
    EXPECT_LT(seconds(manyTables(20000), 20000), 30 * few + 0.2);
}

TEST(Persistence, PathsMayUseBackslashes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Job.NUX"));
    NUXModelPersistent(sampleModel()).saveToFile(path);
    QString windowsStyle = path;
    // Replaces every separator, so the path works only where backslashes are accepted in the whole
    // of it, directories included.
    windowsStyle.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const NUXModel loaded = emptyModel();
    NUXModelPersistent(loaded).loadFromFile(windowsStyle);
    // Compared with a second sample model, which works because sampleModel() builds the same
    // content on each call.
    EXPECT_MODELS_EQUAL(loaded, sampleModel());
}

} // namespace
