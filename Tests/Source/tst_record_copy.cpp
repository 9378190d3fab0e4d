/*
 * Runs copyRecord between two rows of a JSON model, then the content setters and textBeforeAt. The
 * copy tests build a source row and a destination row full of markers, copy, and read the
 * destination back: a surviving marker means the field was skipped, a changed one shows what
 * conversion took place. The three flags of copyRecord, in order, skip key fields, skip foreign
 * keys, and take an expression as its text rather than its value. The setter tests compare the
 * whole Content column, so a write to a wrong row shows as well.
 */
#include "Support/RatesTestSupport.h"
#include "Support/TestLogReader.h"
#include "TKVRecordCopy.h"

#include <QVariant>

namespace {

const QString targetName = QStringLiteral("CopyTarget");

class RecordCopyTest : public ::testing::Test
{
protected:
    // Fills the row first and appends it last, so the returned record is one that already sits in
    // CopySource. A test may still change it before copying. A second call in one test appends
    // another row.
    NUXRecord sourceRow()
    {
        // The const covers the record handle, not the row: the setters are const and write through
        // it, which is also how copyRecord can fill a const destination.
        const NUXRecord s = tableOf(model, QStringLiteral("CopySource")).newRecord();
        s.setAsInteger(QStringLiteral("MasterID"), 2);
        s.setAsString(QStringLiteral("GroupID"), QStringLiteral("3"));
        s.setExpression(QStringLiteral("Formula"), QStringLiteral("1+2"));
        s.setExpression(QStringLiteral("FormulaNumber"), QStringLiteral("2*3"));
        s.setAsFloat(QStringLiteral("Computed"), 5);
        s.setAsFloat(QStringLiteral("Calculated"), 6);
        s.setAsString(QStringLiteral("Looked"), QStringLiteral("source"));
        s.setAsFloat(QStringLiteral("Quantity"), 7.5);
        // From here the values test conversions, so their types differ from those of the
        // destination fields: "42" can be read as an integer, "4x2" cannot, and "ja" is not
        // accepted as a boolean.
        s.setAsString(QStringLiteral("IntFromText"), QStringLiteral("42"));
        s.setAsString(QStringLiteral("IntFromBadText"), QStringLiteral("4x2"));
        s.setAsString(QStringLiteral("BoolFromBadText"), QStringLiteral("ja"));
        s.setAsFloat(QStringLiteral("IntFromFloat"), 2.5);
        s.setAsInteger(QStringLiteral("FloatFromInt"), 7);
        s.setAsBoolean(QStringLiteral("BoolIntoInt"), true);
        s.setAsBoolean(QStringLiteral("BoolIntoText"), false);
        // The destination holds "old" here, so a copy that passed over NULL values would leave
        // that text behind.
        s.setIsNull(QStringLiteral("NullSource"));
        s.setAsString(QStringLiteral("Narrow"), QStringLiteral("混凝土 C30"));
        s.setAsString(QStringLiteral("Wide"), QStringLiteral("钢筋 Φ12"));
        s.setIsNull(QStringLiteral("Flag"));
        s.setAsVariant(QStringLiteral("Any"), QVariant(QStringLiteral("v")));
        // Evaluates to 6 but has the text "2*3", so the result in a float field tells which of the
        // two was copied.
        s.setExpression(QStringLiteral("Rate"), QStringLiteral("2*3"));
        tableOf(model, QStringLiteral("CopySource")).append(s);
        return s;
    }

    // A detached destination whose every field holds a marker value.
    NUXRecord targetRow(const QString& table = targetName)
    {
        const NUXRecord d = tableOf(model, table).newRecord();
        d.setAsInteger(QStringLiteral("MasterID"), 1);
        // The other destination tables are used for the foreign key check alone, which reads
        // nothing but MasterID, so the remaining markers are not needed.
        if (table != targetName)
            return d;
        // An id of 20 afterwards means the key was kept; the keyed source row would bring 40.
        d.setID(20);
        d.setAsInteger(QStringLiteral("GroupID"), 1);
        d.setAsString(QStringLiteral("Formula"), QStringLiteral("old"));
        d.setAsFloat(QStringLiteral("FormulaNumber"), -1);
        // An expression in the destination against the plain number 5 in the source: the copy must
        // not replace it.
        d.setExpression(QStringLiteral("Computed"), QStringLiteral("9"));
        d.setAsFloat(QStringLiteral("Calculated"), -2);
        d.setAsString(QStringLiteral("Looked"), QStringLiteral("target"));
        d.setAsFloat(QStringLiteral("Quantity"), -3);
        // No source value is -4, so a field left alone cannot be confused with one that was set to
        // 0 after a failed conversion.
        for (const char* name : {"IntFromText", "IntFromBadText", "IntFromFloat", "BoolIntoInt"})
            d.setAsInteger(QString::fromLatin1(name), -4);
        d.setAsFloat(QStringLiteral("FloatFromInt"), -5);
        // Starts as true because a failed read that was stored as false would otherwise look like
        // an untouched field.
        d.setAsBoolean(QStringLiteral("BoolFromBadText"), true);
        d.setAsString(QStringLiteral("BoolIntoText"), QStringLiteral("old"));
        d.setAsString(QStringLiteral("NullSource"), QStringLiteral("old"));
        d.setAsBoolean(QStringLiteral("Flag"), true);
        d.setAsString(QStringLiteral("Extra"), QStringLiteral("kept"));
        d.setAsFloat(QStringLiteral("Rate"), -6);
        return d;
    }

