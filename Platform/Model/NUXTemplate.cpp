/*
 * Turns a JSON template and the files it includes into table schemas and rows, from which fresh
 * models are copied. Loader walks the includes depth first and merges the declarations of a table
 * into one TemplateTable. Then schemaOf makes each into a schema, and buildModel converts the rows
 * into a first model. Creating a model builds new tables over the shared schemas and copies that
 * first model's rows. The order is fixed: schemas need all files merged, and rows need the
 * schemas.
 */
#include "NUXTemplate.h"
#include "NUXFileWriter.h"
#include "NUXJson.h"
#include "NUXModelPrivate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <cmath>

using namespace NUXPrivate;

namespace NUXPrivate {

// Names found as the model finds them: without case.
struct FoldedNameHash
{
    size_t operator()(const QString& name) const { return foldedHash(name); }
};
// Has to agree with the hash above: names equal here must hash alike, or the index would miss a
// name written in another case.
struct SameFoldedName
{
    bool operator()(const QString& a, const QString& b) const { return sameFolded(a, b); }
};
using FoldedNameIndex = std::unordered_map<QString, size_t, FoldedNameHash, SameFoldedName>;

// One row object as read, kept unconverted until the schemas exist. The file and index serve the
// error texts only.
struct TemplateRow
{
    JsonValue values; // an object
    QString file;
    // Position in the "rows" list of one declaration, from 0. It starts again for each declaration
    // of the table, so it is shown together with `file`.
    int index;
};

// A field with the file that declared it first, which the error for a conflicting later
// declaration names.
struct TemplateField
{
    FieldSchemaData field;
    QString file;
};

// What the files say about one table, merged. Its declarations may be spread over several files:
// attributes and fields must agree where they repeat, and rows add up.
struct TemplateTable
{
    QString name;
    QString nameSpace;
    QString fullName;
    // Table attributes with the file that first declared each.
    QHash<QString, QPair<JsonValue, QString>> attributes;
    // In order of first declaration. `fieldIndex` holds positions in this list, so fields are only
    // appended. The schema's positions can differ, as schemaOf may put a key in front.
    std::vector<TemplateField> fields;
    // Each field's index in `fields` by its name.
    FoldedNameIndex fieldIndex;
    std::vector<TemplateRow> rows;
};

// Filled during NUXTemplate::load and then held as const by the handles, whose copies share one
// instance.
struct TemplateData
{
    // Absolute paths in the order the files were entered, so an including file stands before what
    // it brings in. `titles` grows in step with this list.
    QStringList files;
    // Per file of `files`, the titles its tables give.
    std::vector<QList<QPair<QString, QString>>> titles;
    // In order of first declaration. `schemas` and the databases built from them are matched to
    // this list by position, so the order has to be the same in all of them.
    std::vector<TemplateTable> tables;
    // Made once at load and shared by every model of the template (never changed after that):
    // each job model would otherwise hold a copy of the whole schema.
    std::vector<std::shared_ptr<TableSchemaData>> schemas;
    // The rows as the template's files give them, made once; each model starts as a copy.
    std::shared_ptr<ModelData> model;
};

} // namespace NUXPrivate

