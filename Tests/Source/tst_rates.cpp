/*
 * Checks the mapping of fee rate codes and the two steps that clean up fee expressions when a row
 * is deleted. First collectCostCodes finds the rows whose base amount cites the row's code, which
 * has to happen while the code still stands in the texts. Deleting the row turns those citations
 * into "?", and rewriteRateExpression then removes each "?" together with an adjoining operator.
 * The expression tests share a fixture with one fee table, which they fill row by row. They also
 * check that the rewrite leaves no update open on the model, whether it succeeds or throws.
 */
#include "Support/RatesTestSupport.h"
#include "Support/TestLogReader.h"
#include "TKVRateHelpers.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString baseAmount = QStringLiteral("BaseAmount");

TEST(RateCode, MapsEveryStandardFeeRateCode)
{
    struct Case
    {
        int code;
        int type;
        const char* field;
    };
    // Codes can share a type and differ only in the field: 9 and 3001 both give 5, but one names
    // the lower ratio and the other the hyper ratio.
    const Case cases[] = {
        {9, 5, "OrgCostRatioLower"},
        {3001, 5, "OrgCostRatioHyper"},
        {3002, 6, "OrgCostRatioHyper"},
        {3003, 6, "OrgCostRatioLower"},
        {3004, 7, "OrgCostRatioHyper"},
        {3005, 7, "OrgCostRatioLower"},
        {3006, 2, "OrgCostRatioHyper"},
        {3007, 2, "OrgCostRatioLower"},
    };
    for (const Case& c : cases) {
        int type = 0;
        // Both outputs start with values no case expects, so an output that is not written shows
        // up as a failure.
        QString field = QStringLiteral("unchanged");
        mapRateCode(c.code, type, field);
        EXPECT_EQ(type, c.type) << c.code;
        EXPECT_EQ(field, QLatin1String(c.field)) << c.code;
    }
}

TEST(RateCode, UnknownCodeGivesMinusOneAndKeepsTheFieldName)
{
    // Includes the direct neighbours of the known codes: 8 and 10 around 9, and 3000 and 3008
    // around 3001 to 3007.
    for (const int code : {0, 8, 10, 3000, 3008, -1}) {
        int type = 0;
        QString field = QStringLiteral("unchanged");
        mapRateCode(code, type, field);
        EXPECT_EQ(type, -1) << code;
        EXPECT_EQ(field, QLatin1String("unchanged")) << code;
    }
}

// A fee table with one row per expression; the first row is the one whose code is looked for.
class RateExpressionTest : public ::testing::Test
{
protected:
    // Rows are appended, so table order is call order. The returned record stands for the row in
    // the table, and later changes to the table can be read through it.
    NUXRecord addRow(const QString& code, const QString& expression)
    {
        const NUXRecord row = fees.newRecord();
        row.setAsString(QStringLiteral("CostCode"), code);
        row.setExpression(baseAmount, expression);
        fees.append(row);
        return row;
    }

    // Texts in list order, so several rows can be compared in one check.
    QStringList expressionsOf(const NUXRecordList& rows)
    {
        QStringList texts;
        for (int i = 0; i < rows.count(); ++i)
            texts << rows[i].expression(baseAmount);
        return texts;
    }

    // Must stay declared before the table: members are initialised in declaration order, and the
    // table is taken from this model.
    NUXModel model = ratesModel(QStringLiteral("fees.json"));
    NUXTable fees = tableOf(model, QStringLiteral("Summary"));
};

TEST_F(RateExpressionTest, CollectsTheRowsThatReferToTheCode)
{
    struct Case
    {
        const char* code;
        const char* expression;
        bool refers;
    };
    // In these cases a code counts when it is the whole expression, when an operator stands before
    // it, or when it starts the text and an operator follows; spaces between are allowed. "A12+3"
    // fails for A1 because a digit follows the code, and "(A1)" fails because a bracket is no
    // operator here.
    const Case cases[] = {
        {"A1", "A1", true},
        {"A1", "a1", true}, // lower case on both sides
        {"a1", "B+A1", true},
        {"A1", "A1 * 2", true},
        {"A1", "2/   a1", true},
        {"A1", "B-A12", true}, // a longer code right after an operator counts
        {"A1", "A12+3", false},
        {"A1", "XA1", false},
        {"A1", "(A1)", false},
        {"A1", "", false},
        // Digits and letters are no operators.
        {"A1", "1A1", false},
        {"02", "102", false},
        {"A1", "A1=3", false},
        // The code is matched as written, never as a pattern.
        {"F.1", "X+FX1", false},
        {"F.1", "X+F.1", true},
        {"(1)", "2+1", false},
        {"(1)", "2+(1)", true},
        {"[a]", "b+[A]", true},
        {"a|b", "c+b", false},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty table, so only its own two rows can be found.
        fees.clear();
        // The expression "1" cites none of the codes in the table, so a count of 1 can come only
        // from the candidate.
        const NUXRecord removed = addRow(QString::fromUtf8(c.code), QStringLiteral("1"));
        const NUXRecord candidate = addRow(QStringLiteral("Z"), QString::fromUtf8(c.expression));
        const NUXRecordList found = collectCostCodes(removed);
        ASSERT_FALSE(found.isNull());
        EXPECT_EQ(found.count(), c.refers ? 1 : 0) << c.code << " in " << c.expression;
        // A wrong count is already reported above; this keeps the index from reaching into an
        // empty list.
        if (c.refers && found.count() == 1) {
            EXPECT_EQ(found[0], candidate);
        }
    }
}

