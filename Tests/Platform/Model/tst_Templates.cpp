/*
 * Checks that JSON templates load into models, that faulty templates are reported with the file
 * and the cause, and that the fast JSON reader agrees with Qt. A path goes to NUXTemplate::load,
 * and createModel then builds models whose tables, rows and foreign keys are read back through
 * handles. The JSON test skips templates and feeds raw text to parsePlainJsonObject, with
 * QJsonDocument as the reference. The fault and name lookup tests write their own small templates
 * into a temporary directory, while the others read existing template files.
 */
#include "ModelTestSupport.h"
#include "NUXJson.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <thread>

namespace {

TEST(Templates, IncludedFilesAndMergedTablesMakeOneModel)
{
    const NUXTemplate sample = NUXTemplate::load(sampleTemplatePath());
    // Fatal, because the next two checks index into the list. Its order is part of the
    // expectation: measures.json comes ahead of base.json.
    ASSERT_EQ(sample.files().size(), 2);
    EXPECT_TRUE(sample.files()[0].endsWith(QStringLiteral("measures.json")));
    EXPECT_TRUE(sample.files()[1].endsWith(QStringLiteral("base.json")));
    const NUXModel model = sample.createModel();
    const NUXTableSchema option = table(model, QStringLiteral("Option")).tableSchema();
    // Names are gathered in schema order and compared as a list, so a field that moves fails the
    // test just as a missing one does.
    QStringList fields;
    for (int i = 0; i < option.fieldCount(); ++i)
        fields << option.field(i).fieldName();
    EXPECT_EQ(fields,
        QStringList({QStringLiteral("ID"), QStringLiteral("CityName"), QStringLiteral("IsOwner"),
            QStringLiteral("BQItemRateHyper")}));
    EXPECT_EQ(table(model, QStringLiteral("BidNode")).recordCount(), 4);
    EXPECT_EQ(model[0].tables().count(), 9);
    // Each model is a fresh copy.
    const NUXModel other = sample.createModel();
    // The handles returned here refer to the data of the model, so writing through a temporary
    // record changes that model itself.
    table(other, QStringLiteral("BidNode"))[0].setAsString(
        QStringLiteral("NodeName"), QStringLiteral("changed"));
    EXPECT_EQ(table(model, QStringLiteral("BidNode"))[0].asString(QStringLiteral("NodeName")),
        QStringLiteral("Project"));
    // The static shortcut must equal load followed by createModel. It runs after the other copy
    // was changed, so it would also notice a change that leaked into the template or the first
    // model.
    EXPECT_MODELS_EQUAL(NUXTemplate::createModel(sampleTemplatePath()), model);
}

// The models of one template share its schema: each still stands alone, outlives the template
// and the other models, and finds its fields and foreign keys as a model of its own would.
TEST(Templates, ModelsOfOneTemplateStandAlone)
{
    // Declared outside the block so that both models are still there when the template is
    // destroyed at its closing brace.
    NUXModel first;
    NUXModel second;
    {
        const NUXTemplate sample = NUXTemplate::load(sampleTemplatePath());
        first = sample.createModel();
        second = sample.createModel();
    }
    const NUXTable items = table(first, QStringLiteral("CSXM:MeasureItem"));
    const NUXRecord row = items.findByID(2);
    // The field is written as "code" and read below as "CODE" and "Code", so the lookup by name
    // has to ignore case.
    row.setAsString(QStringLiteral("code"), QStringLiteral("A"));
    first = NUXModel(); // the table handle keeps its model
    const NUXTable others = table(second, QStringLiteral("CSXM:MeasureItem"));
    // Still the value from the template: the write to row 2 of the first model must not show in
    // the second, although both share a schema.
    EXPECT_EQ(others.findByID(2).asString(QStringLiteral("CODE")), QStringLiteral("1.1"));
    EXPECT_EQ(row.asString(QStringLiteral("Code")), QStringLiteral("A"));
    EXPECT_EQ(others.findByID(2).masterRecord(QStringLiteral("~PID")), others.findByID(1));
    // The key has to resolve to a master table after the template is gone; here the table is its
    // own master, since PID links rows of the same table.
    EXPECT_EQ(NUXForeignKeyFieldSchema(others.tableSchema().findField(QStringLiteral("PID")))
                  .masterTableSchema()
                  .fullName(),
        QStringLiteral("CSXM:MeasureItem"));
    // From here the second model too is kept only by a table handle.
    second = NUXModel();
    // Row 2 hangs under row 1 through PID, so deleting row 1 removes both here, while the other
    // model keeps its row 2.
    items.findByID(1).Delete(); // the cascade of the first model only
    EXPECT_TRUE(items.findByID(2).isNull());
    EXPECT_EQ(others.findByID(2).asString(QStringLiteral("Code")), QStringLiteral("1.1"));
}

// The plain parser reads what it takes as Qt's parser does (values, numbers, key order) and
// leaves to Qt whatever Qt might read otherwise.
TEST(TemplateJson, PlainParserReadsAsQtOrLeavesTheFileToQt)
{
    using NUXPrivate::JsonValue;
    // Reference reading. For text that Qt rejects, object() is empty, so the result means
    // something only for valid input.
    const auto qtValue = [](const QByteArray& text) {
        return JsonValue::fromQt(QJsonDocument::fromJson(text).object());
    };
    // Accepted input: unsorted keys, keys that differ only in case, multi-byte UTF-8, escapes,
    // deep nesting and an integer of 18 digits.
    const QByteArray taken[] = {
        R"({})",
        R"( {"b": 1, "a": 2, "B": [true, false, null], "_": {}, "ab": [], "c": {"z": 1, "y": "x"}} )",
        "{\"\xe4\xb8\xad\": \"\xe5\x88\x86\xe9\x83\xa8\", \"\xc3\xa9\": 1, \"\xef\xbc\xa1\": 2}",
        R"({"n": [0, -0, 1.0, 1e0, -2.5, 0.1, 1.23456789012345678, 1e-7, 2.5E+3, 123456789012345678]})",
        R"({"s": "a\"b\\c\/d\b\f\n\r\t\u00e9\u4e2d\u0001", "long": "abcdefghijklmnopqrstuvwxyz0123456789"})",
        "{\"nested\": [[[{\"a\": [1, {\"b\": \"c\"}]}]]],\r\n\t\"k\": \"v\"}",
    };
    for (const QByteArray& text : taken) {
        JsonValue plain;
        // Fatal, so that a refused text does not go on to compare a value that was never filled.
        ASSERT_TRUE(NUXPrivate::parsePlainJsonObject(text, plain)) << text.constData();
        const JsonValue qt = qtValue(text);
        EXPECT_TRUE(plain == qt) << text.constData();
        // The loop below uses one index for both values, so the counts have to match first.
        ASSERT_EQ(plain.memberCount(), qt.memberCount());
        for (size_t i = 0; i < plain.memberCount(); ++i)
            EXPECT_EQ(plain.keyAt(i), qt.keyAt(i)) << text.constData();
    }
    // Refusal does not mean invalid JSON: duplicate keys, surrogate pairs and a 19-digit integer
    // are refused as well. 1e400 exceeds the range of a double, and 9.3e18 lies above the largest
    // signed 64-bit integer, about 9.22e18. The last entry nests 100 arrays, so depth is limited
    // too.
    const QByteArray left[] = {
        "",
        "[]",
        "{} x",
        "{\"a\": 1,}",
        "{\"a\": 1, \"a\": 2}",
        "\xef\xbb\xbf{}",
        "{\"k\": \"\xf0\x9f\x98\x80\"}",
        "{\"k\": \"\xc3\"}",
        "{\"k\": \"\xed\xa0\x80\"}",
        "{\"k\": \"\xef\xbf\xbe\"}",
        R"({"k": "\ud83d\ude00"})",
        R"({"k": "\u0000"})",
        "{\"k\": \"a\tb\"}",
        R"({"n": 01})",
        R"({"n": 1e400})",
        R"({"n": 1234567890123456789})",
        R"({"n": 9.3e18})",
        R"({"n": .5})",
        R"({"n": tru})",
        QByteArray(100, '[').prepend("{\"a\": ").append(QByteArray(100, ']')).append('}'),
    };
    for (const QByteArray& text : left) {
        JsonValue plain;
        EXPECT_FALSE(NUXPrivate::parsePlainJsonObject(text, plain)) << text.constData();
    }
    // Numbers compare as QJsonValue compares them: a whole number as an integer.
    const JsonValue numbers = qtValue(
        R"({"a": 1, "b": 1.0, "c": 1.5, "d": 9007199254740993, "e": 9007199254740992.0})");
    JsonValue plain;
    ASSERT_TRUE(NUXPrivate::parsePlainJsonObject(
        R"({"a": 1, "b": 1.0, "c": 1.5, "d": 9007199254740993, "e": 9007199254740992.0})", plain));
    // The cast gives both pointers the same type; without it the braced list would mix const and
    // non-const pointers and not compile.
    for (const JsonValue* v : {&numbers, static_cast<const JsonValue*>(&plain)}) {
        EXPECT_TRUE(v->value(QLatin1String("a")) == v->value(QLatin1String("b")));
        EXPECT_FALSE(v->value(QLatin1String("a")) == v->value(QLatin1String("c")));
        // 9007199254740993 is 2^53 + 1, which a double rounds to 2^53. The two differ only if the
        // integer was kept exactly.
        EXPECT_FALSE(v->value(QLatin1String("d")) == v->value(QLatin1String("e")));
        EXPECT_EQ(v->value(QLatin1String("b")).toInt(), 1);
        // 1.5 is not a whole number, so toInt gives its default 0 instead of truncating to 1.
        EXPECT_EQ(v->value(QLatin1String("c")).toInt(), 0);
    }
}