    // GoogleTest builds a new fixture object for each test, so rows appended in one test are not
    // seen by the next.
    NUXModel model = ratesModel(QStringLiteral("copy.json"));
};

TEST_F(RecordCopyTest, CopiesEveryFieldByItsRule)
{
    const NUXRecord s = sourceRow();
    const NUXRecord d = targetRow();
    copyRecord(s, d, true, true, true);

    // Keys, foreign keys, expression, calculated and lookup fields keep their values.
    EXPECT_EQ(d.id(), 20);
    // The source has MasterID 2 and GroupID "3"; with the second flag true both are passed over
    // and the markers of 1 remain.
    EXPECT_EQ(d.asInteger(QStringLiteral("MasterID")), 1);
    EXPECT_EQ(d.asInteger(QStringLiteral("GroupID")), 1);
    EXPECT_EQ(d.expression(QStringLiteral("Computed")), QLatin1String("9"));
    EXPECT_EQ(d.asFloat(QStringLiteral("Calculated")), -2);
    EXPECT_EQ(d.asString(QStringLiteral("Looked")), QLatin1String("target"));
    // An expression gives its text, not its value.
    EXPECT_EQ(d.asString(QStringLiteral("Formula")), QLatin1String("1+2"));
    EXPECT_EQ(d.asFloat(QStringLiteral("Quantity")), 7.5);
    // A text into an integer is read as a number; a float into an integer is not copied.
    EXPECT_EQ(d.asInteger(QStringLiteral("IntFromText")), 42);
    // The source value 2.5 is neither rounded nor cut to 2: the marker -4 is still there.
    EXPECT_EQ(d.asInteger(QStringLiteral("IntFromFloat")), -4);
    EXPECT_EQ(d.asFloat(QStringLiteral("FloatFromInt")), 7);
    // A boolean goes in as a boolean, whatever the destination's type.
    EXPECT_EQ(d.asInteger(QStringLiteral("BoolIntoInt")), 1);
    EXPECT_EQ(d.asString(QStringLiteral("BoolIntoText")), QLatin1String("false"));
    // NULL makes NULL, a NULL boolean too.
    EXPECT_TRUE(d.isNull(QStringLiteral("NullSource")));
    EXPECT_TRUE(d.isNull(QStringLiteral("Flag")));
    // Texts pass between 8-bit and Unicode fields whole.
    EXPECT_EQ(d.asString(QStringLiteral("Narrow")), QStringLiteral("混凝土 C30"));
    EXPECT_EQ(d.asString(QStringLiteral("Wide")), QStringLiteral("钢筋 Φ12"));
    EXPECT_EQ(d.asVariant(QStringLiteral("Any")), QVariant(QStringLiteral("v")));
    // A field the source lacks is not looked at.
    EXPECT_EQ(d.asString(QStringLiteral("Extra")), QLatin1String("kept"));
}

TEST_F(RecordCopyTest, FieldThatCannotTakeTheValueIsLogged)
{
    // Has to exist before the copy whose warnings are read back through it.
    const TestLogReader log;
    const NUXRecord s = sourceRow();
    const NUXRecord d = targetRow();
    copyRecord(s, d, true, true, true);
    // A text that is no number leaves a number field NULL, as every write of such a text does; an
    // expression's text is no number for a float field.
    EXPECT_TRUE(d.isNull(QStringLiteral("IntFromBadText")));
    EXPECT_TRUE(d.isNull(QStringLiteral("FormulaNumber")));
    // A value the copy cannot read for the field leaves the field as it was.
    EXPECT_TRUE(d.asBoolean(QStringLiteral("BoolFromBadText")));
    // The fields after them were still copied.
    EXPECT_EQ(d.asFloat(QStringLiteral("FloatFromInt")), 7);
    // The checks on field values stand above this point so that they still run where no log file
    // is written; the skip ends the test here.
    if (!log.available())
        GTEST_SKIP() << "the process's logger writes no file";
    const QStringList lines = log.linesSinceMark();
    for (const char* field : {"IntFromBadText", "FormulaNumber", "Rate", "BoolFromBadText"}) {
        // Lines are matched by substring, so a warning that named two of these fields would count
        // for both and break the count of one.
        QStringList logged;
        for (const QString& line : lines)
            if (line.contains(QLatin1String(field)))
                logged << line;
        // ASSERT and not EXPECT, since logged[0] below would be out of range on an empty list.
        ASSERT_EQ(logged.count(), 1) << field;
        EXPECT_TRUE(logged[0].startsWith(QLatin1String("warn - "))) << logged[0].toStdString();
    }
}

TEST_F(RecordCopyTest, DataNullStateIsCopiedBetweenDataNullFields)
{
    const NUXRecord s = sourceRow();
    // The source keeps its row in the table and gets the state after its value of 7.5 was set. The
    // assertion on the destination before the copy makes sure the state found afterwards came from
    // it.
    s.setDataIsNull(QStringLiteral("Quantity"));
    const NUXRecord d = targetRow();
    ASSERT_FALSE(d.dataIsNull(QStringLiteral("Quantity")));
    copyRecord(s, d, true, true, true);
    EXPECT_TRUE(d.dataIsNull(QStringLiteral("Quantity")));
}

TEST_F(RecordCopyTest, ExpressionGivesItsValueWhenExpressionsAreNotText)
{
    const NUXRecord s = sourceRow();
    NUXRecord d = targetRow();
    copyRecord(s, d, true, true, false);
    // With the third flag false the source's "2*3" is evaluated, and its result 6 replaces the
    // marker -6.
    EXPECT_EQ(d.asFloat(QStringLiteral("Rate")), 6);
    // As text, "2*3" is no number for the float field: it is left NULL.
    d = targetRow();
    copyRecord(s, d, true, true, true);
    EXPECT_TRUE(d.isNull(QStringLiteral("Rate")));
}

TEST_F(RecordCopyTest, KeysAreCopiedByNameOrByIdWhenNotSkipped)
{
    const NUXRecord s = sourceRow();
    NUXRecord d = targetRow();
    copyRecord(s, d, false, true, true);
    // Both tables name their key field alike here, so the key travels as an ordinary field of the
    // same name.
    EXPECT_EQ(d.id(), s.id());

    // Key fields of different names: the id is carried over.
    const NUXRecord keyed = tableOf(model, QStringLiteral("CopySourceKeyed"))[0];
    d = targetRow();
    copyRecord(keyed, d, false, true, true);
    EXPECT_EQ(d.id(), 40);
    // The differing key names do not hinder the other fields, which are still matched by name.
    EXPECT_EQ(d.asString(QStringLiteral("NullSource")), QLatin1String("keyed"));
    d = targetRow();
    copyRecord(keyed, d, true, true, true);
    // The same source with the first flag true: the id is not carried over and 20 stays.
    EXPECT_EQ(d.id(), 20);
}

TEST_F(RecordCopyTest, ForeignKeyIsCopiedOnlyWhenItsMasterRowExists)
{
    struct Case
    {
        const char* table;
        QVariant master; // the source's MasterID
        // Not looked at when expectNull is true; the 0 in that case is a filler.
        int expected;
        bool expectNull;
    };
    // The destination's MasterID starts at 1. A source value of 2 has a master row and replaces
    // it, 9 has none and leaves 1, while the last two tables take the same 9 without a lookup.
    const Case cases[] = {
        {"CopyTarget", 2, 2, false}, {"CopyTarget", 9, 1, false}, // no master row: kept
        {"CopyTarget", QVariant(), 0, true},
        {"CopyTargetAlone", 9, 9, false}, // an alone table is not checked
        {"CopyTargetLoose", 9, 9, false}, // nor one of another mode
    };
    for (const Case& c : cases) {
        const NUXRecord s = sourceRow();
        // An invalid QVariant stands for NULL. Its toInt() would give 0, which is a value and
        // would test something else.
        if (c.master.isValid())
            s.setAsInteger(QStringLiteral("MasterID"), c.master.toInt());
        else
            s.setIsNull(QStringLiteral("MasterID"));
        const NUXRecord d = targetRow(QString::fromLatin1(c.table));
        copyRecord(s, d, true, false, true);
        // NULL needs no master row: it goes through and clears the marker 1.
        EXPECT_EQ(d.isNull(QStringLiteral("MasterID")), c.expectNull) << c.table;
        if (!c.expectNull) {
            EXPECT_EQ(d.asInteger(QStringLiteral("MasterID")), c.expected)
                << c.table << " " << c.master.toInt();
        }
    }
}

TEST_F(RecordCopyTest, SelfReferencingForeignKeyLooksInTheDestinationTable)
{
    // GroupID's master is of the kind that stands for the destination's own table; the source
    // holds the id as text.
    for (const auto& c : {std::make_pair("3", 3), std::make_pair("2", 1)}) {
        // 3 is found among the destination's own rows and copied. 2 is not, so the marker 1 stays,
        // although the same 2 is a valid MasterID in the test above: the two fields look in
        // different tables.
        const NUXRecord s = sourceRow();
        s.setAsString(QStringLiteral("GroupID"), QString::fromLatin1(c.first));
        const NUXRecord d = targetRow();
        copyRecord(s, d, true, false, true);
        EXPECT_EQ(d.asInteger(QStringLiteral("GroupID")), c.second) << c.first;
    }
}

TEST_F(RecordCopyTest, CopiesIntoRowsInTheirTableToo)
{
    const NUXRecord s = sourceRow();
    // This row already belongs to its table, unlike the detached ones from newRecord(). Its id 1
    // must survive the copy.
    const NUXRecord d = tableOf(model, targetName)[0];
    copyRecord(s, d, true, true, true);
    EXPECT_EQ(d.id(), 1);
    EXPECT_EQ(d.asInteger(QStringLiteral("IntFromText")), 42);
}

class ContentSetterTest : public ::testing::Test
{
protected:
    // Lists Content in row order. The expectations rely on that order: first the BidName row of
    // key 1, then the one of key 2, then the Owner's row.
    QStringList contents() const
    {
        QStringList texts;
        for (int i = 0; i < info.recordCount(); ++i)
            texts << info[i].asString(QStringLiteral("Content"));
        return texts;
    }