namespace {

// The prefix is also how buildModel recognizes an error that already names its file, so the two
// texts must change together.
[[noreturn]] void fail(const QString& file, const QString& what)
{
    throw MRWException(QStringLiteral("Template [%1]: %2").arg(file, what));
}

// In the helpers below `where` is a callable that puts into words where the value stands; it is
// called only for an error, so that a template that is right builds none of those texts.

template<class Where, size_t... Sizes>
void checkKeys(const QString& file, const Where& where, const JsonValue& object,
    const char (&... allowed)[Sizes])
{
    for (size_t i = 0; i < object.memberCount(); ++i) {
        const QString& key = object.keyAt(i);
        // `Sizes` counts the closing zero of each literal, hence the minus one: "rows" has size 5
        // and length 4.
        const bool known = (isKey(key, QLatin1String(allowed, int(Sizes - 1))) || ...);
        if (!known)
            fail(file, QStringLiteral("%1: unknown key [%2]").arg(where(), key));
    }
}

// Also turns away an absent key, since an undefined value is not a string. This is what makes a
// "name" required.
template<class Where>
QString textOf(const QString& file, const Where& where, const JsonValue& value)
{
    if (!value.isString())
        fail(file, QStringLiteral("%1 must be a text").arg(where()));
    return value.toString();
}

// Only an absent key gives the fallback; a null or a number is an error.
template<class Where>
bool boolOf(const QString& file, const Where& where, const JsonValue& value, bool fallback)
{
    if (value.isUndefined())
        return fallback;
    if (!value.isBool())
        fail(file, QStringLiteral("%1 must be true or false").arg(where()));
    return value.toBool();
}

// Takes a code by its number or by its name and returns the number: for a field's kind, 2, "data"
// and "Data" all give 2.
template<class Where>
int codeOf(const QString& file, const Where& where, const JsonValue& value,
    std::initializer_list<std::pair<const char*, int>> names)
{
    if (value.isNumber()) {
        const double d = value.toDouble();
        for (const auto& name : names)
            if (d == name.second)
                return name.second;
    } else if (value.isString()) {
        const QString& text = value.toString();
        for (const auto& name : names) // the names differ in more than case
            if (text == QLatin1String(name.first))
                return name.second;
        for (const auto& name : names)
            if (text.compare(QLatin1String(name.first), Qt::CaseInsensitive) == 0)
                return name.second;
    }
    // Reached alike by an unlisted number, an unknown name and a value of another type; the error
    // lists the choices.
    QStringList allowed;
    for (const auto& name : names)
        allowed << QStringLiteral("%1 (%2)").arg(QLatin1String(name.first)).arg(name.second);
    fail(file,
        QStringLiteral("%1 must be one of %2").arg(where(), allowed.join(QStringLiteral(", "))));
}

template<class Where>
QVariant jsonScalar(const QString& file, const Where& where, const JsonValue& value)
{
    switch (value.type()) {
    case JsonValue::Type::Null:
        return QVariant();
    case JsonValue::Type::Bool:
        return QVariant(value.toBool());
    case JsonValue::Type::Number: {
        const double d = value.toDouble();
        // JSON has a single number type, so whole numbers are told apart here: 3.0 goes on as the
        // integer 3, while 2.5 stays a double. Below 9e15 a double holds whole numbers exactly and
        // the cast cannot overflow; larger ones stay doubles.
        if (d == std::floor(d) && std::fabs(d) < 9e15)
            return QVariant(qlonglong(d));
        return QVariant(d);
    }
    case JsonValue::Type::String:
        return QVariant(value.toString());
    // Arrays, objects and undefined values end here.
    default:
        fail(file, QStringLiteral("%1 must be a text, a number, true, false or null").arg(where()));
    }
}

// Reads one field object in an order that matters: the name first, because the error texts quote
// it, and the default only after kind, type and nullability, because its conversion depends on
// them.
FieldSchemaData parseField(const QString& file, const QString& table, const JsonValue& value)
{
    if (!value.isObject())
        fail(file, QStringLiteral("table [%1]: every field must be an object").arg(table));
    const JsonValue& o = value;
    FieldSchemaData f;
    f.name = textOf(
        file, [&] { return QStringLiteral("table [%1]: a field's \"name\"").arg(table); },
        o.value(QLatin1String("name")));
    const auto where = [&] { return QStringLiteral("table [%1], field [%2]").arg(table, f.name); };
    // Makes a place text with a suffix. The lambdas refer to `where` and `f`, so they may not
    // outlive this call.
    const auto at = [&](const char* what) {
        return [&where, what] { return where() + QLatin1String(what); };
    };
    checkKeys(file, where, o, "name", "kind", "type", "unicode", "nullable", "default", "index",
        "foreignKey", "derived");
    // Read before "kind", so that a foreign key gets its kind without saying so, while an explicit
    // "kind" still overrides it.
    const JsonValue& fk = o.value(QLatin1String("foreignKey"));
    if (!fk.isUndefined()) {
        if (!fk.isObject())
            fail(file, where() + QStringLiteral(": \"foreignKey\" must be an object"));
        const JsonValue& k = fk;
        checkKeys(file, at(", foreignKey"), k, "table", "cascade");
        f.masterTable
            = textOf(file, at(": the foreign key's \"table\""), k.value(QLatin1String("table")));
        f.cascade = boolOf(file, at(": \"cascade\""), k.value(QLatin1String("cascade")), false);
        f.kind = nfkForeignKey;
    }
    if (o.contains(QLatin1String("kind")))
        f.kind = NUXFieldKind(codeOf(file, at(": \"kind\""), o.value(QLatin1String("kind")),
            {{"key", 0}, {"foreignKey", 1}, {"data", 2}, {"expression", 4}, {"calculated", 5},
                {"dataNull", 6}, {"lookup", 7}}));
    // The type has no fallback, unlike the flags below it.
    if (!o.contains(QLatin1String("type")))
        fail(file, where() + QStringLiteral(": \"type\" is missing"));
    f.type = NUXBaseDataType(codeOf(file, at(": \"type\""), o.value(QLatin1String("type")),
        {{"integer", 1}, {"float", 2}, {"text", 3}, {"boolean", 4}, {"currency", 5},
            {"variant", 8}}));
    f.unicode = boolOf(file, at(": \"unicode\""), o.value(QLatin1String("unicode")), true);
    f.nullable = boolOf(file, at(": \"nullable\""), o.value(QLatin1String("nullable")), true);
    f.indexed = boolOf(file, at(": \"index\""), o.value(QLatin1String("index")), false);
    if (o.contains(QLatin1String("default"))) {
        // toStored wants a schema and a field position, so the field stands alone in a temporary
        // schema, at index 0, with the table's name for the error texts. The default is kept in
        // stored form: 5 given for a text field becomes "5".
        TableSchemaData probe;
        probe.fullName = table;
        probe.fields.push_back(f);
        try {
            f.defaultValue = toStored(
                probe, 0, jsonScalar(file, at(": \"default\""), o.value(QLatin1String("default"))));
        } catch (const MRWException& e) {
            fail(file, QStringLiteral("the default: %1").arg(e.message()));
        }
    }
    const JsonValue& derived = o.value(QLatin1String("derived"));
    if (!derived.isUndefined()) {
        if (!derived.isObject())
            fail(file, where() + QStringLiteral(": \"derived\" must be an object"));
        const JsonValue& r = derived;
        // Inside "derived" all four keys are required, because textOf refuses an absent one; an
        // empty text passes.
        checkKeys(file, at(", derived"), r, "rule", "expression", "unit", "precision");
        f.derived.rule = textOf(file, at(": the derived \"rule\""), r.value(QLatin1String("rule")));
        f.derived.expression = textOf(
            file, at(": the derived \"expression\""), r.value(QLatin1String("expression")));
        f.derived.unit = textOf(file, at(": the derived \"unit\""), r.value(QLatin1String("unit")));
        f.derived.precision
            = textOf(file, at(": the derived \"precision\""), r.value(QLatin1String("precision")));
    }
    return f;
}

// Reads a template file and its includes into the TemplateData it is given. A loader serves one
// top-level load: after an exception its stack still holds the files that were open.
class Loader
{
public:
    explicit Loader(TemplateData& data)
        : m_data(data)
    { }

