/*
 * Exercises the row layer of the data model through its public handles: finding tables and fields,
 * appending and removing rows, allocating ids, converting values to a field's type, looking up
 * through indexes, and following foreign keys. The tests start from a sample model that the
 * fixture builds afresh, so the literal ids in them refer to its rows and to what the test itself
 * has added. A row is created detached, filled, then joined to its table, where ids, indexes and
 * cascades begin to apply to it. Errors are checked by the message text they carry, while reports
 * about text that is no number arrive through an installed handler. The later tests drop handles
 * in varying orders to check what a row, a table or a read text still needs from its model.
 */
#include "ModelTestSupport.h"

#include <climits>
#include <limits>
#include <memory>

namespace {

// GoogleTest constructs a new fixture for each test, so a test may delete rows or drop the model
// without affecting the next. The sample rows used below are items 1, 2 and 3, norms 1 to 3, and
// titles 10 and 20. Item 2 hangs below item 1, both have title 10, and item 3 has title 20.
class Rows : public ::testing::Test
{
protected:
    // Has to stay the first member: members are initialised in declaration order, and the three
    // table handles below are looked up in this model.
    NUXModel model = sampleModel();
    NUXTable items = table(model, QStringLiteral("CSXM:MeasureItem"));
    NUXTable norms = table(model, QStringLiteral("CSXM:NormItem"));
    NUXTable titles = table(model, QStringLiteral("CSXM:MeasureItemTitle"));
};

TEST_F(Rows, TablesAreFoundByPlainOrFullNameWithoutCase)
{
    // Both the database name and the table name are given in the wrong case here, and the lookup
    // must still end at the same table the fixture holds.
    EXPECT_EQ(
        model.findTable(QStringLiteral("businessdb"), QStringLiteral("csxm:measureitem")), items);
    EXPECT_EQ(model[0].findTable(QStringLiteral("MeasureItem")), items);
    EXPECT_EQ(model[0].tables().find(QStringLiteral("CSXM:MeasureItem")), items);
    EXPECT_EQ(model[0].name(), QStringLiteral("BusinessDB"));
    EXPECT_TRUE(model.findTable(QStringLiteral("OtherDB"), QStringLiteral("BidNode")).isNull());
    // A prefix that does not match is a miss. The lookup must not fall back to the plain name
    // MeasureItem, which would find a table of another namespace.
    EXPECT_TRUE(model[0].findTable(QStringLiteral("FBFX:MeasureItem")).isNull());
    // The sample has one database, at index 0; an index past the end gives a null handle instead
    // of an error.
    EXPECT_TRUE(model[1].isNull());
    EXPECT_EQ(items.fullName(), QStringLiteral("CSXM:MeasureItem"));
    EXPECT_EQ(items.nameSpace(), QStringLiteral("CSXM"));
    EXPECT_EQ(items.name(), QStringLiteral("MeasureItem"));
    EXPECT_TRUE(items.isSelfName(QStringLiteral("measureitem")));
    EXPECT_TRUE(items.isSelfName(QStringLiteral("CSXM:MeasureItem")));
    EXPECT_FALSE(items.isSelfName(QStringLiteral("NormItem")));
    EXPECT_EQ(items.model(), model);
    EXPECT_EQ(table(model, QStringLiteral("BidNode")).tableSchema().primaryKey(),
        QStringLiteral("BidNodeID"));
}

// Names come as static constants, as texts made at run time and in any case; a run-time text
// freed and made again at the same address must not be taken for the name that address held
// before.
TEST_F(Rows, FieldNamesAreFoundWhateverTheirTextIsMadeOf)
{
    // The row stays detached for the whole test, which shows that field lookup needs the table's
    // schema and not a place in the table.
    const NUXRecord row = items.newRecord();
    row.setAsString(QStringLiteral("Code"), QStringLiteral("1.1"));
    row.setAsString(QStringLiteral("Unit"), QStringLiteral("m3"));
    for (int round = 0; round < 3; ++round) { // the second and third rounds hit the caches
        EXPECT_EQ(row.asString(QStringLiteral("CODE")), QStringLiteral("1.1"));
        EXPECT_EQ(row.asString(QStringLiteral("unit")), QStringLiteral("m3"));
        EXPECT_FALSE(row.findField(QStringLiteral("Nope")).isValid());
        // The handle reports the spelling the schema declares, whatever spelling was used to find
        // it.
        EXPECT_EQ(
            row.findField(QStringLiteral("precision")).fieldName(), QStringLiteral("Precision"));
        // The same constant on another table is that table's field or none.
        EXPECT_EQ(norms.newRecord().findField(QStringLiteral("Code")).fieldSchema().fieldIndex(),
            norms.tableSchema().findField(QStringLiteral("code")).fieldIndex());
        EXPECT_FALSE(norms.newRecord().findField(QStringLiteral("Unit")).isValid());
    }
    // Six names run in a cycle that mixes hits, other spellings and one miss. Code stands at both
    // ends, so the step from index 5 to index 0 looks up equal text twice in a row.
    const char* const names[] = {"Code", "Unit", "code", "UNIT", "Nope", "Code"};
    const char* const values[] = {"1.1", "m3", "1.1", "m3", nullptr, "1.1"};
    for (int i = 0; i < 60; ++i) {
        // The text is built anew in each pass and freed at its end, so the allocator may hand the
        // same address to the next name. Code and Unit have the same length, so only the
        // characters can tell them apart.
        const QString name = QString::fromLatin1(names[i % 6]);
        if (values[i % 6])
            EXPECT_EQ(row.asString(name), QString::fromLatin1(values[i % 6])) << names[i % 6];
        else
            EXPECT_FALSE(row.findField(name).isValid());
    }
    EXPECT_EQ(row.findField(QString::fromUtf8("QUANTITYexpr")).fieldName(),
        QStringLiteral("QuantityExpr"));
    // A text written to after it was looked up names something else; so may a text over data of
    // its owner's, at the same address.
    QString made = QString::fromLatin1("Code");
    EXPECT_EQ(row.asString(made), QStringLiteral("1.1"));
    // Four characters replace four, so a text that shares its buffer with nobody can be changed in
    // place. A cache keyed on address and length alone would still answer with Code here.
    made.replace(0, 4, QStringLiteral("Unit"));
    EXPECT_EQ(row.asString(made), QStringLiteral("m3"));
    QChar buffer[] = {QLatin1Char('C'), QLatin1Char('o'), QLatin1Char('d'), QLatin1Char('e')};
    // fromRawData does not copy: the string refers to buffer itself, so buffer has to outlive it
    // and the loop below changes what the string says without any call on the string.
    const QString raw = QString::fromRawData(buffer, 4);
    EXPECT_EQ(row.asString(raw), QStringLiteral("1.1"));
    for (int i = 0; i < 4; ++i)
        buffer[i] = QLatin1Char("Unit"[i]);
    EXPECT_EQ(row.asString(raw), QStringLiteral("m3"));
    // A null or empty name is an ordinary miss for findField and gives an invalid handle.
    EXPECT_FALSE(row.findField(QString()).isValid());
    EXPECT_FALSE(row.findField(QStringLiteral("")).isValid());
    // The accessors that take a name behave differently from findField: an unknown name is an
    // error, and the message gives the operation, the full table name and the name as it was asked
    // for.
    EXPECT_EQ(mrwMessage([&] { row.asString(QString::fromLatin1("Codes")); }),
        QStringLiteral("NUXRecord::asString: table [CSXM:MeasureItem] has no field [Codes]"));
}

TEST_F(Rows, DetachedRowJoinsItsTableOnAppend)
{
    // The new row knows its table and has its default values at once, but its id stays 0 and
    // neither the row count nor the indexes see it until it is appended.
    const NUXRecord row = items.newRecord();
    EXPECT_FALSE(row.isAttached());
    EXPECT_EQ(row.id(), 0);
    EXPECT_EQ(row.table(), items);
    EXPECT_EQ(row.asInteger(QStringLiteral("Precision")), 2); // the declared default
    row.setAsString(QStringLiteral("Code"), QStringLiteral("3"));
    row.setAsInteger(QStringLiteral("MeasureItemTitleID"), 20);
    EXPECT_EQ(items.recordCount(), 3);
    // Title 20 still lists one row, the sample's item 3, although the detached row already holds
    // 20 in that field.
    EXPECT_TRUE(
        items.indexFiles().find(QStringLiteral("MeasureItemTitleID")).records(20).count() == 1);
    items.append(row);
    EXPECT_TRUE(row.isAttached());
    // The sample's highest id is 3, so the row receives 4. It goes to the end, which is position 3
    // because positions count from 0.
    EXPECT_EQ(row.id(), 4);
    EXPECT_EQ(items.recordCount(), 4);
    EXPECT_EQ(items[3], row);
    EXPECT_EQ(items.findByID(4), row);
    EXPECT_EQ(idsOf(items.indexFiles().find(QStringLiteral("MeasureItemTitleID")).records(20)),
        QList<int>({3, 4}));
    // Once the row is attached, a write to an indexed field moves it between keys: it leaves the
    // rows of title 20 and joins items 1 and 2 under title 10.
    row.setAsInteger(QStringLiteral("MeasureItemTitleID"), 10);
    EXPECT_EQ(idsOf(items.indexFiles().find(QStringLiteral("MeasureItemTitleID")).records(10)),
        QList<int>({1, 2, 4}));
    EXPECT_TRUE(mrwMessage([&] {
        items.append(row);
    }).contains(QStringLiteral("already in table [CSXM:MeasureItem]")));
    // Being detached is not enough for an append. The row must have been created by the same
    // table, since its fields follow that table's schema.
    EXPECT_TRUE(mrwMessage([&] { norms.append(items.newRecord()); })
                    .contains(QStringLiteral(
                        "a row of table [CSXM:MeasureItem] cannot go into table [CSXM:NormItem]")));
}

TEST_F(Rows, IdsAreAllocatedPerTableAndNeverReused)
{
    // An explicit id moves the table's counter forward: after 40 the next row gets 41, and
    // deleting 41 does not give it back, so the one after gets 42.
    const NUXRecord explicitId = items.newRecord();
    explicitId.setID(40);
    items.append(explicitId);
    EXPECT_EQ(explicitId.id(), 40);
    const NUXRecord next = items.newRecord();
    items.append(next);
    EXPECT_EQ(next.id(), 41);
    next.Delete();
    const NUXRecord after = items.newRecord();
    items.append(after);
    EXPECT_EQ(after.id(), 42);
    const NUXRecord clash = items.newRecord();
    // On a detached row a duplicate id is accepted for the moment; the clash is found when the row
    // is appended.
    clash.setID(40);
    EXPECT_TRUE(mrwMessage([&] {
        items.append(clash);
    }).contains(QStringLiteral("table [CSXM:MeasureItem] already has a row with the id 40")));
    // An attached row has its new id checked at once, because the table already finds the row by
    // it. A negative id is refused even on a detached row.
    EXPECT_TRUE(
        mrwMessage([&] { after.setID(1); }).contains(QStringLiteral("the id 1 is already taken")));
    EXPECT_TRUE(mrwMessage([&] { clash.setID(-3); }).contains(QStringLiteral("not a valid id")));
    // Changing the id of an attached row rekeys the lookup: 50 finds the row and the old 42 finds
    // nothing.
    after.setID(50);
    EXPECT_EQ(items.findByID(50), after);
    EXPECT_TRUE(items.findByID(42).isNull());
}

// Ids end at INT_MAX: a row that would need a later one is refused, a batch of them whole, and the
// table stays as it was; rows with ids of their own still go in.
TEST_F(Rows, NoRowIsAddedOnceTheIdsRunOut)
{
    // INT_MAX - 2 leaves exactly two ids above it, so a batch of three rows cannot be served while
    // a batch of two just fits.
    const NUXRecord nearTheEnd = norms.newRecord();
    nearTheEnd.setID(INT_MAX - 2);
    norms.append(nearTheEnd);
    // Builds rows that carry no id of their own, so each one needs an id from the counter when it
    // is inserted.
    const auto idlessRows = [this](int count) {
        NUXRecordList list = nuxEngine(QString()).createRecordList();
        for (int i = 0; i < count; ++i)
            list.add(norms.newRecord());
        return list;
    };
    const QString noIdLeft = QStringLiteral("table [CSXM:NormItem] has no id left for a new row");
    EXPECT_TRUE(mrwMessage([&] { model.batchInsertRecord(idlessRows(3), 0); }).contains(noIdLeft));
    // Three sample rows plus the one just appended. A batch that had inserted two rows before
    // failing on the third would show 6 here.
    EXPECT_EQ(norms.recordCount(), 4);
    model.batchInsertRecord(idlessRows(2), 0);
    EXPECT_EQ(idsOf(norms), QList<int>({1, 2, 3, INT_MAX - 2, INT_MAX - 1, INT_MAX}));
    EXPECT_TRUE(mrwMessage([&] { norms.append(norms.newRecord()); }).contains(noIdLeft));
    // Id 7 is free and lies below the counter, so the row needs nothing from the exhausted range
    // and goes in as the seventh.
    const NUXRecord ownId = norms.newRecord();
    ownId.setID(7);
    norms.append(ownId);
    EXPECT_EQ(norms.recordCount(), 7);
    // A key written up to INT_MAX in another table leaves that table without ids.
    items.findByID(3).setID(INT_MAX);
    // Item 3 now has the id INT_MAX, so changing the id of an existing row uses up the range just
    // as an append does.
    EXPECT_TRUE(mrwMessage([&] {
        items.append(items.newRecord());
    }).contains(QStringLiteral("table [CSXM:MeasureItem] has no id left")));
}

// A batch is checked as a whole before it changes the table: one row that cannot go in keeps the
// others out too.
TEST_F(Rows, BatchInsertIsAllOrNothing)
{
    NUXRecordList list = nuxEngine(QString()).createRecordList();
    EXPECT_FALSE(list.isNull());
    model.batchInsertRecord(list, 0); // empty: nothing
    for (int i = 0; i < 2; ++i) {
        const NUXRecord row = norms.newRecord();
        row.setAsInteger(QStringLiteral("MeasureItemID"), 1);
        list.add(row);
    }
    // The unsuitable row comes last on purpose, so an insert that worked row by row would already
    // have added the two good ones.
    list.add(norms[0]); // already in its table
    EXPECT_TRUE(mrwMessage([&] {
        model.batchInsertRecord(list, 0);
    }).contains(QStringLiteral("already in table")));
    EXPECT_EQ(norms.recordCount(), 3);
    NUXRecordList good = nuxEngine(QString()).createRecordList();
    // The same two rows are used again, which works only because the refused batch left them
    // detached. They get ids 4 and 5, so the failed attempt used up no ids either.
    good.add(list[0]);
    good.add(list[1]);
    model.batchInsertRecord(good, 0);
    EXPECT_EQ(idsOf(norms), QList<int>({1, 2, 3, 4, 5}));
    // The list holds handles to the rows themselves, so the row reached through the first list is
    // the one the second batch attached.
    EXPECT_EQ(list[0].masterRecord(QStringLiteral("~MeasureItemID")).id(), 1);
}

TEST_F(Rows, RemovalCascadesThroughForeignKeys)
{
    NUXRecordList list = nuxEngine(QString()).createRecordList();
    // One row is handed over, yet three more go. Item 2 follows through PID, and norms 1 and 2
    // follow through their key to item 2.
    list.add(items.findByID(1));
    model.batchRemoveRecord(list);
    EXPECT_EQ(idsOf(items), QList<int>({3})); // 2 hangs below 1 by PID
    EXPECT_EQ(idsOf(norms), QList<int>({3})); // the norm rows of 2 went with it
    // The cascade runs over two levels: title 20 takes item 3, and item 3 takes norm 3. Title 10
    // is not involved and remains.
    titles.findByID(20).Delete();
    EXPECT_EQ(items.recordCount(), 0);
    EXPECT_EQ(norms.recordCount(), 0);
    EXPECT_EQ(titles.recordCount(), 1);
}

TEST_F(Rows, RemovalWithoutCascadeLeavesDetailRows)
{
    // The PID key of this table points back to the table like the one of the measure items, but it
    // does not cascade.
    const NUXTable details = table(model, QStringLiteral("AWHLDetail"));
    const NUXRecord top = details.newRecord();
    details.append(top);
    const NUXRecord child = details.newRecord();
    // The parent has to be appended before its id is read, because a detached row without an
    // explicit id still has 0.
    child.setAsInteger(QStringLiteral("PID"), top.id());
    details.append(child);
    top.Delete();
    EXPECT_EQ(idsOf(details), QList<int>({child.id()}));
    // The child keeps its place in the table, but no row is left for its key to reach, so the
    // lookup gives a null handle and no error.
    EXPECT_TRUE(child.masterRecord(QStringLiteral("~PID")).isNull());
}

TEST_F(Rows, ARemovedRowStaysReadableAndDetached)
{
    // The handle keeps the row alive after the delete, with its id, its values and its link to the
    // table, while the table itself no longer finds it.
    const NUXRecord row = items.findByID(2);
    row.Delete();
    EXPECT_FALSE(row.isAttached());
    EXPECT_EQ(row.id(), 2);
    EXPECT_EQ(row.asString(QStringLiteral("Code")), QStringLiteral("1.1"));
    EXPECT_EQ(row.table(), items);
    EXPECT_TRUE(items.findByID(2).isNull());
    row.setAsString(QStringLiteral("Code"), QStringLiteral("changed")); // only the row itself
    // The write above reached the row's own storage, and a search over the table must not see it.
    EXPECT_TRUE(items.locate(QStringLiteral("Code"), QStringLiteral("changed")).isNull());
    // Norms 1 and 2 belonged to this row and were removed with it by the cascade, so a removed row
    // has no details to offer.
    EXPECT_TRUE(
        row.detailRecords(QStringLiteral("CSXM:NormItem"), QStringLiteral("~MeasureItemID"), false)
            .isEmpty());
    row.Delete(); // nothing left to do
    items.append(row); // it may go back, under its id
    EXPECT_EQ(items.findByID(2), row);
}

TEST_F(Rows, LocateConvertsTheValueToTheFieldsType)
{
    // Item 2 has the type id 4. The text 4 is converted to the integer field's type first, so it
    // finds the same row as the number.
    EXPECT_EQ(
        items.locate(QStringLiteral("MeasureItemTypeID"), QVariant(QStringLiteral("4"))).id(), 2);
    EXPECT_EQ(items.locate(QStringLiteral("MeasureItemTypeID"), QVariant(4)).id(), 2);
    EXPECT_EQ(items.locate(QStringLiteral("measureitemtitleid"), QVariant(20)).id(), 3); // indexed
    // An invalid variant searches for NULL, and item 1 is the first row without a parent.
    EXPECT_EQ(items.locate(QStringLiteral("PID"), QVariant()).id(), 1); // NULL
    // A value that cannot be converted simply matches no row, whereas an unknown field name is an
    // error.
    EXPECT_TRUE(items.locate(QStringLiteral("MeasureItemTypeID"), QVariant(QStringLiteral("abc")))
                    .isNull());
    EXPECT_TRUE(mrwMessage([&] {
        items.locate(QStringLiteral("Nope"), 1);
    }).contains(QStringLiteral("NUXTable::locate: table [CSXM:MeasureItem] has no field [Nope]")));
}

TEST_F(Rows, IndexRecordsAreSnapshots)
{
    const NUXIndexFile index = items.indexFiles().find(QStringLiteral("MeasureItemTitleID"));
    ASSERT_FALSE(index.isNull());
    // The list is taken once and does not follow the index afterwards, which is what makes it
    // possible to change the indexed field in the loop below.
    const NUXRecordList rows = index.records(10);
    EXPECT_EQ(idsOf(rows), QList<int>({1, 2}));
    // Each write takes the row out of key 10 in the index. If the list were the live one, it would
    // shrink to one entry after the first step and row 2 would be skipped.
    for (int i = 0; i < rows.count(); ++i) // renaming the indexed field while walking the list
        rows[i].setAsInteger(QStringLiteral("MeasureItemTitleID"), 20);
    EXPECT_EQ(idsOf(rows), QList<int>({1, 2}));
    EXPECT_TRUE(index.records(10).isEmpty());
    // The key is converted like a value passed to locate: the text 20 finds the rows of the
    // integer 20, and x finds none.
    EXPECT_EQ(idsOf(index.records(QStringLiteral("20"))), QList<int>({1, 2, 3}));
    EXPECT_TRUE(index.records(QStringLiteral("x")).isEmpty());
    // A field without a listed index gives a null handle. This holds for a plain field and also
    // for the foreign key PID of the other table, so being a foreign key does not by itself put a
    // field in this list.
    EXPECT_TRUE(items.indexFiles().find(QStringLiteral("Code")).isNull());
    EXPECT_TRUE(table(model, QStringLiteral("AWHLDetail"))
                    .indexFiles()
                    .find(QStringLiteral("PID"))
                    .isNull());
    EXPECT_EQ(items.indexFiles().count(), 2);
}

TEST_F(Rows, MasterAndDetailRecordsFollowTheKeys)
{
    const NUXRecord child = items.findByID(2);
    // The tilde form names a foreign key, and masterRecord follows its value to the row it points
    // to. PID leads to a row of the same table, the other key to the title table.
    EXPECT_EQ(child.masterRecord(QStringLiteral("~PID")), items.findByID(1));
    EXPECT_EQ(child.masterRecord(QStringLiteral("~MeasureItemTitleID")), titles.findByID(10));
    // A NULL key is a normal state, the top of the tree, and gives a null handle.
    EXPECT_TRUE(items.findByID(1).masterRecord(QStringLiteral("~PID")).isNull());
    EXPECT_EQ(idsOf(child.detailRecords(
                  QStringLiteral("CSXM:NormItem"), QStringLiteral("~MeasureItemID"), false)),
        QList<int>({1, 2}));
    // The detail table can be passed as a handle as well as by name. The key named here belongs to
    // the detail table, not to the row that is asked.
    EXPECT_EQ(idsOf(items.findByID(1).detailRecords(items, QStringLiteral("~PID"), false)),
        QList<int>({2}));
    // Unlike a NULL key, a field that is no foreign key or a table that does not exist is a
    // caller's mistake and throws.
    EXPECT_TRUE(mrwMessage([&] {
        child.masterRecord(QStringLiteral("~Code"));
    }).contains(QStringLiteral("is not a foreign key")));
    EXPECT_TRUE(mrwMessage([&] {
        child.detailRecords(QStringLiteral("Nope"), QStringLiteral("~PID"), false);
    }).contains(QStringLiteral("no table [Nope]")));
}

TEST_F(Rows, NullAndDataNullAreSeparateStates)
{
    // CostRatio can be NULL, meaning it holds no value, or data-null, a flag set beside a value
    // that is kept. Item 1 starts with NULL and without the flag.
    const NUXRecord row = items.findByID(1);
    EXPECT_TRUE(row.isNull(QStringLiteral("CostRatio")));
    EXPECT_FALSE(row.dataIsNull(QStringLiteral("CostRatio")));
    row.setAsFloat(QStringLiteral("CostRatio"), 3.5);
    row.setDataIsNull(QStringLiteral("CostRatio"), true);
    EXPECT_TRUE(row.dataIsNull(QStringLiteral("CostRatio")));
    EXPECT_FALSE(row.isNull(QStringLiteral("CostRatio")));
    // The number stays readable under the flag: 3.5 was written before it was set and is still
    // there.
    EXPECT_EQ(row.asFloat(QStringLiteral("CostRatio")), 3.5);
    row.setAsFloat(QStringLiteral("CostRatio"), 4); // a new value is data again
    EXPECT_FALSE(row.dataIsNull(QStringLiteral("CostRatio")));
    // Fields without the separate state: data-null is NULL.
    row.setDataIsNull(QStringLiteral("Code"), true);
    EXPECT_TRUE(row.isNull(QStringLiteral("Code")));
    EXPECT_TRUE(row.dataIsNull(QStringLiteral("Code")));
    // Reading NULL.
    EXPECT_EQ(row.asInteger(QStringLiteral("PID")), 0);
    // NULL reads as 0, false or an empty text through the typed accessors. A caller who must tell
    // it from a real 0 has to use isNull or asVariant, whose result is then invalid.
    EXPECT_EQ(row.asFloat(QStringLiteral("PID")), 0.0);
    EXPECT_FALSE(row.asBoolean(QStringLiteral("PID")));
    EXPECT_EQ(row.asString(QStringLiteral("PID")), QString());
    EXPECT_FALSE(row.asVariant(QStringLiteral("PID")).isValid());
    row.setIsNull(QStringLiteral("MeasureItemTypeID"));
    EXPECT_TRUE(row.findField(QStringLiteral("MeasureItemTypeID")).isNull());
    // Clearing the NULL state does not bring the former value back; the integer field starts again
    // from 0.
    row.setIsNull(QStringLiteral("MeasureItemTypeID"), false);
    EXPECT_EQ(row.asInteger(QStringLiteral("MeasureItemTypeID")), 0);
}

// Rows keep each type in a cell of its own width; a variant field changes type from write to
// write. Each write of a type reads back as the stored form of the host's QVariant.
TEST_F(Rows, EveryStoredTypeReadsBackAsItWasWritten)
{
    const NUXRecord row = items.findByID(1);
    const QString note = QStringLiteral("Note");
    const QString guid = QStringLiteral("6F9619FF8B86D011B42D00C04FC964FF");
    // Every character of this text fits in one byte of Latin-1. The next text ends in a euro sign,
    // which does not, so the pair covers both kinds of long text.
    const QString latin1 = QString::fromUtf8("Ångström ÿ 0123456");
    const QString wide = QString::fromUtf8("Ångström ÿ 01234€");
    const QString shortText = QStringLiteral("fifteen chars..");
    // The cases run in order on one row, each overwriting what the one before left. The checks
    // after the loop depend on the last write to a field, such as -4 for MeasureItemTypeID, so
    // reordering the cases changes what those must expect.
    const struct
    {
        const char* field;
        std::function<void()> write;
        QVariant stored; // invalid: NULL
    } cases[] = {
        {"MeasureItemTypeID",
            [&] { row.setAsInteger(QStringLiteral("MeasureItemTypeID"), INT_MAX); },
            QVariant(qlonglong(INT_MAX))},
        {"MeasureItemTypeID",
            [&] { row.setAsInteger(QStringLiteral("MeasureItemTypeID"), INT_MIN); },
            QVariant(qlonglong(INT_MIN))},
        {"MeasureItemTypeID", [&] { row.setAsFloat(QStringLiteral("MeasureItemTypeID"), -4); },
            QVariant(qlonglong(-4))},
        {"CostRatio", [&] { row.setAsInteger(QStringLiteral("CostRatio"), 7); }, QVariant(7.0)},
        {"CostRatio", [&] { row.setAsFloat(QStringLiteral("CostRatio"), -0.0); }, QVariant(-0.0)},
        {"IsProvisional", [&] { row.setAsInteger(QStringLiteral("IsProvisional"), 2); },
            QVariant(true)},
        {"IsProvisional", [&] { row.setAsBoolean(QStringLiteral("IsProvisional"), false); },
            QVariant(false)},
        {"Code", [&] { row.setAsString(QStringLiteral("Code"), QString()); }, QVariant()},
        {"Code", [&] { row.setAsString(QStringLiteral("Code"), QStringLiteral("")); },
            QVariant(QStringLiteral(""))},
        {"Code", [&] { row.setAsBoolean(QStringLiteral("Code"), true); },
            QVariant(QStringLiteral("true"))},
        {"QuantityExpr", [&] { row.setAsFloat(QStringLiteral("QuantityExpr"), 2.5); },
            QVariant(2.5)}, // an expression reads as its value
        {"Note", [&] { row.setAsString(note, QStringLiteral("长文本")); },
            QVariant(QStringLiteral("长文本"))},
        {"Note", [&] { row.setAsVariant(note, qlonglong(1) << 40); }, QVariant(qlonglong(1) << 40)},
        {"Note", [&] { row.setAsVariant(note, QByteArray("\0b", 2)); },
            QVariant(QByteArray("\0b", 2))},
        {"Note", [&] { row.setAsBoolean(note, true); }, QVariant(qlonglong(1))},
        {"Note", [&] { row.setAsFloat(note, 0.25); }, QVariant(0.25)},
        {"Note", [&] { row.setIsNull(note); }, QVariant()},
        {"Note", [&] { row.setAsInteger(note, -3); }, QVariant(qlonglong(-3))},
        // Long texts, of Latin-1 characters or others, and short ones.
        {"Unit", [&] { row.setAsString(QStringLiteral("Unit"), guid); }, QVariant(guid)},
        {"Unit", [&] { row.setAsString(QStringLiteral("Unit"), latin1); }, QVariant(latin1)},
        {"Unit", [&] { row.setAsString(QStringLiteral("Unit"), wide); }, QVariant(wide)},
        {"Unit", [&] { row.setAsString(QStringLiteral("Unit"), shortText); }, QVariant(shortText)},
        {"Code", [&] { row.setAsString(QStringLiteral("Code"), guid); }, QVariant(guid)},
    };
    for (const auto& c : cases) {
        c.write();
        const QVariant read = row.asVariant(QLatin1String(c.field));
        // The type is compared apart from the value because QVariant treats numbers of different
        // types as equal if their values are: the integer 1 equals the double 1.0. Without this
        // line a value stored in the wrong type could pass.
        EXPECT_EQ(read.userType(), c.stored.userType()) << c.field << " " << c.stored.typeName();
        EXPECT_EQ(read, c.stored) << c.field;
    }
    // Writing a number to an expression field stores it as expression text too, so the field gives
    // 2.5 both as its value and as its expression.
    EXPECT_EQ(row.expression(QStringLiteral("QuantityExpr")), QStringLiteral("2.5"));
    EXPECT_EQ(row.asString(QStringLiteral("MeasureItemTypeID")), QStringLiteral("-4"));
    // A number that is none leaves a field that can hold NULL empty; one that cannot refuses it
    // with the conversion's own message, the value kept.
    row.setAsFloat(QStringLiteral("CostRatio"), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(row.isNull(QStringLiteral("CostRatio")));
    // ID cannot hold NULL, so infinity has nowhere to go and the write throws, whereas CostRatio
    // above was just set to NULL.
    EXPECT_EQ(mrwMessage([&] {
        row.setAsFloat(QStringLiteral("ID"), std::numeric_limits<double>::infinity());
    }),
        QStringLiteral("table [CSXM:MeasureItem], field [ID]: [inf] is not a finite number"));
    EXPECT_EQ(row.id(), 1);
    // The field could hold NULL, but 0.5 is a finite number that does not fit an integer, and that
    // throws instead of emptying the field.
    EXPECT_EQ(mrwMessage([&] { row.setAsFloat(QStringLiteral("MeasureItemTypeID"), 0.5); }),
        QStringLiteral(
            "table [CSXM:MeasureItem], field [MeasureItemTypeID]: [0.5] is not an integer"));
    EXPECT_EQ(row.asString(QStringLiteral("Code")), guid);
    // The value is quoted before it goes into the filter, so the expression compares Code with a
    // text literal.
    EXPECT_EQ(idsOf(items.createRecordList(QStringLiteral("Code = %1").arg(nuxQuote(guid)))),
        QList<int>({1}));
    // Copies made through the file and compared keep every type.
    const NUXModel copy = snapshot(model);
    QString difference;
    EXPECT_TRUE(nuxModelsEqual(model, copy, &difference)) << difference.toStdString();
    // Note holds the integer -3 in the original and now the text -3 in the copy. Both print the
    // same, so the comparison has to look at the type to find the difference.
    table(copy, QStringLiteral("CSXM:MeasureItem"))
        .findByID(1)
        .setAsVariant(note, QStringLiteral("-3"));
    EXPECT_FALSE(nuxModelsEqual(model, copy, &difference));
    // The message gives the type beside each value, since the values alone would read -3 against
    // -3.
    EXPECT_TRUE(difference.contains(QStringLiteral("-3 (qlonglong) against -3 (QString)")))
        << difference.toStdString();
}

TEST_F(Rows, TextIsConvertedToTheFieldsTypeOrRefused)
{
    const NUXRecord row = items.findByID(1);
    // The order matters for MeasureItemTypeID: the 5 between the two blank texts makes the field
    // non-NULL again, so the NULL after the second one must come from that write. Number fields
    // ignore surrounding spaces, whereas the text field Code keeps them.
    const struct
    {
        const char* field;
        QString text;
        QVariant stored; // invalid: NULL
    } accepted[] = {
        {"MeasureItemTypeID", QStringLiteral(" 12 "), QVariant(qlonglong(12))},
        {"MeasureItemTypeID", QStringLiteral("1e3"), QVariant(qlonglong(1000))},
        {"MeasureItemTypeID", QStringLiteral("-7"), QVariant(qlonglong(-7))},
        {"MeasureItemTypeID", QString(), QVariant()},
        {"MeasureItemTypeID", QStringLiteral("5"), QVariant(qlonglong(5))},
        {"MeasureItemTypeID", QStringLiteral(" \t"), QVariant()},
        {"CostRatio", QStringLiteral("1.5e-3"), QVariant(0.0015)},
        {"CostRatio", QStringLiteral(".5"), QVariant(0.5)},
        {"IsProvisional", QStringLiteral("TRUE"), QVariant(true)},
        {"IsProvisional", QStringLiteral("0"), QVariant(false)},
        {"Code", QStringLiteral(" 12,5 "), QVariant(QStringLiteral(" 12,5 "))},
        {"Code", QStringLiteral(""), QVariant(QStringLiteral(""))},
        {"QuantityExpr", QStringLiteral(""), QVariant()}, // an empty expression has no value
        {"Note", QStringLiteral("abc"), QVariant(QStringLiteral("abc"))},
    };
    for (const auto& c : accepted) {
        row.setAsString(QLatin1String(c.field), c.text);
        EXPECT_EQ(row.asVariant(QLatin1String(c.field)), c.stored)
            << c.field << " " << c.text.toStdString();
    }
    // An empty text keeps the difference between an empty expression and none.
    EXPECT_FALSE(row.isNull(QStringLiteral("QuantityExpr")));
    // An empty text is a value for a text field, while the same text empties a number field.
    EXPECT_FALSE(row.isNull(QStringLiteral("Code")));
    // A text a field refuses whatever it holds: a number text where NULL cannot stand.
    const struct
    {
        const char* field;
        QString text;
        QString expected;
    } refused[] = {
        {"ID", QStringLiteral("abc"),
            QStringLiteral("table [CSXM:MeasureItem], field [ID]: [abc] is not a number")},
    };
    for (const auto& c : refused) {
        // The value is saved first so that the check after the error can show the refused write
        // changed nothing.
        const QVariant before = row.asVariant(QLatin1String(c.field));
        EXPECT_TRUE(mrwMessage([&] {
            row.setAsString(QLatin1String(c.field), c.text);
        }).contains(c.expected))
            << c.text.toStdString();
        EXPECT_EQ(row.asVariant(QLatin1String(c.field)), before);
    }
    // The double is written in its short form, 0.1, and not with the digits of its nearest binary
    // value.
    row.setAsFloat(QStringLiteral("Code"), 0.1);
    EXPECT_EQ(row.asString(QStringLiteral("Code")), QStringLiteral("0.1"));
    row.setAsString(QStringLiteral("Code"), QStringLiteral("x"));
    // Reading has no NULL to fall back on as writing does, so text that is no number throws when
    // it is asked for as an integer.
    EXPECT_TRUE(mrwMessage([&] {
        row.asInteger(QStringLiteral("Code"));
    }).contains(QStringLiteral("[x] is not a number")));
}

// What a handler of the model's reports receives.
struct NotANumberReport
{
    // A handle to the row that was written, which may be detached.
    NUXRecord record;
    QString field;
    // The text as it was given to the write, or the text form of a number that was not finite.
    QString text;
};

// Collects the reports for as long as the object lives: the constructor installs a handler and the
// destructor removes it by its token. The handler holds this pointer, so a copy would not receive
// anything itself and would remove the original's handler when destroyed; copying is therefore
// disabled.
class NotANumberReports
{
public:
    NotANumberReports()
        : m_token(nuxInstallNotANumberHandler(
            [this](const NUXRecord& record, const QString& field, const QString& text) {
                reports.append({record, field, text});
            }))
    { }
    // Runs before the members are destroyed, so the handler is gone before the list it appends to.
    ~NotANumberReports() { nuxRemoveNotANumberHandler(m_token); }
    NotANumberReports(const NotANumberReports&) = delete;
    NotANumberReports& operator=(const NotANumberReports&) = delete;

    // Declared before the token so that the list already exists when the constructor installs the
    // handler that fills it.
    QList<NotANumberReport> reports;

private:
    int m_token;
};

TEST_F(Rows, TextThatIsNoNumberLeavesTheNumberFieldNullAndIsReported)
{
    NotANumberReports handler;
    const NUXRecord row = items.findByID(1);
    // Each text fails for its field: a comma or an inner space in a number, trailing characters, a
    // fraction or too large a value for an integer, a value beyond the range of a double, or a
    // word that is no boolean.
    const struct
    {
        const char* field;
        QString text;
    } cases[] = {
        {"MeasureItemTypeID", QStringLiteral("12,5")},
        {"MeasureItemTypeID", QStringLiteral("1.5")}, // not whole
        {"MeasureItemTypeID", QStringLiteral("1e12")}, // out of the integer range
        {"Precision", QStringLiteral("两位")},
        {"CostRatio", QStringLiteral("abc")},
        {"CostRatio", QStringLiteral("1项")},
        {"CostRatio", QStringLiteral("1,000")},
        {"CostRatio", QStringLiteral("1 000")},
        {"CostRatio", QStringLiteral("inf")},
        {"CostRatio", QStringLiteral("nan")},
        {"CostRatio", QStringLiteral("1e999")},
        {"CostRatio", QStringLiteral("0x10")},
        {"IsProvisional", QStringLiteral("yes")}, // no yes or no of a boolean field
        {"IsProvisional", QStringLiteral("是")},
        {"IsProvisional", QStringLiteral("2")},
    };
    for (const auto& c : cases) {
        const QString field = QLatin1String(c.field);
        // Gives the field a value first. Otherwise the NULL found after the write could be left
        // over from the previous case.
        row.setAsInteger(field, 1);
        handler.reports.clear();
        // The name is passed in lower case so that the check on the reported field shows it comes
        // from the schema and not from the caller.
        row.setAsString(field.toLower(), c.text);
        EXPECT_TRUE(row.isNull(field)) << c.field << " " << c.text.toStdString();
        // Stops the test when the count is wrong, because the lines below read the first entry.
        ASSERT_EQ(handler.reports.size(), 1) << c.field << " " << c.text.toStdString();
        EXPECT_EQ(handler.reports[0].record, row);
        EXPECT_EQ(handler.reports[0].field, field); // as the table declares it
        EXPECT_EQ(handler.reports[0].text, c.text);
    }
    handler.reports.clear();
    // Through a field handle, a variant holding text, and into a detached row alike.
    row.findField(QStringLiteral("CostRatio")).setAsString(QStringLiteral("x"));
    row.setAsVariant(QStringLiteral("Precision"), QVariant(QStringLiteral("y")));
    const NUXRecord detached = items.newRecord();
    detached.setAsString(QStringLiteral("Precision"), QStringLiteral("z"));
    EXPECT_TRUE(detached.isNull(QStringLiteral("Precision")));
    ASSERT_EQ(handler.reports.size(), 3);
    EXPECT_EQ(handler.reports[1].field, QStringLiteral("Precision"));
    EXPECT_EQ(handler.reports[2].record, detached);
    EXPECT_EQ(handler.reports[2].record.table(), items);
    // A computed number that is not finite, reported as its text.
    handler.reports.clear();
    // The product exceeds the largest double, about 1.8e308, and becomes infinity. It takes the
    // same path as bad text: the field becomes NULL and inf is reported.
    row.setAsFloat(QStringLiteral("CostRatio"), 1e308 * 10);
    EXPECT_TRUE(row.isNull(QStringLiteral("CostRatio")));
    row.findField(QStringLiteral("CostRatio")).setAsFloat(-std::numeric_limits<double>::infinity());
    ASSERT_EQ(handler.reports.size(), 2);
    EXPECT_EQ(handler.reports[0].field, QStringLiteral("CostRatio"));
    EXPECT_EQ(handler.reports[0].text, QStringLiteral("inf"));
    EXPECT_EQ(handler.reports[1].text, QStringLiteral("-inf"));
    // No report for what the fields take, an empty text, an expression, a text field, or a write
    // refused where NULL cannot stand.
    handler.reports.clear();
    row.setAsString(QStringLiteral("CostRatio"), QStringLiteral(" 2.5 "));
    EXPECT_EQ(row.asFloat(QStringLiteral("CostRatio")), 2.5);
    row.setAsString(QStringLiteral("CostRatio"), QStringLiteral(""));
    EXPECT_TRUE(row.isNull(QStringLiteral("CostRatio")));
    // An expression field takes any text as its expression, even one that is no number, so there
    // is nothing to report at the write.
    row.setAsString(QStringLiteral("QuantityExpr"), QStringLiteral("abc"));
    EXPECT_EQ(row.expression(QStringLiteral("QuantityExpr")), QStringLiteral("abc"));
    row.setAsString(QStringLiteral("Code"), QStringLiteral("abc"));
    row.setAsString(QStringLiteral("IsProvisional"), QStringLiteral(" "));
    EXPECT_TRUE(row.isNull(QStringLiteral("IsProvisional")));
    // Here the write throws instead, and an error that reaches the caller is not reported to the
    // handler as well.
    EXPECT_FALSE(mrwMessage([&] {
        row.setAsFloat(QStringLiteral("ID"), std::numeric_limits<double>::infinity());
    }).startsWith(QStringLiteral("<no")));
    EXPECT_TRUE(handler.reports.isEmpty());
    // The NULL is a write like any other: a cancel brings the earlier value back.
    row.setAsFloat(QStringLiteral("CostRatio"), 7);
    // The bracket opens after 7 was written, so cancelling goes back to 7 and not to an older
    // value.
    model.beginUpdate();
    row.setAsString(QStringLiteral("CostRatio"), QStringLiteral("abc"));
    model.cancelUpdate();
    EXPECT_EQ(row.asFloat(QStringLiteral("CostRatio")), 7.0);
}

TEST_F(Rows, TheHandlerInstalledLastReceivesTheReports)
{
    const NUXRecord row = items.findByID(1);
    // One write of bad text that causes one report, so the sizes below count how many writes each
    // handler was given.
    const auto write = [&] { row.setAsString(QStringLiteral("CostRatio"), QStringLiteral("x")); };
    write(); // none installed: NULL all the same
    EXPECT_TRUE(row.isNull(QStringLiteral("CostRatio")));
    const NotANumberReports first;
    {
        // While this one is installed it alone receives the reports. When its block ends, the
        // first handler, still installed, takes over again.
        const NotANumberReports second;
        write();
        EXPECT_EQ(second.reports.size(), 1);
        EXPECT_TRUE(first.reports.isEmpty());
    }
    write();
    EXPECT_EQ(first.reports.size(), 1);
    // Removing in another order than installed, or an unknown token, changes only that handler.
    nuxRemoveNotANumberHandler(-1);
    // Held by pointer so that the two can be destroyed in an order of the test's choosing, which
    // scoped objects would not allow.
    auto third = std::make_unique<NotANumberReports>();
    auto fourth = std::make_unique<NotANumberReports>();
    // The third is removed from beneath the fourth. The fourth must stay the receiver, and once it
    // goes the reports must reach the first, not the removed third.
    third.reset();
    write();
    EXPECT_EQ(fourth->reports.size(), 1);
    fourth.reset();
    write();
    // One report from the write after the inner block and one from the last write; the write in
    // between went to the fourth handler.
    EXPECT_EQ(first.reports.size(), 2);
}

TEST_F(Rows, MisuseThrowsNamingTheOperation)
{
    // A call through a null handle throws with the class and method in the message, so the failed
    // call can be told from the text alone.
    EXPECT_EQ(mrwMessage([] { NUXRecord().asString(QStringLiteral("Code")); }),
        QStringLiteral("NUXRecord::asString: the handle is null"));
    EXPECT_EQ(mrwMessage([] { NUXTable().recordCount(); }),
        QStringLiteral("NUXTable::recordCount: the handle is null"));
    EXPECT_EQ(mrwMessage([] { NUXModel().beginUpdate(); }),
        QStringLiteral("NUXModel::beginUpdate: the handle is null"));
    EXPECT_EQ(mrwMessage([] { NUXRecordList().count(); }),
        QStringLiteral("NUXRecordList::count: the handle is null"));
    EXPECT_EQ(mrwMessage([] { NUXPropTable().asString(QStringLiteral("x")); }),
        QStringLiteral("NUXPropTable::asString: the handle is null"));
    EXPECT_EQ(mrwMessage([] { nuxEngine(QStringLiteral("other")).createRecordList(); }),
        QStringLiteral("NUXEngine::createRecordList: the handle is null"));
    EXPECT_EQ(mrwMessage([&] { items[0].setAsString(QStringLiteral("Nope"), QString()); }),
        QStringLiteral("NUXRecord::setAsString: table [CSXM:MeasureItem] has no field [Nope]"));
    // Lookups that may miss, such as findField or a table position, answer with a null handle. An
    // index outside a record list throws instead, as the check on position 5 shows.
    EXPECT_TRUE(items[0].findField(QStringLiteral("Nope")).isNull());
    EXPECT_FALSE(items[0].findField(QStringLiteral("Nope")).isValid());
    EXPECT_TRUE(items[99].isNull());
    EXPECT_TRUE(mrwMessage([&] {
        items.createRecordList(QString(), false)[5];
    }).contains(QStringLiteral("out of range")));
    EXPECT_TRUE(mrwMessage([&] {
        items.append(NUXRecord());
    }).contains(QStringLiteral("the record is null")));
    // A null list is an error, unlike an empty one, which a batch insert accepts without doing
    // anything.
    EXPECT_TRUE(mrwMessage([&] {
        model.batchRemoveRecord(NUXRecordList());
    }).contains(QStringLiteral("batchRemoveRecord")));
}

TEST_F(Rows, HandlesOutliveTheirModel)
{
    NUXRecord row = items.findByID(2);
    NUXTable kept = items;
    // The fixture's own handles are dropped as well, so that from here on kept alone holds the
    // model.
    items = NUXTable();
    norms = NUXTable();
    titles = NUXTable();
    model = NUXModel();
    // A table handle keeps its model.
    EXPECT_FALSE(kept.model().isNull());
    EXPECT_EQ(kept.findByID(2), row);
    // A model whose content is replaced leaves the old tables without a model.
    const NUXModel owner = kept.model();
    // The content is replaced inside the same model object. The owner handle stays valid, but the
    // tables from before the load are cut off from it.
    NUXModelPersistent(owner).loadFromBytes(NUXModelPersistent(sampleModel()).saveToBytes());
    EXPECT_TRUE(kept.model().isNull());
    // Work that needs the model is refused on such a table, while the values of its rows can still
    // be read.
    EXPECT_TRUE(mrwMessage([&] {
        kept.newRecord();
    }).contains(QStringLiteral("no longer belongs to a model")));
    EXPECT_TRUE(mrwMessage([&] {
        kept.locateEx(QString());
    }).contains(QStringLiteral("no longer belongs to a model")));
    EXPECT_EQ(row.asString(QStringLiteral("Code")), QStringLiteral("1.1"));
    // A record handle keeps only its row: readable and writable on its own.
    kept = NUXTable();
    // Letting go of the last table handle also ends the row's link to its table: it now counts as
    // detached and has no table to name.
    EXPECT_TRUE(row.table().isNull());
    EXPECT_FALSE(row.isAttached());
    EXPECT_EQ(row.asString(QStringLiteral("Code")), QStringLiteral("1.1"));
    row.setAsString(QStringLiteral("Code"), QStringLiteral("still writable"));
    // With no table there is no master to look for, and the answer is a null handle, not an error.
    EXPECT_TRUE(row.masterRecord(QStringLiteral("~PID")).isNull());
    // Evaluation needs only the row's own fields: its expression gives 250, and twice that is 500.
    EXPECT_EQ(row.evalExpr(QStringLiteral("QuantityExpr * 2")).asFloat(), 500.0);
}

// Rows share their table's memory: many rows, some kept by handles and let go in no order after
// the model, must stay whole.
TEST_F(Rows, ManyRowsOutliveTheirModelInAnyOrder)
{
    std::vector<NUXRecord> kept;
    // Rows divisible by 7 are kept and those divisible by 5 are deleted, so multiples of 35 are
    // both: deleted from the table while a handle still holds them. Their memory must not be given
    // to a later row.
    for (int i = 0; i < 3000; ++i) {
        const NUXRecord row = norms.newRecord();
        row.setAsString(QStringLiteral("Code"), QStringLiteral("norm %1").arg(i));
        norms.append(row);
        if (i % 7 == 0)
            kept.push_back(row);
        if (i % 5 == 0)
            norms.findByID(row.id()).Delete(); // its block is used again
    }
    // A row that never joined the table must outlive it in the same way as one that did.
    const NUXRecord detached = norms.newRecord(); // never appended
    detached.setAsString(QStringLiteral("Code"), QStringLiteral("detached"));
    items = norms = titles = NUXTable();
    model = NUXModel();
    // Frees every second row first, so the remaining ones are read after their neighbours are
    // gone.
    for (size_t i = 0; i < kept.size(); i += 2) // every other one first, then the rest
        kept[i] = NUXRecord();
    // Position i in the list holds row i * 7, as every seventh row was kept; position 1 must still
    // read norm 7.
    for (size_t i = 1; i < kept.size(); i += 2)
        EXPECT_EQ(kept[i].asString(QStringLiteral("Code")), QStringLiteral("norm %1").arg(i * 7));
    EXPECT_EQ(detached.asString(QStringLiteral("Code")), QStringLiteral("detached"));
    kept.clear();
}

// A table keeps its texts in memory of its own, let go with it. Whatever is read out of a model,
// in whichever way, must stay whole once the model and the template it came from are gone; and a
// field written again and again, inside a cancelled bracket too, must read what was written last.
TEST_F(Rows, TextsReadOutOfAModelOutliveIt)
{
    const QString code = QStringLiteral("Code");
    const QString note = QStringLiteral("Note");
    const QString quantity = QStringLiteral("QuantityExpr");
    // Long enough that the 300 rewrites below produce about 450,000 characters, far more than the
    // text finally kept.
    const QString longText(1500, QLatin1Char('x'));
    double evaluated = 0;
    // Nothing of the model is left once this returns but what was read out of it.
    const auto readOut = [&] {
        NUXTemplate sample = NUXTemplate::load(sampleTemplatePath());
        const NUXModel own = sample.createModel();
        // The template is released as soon as the model exists, so the model has to manage without
        // the caller's handle to it.
        sample = NUXTemplate();
        const NUXTable ownItems = table(own, QStringLiteral("CSXM:MeasureItem"));
        const NUXRecord row = ownItems.newRecord();
        // The added character lies outside Latin-1, so this text cannot be stored with one byte
        // per character.
        row.setAsString(code, QStringLiteral("written ").append(QChar(0x6c34)));
        row.setAsVariant(note, QVariant(QStringLiteral("a note of %1").arg(7)));
        row.setExpression(quantity, QStringLiteral("%1 * 4").arg(25));
        ownItems.append(row);
        // Written again and again: the overwritten texts give way to new ones at some point.
        const NUXRecord rewritten = ownItems.findByID(3);
        for (int i = 0; i < 300; ++i)
            rewritten.setAsString(code, longText + QString::number(i));
        // Cancelling must restore the text from the last pass, ending in 299, and the new row's
        // text, although many earlier versions have been overwritten by then.
        own.beginUpdate();
        rewritten.setAsString(code, QStringLiteral("cancelled"));
        row.setAsString(code, QStringLiteral("cancelled too"));
        own.cancelUpdate();
        evaluated = row.evalExpr(quantity + QStringLiteral(" + 1")).asFloat();
        // Each entry reads through another route, by record, field handle, variant, expression or
        // locate. The list is built while the model lives and compared after it is gone.
        return QList<QString>({ownItems.findByID(2).asString(code), row.asString(code),
            row.asWideString(code), row.findField(code).asString(), row.asVariant(note).toString(),
            row.findField(note).asVariant().toString(), row.expression(quantity),
            rewritten.asString(code), ownItems.locate(code, QStringLiteral("1.1")).asString(code)});
    };
    const QList<QString> read = readOut();
    const QString written = QStringLiteral("written ").append(QChar(0x6c34));
    EXPECT_EQ(read,
        QList<QString>({QStringLiteral("1.1"), written, written, written,
            QStringLiteral("a note of 7"), QStringLiteral("a note of 7"), QStringLiteral("25 * 4"),
            longText + QStringLiteral("299"), QStringLiteral("1.1")}));
    // The stored expression 25 * 4 gives 100, and the evaluated one adds 1.
    EXPECT_EQ(evaluated, 101.0);
    // The expression engine keeps what it compiled past every model.
    const NUXRecord other = items.findByID(1);
    // The same expression texts are now used in another model. If anything compiled earlier still
    // referred to the first model's memory, this evaluation would meet it.
    other.setExpression(quantity, QStringLiteral("25 * 4"));
    EXPECT_EQ(other.evalExpr(quantity + QStringLiteral(" + 1")).asFloat(), 101.0);
}

// An index answers from what the rows hold at the time of the lookup, whatever was written,
// removed or cancelled before the first one and after it.
TEST_F(Rows, IndexesAnswerWhatTheRowsHoldAtEachLookup)
{
    const QString titleField = QStringLiteral("MeasureItemTitleID");
    // Title 10 starts with items 1 and 2 and title 20 with item 3. These steps add row 4 under 10
    // and move item 1 to 20, while the two cancelled brackets must leave no trace.
    const NUXRecord added = items.newRecord();
    added.setAsInteger(titleField, 10);
    items.append(added);
    items.findByID(1).setAsInteger(titleField, 20);
    model.beginUpdate();
    items.findByID(2).Delete();
    model.cancelUpdate(); // row 2 back, with its title 10
    model.beginUpdate();
    items.findByID(3).setAsInteger(titleField, 10);
    model.cancelUpdate(); // row 3 back at title 20
    // This is the first lookup in the test, made after all the changes above, so the index must be
    // right without having been asked in between.
    const NUXIndexFile index = items.indexFiles().find(titleField);
    EXPECT_EQ(idsOf(index.records(10)), QList<int>({2, added.id()}));
    EXPECT_EQ(idsOf(index.records(20)), QList<int>({1, 3}));
    // Kept from then on.
    items.findByID(2).setAsInteger(titleField, 20);
    added.Delete();
    // Row 2 has moved to title 20 and the added row is deleted, so key 10 has no rows left.
    EXPECT_TRUE(index.records(10).isEmpty());
    EXPECT_EQ(idsOf(index.records(20)), QList<int>({1, 2, 3}));
    // The cascade finds the details through the hidden index of the foreign key.
    const NUXRecord norm = norms.newRecord();
    norm.setAsInteger(QStringLiteral("MeasureItemID"), 3);
    norms.append(norm);
    items.findByID(3).Delete();
    // The norm was added after the index had already been used, and the cascade from item 3 must
    // still find it.
    EXPECT_FALSE(norm.isAttached());
}

TEST_F(Rows, FieldViewsDescribeTheSchema)
{
    const NUXRecord row = items.findByID(2);
    ASSERT_EQ(row.fieldCount(), 13);
    // Found in lower case and reported as PID, the handle describes the field's declaration and
    // also leads back to the row it came from.
    const NUXField pid = row.findField(QStringLiteral("pid"));
    EXPECT_EQ(pid.fieldName(), QStringLiteral("PID"));
    EXPECT_EQ(pid.fieldKind(), nfkForeignKey);
    EXPECT_EQ(pid.baseDataType(), nbtInteger);
    EXPECT_EQ(pid.record(), row);
    // The foreign key view is made from the general field schema and is null if the field is of
    // another kind, as the check on Code shows. Test it for null before using it.
    const NUXForeignKeyFieldSchema link(pid.fieldSchema());
    ASSERT_FALSE(link.isNull());
    EXPECT_EQ(link.masterTableName(), QStringLiteral("CSXM:MeasureItem"));
    EXPECT_EQ(link.masterTableSchema().fullName(), QStringLiteral("CSXM:MeasureItem"));
    // This flag is what makes the removal of item 1 take item 2 with it.
    EXPECT_TRUE(link.isCascadeDelete());
    EXPECT_TRUE(
        NUXForeignKeyFieldSchema(row.findField(QStringLiteral("Code")).fieldSchema()).isNull());
    EXPECT_EQ(row.field(0).fieldKind(), nfkKey);
    EXPECT_TRUE(row.findField(QStringLiteral("Code")).fieldSchema().isUniCode());
    EXPECT_EQ(row.findField(QStringLiteral("CostRatio")).fieldKind(), nfkDataNull);
    EXPECT_TRUE(row.findField(QStringLiteral("Quantity")).fieldSchema().isDerived());
    EXPECT_EQ(items.tableSchema().primaryKey(), QStringLiteral("ID"));
    EXPECT_FALSE(items.isAlone());
    EXPECT_EQ(items.mode(), 2);
    const NUXField code = row.findField(QStringLiteral("Code"));
    // A field handle is a view of the row, so a write through it is seen when the row itself is
    // read.
    code.setAsString(QStringLiteral("9.9"));
    EXPECT_EQ(row.asString(QStringLiteral("Code")), QStringLiteral("9.9"));
    // Text is converted on reading too: the stored 9.9 comes back as a number.
    EXPECT_EQ(code.asFloat(), 9.9);
}

TEST_F(Rows, PropTableIsRowZeroOfAnOptionTable)
{
    // The wrapper works on the table's first row directly, so a write through it shows up in that
    // row and needs no separate save.
    const NUXPropTable options(table(model, QStringLiteral("Option")));
    ASSERT_FALSE(options.isNull());
    EXPECT_EQ(options.asString(QStringLiteral("CityName")), QStringLiteral("杭州地区"));
    EXPECT_FALSE(options.asBoolean(QStringLiteral("IsOwner")));
    options.setAsBoolean(QStringLiteral("IsOwner"), true);
    EXPECT_TRUE(table(model, QStringLiteral("Option"))[0].asBoolean(QStringLiteral("IsOwner")));
    EXPECT_EQ(options.asFloat(QStringLiteral("BQItemRateHyper")), 15.0);
    EXPECT_TRUE(options.findField(QStringLiteral("XMLDecodeOpiton")).isNull());
    // Wrapping a table that was not found gives a null property table, so a caller can test the
    // result once instead of testing the table first.
    EXPECT_TRUE(NUXPropTable(table(model, QStringLiteral("Nope"))).isNull());
    EXPECT_TRUE(NUXPropTable(table(model, QStringLiteral("AWHLDetail"))).isNull()); // no row 0
}

TEST_F(Rows, ClearEmptiesATableWithItsCascade)
{
    // The removal cascades downwards only: the norms are details of the items and go with them,
    // while the titles are their masters and stay.
    items.clear();
    EXPECT_EQ(items.recordCount(), 0);
    EXPECT_EQ(norms.recordCount(), 0);
    EXPECT_EQ(titles.recordCount(), 2);
}

} // namespace