// The import loads its job and its project template at once on two threads; each template's
// models and files come out as when the templates load one after the other.
TEST(Templates, TwoTemplatesLoadOnTwoThreadsAtOnce)
{
    const QString paths[] = {
        QStringLiteral(TENDERINTAKE_SOURCE_DIR "/Platform/Host/templates/TaiZhou/job.json"),
        QStringLiteral(TENDERINTAKE_SOURCE_DIR "/Platform/Host/templates/TaiZhou/project.json"),
    };
    // Runs the whole path from file to saved bytes, so any difference in schema, rows or prepared
    // files shows up in one comparison.
    const auto fileOf = [](const QString& path) {
        const NUXTemplate loaded = NUXTemplate::load(path);
        loaded.prepareModelFiles();
        return NUXModelPersistent(loaded.createModel()).saveToBytes();
    };
    // The baseline is made before any second thread starts.
    const QByteArray alone[] = {fileOf(paths[0]), fileOf(paths[1])};
    // Repeated because the threads may interleave differently each time.
    for (int round = 0; round < 3; ++round) {
        QByteArray together[2];
        // Each thread writes its own array element, so the results need no lock.
        std::thread other([&] { together[1] = fileOf(paths[1]); });
        together[0] = fileOf(paths[0]);
        // The join must come before the comparisons: it makes the other thread's result visible,
        // and a std::thread destroyed while joinable ends the process.
        other.join();
        EXPECT_EQ(together[0], alone[0]);
        EXPECT_EQ(together[1], alone[1]);
    }
}