TEST_F(RateExpressionTest, CollectsInRowOrderTheRowItselfIncluded)
{
    const NUXRecord first = addRow(QStringLiteral("X"), QStringLiteral("Y+1"));
    // The row cites itself, in lower case, and is collected like the others. Of the four rows only
    // the one with "3" is left out.
    const NUXRecord removed = addRow(QStringLiteral("Y"), QStringLiteral("y"));
    addRow(QStringLiteral("Z"), QStringLiteral("3"));
    const NUXRecord last = addRow(QStringLiteral("W"), QStringLiteral("2*Y"));
    const NUXRecordList found = collectCostCodes(removed);
    ASSERT_EQ(found.count(), 3);
    EXPECT_EQ(found[0], first);
    EXPECT_EQ(found[1], removed);
    EXPECT_EQ(found[2], last);
}

TEST_F(RateExpressionTest, NullRowGivesNullListAndEmptyCodeAnEmptyOne)
{
    // No row gives a null list, while a row that nothing cites gives a real list with no entries;
    // callers can tell the two apart.
    EXPECT_TRUE(collectCostCodes(NUXRecord()).isNull());
    // Code and expressions are all empty here, so a plain comparison of the two would match both
    // rows.
    const NUXRecord removed = addRow(QString(), QString());
    addRow(QStringLiteral("Z"), QString());
    const NUXRecordList found = collectCostCodes(removed);
    EXPECT_FALSE(found.isNull());
    EXPECT_TRUE(found.isEmpty());
}

TEST_F(RateExpressionTest, RemovesQuestionMarkOperandsWithTheirOperator)
{
    struct Case
    {
        const char* before;
        const char* after;
    };
    // In "A + ? * B" the operator before the "?" goes with it and the one after it stays. The
    // spaces on either side are kept, which leaves two in "A  * B". Where no operator precedes, as
    // in "?+A", the following one is taken instead.
    const Case cases[] = {
        {"A+?+B", "A+B"},
        {"A + ? * B", "A  * B"},
        {"?+A", "A"},
        {"A*?", "A"},
        {"?", ""},
        {"  ?  ", ""},
        {"A/? ", "A "},
        {"A+B", "A+B"},
        {"A+1?", "A+1?"}, // a digit is no operator
        {"? + ? + A", " A"},
        // Each pattern is applied once, left to right; what is left of "?-?" is a lone "?".
        {"?-?", ""},
        {" ? / ? ", ""},
        // A "?" that no operator touches stays (and is logged).
        {"(?)", "(?)"},
        {"fRound(?,2)", "fRound(?,2)"},
        {"A*(?)", "A*(?)"},
    };
    // Kept in the same order as the cases, so the index of a row also finds its expected text.
    QList<NUXRecord> rows;
    const NUXRecordList list = nuxEngine(QString()).createRecordList();
    for (const Case& c : cases) {
        rows << addRow(QStringLiteral("C"), QString::fromUtf8(c.before));
        list.add(rows.last());
    }
    rewriteRateExpression(list);
    // The rewrite has closed any update it opened on the model.
    EXPECT_EQ(model.updateLevel(), 0);
    for (int i = 0; i < rows.count(); ++i)
        EXPECT_EQ(rows[i].expression(baseAmount), QString::fromUtf8(cases[i].after))
            << cases[i].before;
}

TEST_F(RateExpressionTest, QuestionMarkLeftInPlaceIsLoggedWithTheRowsDescription)
{
    const NUXRecordList list = nuxEngine(QString()).createRecordList();
    const struct
    {
        const char* description;
        const char* expression;
        // Only a "?" that survives the rewrite is logged: "?-?" and "A+?" lose theirs and stay
        // silent.
        bool logged;
    } rows[] = {
        {"规费", "fRound(?,2)", true},
        {"税金", "(?)", true},
        {"安全文明施工费", "?-?", false},
        {"利润", "A+?", false},
    };
    for (const auto& row : rows) {
        const NUXRecord record = addRow(QStringLiteral("C"), QString::fromUtf8(row.expression));
        record.setAsString(QStringLiteral("Description"), QString::fromUtf8(row.description));
        list.add(record);
    }
    // Created after the rows and just before the rewrite, so only lines the rewrite writes are
    // looked at.
    const TestLogReader log;
    rewriteRateExpression(list);
    const QStringList lines = log.linesSinceMark();
    for (const auto& row : rows) {
        const QString place
            = QStringLiteral("[%1]的计算基数").arg(QString::fromUtf8(row.description));
        // The description ties a line to its row, and the prefix makes sure it was logged as a
        // warning.
        const bool logged = std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
            return line.startsWith(QStringLiteral("warn - ")) && line.contains(place);
        });
        EXPECT_EQ(logged, row.logged) << row.expression;
    }
}