    // Calls itself for each include before it reads its own tables, so a file adds to tables that
    // its includes have already declared. If A includes B, `files` is A, B, but B's tables come
    // before A's.
    void load(const QString& path)
    {
        const QString file = QFileInfo(path).absoluteFilePath();
        // Has to precede the check below: a file still being read is in `files` too, so a cycle
        // would pass there as already loaded.
        if (m_stack.contains(file))
            fail(file,
                QStringLiteral("the includes form a cycle: %1")
                    .arg((m_stack + QStringList {file}).join(QStringLiteral(" -> "))));
        // A file reached through two different includes counts once; a second reading would double
        // its rows.
        if (m_data.files.contains(file))
            return;
        m_data.files << file;
        m_data.titles.emplace_back();
        // An index and not a reference, since nested loads add to the vector and may move its
        // elements.
        const size_t fileIndex = m_data.titles.size() - 1;
        m_stack << file;
        const JsonValue root = readJson(file);
        checkKeys(
            file, [] { return QStringLiteral("the top level"); }, root, "include", "tables",
            "comment");
        const JsonValue& include = root.value(QLatin1String("include"));
        if (!include.isUndefined()) {
            if (!include.isArray())
                fail(file, QStringLiteral("\"include\" must be a list of file names"));
            for (const JsonValue& name : include.items()) {
                const QString relative = textOf(
                    file, [] { return QStringLiteral("an included file name"); }, name);
                // A relative name is taken from the including file's directory, not from the
                // working directory.
                load(QFileInfo(file).dir().absoluteFilePath(relative));
            }
        }
        const JsonValue& tables = root.value(QLatin1String("tables"));
        if (!tables.isUndefined()) {
            if (!tables.isArray())
                fail(file, QStringLiteral("\"tables\" must be a list"));
            for (const JsonValue& table : tables.items())
                addTable(file, fileIndex, table);
        }
        m_stack.removeLast();
    }

private:
    // Tries parsePlainJsonObject first. When that declines, Qt's parser decides, and its error
    // offset gives the place for the message.
    static JsonValue readJson(const QString& file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            fail(file, QStringLiteral("cannot be read: %1").arg(f.errorString()));
        const QByteArray bytes = f.readAll();
        JsonValue plain;
        if (parsePlainJsonObject(bytes, plain))
            return plain;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError) {
            const QByteArray before = bytes.left(error.offset);
            const int line = before.count('\n') + 1;
            const int column = error.offset - (before.lastIndexOf('\n') + 1) + 1;
            fail(file,
                QStringLiteral("line %1, column %2: %3")
                    .arg(line)
                    .arg(column)
                    .arg(error.errorString()));
        }
        if (!document.isObject())
            fail(file, QStringLiteral("the top level must be an object"));
        return JsonValue::fromQt(document.object());
    }