// Gives each test its own empty directory, which is removed together with the fixture.
class TemplateFaults : public ::testing::Test
{
protected:
    // Returns an absolute path, which the tests look for in the messages. The file object closes
    // on return, so the text is on disk before the caller loads it.
    QString write(const QString& name, const QByteArray& text)
    {
        QFile file(dir.filePath(name));
        // Not an ASSERT, since those need a function that returns void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return QDir(dir.path()).absoluteFilePath(name);
    }

    QTemporaryDir dir;
};

TEST_F(TemplateFaults, EveryFaultNamesTheFileAndWhatIsWrong)
{
    const QString a = write(QStringLiteral("a.json"),
        R"({"tables": [{"name": "T", "fields": [{"name": "F", "type": "integer"}]}]})");
    // Declares the included field again in lower case and with another type. Names match without
    // case, so this is a conflict and not a second table.
    const QString conflict = write(QStringLiteral("conflict.json"),
        R"({"include": ["a.json"], "tables": [{"name": "t", "fields": [{"name": "f", "type": "text"}]}]})");
    // The allowed counterpart: type 1 is the same as "integer", so the repeated field agrees and
    // the table just gains a row.
    const QString same = write(QStringLiteral("same.json"),
        R"({"include": ["a.json"], "tables": [{"name": "T", "fields": [{"name": "F", "type": 1}], "rows": [{"F": 3}]}]})");
    const QString cycle = write(QStringLiteral("cycle.json"), R"({"include": ["cycle2.json"]})");
    write(QStringLiteral("cycle2.json"), R"({"include": ["cycle.json"]})");
    // The doubled comma stands on the third line, which the message has to report.
    const QString syntax = write(
        QStringLiteral("syntax.json"), "{\n  \"tables\": [\n    {\"name\": \"T\",,}\n  ]\n}");
    // The misspelt key is deliberate.
    const QString unknownKey
        = write(QStringLiteral("key.json"), R"({"tables": [{"name": "T", "feilds": []}]})");
    // Rows are counted from 0, so the fault in the second row is reported as row 1.
    const QString unknownField = write(QStringLiteral("row.json"),
        R"({"tables": [{"name": "T", "rows": [{"ID": 1}, {"Nope": 2}]}]})");
    const QString badValue = write(QStringLiteral("value.json"),
        R"({"tables": [{"name": "T", "fields": [{"name": "N", "type": "integer"}], "rows": [{"N": "abc"}]}]})");
    const QString badMaster = write(QStringLiteral("master.json"),
        R"({"tables": [{"name": "T", "fields": [{"name": "PID", "type": "integer", "foreignKey": {"table": "Missing"}}]}]})");
    const QString badType = write(QStringLiteral("type.json"),
        R"({"tables": [{"name": "T", "fields": [{"name": "N", "type": "date"}]}]})");
    // None of the three named fields exists; the message is expected to name the expression field
    // E.
    const QString badRule = write(QStringLiteral("rule.json"),
        R"({"tables": [{"name": "T", "fields": [{"name": "Q", "type": "float", "derived": {"rule": "quantityPerUnit", "expression": "E", "unit": "U", "precision": "P"}}]}]})");
    const QString badKey = write(QStringLiteral("pk.json"),
        R"({"tables": [{"name": "T", "primaryKey": "Code", "fields": [{"name": "Code", "type": "text"}]}]})");
    // Here the clash is in an attribute of the table, not in a field.
    const QString badAttribute = write(QStringLiteral("attr.json"),
        R"({"include": ["pk2.json"], "tables": [{"name": "T", "primaryKey": "Key"}]})");
    write(QStringLiteral("pk2.json"), R"({"tables": [{"name": "T", "primaryKey": "ID"}]})");

    EXPECT_EQ(NUXTemplate::load(same)
                  .createModel()
                  .findTable(QStringLiteral("BusinessDB"), QStringLiteral("T"))
                  .recordCount(),
        1);
    // Each case pairs a path with fragments that must all occur in the message; their order is not
    // checked.
    const struct
    {
        QString path;
        QStringList expected;
    } cases[] = {
        {conflict,
            {conflict,
                QStringLiteral("table [T], field [f]: differs from its declaration in [") + a
                    + QLatin1Char(']')}},
        {cycle, {QStringLiteral("the includes form a cycle"), QStringLiteral("cycle2.json -> ")}},
        {syntax, {syntax, QStringLiteral("line 3, column")}},
        {unknownKey, {unknownKey, QStringLiteral("table [T]: unknown key [feilds]")}},
        {unknownField,
            {unknownField, QStringLiteral("table [T], row 1: the table has no field [Nope]")}},
        {badValue,
            {badValue, QStringLiteral("table [T], row 0"),
                QStringLiteral("[abc] is not a number")}},
        {badMaster, {badMaster, QStringLiteral("the master table [Missing] does not exist")}},
        {badType, {badType, QStringLiteral("field [N]: \"type\" must be one of")}},
        {badRule, {badRule, QStringLiteral("the derived rule names the missing field [E]")}},
        {badKey, {badKey, QStringLiteral("must be of kind 0 (key) and type 1 (integer)")}},
        {badAttribute,
            {badAttribute, QStringLiteral("\"primaryKey\" differs from its declaration in")}},
        {dir.filePath(QStringLiteral("missing.json")),
            {QStringLiteral("missing.json]: cannot be read")}},
    };
    for (const auto& c : cases) {
        const QString message = mrwMessage([&] { NUXTemplate::load(c.path); });
        for (const QString& part : c.expected)
            EXPECT_TRUE(message.contains(part))
                << message.toStdString() << "\n  lacks: " << part.toStdString();
    }
}