    NUXModel model = ratesModel(QStringLiteral("projectinfo.json"));
    NUXTable info = tableOf(model, QStringLiteral("ProjectInfo"));
};

TEST_F(ContentSetterTest, ByTitleWritesTheRowOfThatKeyAndTitle)
{
    setContentByTitle(
        info, QStringLiteral("Code"), QStringLiteral("BidName"), 2, QStringLiteral("二号"));
    setContentByTitle(
        info, QStringLiteral("Description"), QStringLiteral("工程名称"), 1, QStringLiteral("一号"));
    EXPECT_EQ(contents(), (QStringList {QStringLiteral("一号"), QStringLiteral("二号"), ""}));
}

TEST_F(ContentSetterTest, ByTitleWithoutSuchRowChangesNothing)
{
    // BidName exists with 1 and 2 but not with 3, and Missing does not exist at all: both parts
    // have to match before anything is written.
    setContentByTitle(
        info, QStringLiteral("Code"), QStringLiteral("BidName"), 3, QStringLiteral("x"));
    setContentByTitle(
        info, QStringLiteral("Code"), QStringLiteral("Missing"), 1, QStringLiteral("x"));
    EXPECT_EQ(contents(), (QStringList {"", "", ""}));
}

TEST_F(ContentSetterTest, KeyValuesAreQuotedNotPasted)
{
    // The apostrophe would end a quoted literal early if the value were put into a filter as it
    // stands.
    setContentByTitle(
        info, QStringLiteral("Code"), QStringLiteral("Owner's"), 1, QStringLiteral("甲方"));
    EXPECT_EQ(contents(), (QStringList {"", "", QStringLiteral("甲方")}));
    // A value that would reshape a pasted filter matches no row.
    setContentByTitle(info, QStringLiteral("Code"), QStringLiteral("x') or (1=1) or ('"), 1,
        QStringLiteral("bad"));
    // The condition 1=1 inside the value did not take effect: the two other rows stay empty and
    // the third keeps its earlier text.
    EXPECT_EQ(contents(), (QStringList {"", "", QStringLiteral("甲方")}));
}

TEST_F(ContentSetterTest, ByKeyWritesTheFirstRowOfThatKey)
{
    // Two rows have the code BidName. The first takes the text and the second stays empty, and the
    // unknown code below writes nothing.
    setContentByKey(info, QStringLiteral("Code"), QStringLiteral("BidName"), QStringLiteral("名"));
    setContentByKey(info, QStringLiteral("Code"), QStringLiteral("Owner's"), QStringLiteral("人"));
    setContentByKey(info, QStringLiteral("Code"), QStringLiteral("Missing"), QStringLiteral("x"));
    EXPECT_EQ(contents(), (QStringList {QStringLiteral("名"), "", QStringLiteral("人")}));
}

TEST(TextBeforeAt, CutsAtTheFirstAtSign)
{
    // Without a sign the text comes back whole, and with a leading sign it is empty. The last case
    // shows that the cut counts characters and not UTF-8 bytes.
    const std::pair<const char*, const char*> cases[]
        = {{"C30@1@2", "C30"}, {"C30", "C30"}, {"@C30", ""}, {"", ""}, {"钢筋@", "钢筋"}};
    for (const auto& c : cases)
        EXPECT_EQ(textBeforeAt(QString::fromUtf8(c.first)), QString::fromUtf8(c.second)) << c.first;
}

} // namespace