    // Merges one declaration into the table of that full name, which is added if it is new.
    void addTable(const QString& file, size_t fileIndex, const JsonValue& value)
    {
        if (!value.isObject())
            fail(file, QStringLiteral("every table must be an object"));
        const JsonValue& o = value;
        const QString name = textOf(
            file, [] { return QStringLiteral("a table's \"name\""); },
            o.value(QLatin1String("name")));
        const QString nameSpace = o.contains(QLatin1String("namespace"))
            ? textOf(
                file, [&] { return QStringLiteral("table [%1]: \"namespace\"").arg(name); },
                o.value(QLatin1String("namespace")))
            : QString();
        const QString fullName = makeFullName(nameSpace, name);
        checkKeys(
            file, [&] { return QStringLiteral("table [%1]").arg(fullName); }, o, "name",
            "namespace", "primaryKey", "tableKind", "mode", "alone", "fields", "rows", "comment",
            "title");
        // Titles go to the file's own list and stay out of the merge, so two files may title one
        // table differently.
        const QString& title = o.value(QLatin1String("title")).toString();
        if (!title.isEmpty() && !name.isEmpty())
            m_data.titles[fileIndex].append(qMakePair(fullName, title));
        // For a known name emplace changes nothing and returns the existing entry, so the index is
        // right in both cases. The spelling of the first declaration stays.
        const auto known = m_tableIndex.emplace(fullName, m_data.tables.size());
        if (known.second)
            m_data.tables.push_back(TemplateTable {name, nameSpace, fullName, {}, {}, {}, {}});
        // Points into the vector, which holds as long as nothing below adds a table.
        TemplateTable* table = &m_data.tables[known.first->second];
        // A declaration may leave out an attribute or repeat it, but not change it. Values are
        // kept as read here; schemaOf checks their types.
        for (const char* attribute : {"primaryKey", "tableKind", "mode", "alone"}) {
            const JsonValue& v = o.value(QLatin1String(attribute));
            if (v.isUndefined())
                continue;
            const auto earlier = table->attributes.constFind(QLatin1String(attribute));
            if (earlier != table->attributes.constEnd() && earlier->first != v)
                fail(file,
                    QStringLiteral("table [%1]: \"%2\" differs from its declaration in [%3]")
                        .arg(fullName, QLatin1String(attribute), earlier->second));
            table->attributes.insert(QLatin1String(attribute), qMakePair(v, file));
        }
        const JsonValue& fields = o.value(QLatin1String("fields"));
        if (!fields.isUndefined()) {
            if (!fields.isArray())
                fail(file, QStringLiteral("table [%1]: \"fields\" must be a list").arg(fullName));
            for (const JsonValue& f : fields.items())
                addField(file, *table, parseField(file, fullName, f));
        }
        const JsonValue& rows = o.value(QLatin1String("rows"));
        if (!rows.isUndefined()) {
            if (!rows.isArray())
                fail(file, QStringLiteral("table [%1]: \"rows\" must be a list").arg(fullName));
            int index = 0;
            for (const JsonValue& row : rows.items()) {
                if (!row.isObject())
                    fail(file,
                        QStringLiteral("table [%1], row %2: a row must be an object")
                            .arg(fullName)
                            .arg(index));
                table->rows.push_back(TemplateRow {row, file, index++});
            }
        }
    }