// Table names are found without case, whether static or made at run time, again and again
// (the static ones are cached per model); a plain name of two tables finds neither.
TEST_F(TemplateFaults, PlainNamesOfTwoTablesFindNeither)
{
    // T exists in namespaces A and B, U only in A.
    const QString path = write(QStringLiteral("two.json"),
        R"({"tables": [{"name": "T", "namespace": "A", "fields": [{"name": "F", "type": "text"}]},
                       {"name": "T", "namespace": "B", "fields": [{"name": "F", "type": "text"}]},
                       {"name": "U", "namespace": "A", "fields": [{"name": "F", "type": "text"}]}]})");
    const NUXModel model = NUXTemplate::createModel(path);
    const NUXDatabase db = model[0];
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(db.findTable(QStringLiteral("T")).isNull());
        EXPECT_TRUE(db.findTable(QString::fromLatin1("t")).isNull());
        // A namespace settles which T is meant, and the result carries the declared spelling.
        EXPECT_EQ(db.findTable(QStringLiteral("b:t")).fullName(), QStringLiteral("B:T"));
        EXPECT_EQ(db.findTable(QString::fromLatin1("A:T")).fullName(), QStringLiteral("A:T"));
        EXPECT_EQ(db.findTable(QStringLiteral("u")).fullName(), QStringLiteral("A:U"));
        EXPECT_EQ(db.findTable(QString::fromLatin1("U")).fullName(), QStringLiteral("A:U"));
        // A wrong namespace is not ignored, even though U alone would be unique.
        EXPECT_TRUE(db.findTable(QStringLiteral("C:U")).isNull());
        EXPECT_TRUE(db.findTable(QString()).isNull());
    }
}

} // namespace