// Deleting a row through the data model shows its code as "?" in the expressions that cite it
// (a cancel brings them back); the rewrite then takes those operands out.
TEST_F(RateExpressionTest, DeletedRowsCodeIsShownAndThenTakenOut)
{
    const NUXRecord removed = addRow(QStringLiteral("F685"), QStringLiteral("100"));
    const NUXRecord sum = addRow(QStringLiteral("A"), QStringLiteral("F685+200"));
    // Cites the code twice in different case; the cancel below must bring back each spelling as it
    // was.
    const NUXRecord twice = addRow(QStringLiteral("B"), QStringLiteral("f685 - F685"));
    const NUXRecord rounded = addRow(QStringLiteral("C"), QStringLiteral("fRound(F685,2)"));
    const NUXRecord longer = addRow(QStringLiteral("D"), QStringLiteral("F6850*2"));
    // No operator touches the code in the last two: they are not collected.
    const NUXRecordList citing = collectCostCodes(removed);
    ASSERT_EQ(citing.count(), 2);
    {
        // Nothing accepts the update, so leaving the scope cancels it: the deleted row is attached
        // again and the texts show its code.
        NUXUpdateBracket bracket(model);
        removed.Delete();
        EXPECT_EQ(expressionsOf(citing),
            (QStringList {QStringLiteral("?+200"), QStringLiteral("? - ?")}));
        // The model marks the citation inside the function call too, although collectCostCodes did
        // not list that row.
        EXPECT_EQ(rounded.expression(baseAmount), QStringLiteral("fRound(?,2)"));
    }
    EXPECT_TRUE(removed.isAttached());
    EXPECT_EQ(expressionsOf(citing),
        (QStringList {QStringLiteral("F685+200"), QStringLiteral("f685 - F685")}));
    EXPECT_EQ(rounded.expression(baseAmount), QStringLiteral("fRound(F685,2)"));

    // Deleted outside a bracket this time, so the deletion stands. The list from before is reused,
    // because the texts now hold "?" where the code was.
    removed.Delete();
    rewriteRateExpression(citing);
    // "?+200" loses the "?" and the plus sign.
    EXPECT_EQ(sum.expression(baseAmount), QStringLiteral("200"));
    // Emptied, the expression is the empty text, not NULL.
    EXPECT_EQ(twice.expression(baseAmount), QString());
    EXPECT_FALSE(twice.isNull(baseAmount));
    // F6850 merely begins with the deleted code, so neither the deletion nor the rewrite touches
    // it.
    EXPECT_EQ(longer.expression(baseAmount), QStringLiteral("F6850*2"));
    EXPECT_EQ(model.updateLevel(), 0);
}

TEST_F(RateExpressionTest, ListWithoutQuestionMarkLeavesTheModelUntouched)
{
    const NUXRecordList list = nuxEngine(QString()).createRecordList();
    list.add(addRow(QStringLiteral("C"), QStringLiteral("A+B")));
    // The surrounding spaces must survive: a text without "?" is not even trimmed.
    list.add(addRow(QStringLiteral("D"), QStringLiteral(" A ")));
    int changes = 0;
    // Set after the rows are added, so adding them is not counted.
    model.setChangeHook([&](const NUXChange&) { ++changes; });
    rewriteRateExpression(list);
    // An empty list and a null list are both accepted and change nothing.
    rewriteRateExpression(nuxEngine(QString()).createRecordList());
    rewriteRateExpression(NUXRecordList());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(expressionsOf(list), (QStringList {QStringLiteral("A+B"), QStringLiteral(" A ")}));
}

TEST_F(RateExpressionTest, FailureCancelsEveryRewriteAndGoesOn)
{
    const NUXRecordList list = nuxEngine(QString()).createRecordList();
    // Placed before the failing row, so its rewrite to "A" comes first and has to be undone.
    list.add(addRow(QStringLiteral("C"), QStringLiteral("A+?")));
    // A row of a table without base amounts: reading its expression fails.
    list.add(tableOf(model, QStringLiteral("Preface"))[0]);
    // The exception still reaches the caller after the cancel, and the first row reads "A+?"
    // again.
    EXPECT_THROW(rewriteRateExpression(list), MRWException);
    EXPECT_EQ(model.updateLevel(), 0);
    EXPECT_EQ(list[0].expression(baseAmount), QLatin1String("A+?"));
}

} // namespace