    // A repeated field that equals the first is dropped, so a file can restate the fields it
    // relies on. Equality is that of FieldSchemaData, which ignores case in names, and the first
    // spelling stays.
    static void addField(const QString& file, TemplateTable& table, const FieldSchemaData& field)
    {
        const auto known = table.fieldIndex.emplace(field.name, table.fields.size());
        if (!known.second) {
            const TemplateField& existing = table.fields[known.first->second];
            if (!(existing.field == field))
                fail(file,
                    QStringLiteral("table [%1], field [%2]: differs from its declaration in [%3]")
                        .arg(table.fullName, field.name, existing.file));
            return;
        }
        table.fields.push_back(TemplateField {field, file});
    }

    TemplateData& m_data;
    // The files being read at this moment, outermost first; the cycle error prints them as the
    // path.
    QStringList m_stack;
    // Each table's index in the data's tables by its full name.
    FoldedNameIndex m_tableIndex;
};

// Makes the final schema of a merged table. It checks the attribute types that addTable left open
// and fills in what no file declared.
std::shared_ptr<TableSchemaData> schemaOf(const TemplateTable& table)
{
    auto schema = std::make_shared<TableSchemaData>();
    schema->name = table.name;
    schema->nameSpace = table.nameSpace;
    schema->fullName = table.fullName;
    // Stands for an attribute that no file gives: its value is undefined, which the readers below
    // treat as absent.
    static const QPair<JsonValue, QString> undeclared;
    const auto attribute = [&](const char* name) -> const QPair<JsonValue, QString>& {
        const auto it = table.attributes.constFind(QLatin1String(name));
        return it == table.attributes.constEnd() ? undeclared : *it;
    };
    const auto number = [&](const char* name, int fallback) {
        const auto& a = attribute(name);
        if (a.first.isUndefined())
            return fallback;
        // Compared with its floor, so 2.0 passes and 2.5 does not.
        if (!a.first.isNumber() || a.first.toDouble() != std::floor(a.first.toDouble()))
            fail(a.second,
                QStringLiteral("table [%1]: \"%2\" must be an integer")
                    .arg(table.fullName, QLatin1String(name)));
        return a.first.toInt();
    };
    // Without a declared key name the schema keeps the one it was constructed with.
    if (!attribute("primaryKey").first.isUndefined())
        schema->primaryKey = textOf(
            attribute("primaryKey").second,
            [&] { return QStringLiteral("table [%1]: \"primaryKey\"").arg(table.fullName); },
            attribute("primaryKey").first);
    schema->tableKind = number("tableKind", 0);
    schema->mode = number("mode", 2);
    schema->alone = boolOf(
        attribute("alone").second,
        [&] { return QStringLiteral("table [%1]: \"alone\"").arg(table.fullName); },
        attribute("alone").first, false);
    bool hasKey = false;
    for (const TemplateField& f : table.fields) {
        schema->fields.push_back(f.field);
        hasKey = hasKey || sameFolded(f.field.name, schema->primaryKey);
    }
    // A table that declares no field for its key gets one in front, an integer that cannot be
    // NULL. This moves the declared fields up by one, which is why row keys are looked up through
    // the schema and not through `fieldIndex`.
    if (!hasKey) {
        FieldSchemaData key;
        key.name = schema->primaryKey;
        key.kind = nfkKey;
        key.type = nbtInteger;
        key.nullable = false;
        schema->fields.insert(schema->fields.begin(), key);
    }
    return schema;
}

// Builds tables over the shared schemas, once for the template's own model and again for each
// model made from it. A fault found here concerns the set of tables as a whole, so it is reported
// under the first file.
std::shared_ptr<DatabaseData> buildTables(const TemplateData& data)
{
    try {
        return buildDatabase(QStringLiteral("BusinessDB"), data.schemas);
    } catch (const MRWException& e) {
        fail(data.files.value(0), e.message());
    }
}

// The template's model from its files: every row's values converted and written as the fields
// take them, so that a fault shows at load.
std::shared_ptr<ModelData> buildModel(const TemplateData& data)
{
    std::shared_ptr<DatabaseData> database = buildTables(data);
    auto model = newModelData(HWOEngine::defaultEngine());
    replaceContent(*model, {database});
    for (size_t t = 0; t < data.tables.size(); ++t) {
        // The positions match because the schemas were made from `data.tables` in order, and the
        // database from the schemas.
        TableData& table = *database->tables[t];
        const TableSchemaData& schema = *table.schema;
        for (const TemplateRow& row : data.tables[t].rows) {
            const auto where = [&] {
                return QStringLiteral("table [%1], row %2").arg(schema.fullName).arg(row.index);
            };
            // Each name looked up once: the passes below go over the fields, not the names.
            std::vector<std::pair<int, size_t>> given;
            for (size_t i = 0; i < row.values.memberCount(); ++i) {
                const QString& key = row.values.keyAt(i);
                const int field = schema.findField(key);
                if (field < 0)
                    fail(row.file,
                        QStringLiteral("%1: the table has no field [%2]").arg(where(), key));
                given.emplace_back(field, i);
            }
            // Stable, so that when two keys name the same field, the one later in the file is also
            // written later.
            std::stable_sort(given.begin(), given.end(),
                [](const auto& a, const auto& b) { return a.first < b.first; });
            try {
                RowPtr record = newRow(table);
                // Declared order, derived fields last, so that a value given for a derived field
                // is the one that stays.
                for (int pass = 0; pass < 2; ++pass) {
                    for (const auto& [f, member] : given) {
                        // Pass 0 takes the plain fields and pass 1 the derived ones: with 0, 3 and
                        // 5 given and 3 derived, the order is 0, 5, 3.
                        if (schema.fields[size_t(f)].isDerived() != (pass == 1))
                            continue;
                        storeValue(record, f,
                            FieldValue::fromStored(toStored(schema, f,
                                jsonScalar(row.file, where, row.values.valueAt(member)))),
                            WriteMode::User);
                    }
                }
                // The row joins the table only after all its values were taken.
                appendRow(table, record);
            } catch (const MRWException& e) {
                // Errors from jsonScalar went through fail and already name the file and row; the
                // others get both added here.
                if (e.message().startsWith(QLatin1String("Template [")))
                    throw;
                fail(row.file, QStringLiteral("%1: %2").arg(where(), e.message()));
            }
        }
    }
    return model;
}

// A fresh model that holds what the template's model holds: its rows copied value by value,
// with their ids, in their order.
NUXModel copyOf(const TemplateData& data)
{
    // Built from the same schemas in the same order as the template's model, so the tables pair up
    // by position.
    std::shared_ptr<DatabaseData> database = buildTables(data);
    auto model = newModelData(HWOEngine::defaultEngine());
    replaceContent(*model, {database});
    // buildModel gives the template's model a single database.
    const DatabaseData& source = *data.model->databases[0];
    for (size_t t = 0; t < source.tables.size(); ++t) {
        TableData& table = *database->tables[t];
        for (const RowPtr& row : source.tables[t]->rows) {
            RowPtr copy = copyRow(table, *row);
            // Rows keep the template's ids, so a template row has the same id in each model made
            // from it.
            copy->id = row->id;
            appendRow(table, copy);
        }
        // The copy continues numbering where the template does: if the template's next id is 8,
        // the copy's is at least 8, even where its rows alone would give less.
        table.nextId = std::max(table.nextId, source.tables[t]->nextId);
    }
    return Access::model(model);
}

} // namespace

NUXTemplate::NUXTemplate() = default;

NUXTemplate::NUXTemplate(std::shared_ptr<const TemplateData> data)
    : d(std::move(data))
{ }

// A default-made handle is null, and the other instance methods throw on it.
bool NUXTemplate::isNull() const { return !d; }

// The schemas are made only after the whole include tree is read, since a later file may still add
// fields to an earlier table; buildModel then needs them complete.
NUXTemplate NUXTemplate::load(const QString& path)
{
    auto data = std::make_shared<TemplateData>();
    Loader(*data).load(path);
    for (const TemplateTable& table : data->tables)
        data->schemas.push_back(schemaOf(table));
    data->model = buildModel(*data); // every fault shows now, not at the first use
    return NUXTemplate(data);
}

NUXModel NUXTemplate::createModel() const
{
    if (!d)
        throw MRWException(QStringLiteral("NUXTemplate::createModel: the handle is null"));
    return copyOf(*d);
}

void NUXTemplate::prepareModelFiles() const
{
    if (!d)
        throw MRWException(QStringLiteral("NUXTemplate::prepareModelFiles: the handle is null"));
    // Qualified, because the member of the same name would hide the function.
    NUXPrivate::prepareModelFiles(*d->model);
}

QList<QPair<QString, QString>> NUXTemplate::tableTitles() const
{
    if (!d)
        throw MRWException(QStringLiteral("NUXTemplate::tableTitles: the handle is null"));
    // Nothing is merged here: a table titled in two files appears twice.
    QList<QPair<QString, QString>> titles;
    for (const auto& file : d->titles)
        titles += file;
    return titles;
}

QStringList NUXTemplate::files() const
{
    if (!d)
        throw MRWException(QStringLiteral("NUXTemplate::files: the handle is null"));
    return d->files;
}

// Reads and converts the files anew at each call; to make several models, keep the loaded
// template.
NUXModel NUXTemplate::createModel(const QString& path) { return load(path).createModel(); }
